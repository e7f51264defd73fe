// A large file is counted, and its stored versions decoded, on threads of their own beside the rest of
// its decode. Whatever the file holds, that must read, refuse and report exactly as one thread does:
// the same contents, the first reason in the same order, the same parts left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"
#include "document/RawArchive.h"
#include "support/HostileDocuments.h"

namespace tavrine {
namespace {

using testing::RawArchive;

ArchiveLimits threaded(bool beside) {
    ArchiveLimits limits;
    limits.concurrentDecodeFromBytes = beside ? 0 : std::numeric_limits<uint64_t>::max();
    return limits;
}

std::string requiredPlus(const std::function<void(RawArchive&)>& extra) {
    RawArchive a;
    a.requiredKeysEmpty();
    extra(a);
    return a.binary();
}

struct Case {
    std::string name;
    std::string bytes;
    std::string expected; // part of the reason, or of the notice when the file opens; empty for neither
};

std::vector<Case> cases() {
    std::vector<Case> all{
        {"a whole document", *encodeArchive(sourceOf(testing::sampleContents())), ""},
        {"damage in the timing notes", requiredPlus([](RawArchive& a) {
             a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
         }),
         "The document is damaged in the timing notes: object reference 9999"},
        {"damage in the stored versions", requiredPlus([](RawArchive& a) {
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
         }),
         "The document is damaged in the timing-notes versions: object reference 8888"},
        {"damage in both: the timing notes are read first", requiredPlus([](RawArchive& a) {
             a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
         }),
         "object reference 9999"},
        {"no cue list, damaged versions: the missing key is named",
         [] {
             RawArchive a;
             a.requiredKeysEmpty();
             a.remove("fileArray");
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
             return a.binary();
         }(),
         "The document lacks the cue list."},
        {"parts left out on both sides, in the order they are read", requiredPlus([](RawArchive& a) {
             a.set("ssnNmeArray", a.array({a.num(1)}));
             a.set("tnVersionInfo", a.strings({"1"}));
             a.set("pickupEvents", a.array({a.num(1)}));
             a.set("tnVersionNames", a.strings({"flat"}));
         }),
         "The session names, the pickup bars, the details of the timing-notes versions and the names of the "
         "timing-notes versions could not be read"},
    };
    for (testing::HostileDocument& doc : testing::hostileDocuments(false))
        all.push_back({doc.name, std::move(doc.bytes), doc.reason});
    return all;
}

TEST(ConcurrentDecode, ReadsRefusesAndReportsExactlyAsOneThreadDoes) {
    for (const Case& c : cases()) {
        const ArchiveReadResult one = decodeArchive(c.bytes, threaded(false));
        const ArchiveReadResult three = decodeArchive(c.bytes, threaded(true));
        EXPECT_EQ(three.contents, one.contents) << c.name;
        EXPECT_EQ(three.reason, one.reason) << c.name;
        EXPECT_EQ(three.notice, one.notice) << c.name;
        const std::string& said = one.contents ? one.notice : one.reason;
        EXPECT_NE(said.find(c.expected), std::string::npos) << c.name << ": " << said;
    }
}

} // namespace
} // namespace tavrine
