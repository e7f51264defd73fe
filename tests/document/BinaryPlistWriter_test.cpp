// The binary writer checked against an independent parser of the format: libplist's.

#include <gtest/gtest.h>
#include <plist/plist.h>

#include "document/BinaryPlist.h"
#include "document/BinaryPlistWriter.h"

namespace tavrine {
namespace {

// Each value is handed to the writer first and comes back as a reference; arrays and the
// dictionary are then built from those references, and finish takes the reference of the top
// object. The order of the calls fixes the indices read below: the numbers come first, then seven
// more members, so the text sits at n and the nested array at n + 6.
TEST(BinaryPlistWriter, LibplistReadsEveryKindOfObjectBack) {
    BinaryPlistWriter w;
    const std::string longText(300, 'x');
    // The values sit on the edges of the format's integer widths: 255 is the last to fit one byte,
    // 65535 the last to fit two, and 4294967296 needs eight, as negative numbers do.
    const std::vector<int64_t> numbers{0, 255, 256, 65535, 65536, 4294967296, -1, INT64_MIN};
    std::vector<BinaryPlistWriter::Ref> members;
    for (int64_t n : numbers)
        members.push_back(w.integer(n));
    members.push_back(w.string(longText));
    members.push_back(w.string("Éclair — 🎻"));
    members.push_back(w.boolean(true));
    members.push_back(w.real(-2.5));
    // The length is given because the literal begins with a zero byte, at which a view made from
    // the pointer alone would end.
    members.push_back(w.data(std::string_view("\0\1\2", 3)));
    members.push_back(w.uid(70000));
    std::vector<BinaryPlistWriter::Ref> many;
    // A count above 14 does not fit in an array's marker byte, so twenty members need the longer
    // form.
    for (int i = 0; i < 20; ++i)
        many.push_back(w.integer(i));
    members.push_back(w.array(many));
    const BinaryPlistWriter::Ref list = w.array(members);
    const BinaryPlistWriter::Ref key = w.string("list");
    const std::string bytes = w.finish(w.dict({key}, {list}));

    plist_t top = nullptr;
    plist_from_bin(bytes.data(), uint32_t(bytes.size()), &top);
    ASSERT_TRUE(PLIST_IS_DICT(top));
    plist_t items = plist_dict_get_item(top, "list");
    ASSERT_EQ(plist_array_get_size(items), numbers.size() + 7);
    for (size_t i = 0; i < numbers.size(); ++i) {
        uint64_t value = 0;
        plist_get_uint_val(plist_array_get_item(items, uint32_t(i)), &value);
        // libplist hands the number over unsigned; the cast turns 2^64 - 1 back into -1.
        EXPECT_EQ(static_cast<int64_t>(value), numbers[i]) << i;
    }
    auto text = [&](uint32_t i) {
        char* s = nullptr;
        plist_get_string_val(plist_array_get_item(items, i), &s);
        std::string out = s ? s : "";
        free(s);
        return out;
    };
    const uint32_t n = uint32_t(numbers.size());
    EXPECT_EQ(text(n), longText);
    EXPECT_EQ(text(n + 1), "Éclair — 🎻");
    uint8_t flag = 0;
    plist_get_bool_val(plist_array_get_item(items, n + 2), &flag);
    EXPECT_EQ(flag, 1);
    double real = 0;
    plist_get_real_val(plist_array_get_item(items, n + 3), &real);
    EXPECT_EQ(real, -2.5);
    uint64_t dataLength = 0;
    plist_get_data_ptr(plist_array_get_item(items, n + 4), &dataLength);
    EXPECT_EQ(dataLength, 3u);
    uint64_t uid = 0;
    plist_get_uid_val(plist_array_get_item(items, n + 5), &uid);
    EXPECT_EQ(uid, 70000u);
    EXPECT_EQ(plist_array_get_size(plist_array_get_item(items, n + 6)), 20u);
    plist_free(top);

    std::string reason;
    auto view = BinaryPlist::open(bytes, PlistLimits{}, reason);
    ASSERT_TRUE(view) << reason;
    // The same bytes now go through the program's own reader, where index n - 1 is the last
    // number, INT64_MIN.
    const BinaryPlist::Object again = view->object(*view->find(view->top(), "list"));
    std::string back;
    view->text(view->object(view->member(again, n + 1)), back);
    EXPECT_EQ(back, "Éclair — 🎻");
    EXPECT_EQ(view->integer(view->object(view->member(again, n - 1))), INT64_MIN);
}

} // namespace
} // namespace tavrine
