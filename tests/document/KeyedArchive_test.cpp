/*
 * Checks the keyed archive writer and reader against each other and against archives made by other
 * means. What the writer produces is taken apart with libplist and also read back by the reader.
 * For the reader alone, RawArchive builds archives that may be wrong on purpose, and binaryPlist
 * lays out bare property lists byte by byte for shapes no ordinary writer would give. Failures
 * come at two stages: open refuses a whole file with a reason, while decode reports a status and a
 * problem for one key and leaves the reader usable for the next.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include "document/KeyedArchive.h"
#include "document/RawArchive.h"

namespace tavrine {
namespace {

using testing::RawArchive;

// ---- helpers --------------------------------------------------------------------------------------------

struct Parsed {
    // The tree belongs to this object and is freed with it; the nodes returned by the methods
    // below point into it and must not outlive it.
    plist_t top = nullptr;
    explicit Parsed(const std::string& bytes) {
        plist_from_memory(bytes.data(), uint32_t(bytes.size()), &top);
    }
    ~Parsed() { plist_free(top); }
    plist_t objects() const { return plist_dict_get_item(top, "$objects"); }
    // In a keyed archive a UID is an index into the "$objects" list, so following a reference
    // means taking the item at that position.
    plist_t object(uint64_t uid) const { return plist_array_get_item(objects(), uint32_t(uid)); }
    uint64_t uid(plist_t node) const {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return v;
    }
    std::string text(plist_t node) const {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        // The text is copied before it is freed, since libplist allocates it for the caller; a
        // node that is no string leaves the pointer null and gives an empty text.
        std::string out = s ? s : "";
        free(s);
        return out;
    }
    std::string className(plist_t object) const {
        // An object names its class by reference: the UID under "$class" leads to a class object,
        // and that one holds the name under "$classname".
        return text(
            plist_dict_get_item(this->object(uid(plist_dict_get_item(object, "$class"))), "$classname"));
    }
};

// A binary property list written byte by byte: `objects` are encoded objects, references one byte wide.
std::string binaryPlist(const std::vector<std::string>& objects, uint64_t top = 0) {
    // The parts follow one another as the format has them: the eight-byte header, the objects, the
    // table of their offsets, and a trailer of 32 bytes.
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    for (const auto& o : objects) {
        // The position is taken before the object is appended, so the first object is at 8, right
        // behind the header.
        offsets.push_back(uint32_t(out.size()));
        out += o;
    }
    const uint64_t tableOffset = out.size();
    // Offsets are stored with the highest byte first, four bytes each, which must agree with the
    // offset size in the trailer.
    for (uint32_t off : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((off >> shift) & 0xFF);
    std::string trailer(6, '\0');
    trailer += char(4); // offset size
    // Four matches the width arrayObject gives each reference; with another size here the reader
    // would split the references in the wrong places.
    trailer += char(4); // reference size
    auto be64 = [](uint64_t v) {
        std::string s;
        for (int shift = 56; shift >= 0; shift -= 8)
            s += char((v >> shift) & 0xFF);
        return s;
    };
    // The trailer ends with three eight-byte numbers in a fixed order: the count of objects, the
    // index of the top object and the position of the offset table.
    return out + trailer + be64(objects.size()) + be64(top) + be64(tableOffset);
}

// `bytes` with the trailer's offset-table position replaced.
std::string withTableOffset(std::string bytes, uint64_t offset) {
    // The table position fills the last eight bytes of the file, highest byte first, so the lowest
    // byte (i = 0) goes into the very last one.
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 1 - static_cast<size_t>(i)] = char((offset >> (8 * i)) & 0xFF);
    return bytes;
}

// `bytes` with every `placeholder` (an ASCII text of the same length) replaced by `stored`: texts that
// are not UTF-8, which the writers of the tests would not store.
std::string withStoredBytes(std::string bytes, std::string_view placeholder, std::string_view stored) {
    size_t replaced = 0;
    // Equal lengths keep every offset in the file valid. The search resumes where the replacement
    // begins, so the stored bytes must not contain the placeholder, or the loop would find it
    // again without end.
    for (size_t at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at)) {
        bytes.replace(at, placeholder.size(), stored);
        ++replaced;
    }
    // A placeholder that was never found would leave the bytes as they were and let a test pass
    // without the damage it means to make.
    EXPECT_GT(replaced, 0u) << placeholder;
    return bytes;
}

std::string arrayObject(const std::vector<uint32_t>& refs) {
    // The low half of the marker holds the count, so two members give 0xA2. This form reaches to
    // 14 members; 15 in that place announces a separate count.
    std::string o(1, char(0xA0 | refs.size()));
    for (uint32_t r : refs)
        for (int shift = 24; shift >= 0; shift -= 8)
            o += char((r >> shift) & 0xFF);
    return o;
}

// Gives the reason for a refusal, or "(opened)" for a file that opens, so that a comparison with
// an expected reason fails with a readable text in that case.
std::string openFailure(const std::string& bytes, const ArchiveLimits& limits = {}) {
    std::string reason;
    auto reader = KeyedArchiveReader::open(bytes, "ArraysToSaveLoad", reason, limits);
    return reader ? std::string("(opened)") : reason;
}

// ---- writing ----------------------------------------------------------------------------------------------

TEST(KeyedArchiveWriter, WritesThePlatformKeyedArchiveShape) {
    KeyedArchiveWriter w("Tavrine.ArraysToSaveLoad");
    // The repeated "a" shows whether equal texts share one object, and the text "$null" whether it
    // is kept apart from the archive's own marker for an absent object.
    const std::vector<std::vector<std::string>> rows{{"a", "b", "a"}, {"a", "$null"}};
    w.setObject("rows", w.value(rows));
    w.setInteger("count", 3);
    w.setNull("nothing");
    const std::optional<std::string> bytes = w.finish();
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->substr(0, 8), "bplist00");

    Parsed p(*bytes);
    ASSERT_TRUE(PLIST_IS_DICT(p.top));
    EXPECT_EQ(p.text(plist_dict_get_item(p.top, "$archiver")), "NSKeyedArchiver");
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(p.top, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    // Index 0 is taken by the "$null" object, so the root comes at 1.
    EXPECT_EQ(p.uid(plist_dict_get_item(plist_dict_get_item(p.top, "$top"), "root")), 1u);
    EXPECT_EQ(p.text(p.object(0)), "$null");

    plist_t root = p.object(1);
    EXPECT_EQ(p.className(root), "Tavrine.ArraysToSaveLoad");
    plist_t rootClass = p.object(p.uid(plist_dict_get_item(root, "$class")));
    plist_t chain = plist_dict_get_item(rootClass, "$classes");
    ASSERT_EQ(plist_array_get_size(chain), 2u);
    EXPECT_EQ(p.text(plist_array_get_item(chain, 1)), "NSObject");

    uint64_t count = 0;
    plist_get_uint_val(plist_dict_get_item(root, "count"), &count);
    EXPECT_EQ(count, 3u) << "keyed integers are stored in the object itself";
    EXPECT_EQ(p.uid(plist_dict_get_item(root, "nothing")), 0u);

    plist_t outer = p.object(p.uid(plist_dict_get_item(root, "rows")));
    EXPECT_EQ(p.className(outer), "NSArray");
    plist_t members = plist_dict_get_item(outer, "NS.objects");
    ASSERT_EQ(plist_array_get_size(members), 2u);
    // Members are references into the list of objects, not the values themselves.
    ASSERT_TRUE(PLIST_IS_UID(plist_array_get_item(members, 0)));

    int copiesOfA = 0;
    for (uint32_t i = 0; i < plist_array_get_size(p.objects()); ++i)
        copiesOfA += PLIST_IS_STRING(p.object(i)) && p.text(p.object(i)) == "a";
    EXPECT_EQ(copiesOfA, 1) << "identical texts are stored once";
    plist_t second = p.object(p.uid(plist_array_get_item(members, 1)));
    const uint64_t nullText = p.uid(plist_array_get_item(plist_dict_get_item(second, "NS.objects"), 1));
    // The second row is {"a", "$null"}; its member 1 must refer to an object of its own, as index
    // 0 would read back as absent.
    EXPECT_NE(nullText, 0u) << "a text \"$null\" is not the absent object";
}

TEST(KeyedArchive, ValuesReadBackAsWritten) {
    KeyedArchiveWriter w("Tavrine.ArraysToSaveLoad");
    // The last two members look alike but differ: {} is an empty list, and {{}} a list that holds
    // one empty list. The round trip must not merge them.
    const std::vector<std::vector<std::vector<std::string>>> texts{
        {{"0086400", "01:00:00:00", "", "Ünïcödé — 🔒", "$null"}}, {}, {{}}};
    // The last number does not fit in 32 bits and -7 needs its sign kept, so narrowing or an
    // unsigned reading would show.
    const std::vector<int64_t> numbers{0, 2, -7, 9'000'000'000'000};
    const std::vector<bool> flags{true, false, true};
    w.setObject("texts", w.value(texts));
    w.setObject("numbers", w.value(numbers));
    w.setObject("flags", w.value(flags));
    w.setInteger("sessions", -3);
    std::string reason;
    auto r = KeyedArchiveReader::open(w.finish(), "ArraysToSaveLoad", reason);
    ASSERT_TRUE(r) << reason;

    // The second argument says which kinds of object are admitted under the key; the template type
    // says what shape the caller expects. Both must agree with what is stored.
    auto t = r->decode<std::vector<std::vector<std::vector<std::string>>>>("texts", ArraysAndStrings);
    ASSERT_EQ(t.status, DecodeStatus::Ok) << t.problem;
    EXPECT_EQ(t.value, texts);
    auto n = r->decode<std::vector<int64_t>>("numbers", ArraysAndNumbers);
    ASSERT_EQ(n.status, DecodeStatus::Ok) << n.problem;
    EXPECT_EQ(n.value, numbers);
    auto f = r->decode<std::vector<bool>>("flags", ArraysAndNumbers);
    ASSERT_EQ(f.status, DecodeStatus::Ok) << f.problem;
    EXPECT_EQ(f.value, flags);
    EXPECT_EQ(r->decodeInteger("sessions").value, -3);
    // A key that is not there is reported as Missing and not as damage, for integers and lists
    // alike.
    EXPECT_EQ(r->decodeInteger("absent").status, DecodeStatus::Missing);
    EXPECT_EQ((r->decode<std::vector<std::string>>("absent", ArraysAndStrings).status),
              DecodeStatus::Missing);
}

// ---- reading what other writers write -------------------------------------------------------------------

TEST(KeyedArchiveReader, AcceptsMutableClassesForeignModulesAndXml) {
    // Only the module before the dot differs from the writer's; the class name behind it is what
    // open is asked for.
    RawArchive a("SomeOtherModule.ArraysToSaveLoad");
    a.set("rows", a.array({a.array({a.mutableString("mutable"), a.str("plain")}, "NSMutableArray")}));
    // The same archive is read in both encodings and must give the same rows.
    for (const std::string& bytes : {a.binary(), a.xml()}) {
        std::string reason;
        auto r = KeyedArchiveReader::open(bytes, "ArraysToSaveLoad", reason);
        ASSERT_TRUE(r) << reason;
        auto rows = r->decode<std::vector<std::vector<std::string>>>("rows", ArraysAndStrings);
        ASSERT_EQ(rows.status, DecodeStatus::Ok) << rows.problem;
        EXPECT_EQ(rows.value, (std::vector<std::vector<std::string>>{{"mutable", "plain"}}));
    }
}

TEST(KeyedArchiveReader, RefusesFilesThatAreNotTavrineArchives) {
    RawArchive otherClass("Tavrine.SomethingElse");
    // A class name without any module is refused too, so it is not enough for the name to end in
    // the right word.
    RawArchive noModule("ArraysToSaveLoad");
    RawArchive rootOutOfRange;
    // The archive has far fewer than 999 objects, so its root reference leads nowhere while the
    // rest of the file is intact.
    plist_dict_set_item(plist_dict_get_item(rootOutOfRange.top(), "$top"), "root", plist_new_uid(999));
    plist_t plainArray = plist_new_array();
    char* xml = nullptr;
    uint32_t xmlLength = 0;
    plist_to_xml(plainArray, &xml, &xmlLength);
    // The XML is copied with its length before libplist's buffer is freed.
    const std::string plainXml(xml, xmlLength);
    plist_to_xml_free(xml);
    plist_free(plainArray);
    const std::string good = RawArchive().binary();

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Reasons must be printable whatever the file holds. In the case with replaced bytes, "~~~"
    // becomes FF C3 80: FF can never occur in UTF-8 and is shown as the text \xFF, while C3 80 is
    // a valid character and stays as it is.
    const Case cases[] = {
        {"empty", "", "The file is empty."},
        {"text", "Spotting notes, reel 1", "The file is not a property list."},
        {"plain XML list", plainXml, "The file is a property list but not a keyed archive."},
        {"other class", otherClass.binary(),
         "holds an object of class \"Tavrine.SomethingElse\", not a Tavrine document"},
        {"class without module", noModule.binary(), "class \"ArraysToSaveLoad\", not a Tavrine document"},
        {"class whose name is not UTF-8",
         withStoredBytes(RawArchive("Tavrine.Cue~~~List").binary(), "~~~", "\xFF\xC3\x80"),
         "class \"Tavrine.Cue\\xFF\xC3\x80List\", not a Tavrine document"},
        {"root out of range", rootOutOfRange.binary(), "The keyed archive has no root object."},
        {"truncated", good.substr(0, good.size() / 2), "damaged binary property list"},
        // Damage, not size, however far away the table is said to lie, or where its end wraps around.
        {"offset table at 2^64 - 1", withTableOffset(good, UINT64_MAX),
         "The file is a damaged binary property list: its offset table lies outside the file."},
        {"offset table wrapping around", withTableOffset(good, UINT64_MAX - 1),
         "The file is a damaged binary property list: its offset table lies outside the file."},
        {"broken XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", "not a readable property list"},
    };
    // Some of the reasons are whole sentences and others only the part that matters, so they are
    // searched for and not compared. The message calls openFailure again to show what was really
    // said.
    for (const Case& c : cases)
        EXPECT_NE(openFailure(c.bytes).find(c.reason), std::string::npos)
            << c.name << ": " << openFailure(c.bytes);
}

TEST(KeyedArchiveReader, RefusesOversizedDeepAndExplodingPropertyListsBeforeParsing) {
    ArchiveLimits small;
    // The 2,000 bytes are no property list either, yet the reason given is the size: that limit is
    // checked first.
    small.maxBytes = 1000;
    EXPECT_EQ(openFailure(std::string(2000, 'x'), small),
              "The file is 2,000 bytes; a document can be at most 1,000 bytes.");

    // The lists are never closed, so a parser would call this broken XML. Getting the nesting as
    // the reason shows that the depth is checked ahead of that.
    std::string deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>";
    for (int i = 0; i < 100000; ++i)
        deepXml += "<array>";
    EXPECT_NE(openFailure(deepXml).find("nests more than 512 levels"), std::string::npos);

    std::vector<std::string> chain;
    // Object i holds only object i + 1, and the empty list added last ends the chain, so the depth
    // is about 100,000. Indices above 65,535 are why references are written wider than two bytes.
    for (uint32_t i = 0; i < 100000; ++i)
        chain.push_back(arrayObject({i + 1}));
    chain.push_back(arrayObject({}));
    EXPECT_NE(openFailure(binaryPlist(chain)).find("nests more than 512 levels"), std::string::npos);

    // Each list holds the next one twice: 60 objects that a parser copying shared objects expands 2^60 times.
    std::vector<std::string> doubling;
    // Both members of a list are the same next object, so the file stays tiny while each level
    // doubles the count. The expansion has to be counted without being carried out.
    for (uint32_t i = 0; i < 60; ++i)
        doubling.push_back(arrayObject({i + 1, i + 1}));
    doubling.push_back(arrayObject({}));
    EXPECT_EQ(openFailure(binaryPlist(doubling)),
              "The document is too large to open: it holds more than 64,000,000 items (texts, numbers and "
              "lists, counted wherever they repeat).");

    // Two lists that hold each other make a cycle, found from object 0; below, a single list
    // refers to object 7 in a file that has only object 0.
    EXPECT_NE(openFailure(binaryPlist({arrayObject({1}), arrayObject({0})})).find("object 0 contains itself"),
              std::string::npos);
    EXPECT_NE(openFailure(binaryPlist({arrayObject({7})})).find("refers to an object that does not exist"),
              std::string::npos);
}

// ---- reading values -------------------------------------------------------------------------------------

TEST(KeyedArchiveReader, ChecksReferencesCyclesShapesAndClasses) {
    RawArchive a;
    // Lists take plain object numbers as members, so a number that no object has, such as 4242,
    // can be put in directly.
    a.set("outOfRange", a.array({a.array({a.str("x"), 4242})}));
    // A list can refer to itself only once it has a number, so it is made empty first and given
    // its members afterwards.
    const uint64_t loop = a.array({});
    a.setMembers(loop, {loop});
    a.set("cycle", loop);
    const uint64_t outer = a.array({});
    // Here the way back to the outer list goes through a second one, so comparing a list with its
    // own members would not be enough to notice it.
    a.setMembers(outer, {a.array({outer})});
    a.set("longCycle", outer);
    a.set("numberForText", a.array({a.array({a.str("1"), a.num(5)})}));
    // A whole first row, then a wrong member: the place named is the second row's.
    a.set("secondRowWrong", a.array({a.array({a.str("1"), a.str("2")}), a.array({a.str("3"), a.num(4)})}));
    a.set("textForFlag", a.array({a.num(1), a.str("yes")}));
    a.set("dictionary", a.array({a.array({}, "NSDictionary")}));
    // The two placeholder bytes become E2 80 when the archive is opened, the start of a three-byte
    // character that is never finished; the problem must show them escaped.
    a.set("notUtf8Class", a.array({a.array({}, "NS~~Set")}));
    // Reference 0 is the "$null" object. As a member of a list it is a wrong shape, whereas a key
    // set to it, as "nothing" is below, counts as missing.
    a.set("absentMember", a.array({a.array({0})}));
    a.set("numbers", a.array({a.num(1)}));
    a.set("halfNumber", a.array({a.real(1.5)}));
    a.set("twoAsFlag", a.array({a.num(2)}));
    a.set("nothing", 0);
    std::string reason;
    auto r =
        KeyedArchiveReader::open(withStoredBytes(a.binary(), "~~", "\xE2\x80"), "ArraysToSaveLoad", reason);
    ASSERT_TRUE(r) << reason;

    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* key;
        DecodeStatus status;
        const char* problem;
    };
    const Case rowCases[] = {
        {"outOfRange", DecodeStatus::Damaged, "object reference 4242 points past the"},
        {"cycle", DecodeStatus::Damaged, "contains itself"},
        {"longCycle", DecodeStatus::Damaged, "contains itself"},
        {"numberForText", DecodeStatus::WrongShape, "item [0][1] is a number where a text belongs"},
        {"secondRowWrong", DecodeStatus::WrongShape, "item [1][1] is a number where a text belongs"},
        {"dictionary", DecodeStatus::WrongShape,
         "item [0] is an object of class NSDictionary where a list belongs"},
        {"notUtf8Class", DecodeStatus::WrongShape,
         "item [0] is an object of class NS\\xE2\\x80Set where a list belongs"},
        {"absentMember", DecodeStatus::WrongShape, "item [0][0] is absent"},
        {"nothing", DecodeStatus::Missing, ""},
    };
    // The place in a problem is the path of indices from the key's own list: [1][1] is the second
    // member of the second row. The empty problem expected for "nothing" is found in any text, so
    // for that key only the status is tested.
    for (const Case& c : rowCases) {
        auto d = r->decode<Rows>(c.key, ArraysAndStrings);
        EXPECT_EQ(d.status, c.status) << c.key;
        EXPECT_NE(d.problem.find(c.problem), std::string::npos) << c.key << ": " << d.problem;
    }
    // Two different refusals: here the stored number would suit the requested type but its kind is
    // not admitted, while below numbers are admitted and the requested type is text.
    EXPECT_EQ((r->decode<std::vector<int64_t>>("numbers", ArraysAndStrings).problem),
              "item [0] is a number, which is not admitted here");
    EXPECT_EQ((r->decode<std::vector<std::string>>("numbers", ArraysAndNumbers).status),
              DecodeStatus::WrongShape);
    // The value 1.5 is refused and not cut down to 1.
    EXPECT_EQ((r->decode<std::vector<int64_t>>("halfNumber", ArraysAndNumbers).status),
              DecodeStatus::WrongShape);
    // A number that is no yes/no value is an unreadable flag, false, not a list of the wrong shape.
    const auto two = r->decode<std::vector<bool>>("twoAsFlag", ArraysAndNumbers);
    EXPECT_EQ(two.status, DecodeStatus::Ok);
    // The expected list takes its length from the result, so an empty result would pass here; the
    // next line rules that out.
    EXPECT_EQ(two.value, std::vector<bool>(two.value.size(), false));
    EXPECT_FALSE(two.value.empty());
    EXPECT_EQ((r->decode<std::vector<bool>>("numbers", ArraysAndNumbers).value), std::vector<bool>{true});
    EXPECT_EQ((r->decode<std::vector<bool>>("textForFlag", ArraysAndNumbers).problem),
              "item [1] is a text where a number belongs");
    // The lists entered before the failure must be released again, or this second read would
    // report that one of them contains itself.
    auto again = r->decode<Rows>("numberForText", ArraysAndStrings);
    EXPECT_EQ(again.status, DecodeStatus::WrongShape) << "a failed key leaves no object marked as open";
}

TEST(KeyedArchiveReader, SharedListsCountAgainstTheDecodeBudget) {
    RawArchive a;
    uint64_t level = a.strings({"x", "y"});
    // Each round makes one list that names the list below it four times. Three rounds over two
    // texts give 4 * 4 * 4 * 2 = 128 texts, past the limit of 100, from a handful of stored
    // objects.
    for (int i = 0; i < 3; ++i)
        level = a.array({level, level, level, level});
    a.set("shared", a.array({level}));
    ArchiveLimits limits;
    limits.maxDecodedValues = 100;
    std::string reason;
    auto r = KeyedArchiveReader::open(a.binary(), "ArraysToSaveLoad", reason, limits);
    ASSERT_TRUE(r) << reason;
    // Five nested lists are needed to match: the outer one, the three made in the loop and the
    // list of texts at the bottom.
    auto d = r->decode<std::vector<std::vector<std::vector<std::vector<std::vector<std::string>>>>>>(
        "shared", ArraysAndStrings);
    EXPECT_EQ(d.status, DecodeStatus::Damaged);
    EXPECT_NE(d.problem.find("more items than a document can hold"), std::string::npos) << d.problem;
}

TEST(KeyedArchiveReader, SharedTextsReadAlikeAtEveryReferenceAndStillAnswerToTheirKey) {
    RawArchive a;
    const uint64_t plain = a.str("4_9.0");
    const uint64_t mutableText = a.mutableString("Cue 1M1");
    const uint64_t wide = a.str("\u00dcberleitung \u2669"); // stored as UTF-16
    // The row repeats one text within itself and is then used twice, while the third row takes the
    // same texts in another order; a text remembered for the wrong reference would show in one of
    // them.
    const uint64_t row = a.array({plain, mutableText, wide, plain});
    a.set("rows", a.array({row, row, a.array({wide, mutableText, plain})}));
    a.set("texts", a.array({plain, wide}));
    // A list whose member is a text itself, not a reference to one.
    plist_t bare = plist_new_dict();
    plist_t members = plist_new_array();
    plist_array_append_item(members, plist_new_string("x"));
    // The dictionary takes over the list it is given, so neither is freed here.
    plist_dict_set_item(bare, "NS.objects", members);
    plist_dict_set_item(bare, "$class", plist_new_uid(a.cls("NSArray")));
    const uint64_t bareList = a.add(bare);
    a.set("bareMember", a.array({bareList}));
    std::string reason;
    auto r = KeyedArchiveReader::open(a.binary(), "ArraysToSaveLoad", reason);
    ASSERT_TRUE(r) << reason;

    using Rows = std::vector<std::vector<std::string>>;
    const std::vector<std::string> full{"4_9.0", "Cue 1M1", "\u00dcberleitung \u2669", "4_9.0"};
    for (int pass = 0; pass < 2; ++pass) { // the second pass meets only texts read before
        auto d = r->decode<Rows>("rows", ArraysAndStrings);
        ASSERT_EQ(d.status, DecodeStatus::Ok) << d.problem;
        EXPECT_EQ(d.value, (Rows{full, full, {full[2], full[1], full[0]}})) << "pass " << pass;
    }
    // Texts already read are refused under a key that does not admit texts, as on first sight.
    const auto refused = r->decode<std::vector<std::string>>("texts", ArraysAndNumbers);
    EXPECT_EQ(refused.status, DecodeStatus::WrongShape);
    EXPECT_EQ(refused.problem, "item [0] is a text, which is not admitted here");
    const auto bareRead = r->decode<Rows>("bareMember", ArraysAndStrings);
    // This counts as damage and not as a wrong shape: in a keyed archive the members of a list
    // must be references, whatever kind of value the key expects.
    EXPECT_EQ(bareRead.status, DecodeStatus::Damaged);
    EXPECT_NE(bareRead.problem.find("is not an object reference"), std::string::npos) << bareRead.problem;
}

} // namespace
} // namespace tavrine
