#include <gtest/gtest.h>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"

namespace tavrine {
namespace {

using testing::sampleContents;

Expansion readerCount(const std::string& bytes) {
    std::string reason;
    std::unique_ptr<KeyedArchiveReader> reader = KeyedArchiveReader::open(bytes, ArchiveRootClass, reason);
    EXPECT_TRUE(reader) << reason;
    Expansion total;
    for (const char* key : archivekey::All) {
        const Expansion e = reader ? reader->expansion(key) : Expansion{};
        total.values += e.values;
        total.textBytes += e.textBytes;
    }
    return total;
}

// Saving checks the limits on the models; reading checks them on the file. Both must count alike, or a
// save could write a file that reading refuses.
TEST(ArchiveLimits, SavingCountsWhatReadingCounts) {
    ArchiveContents plain = sampleContents();
    ArchiveContents bare;
    bare.fileArray = {{"only a header"}};
    ArchiveContents wide = sampleContents();
    wide.teamArray.push_back({"Zoë", "Комп\xD0\xBE\xD0\xB7\xD0\xB8тор", "\xF0\x9F\x8E\xBC"});
    wide.hasCstmOrderArr.reset();
    wide.pickupEvents[7] = TnEventRow{"1"};
    for (const ArchiveContents* c : {&plain, &bare, &wide}) {
        const std::optional<std::string> bytes = encodeArchive(sourceOf(*c));
        ASSERT_TRUE(bytes);
        const Expansion written = expansionOf(sourceOf(*c));
        const Expansion read = readerCount(*bytes);
        EXPECT_EQ(written.values, read.values);
        EXPECT_EQ(written.textBytes, read.textBytes);
        EXPECT_GT(written.values, 10u);
    }
}

// Each limit, tried at the document's own count and one below: at it the document saves and opens
// again; below it the save is refused before anything is written, and so is a file written without
// the check.
TEST(ArchiveLimits, ASaveIsRefusedExactlyWhenReadingWouldRefuseTheFile) {
    const ArchiveContents c = sampleContents();
    const ArchiveSource source = sourceOf(c);
    const Expansion e = expansionOf(source);
    const std::string bytes = *encodeArchive(source);
    struct Case {
        const char* what;
        void (*set)(ArchiveLimits&, uint64_t);
        uint64_t count;
        const char* refusal;
    };
    const Case cases[] = {
        {"values", [](ArchiveLimits& l, uint64_t n) { l.maxDecodedValues = n; }, e.values, "items"},
        {"text", [](ArchiveLimits& l, uint64_t n) { l.maxDecodedTextBytes = n; }, e.textBytes, "its texts"},
        {"bytes", [](ArchiveLimits& l, uint64_t n) { l.maxBytes = n; }, bytes.size(), "its file would be"},
        // Only the floor of the allowance for the file's size left: it alone decides.
        {"values for the file's size",
         [](ArchiveLimits& l, uint64_t n) {
             l.valuesPerReference = 0;
             l.minDecodedValues = n;
         },
         e.values, "can hold at most"},
    };
    for (const Case& k : cases) {
        ArchiveLimits atLimit, below;
        k.set(atLimit, k.count);
        k.set(below, k.count - 1);
        const ArchiveEncodeResult saved = encodeDocument(source, atLimit);
        ASSERT_TRUE(saved.bytes) << k.what << ": " << saved.reason;
        EXPECT_EQ(*saved.bytes, bytes) << k.what;
        const ArchiveReadResult reopened = decodeArchive(*saved.bytes, atLimit);
        ASSERT_TRUE(reopened.contents) << k.what << ": " << reopened.reason;
        EXPECT_TRUE(*reopened.contents == c) << k.what;

        const ArchiveEncodeResult refused = encodeDocument(source, below);
        EXPECT_FALSE(refused.bytes) << k.what;
        EXPECT_EQ(refused.reason.rfind("The document is too large to be opened again once saved: ", 0), 0u)
            << refused.reason;
        EXPECT_NE(refused.reason.find(k.refusal), std::string::npos) << refused.reason;
        EXPECT_FALSE(decodeArchive(bytes, below).contents) << k.what;
    }
}

// The default size limit, on both sides: a document whose file is exactly the limit saves and opens.
TEST(ArchiveLimits, AFileOfExactlyTheSizeLimitSavesAndOpensAndOneByteMoreIsRefused) {
    // One long text brings the file to the limit; the widths of lengths and offsets grow with the file,
    // so its length is found in two steps.
    ArchiveContents c;
    c.fileArray = {{"header", std::string(MaxDocumentBytes - 1000, 'n')}};
    const int64_t missing = int64_t(MaxDocumentBytes) - int64_t(encodeArchive(sourceOf(c))->size());
    c.fileArray[0][1].resize(size_t(int64_t(c.fileArray[0][1].size()) + missing), 'n');

    const ArchiveEncodeResult atLimit = encodeDocument(sourceOf(c));
    ASSERT_TRUE(atLimit.bytes) << atLimit.reason;
    EXPECT_EQ(atLimit.bytes->size(), MaxDocumentBytes);
    const ArchiveReadResult reopened = decodeArchive(*atLimit.bytes);
    ASSERT_TRUE(reopened.contents) << reopened.reason;
    EXPECT_EQ(reopened.contents->fileArray, c.fileArray);

    c.fileArray[0][1] += 'n';
    const ArchiveEncodeResult over = encodeDocument(sourceOf(c));
    EXPECT_FALSE(over.bytes);
    EXPECT_EQ(over.reason, "The document is too large to be opened again once saved: its file would be "
                           "67,108,865 bytes; a document can be at most 67,108,864 bytes.");
}

} // namespace
} // namespace tavrine
