/*
 * Builds the file in one growing string. Adding an object notes its start in offsets_ and appends
 * its bytes, and its index in that list is the reference handed back for use in arrays and
 * dictionaries. reserve() gives out an index before the bytes exist, and defineDict() supplies
 * them later. finish() comes last, turning the noted starts into the offset table and moving the
 * string out.
 */
#include "document/BinaryPlistWriter.h"

#include <cstring>

#include "document/BinaryPlistFormat.h"
#include "document/Utf8Text.h"

namespace tavrine {

namespace {

using namespace bplist;

constexpr unsigned RealEight = (RealType << 4) | 3; // 2^3 bytes
constexpr unsigned DateEight = (DateType << 4) | 3;

constexpr size_t RefSize = sizeof(BinaryPlistWriter::Ref);
// Marks an index that reserve() gave out and defineDict() has not yet filled.
constexpr uint64_t Unwritten = ~uint64_t{0};

// The smallest of 1, 2, 4 and 8 bytes that holds `value`.
size_t widthFor(uint64_t value) {
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

unsigned log2Width(size_t width) {
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

// `width` may be at most 8; higher bytes of the value are dropped. 300 at width 2 becomes 0x01
// 0x2C.
void putBigEndian(std::string& out, uint64_t value, size_t width) {
    char bytes[8];
    for (size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
    out.append(bytes, width);
}

// Narrow widths are read as unsigned, so 200 fits in one byte: 0x10 0xC8.
void putInteger(std::string& out, int64_t value) {
    // Negative numbers always take eight bytes; they are signed only at that width.
    const size_t width = value < 0 ? 8 : widthFor(static_cast<uint64_t>(value));
    out += static_cast<char>((IntegerType << 4) | log2Width(width));
    putBigEndian(out, static_cast<uint64_t>(value), width);
}

void putMarker(std::string& out, unsigned type, uint64_t count) {
    // 15 itself must take the long form, as that nibble is the flag: 14 ASCII characters start
    // with 0x5E, 15 with 0x5F 0x10 0x0F.
    if (count < CountFollows) {
        out += static_cast<char>((type << 4) | count);
        return;
    }
    out += static_cast<char>((type << 4) | CountFollows);
    putInteger(out, static_cast<int64_t>(count));
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

BinaryPlistWriter::BinaryPlistWriter() : out_(Magic) {}

void BinaryPlistWriter::reserve(size_t objects, size_t bytes) {
    offsets_.reserve(objects);
    // Eight bytes per object cover the widest entry of the offset table.
    out_.reserve(bytes + objects * 8);
}

// Call it right before appending the object's marker, since the current end of the output is taken
// as its start.
BinaryPlistWriter::Ref BinaryPlistWriter::begin() {
    offsets_.push_back(out_.size());
    return static_cast<Ref>(offsets_.size() - 1);
}

void BinaryPlistWriter::putRefs(const Ref* refs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        putBigEndian(out_, refs[i], RefSize);
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view text) {
    const Ref ref = begin();
    if (isAscii(text)) {
        putMarker(out_, AsciiType, text.size());
        out_.append(text);
        return ref;
    }
    const std::u16string units = utf16Of(text);
    // The count is in UTF-16 units, not bytes: "é" is two bytes of UTF-8 but one unit, written
    // 0x61 0x00 0xE9.
    putMarker(out_, Utf16Type, units.size());
    for (char16_t unit : units)
        putBigEndian(out_, unit, 2);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value) {
    const Ref ref = begin();
    putInteger(out_, value);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value) {
    const Ref ref = begin();
    out_ += static_cast<char>(value ? TrueMarker : FalseMarker);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::real(double value) {
    const Ref ref = begin();
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out_ += static_cast<char>(RealEight);
    putBigEndian(out_, bits, 8);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::date(double secondsSince2001) {
    const Ref ref = real(secondsSince2001);
    // A date differs from an eight-byte real in its marker alone, so that byte is replaced.
    out_[offsets_[ref]] = static_cast<char>(DateEight);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::data(std::string_view bytes) {
    const Ref ref = begin();
    putMarker(out_, DataType, bytes.size());
    out_.append(bytes);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value) {
    const Ref ref = begin();
    const size_t width = widthFor(value);
    // The nibble is the width less one, not a power of two as for integers: 300 gives 0x81 0x01
    // 0x2C.
    out_ += static_cast<char>((UidType << 4) | (width - 1));
    putBigEndian(out_, value, width);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(const std::vector<Ref>& members) {
    const Ref ref = begin();
    putMarker(out_, ArrayType, members.size());
    putRefs(members.data(), members.size());
    return ref;
}

// Keys and values pair up by position and must be equally many; the stored count comes from the
// keys.
BinaryPlistWriter::Ref BinaryPlistWriter::dict(const std::vector<Ref>& keys, const std::vector<Ref>& values) {
    const Ref ref = reserve();
    defineDict(ref, keys, values);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::dict2(Ref key1, Ref key2, Ref value1, Ref value2) {
    const Ref ref = begin();
    const Ref refs[] = {key1, key2, value1, value2};
    putMarker(out_, DictType, 2);
    putRefs(refs, 4);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::reserve() {
    offsets_.push_back(Unwritten);
    return static_cast<Ref>(offsets_.size() - 1);
}

// `object` must come from reserve() and be defined once: another call would append a second
// dictionary and leave the first one's bytes unused.
void BinaryPlistWriter::defineDict(Ref object, const std::vector<Ref>& keys, const std::vector<Ref>& values) {
    offsets_[object] = out_.size();
    putMarker(out_, DictType, keys.size());
    putRefs(keys.data(), keys.size());
    putRefs(values.data(), values.size());
}

std::string BinaryPlistWriter::finish(Ref top) {
    const uint64_t tableOffset = out_.size();
    // Objects start before the table, so the width that holds its position holds theirs too: a
    // table at 70,000 gives 4-byte entries.
    const size_t offsetSize = widthFor(tableOffset);
    // An index still unwritten gets offset 0, inside the header, which BinaryPlist refuses if
    // anything reachable refers to it.
    for (uint64_t offset : offsets_)
        putBigEndian(out_, offset == Unwritten ? 0 : offset, offsetSize);
    // Order and widths make up the 32-byte trailer: 6 + 1 + 1 + 3 × 8.
    out_.append(TrailerUnused, '\0');
    out_ += static_cast<char>(offsetSize);
    out_ += static_cast<char>(RefSize);
    putBigEndian(out_, offsets_.size(), 8);
    putBigEndian(out_, top, 8);
    putBigEndian(out_, tableOffset, 8);
    // Returning a member would copy it without the move.
    return std::move(out_);
}

} // namespace tavrine
