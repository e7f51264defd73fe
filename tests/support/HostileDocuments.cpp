/*
 * Builds keyed archives in binary and XML whose decoded size is far beyond their bytes, or whose
 * lists and dictionaries are very long, and pairs them with the result expected on opening. The
 * binary builders make the innermost text or list first and refer to it many times from outside,
 * so that few stored references stand for a product of counts. The XML archives are joined from
 * text around a fixed order of objects, and the UIDs written in them hold only while that order
 * stays. Required keys that a document does not use get empty lists, so that documents differ only
 * in the part they are about.
 */
#include "support/HostileDocuments.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "document/ArchiveContents.h"
#include "document/BinaryPlistWriter.h"

namespace tavrine::testing {

namespace {

using Ref = BinaryPlistWriter::Ref;

// The number of keys here enters the expected counts: sharedTo takes the other keys as 7 values,
// and totals in the table such as 20,800,011 include one value for each empty list. A key added
// here changes both.
constexpr const char* RequiredKeys[] = {archivekey::FileArray,      archivekey::TeamArray,
                                        archivekey::AllQsTsksArray, archivekey::MstrGlblTaskArray,
                                        archivekey::JustTsksArray,  archivekey::MvInstArray,
                                        archivekey::MainArraysArr,  archivekey::CstmArraysArr};

// Pads to seven digits, so that texts with one prefix are distinct and equally long up to
// 9,999,999: prefix "Task " and 42 give "Task 0000042". The prefix and digits must fit in 31
// characters, as snprintf cuts off the rest.
std::string numbered(const char* prefix, size_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%07zu", prefix, n);
    return text;
}

// ---- XML ----

std::string xmlUid(uint64_t uid) {
    // XML property lists have no type for a UID, so a keyed archive spells a reference as a
    // dictionary with the single key CF$UID.
    return "<dict><key>CF$UID</key><integer>" + std::to_string(uid) + "</integer></dict>";
}

std::string xmlClass(const char* name) {
    // The name goes in unescaped, so it must hold no character that XML reserves, such as & or <.
    return std::string("<dict><key>$classes</key><array><string>") + name +
           "</string><string>NSObject</string></array><key>$classname</key><string>" + name +
           "</string></dict>\n";
}

// UIDs: 0 "$null", 1 the root, 2 its class, 3 NSArray, 4 an empty list, then `objects` from 5 on.
// The root holds the required keys (an empty list each unless `rootKeys` names them) and `rootKeys`.
std::string xmlArchive(const std::string& rootKeys, const std::string& objects,
                       const std::vector<std::string>& setKeys) {
    // The root dictionary stays open here; it is closed only after `rootKeys` has been added, so
    // that the caller's keys land inside it.
    std::string root = "<dict><key>$class</key>" + xmlUid(2) + "\n";
    for (const char* key : RequiredKeys) {
        bool set = false;
        // `setKeys` must name exactly the required keys that `rootKeys` writes: one left out here
        // would stand in the root twice, and one named without being written would be missing.
        for (const std::string& k : setKeys)
            set = set || k == key;
        if (!set)
            root += std::string("<key>") + key + "</key>" + xmlUid(4) + "\n";
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n<key>$archiver</key><string>NSKeyedArchiver</string>\n"
        "<key>$objects</key>\n<array>\n<string>$null</string>\n";
    // From here the order of appending decides the UIDs: the root must come right after "$null" to
    // be 1, then the two classes as 2 and 3 and the empty list as 4. An object put in between
    // would shift every reference after it.
    out += root;
    out += rootKeys;
    out += "</dict>\n";
    out += xmlClass(ArchiveRootClassWritten);
    out += xmlClass("NSArray");
    out += "<dict><key>$class</key>" + xmlUid(3) + "<key>NS.objects</key><array/></dict>\n";
    // The first of these is UID 5, so a caller that refers to its own objects counts from there.
    out += objects;
    out += "</array>\n<key>$top</key><dict><key>root</key>" + xmlUid(1) +
           "</dict>\n<key>$version</key><integer>100000</integer>\n</dict>\n</plist>\n";
    return out;
}

// ---- binary ----

std::string emptyListsBut(KeyedArchiveWriter& w, const char* key, Uid value) {
    // Keys are compared by their characters and not by their pointers, so a caller may pass an
    // equal key from elsewhere.
    for (const char* required : RequiredKeys)
        w.setObject(required, std::string_view(required) == key ? value : w.array({}));
    // A key outside the required ones, such as the optional TnVersionEvents, was not met by the
    // loop above and is added here. A required key must not be set a second time.
    if (std::none_of(std::begin(RequiredKeys), std::end(RequiredKeys),
                     [&](const char* required) { return std::string_view(required) == key; }))
        w.setObject(key, value);
    return w.finish();
}

} // namespace

// Lays out the object table by hand, because the extra keys have to stand before "$class" in a
// list's dictionary. Leaving the extra keys aside, a row counts 6 values: its reference, the list,
// and two for each of the two texts. 100,000 rows thus come to 600,001 with the outer list, past
// the 315,406 or 475,500 that the table expects as allowance, while 20,000 rows come to 120,001,
// below the 262,144 granted to any file.
std::string manyKeysOnSharedLists(int keys, int lists, int references) {
    BinaryPlistWriter w;
    const Ref classKey = w.string("$class");
    const Ref membersKey = w.string("NS.objects");
    auto classObject = [&](const char* name) {
        const Ref n = w.string(name);
        return w.dict({w.string("$classes"), w.string("$classname")},
                      {w.array({n, w.string("NSObject")}), n});
    };
    // UIDs: 0 "$null", 1 the root, 2 its class, 3 NSArray, 4 a text, 5 an empty list, then the lists.
    std::vector<Ref> objects{w.string("$null"),
                             w.reserve(),
                             classObject(ArchiveRootClassWritten),
                             classObject("NSArray"),
                             w.string("Shared cell"),
                             0};
    const Ref arrayClass = w.uid(3);
    // Fills the slot that held 0 as a placeholder. The slot had to exist from the start, so that
    // the lists pushed later begin at UID 6.
    objects[5] = w.dict({classKey, membersKey}, {arrayClass, w.array({})});
    std::vector<Ref> junkKeys;
    // The key strings are made once and their Refs reused in every list, so a further list costs
    // references to the keys and not the texts again.
    for (int i = 0; i < keys; ++i)
        junkKeys.push_back(w.string(numbered("key", static_cast<size_t>(i))));
    const Ref text = w.uid(4);
    for (int l = 0; l < lists; ++l) {
        // The keys the reader wants come last, after every other key.
        std::vector<Ref> k = junkKeys, v(junkKeys.size(), text);
        k.insert(k.end(), {classKey, membersKey});
        // The values must stay in step with the keys pushed just above: class first, members
        // second.
        v.insert(v.end(), {arrayClass, w.array({text, text})});
        objects.push_back(w.dict(k, v));
    }
    std::vector<Ref> rowUids;
    // One UID object for each list, shared by the rows that name it. The 6 is the number of
    // objects before the first list.
    for (int l = 0; l < lists; ++l)
        rowUids.push_back(w.uid(6 + static_cast<uint64_t>(l)));
    std::vector<Ref> rows;
    // Rows take the lists in turn: with 5 lists, rows 0, 5 and 10 name the first. `lists` must be
    // at least 1 when there are references, as it divides here.
    for (int r = 0; r < references; ++r)
        rows.push_back(rowUids[static_cast<size_t>(r % lists)]);
    objects.push_back(w.dict({classKey, membersKey}, {arrayClass, w.array(rows)}));
    // The list of rows was pushed last, so its UID is the final index: with 5 lists at 6 to 10 it
    // is 11. This must be taken before anything else is pushed.
    const Ref fileArrayUid = w.uid(objects.size() - 1);
    std::vector<Ref> rootKeys{classKey}, rootValues{w.uid(2)};
    const Ref empty = w.uid(5);
    for (const char* key : RequiredKeys) {
        rootKeys.push_back(w.string(key));
        rootValues.push_back(std::string_view(key) == archivekey::FileArray ? fileArrayUid : empty);
    }
    // The root is defined only now because it needs the UID of the list of rows; its slot was
    // reserved early so that it stays UID 1.
    w.defineDict(objects[1], rootKeys, rootValues);
    const Ref top =
        w.dict({w.string("$archiver"), w.string("$version"), w.string("$top"), w.string("$objects")},
               {w.string("NSKeyedArchiver"), w.integer(100000), w.dict({w.string("root")}, {w.uid(1)}),
                w.array(objects)});
    return w.finish(top);
}

// Works from the last fanout to the first, since a list can refer only to what already exists. {8,
// 3000, 3000} stores 6,008 references and stands for 8 x 3,000 x 3,000 = 72,000,000 texts. With no
// fanouts, `key` holds the text itself.
std::string sharedLists(const char* key, const std::vector<uint32_t>& fanouts, size_t textLength) {
    KeyedArchiveWriter w(ArchiveRootClassWritten);
    Uid level = w.text(std::string(textLength, 'x'));
    for (auto n = fanouts.rbegin(); n != fanouts.rend(); ++n)
        level = w.array(std::vector<Uid>(*n, level));
    return emptyListsBut(w, key, level);
}

namespace {

// One list of R rows, each the same list of C texts: 1 + R + R(1 + 2C) values with the other seven
// required keys' one value each.
std::string sharedTo(uint64_t limit, bool over) {
    constexpr uint64_t Columns = 1000;
    const uint64_t others = 7;
    // Solves the count above for R, rounding down, so that one row more is sure to pass the limit.
    // With 8,000,000: 7,999,992 / 2,002 = 3,996 rows, which count exactly 8,000,000. With 262,144:
    // 130 rows count 260,268 and 131 count 262,270.
    const uint64_t rows = (limit - others - 1) / (2 + 2 * Columns) + (over ? 1 : 0);
    KeyedArchiveWriter w(ArchiveRootClassWritten);
    const Uid row = w.array(std::vector<Uid>(Columns, w.text("x")));
    return emptyListsBut(w, archivekey::FileArray, w.array(std::vector<Uid>(rows, row)));
}

} // namespace

std::string sharedToTheValueLimit(const ArchiveLimits& limits, bool over) {
    return sharedTo(limits.maxDecodedValues, over);
}

std::string sharedToTheAllowance(const ArchiveLimits& limits, bool over) {
    return sharedTo(limits.minDecodedValues, over);
}

std::string xmlRootWithKeys(size_t keys) {
    std::string extra;
    // An entry takes 27 bytes with a seven-digit number, so 28 for each spares the string from
    // growing while it is filled.
    extra.reserve(keys * 28);
    for (size_t i = 0; i < keys; ++i)
        extra += "<key>" + numbered("k", i) + "</key><true/>\n";
    return xmlArchive(extra, "", {});
}

std::string xmlFlatList(size_t bytes) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    out.reserve(bytes + 64);
    // Stops at the first entry that reaches `bytes`, so the result runs over by less than one
    // 25-byte entry plus the closing tags, which the 64 spare bytes cover.
    for (size_t i = 0; out.size() < bytes; ++i)
        out += "<string>" + numbered("", i) + "</string>\n";
    return out + "</array>\n</plist>\n";
}

std::string longTaskNames(size_t texts, bool xml) {
    if (xml) {
        std::string members, objects;
        members.reserve(texts * 48);
        objects.reserve(texts * 32);
        for (size_t i = 0; i < texts; ++i) {
            // The list itself is UID 5, so text i is UID 6 + i; this holds because `list` is put
            // before `objects` below.
            members += xmlUid(6 + i);
            objects += "<string>" + numbered("Task ", i) + "</string>\n";
        }
        const std::string list = "<dict><key>$class</key>" + xmlUid(3) + "<key>NS.objects</key><array>" +
                                 members + "</array></dict>\n";
        return xmlArchive(std::string("<key>") + archivekey::JustTsksArray + "</key>" + xmlUid(5) + "\n",
                          list + objects, {archivekey::JustTsksArray});
    }
    KeyedArchiveWriter w(ArchiveRootClassWritten);
    std::vector<Uid> names;
    names.reserve(texts);
    for (size_t i = 0; i < texts; ++i)
        names.push_back(w.text(numbered("Task ", i)));
    return emptyListsBut(w, archivekey::JustTsksArray, w.array(names));
}

namespace {

// Builds the document with a task name of `padding` characters. That name counts the same at any
// length, so padding changes the file's size but not its number of values. Beside the two large
// parts the count is 9: six empty lists, and the task list with its one text as 3. For 100,000
// rows in each part: (1 + 102 x 100,000) + (1 + 106 x 100,000) + 9 = 20,800,011.
std::string sharedPartsOfLength(const SharedParts& parts, size_t padding) {
    constexpr size_t Columns = 50;
    KeyedArchiveWriter w(ArchiveRootClassWritten);
    const Uid row = w.array(std::vector<Uid>(Columns, w.text("x")));
    // Two lists around the row add 4 values to the 102 of a plain row reference, hence 106 for a
    // version.
    const Uid version = w.array({w.array({row})});
    std::vector<Uid> versions(parts.versionRows, version);
    if (parts.damagedVersions)
        versions.push_back(1000); // a file of a few dozen objects
    const Uid mainPart = w.array(std::vector<Uid>(parts.mainRows, row));
    const Uid versionsPart = w.array(versions);
    const Uid tasks = w.array({w.text(std::string(padding, 't'))});
    for (const char* required : RequiredKeys) {
        const std::string_view key = required;
        w.setObject(required, key == archivekey::FileArray       ? mainPart
                              : key == archivekey::JustTsksArray ? tasks
                                                                 : w.array({}));
    }
    w.setObject(archivekey::TnVersionEvents, versionsPart);
    return w.finish();
}

} // namespace

std::string sharedParts(const SharedParts& parts) {
    std::string bytes = sharedPartsOfLength(parts, 0);
    // The padding's own length field and the offsets may widen with it: a few rounds settle.
    int64_t padding = 0;
    // Each round corrects the padding by what the last file missed, in either direction, which is
    // why the arithmetic is signed. Padding cannot go below 0, so a `fileBytes` smaller than the
    // unpadded document leaves it longer than asked. With `fileBytes` 0 the loop does not run.
    for (int round = 0; parts.fileBytes != 0 && bytes.size() != parts.fileBytes && round < 4; ++round) {
        padding = std::max<int64_t>(0, padding + static_cast<int64_t>(parts.fileBytes) -
                                           static_cast<int64_t>(bytes.size()));
        bytes = sharedPartsOfLength(parts, static_cast<size_t>(padding));
    }
    return bytes;
}

std::vector<HostileDocument> hostileDocuments(bool large) {
    // The builders take the default limits from here, but the expected texts spell out figures
    // such as 8,000,000 and 262,144, so a changed default needs those texts changed too.
    const ArchiveLimits limits;
    const std::string tooLarge = "The document is too large to open";
    // The documents are built as the table is made, and all their bytes are held at once. The
    // figures in the refusals follow from the row counts and file sizes given beside them and have
    // to change together with them.
    std::vector<HostileDocument> docs = {
        // Keys are found in one pass, so these cost time in proportion to their size; their 100,000 rows
        // sharing one list still stand for more than their size accounts for.
        {"10,000 keys on a list shared by 100,000 rows", manyKeysOnSharedLists(10'000, 1, 100'000), false,
         "a file of 630,815 bytes can hold at most 315,406, as its lists share their members too often",
         true},
        {"10,000 keys on each of 5 lists shared by 100,000 rows", manyKeysOnSharedLists(10'000, 5, 100'000),
         false, "can hold at most 475,500", true},
        {"10,000 keys on a list shared by 20,000 rows", manyKeysOnSharedLists(10'000, 1, 20'000), true, ""},
        {"cue list: 4,500 rows of one list of 4,500 texts",
         sharedLists(archivekey::FileArray, {4500, 4500}, 24), false, tooLarge, true},
        {"recording sessions: 8 x 3,000 x 3,000 of one text",
         sharedLists(archivekey::MainArraysArr, {8, 3000, 3000}, 1), false, tooLarge, true},
        {"timing-notes versions (optional): 8 x 3,000 x 3,000 of one text",
         sharedLists(archivekey::TnVersionEvents, {8, 3000, 3000}, 1), false, tooLarge, true},
        // 21 kB standing for 8 million values: far more than a file of its size accounts for.
        {"cue list shared to just within the value limit", sharedToTheValueLimit(limits, false), false,
         "a file of 20,828 bytes can hold at most 262,144", true},
        {"cue list shared just past the value limit", sharedToTheValueLimit(limits, true), false, tooLarge,
         true},
        {"cue list shared to just within what any file may stand for", sharedToTheAllowance(limits, false),
         true, ""},
        {"cue list shared just past what any file may stand for", sharedToTheAllowance(limits, true), false,
         "can hold at most 262,144", true},
        {"XML root object with 20,000 keys", xmlRootWithKeys(20'000), true, ""},
        {"XML flat list of 500 kB", xmlFlatList(500'000), false, "not a keyed archive"},
        // Each is refused by the count of the whole file before any of its parts is built, wherever the
        // values lie. A file of 4.0 MB, its references four bytes wide, may stand for 2,000,000 values.
        {"4 MB, amplification in the cue list and the stored versions",
         sharedParts({100'000, 100'000, false, 4'000'000}), false,
         tooLarge + ": it holds 20,800,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 4.0 MB can hold at most 2,000,000, as its lists share their members too often; "
                    "10,600,001 of them are in the timing-notes versions.",
         true},
        {"4 MB, each part within the file's allowance, only their sum past it",
         sharedParts({10'000, 10'000, false, 4'000'000}), false,
         tooLarge + ": it holds 2,080,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 4.0 MB can hold at most 2,000,000, as its lists share their members too often.",
         true},
        {"4 MB, amplification in the stored versions only", sharedParts({0, 100'000, false, 4'000'000}),
         false,
         tooLarge + ": it holds 10,600,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 4.0 MB can hold at most 2,000,000, as its lists share their members too often; "
                    "10,600,001 of them are in the timing-notes versions.",
         true},
        {"4 MB, amplification in the cue list only", sharedParts({100'000, 0, false, 4'000'000}), false,
         tooLarge + ": it holds 10,200,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 4.0 MB can hold at most 2,000,000, as its lists share their members too often; "
                    "10,200,001 of them are in the cue list.",
         true},
        {"4 MB, damage in the stored versions", sharedParts({1'000, 1'000, true, 4'000'000}), false,
         "The document is damaged in the timing-notes versions: object reference 1000 points past the"},
        {"1,048,640 bytes, amplification in both parts", sharedParts({30'000, 30'000, false, 1'048'640}),
         false,
         tooLarge + ": it holds 6,240,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 1.0 MB can hold at most 524,320, as its lists share their members too often; "
                    "3,180,001 of them are in the timing-notes versions.",
         true},
        {"1,048,512 bytes, amplification in both parts", sharedParts({30'000, 30'000, false, 1'048'512}),
         false,
         tooLarge + ": it holds 6,240,011 items (texts, numbers and lists, counted wherever they repeat); a "
                    "file of 1.0 MB can hold at most 524,256, as its lists share their members too often; "
                    "3,180,001 of them are in the timing-notes versions.",
         true},
        {"16 MB of shared lists", sharedParts({2'000'000, 2'000'000}), false,
         tooLarge +
             ": it holds 416,000,011 items (texts, numbers and lists, counted wherever they repeat); a "
             "document can hold at most 8,000,000; 212,000,001 of them are in the timing-notes versions.",
         true},
    };
    // 77,000 cue rows count 1 + 102 x 77,000 = 7,854,001 values, close below the 8,000,000 a
    // document can hold, so this one reaches the damage instead of being refused for its count.
    if (large) {
        // Its main part is built within the limits before the damage is met: what the limits allow
        // (about 320 MB), once.
        docs.push_back({"16 MB, cue list near the value limit, damaged stored versions",
                        sharedParts({77'000, 100, true, 16'000'000}), false,
                        "The document is damaged in the timing-notes versions"});
        docs.push_back({"XML root object with 1,500,000 keys", xmlRootWithKeys(1'500'000), true, ""});
        docs.push_back({"XML flat list of 63 MB", xmlFlatList(63'000'000), false, "not a keyed archive"});
        docs.push_back({"XML, 750,000 distinct task names", longTaskNames(750'000, true), true, ""});
        // By the same counting, the list and its names come to 1 + 2 x 1,750,000 = 3,500,001
        // values, well within the limit: many distinct texts are no ground for refusal.
        docs.push_back({"binary, 1,750,000 distinct task names", longTaskNames(1'750'000, false), true, ""});
    }
    return docs;
}

} // namespace tavrine::testing
