#include "document/BinaryPlistWriter.h"

#include "document/Utf8Text.h"

namespace tavrine {

namespace {

enum Marker : unsigned {
    False = 0x08,
    True = 0x09,
    IntegerType = 0x1,
    AsciiType = 0x5,
    Utf16Type = 0x6,
    UidType = 0x8,
    ArrayType = 0xA,
    DictType = 0xD,
};

constexpr size_t TrailerPadding = 6; // five unused bytes and the sort version

// The smallest of 1, 2, 4 and 8 bytes that holds `value`.
size_t widthFor(uint64_t value) {
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

unsigned log2Width(size_t width) {
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

void putBigEndian(std::string& out, uint64_t value, size_t width) {
    for (size_t i = width; i-- > 0;)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putInteger(std::string& out, int64_t value) {
    // Negative numbers always take eight bytes; they are signed only at that width.
    const size_t width = value < 0 ? 8 : widthFor(static_cast<uint64_t>(value));
    out += static_cast<char>((IntegerType << 4) | log2Width(width));
    putBigEndian(out, static_cast<uint64_t>(value), width);
}

void putMarker(std::string& out, unsigned type, uint64_t count) {
    if (count < 0xF) {
        out += static_cast<char>((type << 4) | count);
        return;
    }
    out += static_cast<char>((type << 4) | 0xF);
    putInteger(out, static_cast<int64_t>(count));
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::add(Object object) {
    objects_.push_back(object);
    return static_cast<Ref>(objects_.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view text) {
    return add({Kind::String, static_cast<uint32_t>(text.size()), 0, text.data()});
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value) {
    return add({Kind::Integer, 0, static_cast<uint64_t>(value)});
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value) {
    return add({Kind::Boolean, 0, value ? 1u : 0u});
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value) {
    return add({Kind::Uid, 0, value});
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(const std::vector<Ref>& members) {
    const uint64_t start = refs_.size();
    refs_.insert(refs_.end(), members.begin(), members.end());
    return add({Kind::Array, static_cast<uint32_t>(members.size()), start});
}

BinaryPlistWriter::Ref BinaryPlistWriter::dict(const std::vector<Ref>& keys, const std::vector<Ref>& values) {
    const Ref object = reserve();
    defineDict(object, keys, values);
    return object;
}

BinaryPlistWriter::Ref BinaryPlistWriter::reserve() {
    return add({Kind::Dict, 0, 0});
}

void BinaryPlistWriter::defineDict(Ref object, const std::vector<Ref>& keys, const std::vector<Ref>& values) {
    Object& o = objects_[object];
    o.value = refs_.size();
    o.count = static_cast<uint32_t>(keys.size());
    refs_.insert(refs_.end(), keys.begin(), keys.end());
    refs_.insert(refs_.end(), values.begin(), values.end());
}

void BinaryPlistWriter::writeObject(std::string& out, const Object& o, size_t refSize) const {
    switch (o.kind) {
    case Kind::String: {
        const std::string_view text(o.text, o.count);
        if (isAscii(text)) {
            putMarker(out, AsciiType, text.size());
            out.append(text);
            break;
        }
        const std::u16string units = utf16Of(text);
        putMarker(out, Utf16Type, units.size());
        for (char16_t unit : units)
            putBigEndian(out, unit, 2);
        break;
    }
    case Kind::Integer:
        putInteger(out, static_cast<int64_t>(o.value));
        break;
    case Kind::Boolean:
        out += static_cast<char>(o.value ? True : False);
        break;
    case Kind::Uid: {
        const size_t width = widthFor(o.value);
        out += static_cast<char>((UidType << 4) | (width - 1));
        putBigEndian(out, o.value, width);
        break;
    }
    case Kind::Array:
    case Kind::Dict: {
        putMarker(out, o.kind == Kind::Array ? ArrayType : DictType, o.count);
        const uint64_t refCount = o.kind == Kind::Array ? o.count : uint64_t{o.count} * 2;
        for (uint64_t i = 0; i < refCount; ++i)
            putBigEndian(out, refs_[o.value + i], refSize);
        break;
    }
    }
}

std::string BinaryPlistWriter::serialize(Ref top) const {
    const size_t refSize = widthFor(objects_.empty() ? 0 : objects_.size() - 1);
    std::string out = "bplist00";
    out.reserve(objects_.size() * 8 + refs_.size() * refSize);
    std::vector<uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Object& o : objects_) {
        offsets.push_back(out.size());
        writeObject(out, o, refSize);
    }
    const uint64_t tableOffset = out.size();
    const size_t offsetSize = widthFor(tableOffset);
    for (uint64_t offset : offsets)
        putBigEndian(out, offset, offsetSize);
    out.append(TrailerPadding, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(refSize);
    putBigEndian(out, objects_.size(), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableOffset, 8);
    return out;
}

} // namespace tavrine
