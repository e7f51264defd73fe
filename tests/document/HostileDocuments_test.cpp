#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"
#include "document/ArraysToSaveLoad.h"
#include "document/DocumentRead.h"
#include "document/RawArchive.h"
#include "platform/FreeMemory.h"
#include "state/StateOfTheOnion.h"
#include "support/AllocationMeter.h"
#include "support/HostileDocuments.h"
#include "support/TestChild.h"
#include "support/TestFolder.h"

namespace tavrine {
namespace {

using testing::HostileDocument;
using testing::sampleContents;

class HostileDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        aTSL.apply(sampleContents());
    }
    void TearDown() override { resetProgramWide(); }

    static std::string saved() {
        ArchiveWriteResult w = aTSL.encode();
        EXPECT_TRUE(w.bytes) << w.reason;
        return w.bytes.value_or("");
    }
};

TEST_F(HostileDocumentsTest, EachIsOpenedOrRefusedWithItsReasonAndARefusalChangesNothing) {
    for (const HostileDocument& doc : testing::hostileDocuments(false)) {
        SetUp();
        const std::string before = saved();
        const std::optional<std::string> reason = aTSL.read(doc.bytes);
        if (doc.opens) {
            EXPECT_FALSE(reason) << doc.name << ": " << reason.value_or("");
            continue;
        }
        ASSERT_TRUE(reason) << doc.name << " opened";
        EXPECT_NE(reason->find(doc.reason), std::string::npos) << doc.name << ": " << *reason;
        EXPECT_EQ(saved(), before) << doc.name << " changed the open document";
    }
}

// Bytes asked of the allocator while `bytes` is decoded.
uint64_t bytesBuiltDecoding(const std::string& bytes, ArchiveReadResult& result) {
    const uint64_t before = testing::bytesAllocated();
    result = decodeArchive(bytes);
    return testing::bytesAllocated() - before;
}

// Every file is counted whole before any of it is built, whatever its size: one past the limits is
// refused having built next to nothing, rather than after building up to the limits first.
TEST_F(HostileDocumentsTest, AFilePastTheLimitsIsRefusedByItsCountBeforeAnyOfItIsBuilt) {
    if (!testing::allocationsCounted())
        GTEST_SKIP() << "the address sanitizer keeps the allocation functions for itself";
    constexpr uint64_t NextToNothing = 256 << 10; // a row of the smallest of them takes more
    for (const HostileDocument& doc : testing::hostileDocuments(false)) {
        if (!doc.refusedByCount)
            continue;
        ArchiveReadResult r;
        const uint64_t built = bytesBuiltDecoding(doc.bytes, r);
        EXPECT_FALSE(r.contents) << doc.name;
        EXPECT_NE(r.reason.find(doc.reason), std::string::npos) << doc.name << ": " << r.reason;
        EXPECT_LT(built, NextToNothing) << doc.name;
    }
}

