#include "document/PlistBytesCheck.h"

#include <cstring>
#include <vector>

namespace tavrine {

namespace {

constexpr std::string_view BinaryMagic = "bplist00";
constexpr size_t TrailerSize = 32;

// Object markers: the high nibble is the type, the low nibble its size or count.
enum Marker : unsigned {
    Simple = 0x0, // 0x08 false, 0x09 true
    Integer = 0x1,
    Real = 0x2,
    Date = 0x3,
    Data = 0x4,
    AsciiString = 0x5,
    Utf16String = 0x6,
    Uid = 0x8,
    Array = 0xA,
    Dict = 0xD,
};

uint64_t readBigEndian(const unsigned char* p, size_t n) {
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

bool isPowerOfTwoSize(uint64_t n) {
    return n == 1 || n == 2 || n == 4 || n == 8;
}

// Widths of offsets, references and UIDs: libplist also writes 3-byte ones; 5 to 7 bytes never occur.
bool isIndexSize(uint64_t n) {
    return isPowerOfTwoSize(n) || n == 3;
}

std::string damaged(const std::string& what) {
    return "The file is a damaged binary property list: " + what + ".";
}

std::string objectText(uint64_t index) {
    return "object " + std::to_string(index);
}

// The references an array or dictionary holds, as a run of equal-sized big-endian indexes.
struct References {
    size_t start = 0;
    uint64_t count = 0; // a dictionary's keys, then its values
    uint64_t keyCount = 0;
};

class BinaryTable {
public:
    explicit BinaryTable(std::string_view bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    std::optional<std::string> readTrailer(const PlistLimits& limits);
    // Checks one object's bounds; fills the references it holds.
    std::optional<std::string> readObject(uint64_t index, References& refs) const;
    uint64_t reference(const References& refs, uint64_t i) const {
        return readBigEndian(data_ + refs.start + i * refSize_, refSize_);
    }
    uint64_t objectCount() const { return objectCount_; }
    uint64_t topObject() const { return top_; }
    // The marker byte of an object; 0xFF (no kind) when its offset is invalid.
    unsigned markerOf(uint64_t index) const {
        const uint64_t at = offsetOf(index);
        return at >= BinaryMagic.size() && at < tableOffset_ ? data_[at] : 0xFF;
    }

private:
    uint64_t offsetOf(uint64_t index) const {
        return readBigEndian(data_ + tableOffset_ + index * offsetSize_, offsetSize_);
    }
    // Reads a count that follows a marker whose low nibble is 0xF; `pos` moves past it.
    bool readLongCount(uint64_t& pos, uint64_t& count) const;
    bool fits(uint64_t pos, uint64_t length) const {
        return pos <= tableOffset_ && length <= tableOffset_ - pos;
    }

    const unsigned char* data_;
    size_t size_;
    size_t offsetSize_ = 0;
    size_t refSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t top_ = 0;
    uint64_t tableOffset_ = 0;
};

std::optional<std::string> BinaryTable::readTrailer(const PlistLimits& limits) {
    if (size_ < BinaryMagic.size() + TrailerSize + 1)
        return damaged("it is too short");
    const unsigned char* trailer = data_ + size_ - TrailerSize;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    top_ = readBigEndian(trailer + 16, 8);
    tableOffset_ = readBigEndian(trailer + 24, 8);
    if (!isIndexSize(offsetSize_) || !isIndexSize(refSize_))
        return damaged("its offset or reference size is invalid");
    if (objectCount_ == 0 || top_ >= objectCount_)
        return damaged("it names no valid top object");
    if (objectCount_ > limits.maxExpandedNodes)
        return "The file holds more than " + std::to_string(limits.maxExpandedNodes) +
               " objects, more than a document can have.";
    const uint64_t tableEnd = size_ - TrailerSize;
    if (tableOffset_ < BinaryMagic.size() || tableOffset_ > tableEnd ||
        objectCount_ > (tableEnd - tableOffset_) / offsetSize_)
        return damaged("its offset table lies outside the file");
    return std::nullopt;
}

bool BinaryTable::readLongCount(uint64_t& pos, uint64_t& count) const {
    if (!fits(pos, 1))
        return false;
    const unsigned marker = data_[pos];
    const uint64_t length = uint64_t{1} << (marker & 0xF);
    if ((marker >> 4) != Integer || length > 8 || !fits(pos + 1, length))
        return false;
    count = readBigEndian(data_ + pos + 1, length);
    pos += 1 + length;
    return true;
}

std::optional<std::string> BinaryTable::readObject(uint64_t index, References& refs) const {
    const uint64_t start = offsetOf(index);
    if (start < BinaryMagic.size() || start >= tableOffset_)
        return damaged(objectText(index) + " lies outside the object data");
    const unsigned marker = data_[start];
    const unsigned type = marker >> 4;
    const unsigned info = marker & 0xF;
    uint64_t pos = start + 1;
    uint64_t count = info;
    const bool counted =
        type == Data || type == AsciiString || type == Utf16String || type == Array || type == Dict;
    if (counted && info == 0xF && !readLongCount(pos, count))
        return damaged(objectText(index) + " has an unreadable length");
    uint64_t length = 0;
    refs = {};
    switch (type) {
    case Simple:
        if (marker != 0x08 && marker != 0x09)
            return damaged(objectText(index) + " is of an unknown kind");
        break;
    case Integer:
        if (info > 4)
            return damaged(objectText(index) + " is an integer of invalid size");
        length = uint64_t{1} << info;
        break;
    case Real:
        if (info != 2 && info != 3)
            return damaged(objectText(index) + " is a number of invalid size");
        length = uint64_t{1} << info;
        break;
    case Date:
        if (info != 3)
            return damaged(objectText(index) + " is a date of invalid size");
        length = 8;
        break;
    case Data:
    case AsciiString:
        length = count;
        break;
    case Utf16String:
        if (count > tableOffset_)
            return damaged(objectText(index) + " runs past the end of the object data");
        length = count * 2;
        break;
    case Uid:
        if (!isIndexSize(info + 1))
            return damaged(objectText(index) + " is a reference of invalid size");
        length = info + 1;
        break;
    case Array:
    case Dict: {
        const uint64_t refCount = type == Dict ? count * 2 : count;
        if (count > tableOffset_ || refCount > tableOffset_ / refSize_)
            return damaged(objectText(index) + " runs past the end of the object data");
        refs = {static_cast<size_t>(pos), refCount, type == Dict ? count : 0};
        length = refCount * refSize_;
        break;
    }
    default:
        return damaged(objectText(index) + " is of an unknown kind");
    }
    if (!fits(pos, length))
        return damaged(objectText(index) + " runs past the end of the object data");
    return std::nullopt;
}

bool isStringMarker(unsigned marker) {
    return (marker >> 4) == AsciiString || (marker >> 4) == Utf16String;
}

enum class Visit : uint8_t { New, Open, Done };

struct Frame {
    uint64_t object;
    References refs;
    uint64_t next = 0;
};

// Post-order walk from the top object: every reachable object is checked once, and the height and
// expanded size of each are kept so that shared objects are not walked again.
class Walker {
public:
    Walker(const BinaryTable& table, const PlistLimits& limits)
        : table_(table), limits_(limits), visit_(table.objectCount(), Visit::New),
          height_(table.objectCount(), 0), expanded_(table.objectCount(), 0) {}

    std::optional<std::string> run();

private:
    std::optional<std::string> open(uint64_t object);
    std::optional<std::string> finishChild(Frame& parent, uint64_t child);

    const BinaryTable& table_;
    const PlistLimits& limits_;
    std::vector<Visit> visit_;
    std::vector<uint32_t> height_;
    std::vector<uint64_t> expanded_;
    std::vector<Frame> stack_;
};

std::optional<std::string> Walker::open(uint64_t object) {
    if (stack_.size() >= limits_.maxDepth)
        return "The file nests more than " + std::to_string(limits_.maxDepth) + " levels deep.";
    Frame frame{object, {}, 0};
    if (auto reason = table_.readObject(object, frame.refs))
        return reason;
    visit_[object] = Visit::Open;
    expanded_[object] = 1;
    stack_.push_back(frame);
    return std::nullopt;
}

std::optional<std::string> Walker::finishChild(Frame& parent, uint64_t child) {
    if (stack_.size() + height_[child] > limits_.maxDepth)
        return "The file nests more than " + std::to_string(limits_.maxDepth) + " levels deep.";
    height_[parent.object] = std::max<uint32_t>(height_[parent.object], height_[child] + 1);
    const uint64_t total = expanded_[parent.object] + expanded_[child];
    expanded_[parent.object] = std::min<uint64_t>(total, limits_.maxExpandedNodes + 1);
    return std::nullopt;
}

std::optional<std::string> Walker::run() {
    if (auto reason = open(table_.topObject()))
        return reason;
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        if (frame.next == frame.refs.count) {
            visit_[frame.object] = Visit::Done;
            const uint64_t done = frame.object;
            stack_.pop_back();
            if (!stack_.empty())
                if (auto reason = finishChild(stack_.back(), done))
                    return reason;
            continue;
        }
        const uint64_t i = frame.next++;
        const uint64_t child = table_.reference(frame.refs, i);
        if (child >= table_.objectCount())
            return damaged(objectText(frame.object) + " refers to an object that does not exist");
        if (i < frame.refs.keyCount && !isStringMarker(table_.markerOf(child)))
            return damaged(objectText(frame.object) + " has a key that is not a text");
        if (visit_[child] == Visit::Open)
            return damaged(objectText(child) + " contains itself");
        if (visit_[child] == Visit::Done) {
            if (auto reason = finishChild(frame, child))
                return reason;
        } else if (auto reason = open(child)) {
            return reason;
        }
    }
    if (expanded_[table_.topObject()] > limits_.maxExpandedNodes)
        return "The file expands to more than " + std::to_string(limits_.maxExpandedNodes) +
               " values, more than a document can have.";
    return std::nullopt;
}

bool startsWith(std::string_view text, size_t pos, std::string_view prefix) {
    return text.compare(pos, prefix.size(), prefix) == 0;
}

// Position just past `terminator` at or after `pos`, or npos.
size_t skipPast(std::string_view text, size_t pos, std::string_view terminator) {
    const size_t at = text.find(terminator, pos);
    return at == std::string_view::npos ? at : at + terminator.size();
}

} // namespace

PlistFormat plistFormatOf(std::string_view bytes) {
    if (bytes.substr(0, BinaryMagic.size()) == BinaryMagic)
        return PlistFormat::Binary;
    size_t pos = 0;
    if (startsWith(bytes, 0, "\xEF\xBB\xBF"))
        pos = 3;
    while (pos < bytes.size() &&
           (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    if (startsWith(bytes, pos, "<?xml") || startsWith(bytes, pos, "<!DOCTYPE plist") ||
        startsWith(bytes, pos, "<plist"))
        return PlistFormat::Xml;
    return PlistFormat::Unknown;
}

std::optional<std::string> checkBinaryPlist(std::string_view bytes, const PlistLimits& limits) {
    if (plistFormatOf(bytes) != PlistFormat::Binary)
        return std::string("The file is not a binary property list.");
    BinaryTable table(bytes);
    if (auto reason = table.readTrailer(limits))
        return reason;
    return Walker(table, limits).run();
}

std::optional<std::string> checkXmlPlistDepth(std::string_view bytes, const PlistLimits& limits) {
    size_t depth = 0;
    size_t pos = bytes.find('<');
    while (pos != std::string_view::npos) {
        size_t end;
        if (startsWith(bytes, pos, "<!--")) {
            end = skipPast(bytes, pos, "-->");
        } else if (startsWith(bytes, pos, "<![CDATA[")) {
            end = skipPast(bytes, pos, "]]>");
        } else {
            end = skipPast(bytes, pos, ">");
            if (end == std::string_view::npos)
                break;
            const bool special = startsWith(bytes, pos, "<?") || startsWith(bytes, pos, "<!");
            if (startsWith(bytes, pos, "</")) {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (!special && bytes[end - 2] != '/' && ++depth > limits.maxDepth) {
                return "The file nests more than " + std::to_string(limits.maxDepth) + " levels deep.";
            }
        }
        if (end == std::string_view::npos)
            break;
        pos = bytes.find('<', end);
    }
    return std::nullopt;
}

} // namespace tavrine
