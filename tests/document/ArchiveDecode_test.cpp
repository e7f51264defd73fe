// A document is counted whole, then each key counted again before it is built, the running count going
// on from key to key. A read gives the first reason in the order the keys are read, or the contents and
// every part left out, in that order.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"
#include "document/RawArchive.h"

namespace tavrine {
namespace {

using testing::RawArchive;

std::string requiredPlus(const std::function<void(RawArchive&)>& extra) {
    RawArchive a;
    a.requiredKeysEmpty();
    extra(a);
    return a.binary();
}

// Lists of one shared class, as Tavrine writes them (RawArchive gives each list a class of its own).
struct SharedClassLists {
    explicit SharedClassLists(RawArchive& a) : archive(a), cls(a.cls("NSArray")) {}
    uint64_t list(const std::vector<uint64_t>& members) {
        plist_t o = plist_new_dict();
        plist_t refs = plist_new_array();
        for (uint64_t m : members)
            plist_array_append_item(refs, plist_new_uid(m));
        plist_dict_set_item(o, "NS.objects", refs);
        plist_dict_set_item(o, "$class", plist_new_uid(cls));
        return archive.add(o);
    }
    RawArchive& archive;
    uint64_t cls;
};

// 200 references to one list of 400 texts: about 160,000 values, within the limits of a small file.
uint64_t wideList(RawArchive& a, SharedClassLists& lists) {
    std::vector<uint64_t> texts;
    for (int i = 0; i < 400; ++i)
        texts.push_back(a.str("t"));
    return lists.list(std::vector<uint64_t>(200, lists.list(texts)));
}

// A list met first below the depth the count walks is counted short, and that count is kept for it: a
// key met later that builds the list in full then goes past the limit on the running count, which runs
// on from one key to the next.
std::string countedShortThenBuiltTwice() {
    return requiredPlus([](RawArchive& a) {
        SharedClassLists lists(a);
        const uint64_t wide = wideList(a, lists);
        uint64_t chain = wide;
        for (int depth = 0; depth < 511; ++depth)
            chain = lists.list({chain});
        a.set("ssnNmeArray", chain);
        a.set("pickupEvents", wide);
        a.set("tnVersionInfo", lists.list({wide}));
    });
}

// More classes than a document may name, in two parts of the document.
std::string manyClassesOnBothSides() {
    return requiredPlus([](RawArchive& a) {
        const auto rows = [&a] {
            std::vector<uint64_t> each;
            for (int i = 0; i < 3'000; ++i)
                each.push_back(a.strings({"x"}));
            return a.array({a.array(each)});
        };
        a.set("qsEvntsArraysArray", rows());
        a.set("tnVersionInfo", rows());
    });
}

// Two keys, each within the limits on its own and past them together.
std::string pastTheLimitsOnlyTogether() {
    return requiredPlus([](RawArchive& a) {
        SharedClassLists lists(a);
        const uint64_t wide = wideList(a, lists);
        a.set("pickupEvents", wide);
        a.set("tnVersionInfo", lists.list({wide}));
    });
}

// A list of a thousand references to one list of a thousand numbers: two million values from a file
// that accounts for far fewer. Counted first, it refuses the file.
uint64_t countsPastTheLimits(RawArchive& a) {
    SharedClassLists lists(a);
    const uint64_t shared = lists.list(std::vector<uint64_t>(1'000, a.num(1)));
    return lists.list(std::vector<uint64_t>(1'000, shared));
}

struct Case {
    std::string name;
    std::string bytes;
    bool opens;
    std::string said; // part of the reason, or the whole notice when the file opens
};

std::vector<Case> cases() {
    std::vector<Case> all{
        {"a whole document", *encodeArchive(sourceOf(testing::sampleContents())), true, ""},
        {"damage in the timing notes", requiredPlus([](RawArchive& a) {
             a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
         }),
         false, "The document is damaged in the timing notes: object reference 9999"},
        {"damage in the stored versions", requiredPlus([](RawArchive& a) {
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
         }),
         false, "The document is damaged in the timing-notes versions: object reference 8888"},
        {"damage in both: the timing notes are read first", requiredPlus([](RawArchive& a) {
             a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
         }),
         false, "object reference 9999"},
        {"no cue list, damaged versions: the missing key is named",
         [] {
             RawArchive a;
             a.requiredKeysEmpty();
             a.remove("fileArray");
             a.set("tnVersionEvents", a.array({a.array({a.array({a.array({a.str("1"), 8888})})})}));
             return a.binary();
         }(),
         false, "The document lacks the cue list."},
        {"parts left out, in the order they are read", requiredPlus([](RawArchive& a) {
             a.set("ssnNmeArray", a.array({a.num(1)}));
             a.set("tnVersionInfo", a.strings({"1"}));
             a.set("pickupEvents", a.array({a.num(1)}));
             a.set("tnVersionNames", a.strings({"flat"}));
         }),
         true,
         "The session names, the pickup bars, the details of the timing-notes versions and the names of the "
         "timing-notes versions could not be read and were left out; saving the document will not keep "
         "them."},
        {"a list counted short, then built by two keys", countedShortThenBuiltTwice(), false,
         "The document is damaged in the details of the timing-notes versions: it expands to more items"},
        {"3,000 classes in each of two parts", manyClassesOnBothSides(), false,
         "names more than 4,096 classes"},
        {"two keys within the limits on their own, past them together", pastTheLimitsOnlyTogether(), false,
         "The document is too large to open"},
        // Built, the part would be left out after a few values; the count refuses the file first.
        {"a part left out that counts past the limits",
         requiredPlus([](RawArchive& a) { a.set("ssnNmeArray", countsPastTheLimits(a)); }), false,
         "The document is too large to open"},
        // Built, the damage would be met first; the count refuses the file before it.
        {"damage beside a list that counts past the limits", requiredPlus([](RawArchive& a) {
             a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
             a.set("tnVersionInfo", countsPastTheLimits(a));
         }),
         false, "The document is too large to open"},
    };
    return all;
}

TEST(ArchiveDecode, GivesTheFirstReasonInTheOrderTheKeysAreReadOrEveryPartLeftOut) {
    for (const Case& c : cases()) {
        const ArchiveReadResult r = decodeArchive(c.bytes);
        ASSERT_EQ(bool(r.contents), c.opens) << c.name << ": " << r.reason;
        if (c.opens)
            EXPECT_EQ(r.notice, c.said) << c.name;
        else
            EXPECT_NE(r.reason.find(c.said), std::string::npos) << c.name << ": " << r.reason;
    }
}

} // namespace
} // namespace tavrine