// Damage met once a part is built ends the read there: the file is not built a second time to find
// the same reason again.
TEST_F(HostileDocumentsTest, DamageMetAfterAPartIsBuiltCostsThatPartOnce) {
    if (!testing::allocationsCounted())
        GTEST_SKIP() << "the address sanitizer keeps the allocation functions for itself";
    // Its allowance (550,000 values) takes in both parts: the count lets it through, and the damage is
    // met only once the main part is built.
    const size_t fileBytes = 1'100'000;
    ArchiveReadResult whole, damaged;
    const uint64_t wholeBuilt =
        bytesBuiltDecoding(testing::sharedParts({5'000, 10, false, fileBytes}), whole);
    const uint64_t damagedBuilt =
        bytesBuiltDecoding(testing::sharedParts({5'000, 10, true, fileBytes}), damaged);
    ASSERT_TRUE(whole.contents) << whole.reason;
    EXPECT_FALSE(damaged.contents);
    EXPECT_EQ(damaged.reason.rfind("The document is damaged in the timing-notes versions: object reference "
                                   "1000 points past the ",
                                   0),
              0u)
        << damaged.reason;
    EXPECT_LT(damagedBuilt, wholeBuilt + wholeBuilt / 4);
}

// Bytes this process holds in memory.
uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The near-limit document scaled down: a file of 4 MB, which may stand for 2,000,000 values, nearly all
// of them in its cue list, which is valid; its stored versions name an object past the file's last. The
// cue list, within the file's allowance, is built before the damage is met: what was built is freed with
// the file's bytes and given back to the system rather than kept. Whether the C library would have kept it
// depends on where earlier allocations left room, so the read is made in a fresh process, this program
// started again for this test alone.
TEST_F(HostileDocumentsTest, ARefusedReadGivesBackWhatItBuilt) {
    if (!testing::allocationsCounted())
        GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's memory is given back";
#endif
    if (!testing::startedAsChild()) {
        const testing::ChildRun child =
            testing::runTestInChild("HostileDocumentsTest.ARefusedReadGivesBackWhatItBuilt", {});
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
        return;
    }
    constexpr uint64_t MB = 1'000'000;
    const testing::TestFolder folder;
    const std::string path = folder.file("damaged.tavrine");
    std::ofstream(path, std::ios::binary) << testing::sharedParts({19'400, 100, true, 4'000'000});
    giveFreeMemoryBack(); // what making the file took
    const uint64_t before = residentBytes();
    const uint64_t allocated = testing::bytesAllocated();
    std::optional<std::string> reason;
    const auto open = [&reason](const std::string& bytes) {
        reason = aTSL.read(bytes);
        return !reason;
    };
    ASSERT_FALSE(readDocumentInto(path, MaxDocumentBytes, open));
    const uint64_t after = residentBytes();
    ASSERT_GT(testing::bytesAllocated() - allocated, 25 * MB) << "the read no longer builds its cue list";
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->rfind("The document is damaged in the timing-notes versions", 0), 0u) << *reason;
    EXPECT_LT(after, before + 20 * MB)
        << "held " << before / MB << " MB before the read, " << after / MB << " MB after it";
}

TEST_F(HostileDocumentsTest, ListsWithManyKeysReadAsTheirMembers) {
    const ArchiveReadResult r = decodeArchive(testing::manyKeysOnSharedLists(2'000, 3, 1'000));
    ASSERT_TRUE(r.contents) << r.reason;
    EXPECT_EQ(r.contents->fileArray, TextRows(1'000, Texts{"Shared cell", "Shared cell"}));
}

TEST_F(HostileDocumentsTest, SharedListsAreRefusedNamingWhereTheyExpandInTheUsersWords) {
    struct Case {
        const char* key;
        std::vector<uint32_t> fanouts;
        const char* where;
    };
    const Case cases[] = {
        {"fileArray", {4500, 4500}, "40,509,001 of them are in the cue list"},
        {"mainArraysArr", {8, 3000, 3000}, "144,048,017 of them are in the recording sessions"},
        {"tnVersionEvents", {8, 3000, 3000}, "144,048,017 of them are in the timing-notes versions"},
    };
    for (const Case& c : cases) {
        const ArchiveReadResult r = decodeArchive(testing::sharedLists(c.key, c.fanouts, 24));
        EXPECT_FALSE(r.contents) << c.key;
        EXPECT_EQ(r.reason.rfind("The document is too large to open: it holds ", 0), 0u) << r.reason;
        EXPECT_NE(r.reason.find("can hold at most 262,144, as its lists share their members too often"),
                  std::string::npos)
            << r.reason;
        EXPECT_NE(r.reason.find(c.where), std::string::npos) << r.reason;
    }
}

TEST_F(HostileDocumentsTest, SharedTextsCountAgainstTheTextLimitAtEveryReference) {
    // 200 references to one text of 400 kB: 80 MB of text from a file of 400 kB.
    const ArchiveReadResult r = decodeArchive(testing::sharedLists("teamArray", {200, 1}, 400'000));
    EXPECT_FALSE(r.contents);
    EXPECT_NE(r.reason.find("its texts come to 80.0 MB, counted wherever they repeat; a document can hold at "
                            "most 67.1 MB"),
              std::string::npos)
        << r.reason;
    EXPECT_TRUE(decodeArchive(testing::sharedLists("teamArray", {100, 1}, 400'000)).contents);
}

TEST_F(HostileDocumentsTest, TheValueLimitsHoldToTheValue) {
    const ArchiveLimits byFileSize;
    EXPECT_TRUE(decodeArchive(testing::sharedToTheAllowance(byFileSize, false)).contents);
    EXPECT_FALSE(decodeArchive(testing::sharedToTheAllowance(byFileSize, true)).contents);
    // The document's own limit, with the file's size taken out of the way.
    ArchiveLimits byDocument;
    byDocument.minDecodedValues = byDocument.maxDecodedValues;
    EXPECT_TRUE(decodeArchive(testing::sharedToTheValueLimit(byDocument, false), byDocument).contents);
    EXPECT_FALSE(decodeArchive(testing::sharedToTheValueLimit(byDocument, true), byDocument).contents);
}

// The allowance for a file's size must never refuse a file Tavrine wrote. The densest file it writes
// is one of many empty cells: every cell one reference to the one shared empty text.
TEST_F(HostileDocumentsTest, TheDensestDocumentTavrineWritesIsWithinItsFilesAllowance) {
    for (size_t rows : {30'000, 120'000}) {
        ArchiveContents dense = sampleContents();
        dense.fileArray.assign(rows, Texts(10, ""));
        const ArchiveSource source = sourceOf(dense);
        const ArchiveEncodeResult saved = encodeDocument(source);
        ASSERT_TRUE(saved.bytes) << rows << ": " << saved.reason;
        const uint64_t values = expansionOf(source).values;
        ASSERT_GT(values, ArchiveLimits{}.minDecodedValues) << "the floor alone would let it in";
        const ArchiveReadResult r = decodeArchive(*saved.bytes);
        ASSERT_TRUE(r.contents) << rows << ": " << r.reason;
        EXPECT_EQ(r.contents->fileArray.size(), rows);
    }
}

// A root of many keys is looked up through an index; it must find what a scan of its keys finds, the
// first of two equal keys included.
TEST_F(HostileDocumentsTest, ARootOfManyKeysReadsAsOneOfFewKeys) {
    for (int extra : {0, 100}) {
        testing::RawArchive a;
        a.requiredKeysEmpty();
        for (int i = 0; i < extra; ++i)
            a.set(("extra" + std::to_string(i)).c_str(), a.strings({"x"}));
        a.set("teamArray", a.rows({{"Ann", "Editor"}}));
        const ArchiveReadResult r = decodeArchive(a.binary());
        ASSERT_TRUE(r.contents) << extra << ": " << r.reason;
        EXPECT_EQ(r.contents->teamArray, (TextRows{{"Ann", "Editor"}})) << extra;
    }
    // A second "teamArray" naming the absent object comes after the first, an empty list.
    for (size_t extra : {1, 50}) {
        std::string xml = testing::xmlRootWithKeys(extra);
        const std::string last = "<key>k" + std::string(7 - std::to_string(extra - 1).size(), '0') +
                                 std::to_string(extra - 1) + "</key><true/>\n";
        const size_t at = xml.find(last);
        ASSERT_NE(at, std::string::npos);
        xml.insert(at + last.size(),
                   "<key>teamArray</key><dict><key>CF$UID</key><integer>0</integer></dict>\n");
        const ArchiveReadResult r = decodeArchive(xml);
        ASSERT_TRUE(r.contents) << extra << ": " << r.reason;
        EXPECT_TRUE(r.contents->teamArray.empty()) << extra;
    }
}

} // namespace
} // namespace tavrine
