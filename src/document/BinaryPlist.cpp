/*
 * Checks a binary property list once and then answers questions about it straight from its bytes.
 * Both ways of opening lead to check(), which tests the format, reads the trailer and walks the
 * objects from the top one; the walk relies on the widths and the table position that the trailer
 * gave. It records in offsets_ where each object it accepted begins, and object() reads through
 * that table. The accessors after it take the parsed Object and make no bounds checks of their
 * own, so they depend on a completed walk.
 */
#include "document/BinaryPlist.h"

#include <algorithm>
#include <cstring>

#include "document/BinaryPlistFormat.h"
#include "document/SizeTexts.h"
#include "document/Utf8Text.h"

namespace tavrine {

namespace {

using namespace bplist;

bool isPowerOfTwoWidth(uint64_t n) {
    return n == 1 || n == 2 || n == 4 || n == 8;
}

// Widths of offsets, references and UIDs: libplist also writes 3-byte ones; 5 to 7 bytes never occur.
bool isIndexWidth(uint64_t n) {
    return isPowerOfTwoWidth(n) || n == 3;
}

std::string damaged(const std::string& what) {
    return "The file is a damaged binary property list: " + what + ".";
}

std::string objectText(uint64_t index) {
    return "object " + std::to_string(index);
}

std::string tooDeep(size_t depth) {
    return nestsTooDeepText(depth);
}

} // namespace

// Needs an object below objectCount_, for which readTrailer has shown that the entry lies in the
// table. With the table at 100 and 2-byte offsets, object 3 is read from bytes 106 and 107. The
// value read is unchecked until readHeader tests it.
uint64_t BinaryPlist::offsetOf(Ref object) const {
    return readUnsigned(tableOffset_ + object * offsetSize_, offsetSize_);
}

std::optional<std::string> BinaryPlist::readTrailer(const PlistLimits& limits) {
    const uint64_t size = bytes_.size();
    // The smallest size let through is 8 + 32 + 1 = 41 bytes.
    if (size < Magic.size() + TrailerSize + 1)
        return damaged("it is too short");
    const uint64_t trailer = size - TrailerSize;
    offsetSize_ = static_cast<unsigned char>(bytes_[trailer + TrailerOffsetWidth]);
    refSize_ = static_cast<unsigned char>(bytes_[trailer + TrailerRefWidth]);
    objectCount_ = readUnsigned(trailer + TrailerObjectCount, 8);
    top_ = readUnsigned(trailer + TrailerTopObject, 8);
    tableOffset_ = readUnsigned(trailer + TrailerTableOffset, 8);
    // Must come before the table check below: that one divides by the offset width, which may not
    // be 0 there. It divides rather than multiplies so that a huge object count cannot wrap
    // around.
    if (!isIndexWidth(offsetSize_) || !isIndexWidth(refSize_))
        return damaged("its offset or reference size is invalid");
    if (objectCount_ == 0 || top_ >= objectCount_)
        return damaged("it names no valid top object");
    // Bounds the three tables that checkReachable allocates by object count. Objects that nothing
    // refers to count here too.
    if (objectCount_ > limits.maxExpandedNodes)
        return moreItemsThanText(limits.maxExpandedNodes);
    // Where the table lies is checked first: a trailer that puts it past the end (at 2^64 - 1, say) is
    // damage, whatever the number it holds.
    if (tableOffset_ < Magic.size() || tableOffset_ > trailer ||
        objectCount_ > (trailer - tableOffset_) / offsetSize_)
        return damaged("its offset table lies outside the file");
    // offsets_ keeps positions in 32 bits. Objects begin before the table, so a table position
    // that fits means theirs fit as well.
    if (tableOffset_ > UINT32_MAX)
        return std::string("The file is too large to open.");
    return std::nullopt;
}

// Expects `h.start` just after the object's marker and moves it past the count. For a text
// starting 0x5F 0x10 0x14, the width is 1, the count 20, and the content starts two bytes further
// on.
bool BinaryPlist::readFollowingCount(Object& h) const {
    // Past the object data the marker is taken as 0, whose high nibble is not IntegerType, so the
    // test below fails without reading there.
    const unsigned countMarker = fits(h.start, 1) ? static_cast<unsigned char>(bytes_[h.start]) : 0;
    const uint64_t width = uint64_t{1} << (countMarker & 0xF);
    if ((countMarker >> 4) != IntegerType || width > 8 || !fits(h.start + 1, width))
        return false;
    h.count = readUnsigned(h.start + 1, width);
    h.start += 1 + width;
    return true;
}

// `h` is meaningful only when nullopt is returned. An accepted object has its whole content before
// the offset table.
std::optional<std::string> BinaryPlist::readHeader(Ref object, Object& h) const {
    const uint64_t at = offsetOf(object);
    if (at < Magic.size() || at >= tableOffset_)
        return damaged(objectText(object) + " lies outside the object data");
    const unsigned marker = static_cast<unsigned char>(bytes_[at]);
    const unsigned kind = marker >> 4;
    const unsigned info = marker & 0xF;
    h = Object{Type::Invalid, info, at + 1};
    // Numbers and UIDs are left out because their low nibble is a width, where 0xF is an invalid
    // size and not a sign that a count follows.
    const bool counted =
        kind == DataType || kind == AsciiType || kind == Utf16Type || kind == ArrayType || kind == DictType;
    if (counted && info == CountFollows && !readFollowingCount(h))
        return damaged(objectText(object) + " has an unreadable length");
    uint64_t length = 0;
    switch (kind) {
    case SimpleType:
        if (marker != FalseMarker && marker != TrueMarker)
            return damaged(objectText(object) + " is of an unknown kind");
        // A boolean has no content: `count` holds its value and `start` points at the marker
        // itself.
        h = Object{Type::Boolean, marker == TrueMarker ? 1u : 0u, at};
        return std::nullopt;
    case IntegerType:
    case RealType:
    case DateType:
        // Leaves integers of 1 to 16 bytes, reals of 4 or 8 and dates of 8. The nibble is a power
        // of two, so 3 means 8 bytes.
        if ((kind == IntegerType && info > 4) || (kind == RealType && info != 2 && info != 3) ||
            (kind == DateType && info != 3))
            return damaged(objectText(object) + " is a number of invalid size");
        h.type = kind == IntegerType ? Type::Integer : kind == RealType ? Type::Real : Type::Date;
        h.count = length = uint64_t{1} << info;
        break;
    case DataType:
    case AsciiType:
        h.type = kind == DataType ? Type::Data : Type::String;
        length = h.count;
        break;
    case Utf16Type:
        // Tested before doubling: a count of 2^63 would wrap to a length of 0 and pass the bounds
        // check at the end.
        if (h.count > tableOffset_)
            return damaged(objectText(object) + " runs past the end of the object data");
        h.type = Type::String;
        h.utf16 = true;
        length = h.count * 2;
        break;
    case UidType:
        // The nibble is the width less one: 0x80 has one byte, 0x83 has four.
        if (!isIndexWidth(info + 1))
            return damaged(objectText(object) + " is a reference of invalid size");
        h.type = Type::Uid;
        h.count = length = info + 1;
        break;
    case ArrayType:
    case DictType: {
        // A dictionary stores its keys' references, then its values': 5 pairs with 4-byte
        // references take 40 bytes. The doubling may wrap for a huge count, but the first test
        // below then refuses it.
        const uint64_t refs = kind == DictType ? h.count * 2 : h.count;
        if (h.count > tableOffset_ || refs > tableOffset_ / refSize_)
            return damaged(objectText(object) + " runs past the end of the object data");
        h.type = kind == ArrayType ? Type::Array : Type::Dict;
        length = refs * refSize_;
        break;
    }
    default:
        return damaged(objectText(object) + " is of an unknown kind");
    }
    if (!fits(h.start, length))
        return damaged(objectText(object) + " runs past the end of the object data");
    return std::nullopt;
}

// Read without checking again: the walk has checked the object.
BinaryPlist::Object BinaryPlist::object(Ref object) const {
    if (object >= objectCount_ || offsets_[object] == 0)
        return Object{};
    const uint64_t at = offsets_[object];
    const unsigned marker = static_cast<unsigned char>(bytes_[at]);
    const unsigned kind = marker >> 4;
    Object h{Type::Invalid, marker & 0xFu, at + 1};
    if (h.count == CountFollows && kind != IntegerType && kind != RealType && kind != DateType &&
        kind != UidType) {
        // Has to arrive at the same count and start as readFollowingCount, which accepted these
        // bytes during the walk.
        const size_t width = size_t{1} << (static_cast<unsigned char>(bytes_[h.start]) & 0xF);
        h.count = readUnsigned(h.start + 1, width);
        h.start += 1 + width;
    }
    // Keep this in step with readHeader: the walk stores only an object's position, so type, count
    // and start are worked out again here. For integers and reals `count` is still the nibble at
    // this point and becomes 2 to that power.
    switch (kind) {
    case SimpleType:
        return Object{Type::Boolean, marker == TrueMarker ? 1u : 0u, at};
    case IntegerType:
        h.type = Type::Integer;
        h.count = uint64_t{1} << h.count;
        break;
    case RealType:
        h.type = Type::Real;
        h.count = uint64_t{1} << h.count;
        break;
    case DateType:
        h.type = Type::Date;
        h.count = 8;
        break;
    case DataType:
        h.type = Type::Data;
        break;
    case AsciiType:
        h.type = Type::String;
        break;
    case Utf16Type:
        h.type = Type::String;
        h.utf16 = true;
        break;
    case UidType:
        h.type = Type::Uid;
        h.count += 1;
        break;
    case ArrayType:
        h.type = Type::Array;
        break;
    case DictType:
        h.type = Type::Dict;
        break;
    default:
        break;
    }
    return h;
}

// Most keys are a few texts met again in every object: one the walk has checked is known by its marker.
bool BinaryPlist::isTextKey(Ref ref, bool checked) const {
    // `ref` must be below objectCount_, and a checked one has its position in offsets_. An
    // unchecked key whose header is refused also gives false, so the caller reports a key that is
    // not a text instead of the header's own reason.
    if (checked) {
        const unsigned kind = static_cast<unsigned char>(bytes_[offsets_[ref]]) >> 4;
        return kind == AsciiType || kind == Utf16Type;
    }
    Object key;
    return !readHeader(ref, key) && key.type == Type::String;
}

namespace {

// A leaf is done as soon as its header is read: it expands to itself alone and has no height.
enum Visit : uint8_t { New = 0, Open = 1, Done = 2, DoneLeaf = 3 };

// What the walk keeps of each list and dictionary.
struct Walked {
    // Size of the object with shared children counted once per reference, itself included.
    uint32_t expanded = 1;
    // Levels below the object: 0 for an empty list, 1 for a list of leaves.
    uint16_t height = 0;
};

// A list or dictionary whose references are being followed. The first `keyCount` of them are keys
// (0 for a list), and `next` is the one to read next.
struct Frame {
    uint64_t object;
    uint64_t refStart;
    uint64_t refCount;
    uint64_t keyCount;
    uint64_t next = 0;
};

} // namespace

// Post-order walk from the top object: every reachable object is checked once, and the height and
// expanded size of each are kept so that shared objects are not walked again. (A parser that copies a
// shared object once per reference would otherwise build 2^n nodes from n small lists.) Eleven bytes per
// object, seven of them only during the walk. Every reference looks up the one byte of its object's
// state, and only a list or a dictionary its height and size: most references are to leaves, and a
// large file's walk then touches little more memory than the file itself.
std::optional<std::string> BinaryPlist::checkReachable(const PlistLimits& limits) {
    ZeroedArray<uint8_t> visit;
    ZeroedArray<Walked> walked;
    static_assert(New == 0, "the walk's tables start all zero");
    if (!offsets_.assign(objectCount_) || !visit.assign(objectCount_) || !walked.assign(objectCount_))
        return std::string("There is not enough memory to open the file.");
    // One past the limit is enough to fail the final comparison, and stopping there keeps the sums
    // within 32 bits.
    const uint64_t cap = std::min<uint64_t>(limits.maxExpandedNodes + 1, UINT32_MAX);
    std::vector<Frame> stack;
    // Checks an object met for the first time and records its position. A leaf is finished here; a
    // list or dictionary is pushed, to be walked by the loop below.
    auto open = [&](uint64_t object) -> std::optional<std::string> {
        if (stack.size() >= limits.maxDepth)
            return tooDeep(limits.maxDepth);
        Object h;
        if (auto reason = readHeader(object, h))
            return reason;
        offsets_[object] = static_cast<uint32_t>(offsetOf(object)); // below the table offset: checked
        const bool dict = h.type == Type::Dict;
        if (!dict && h.type != Type::Array) {
            visit[object] = DoneLeaf;
            return std::nullopt;
        }
        visit[object] = Open;
        walked[object] = Walked{};
        stack.push_back({object, h.start, dict ? h.count * 2 : h.count, dict ? h.count : 0});
        return std::nullopt;
    };
    // Adds a finished child to its parent, which must be on top of the stack so that the stack
    // size is the parent's depth. The stored height stands in for walking a shared child again:
    // with a limit of 10, a child of height 4 met under 7 open containers is refused, as 7 + 4 =
    // 11.
    auto finishChild = [&](const Frame& parent, const Walked& child) -> std::optional<std::string> {
        if (stack.size() + child.height > limits.maxDepth)
            return tooDeep(limits.maxDepth);
        Walked& p = walked[parent.object];
        p.height = static_cast<uint16_t>(
            std::min<uint64_t>(std::max<uint64_t>(p.height, child.height + 1u), UINT16_MAX));
        // Summed in 64 bits before the cap applies. A list naming an empty list twice expands to 1
        // + 1 + 1 = 3, and a list naming that one twice to 7.
        p.expanded = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{p.expanded} + child.expanded, cap));
        return std::nullopt;
    };
    const Walked leaf;
    if (auto reason = open(top_))
        return reason;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refCount) {
            visit[frame.object] = Done;
            // Copied because `frame` is gone after the pop.
            const uint64_t done = frame.object;
            stack.pop_back();
            if (!stack.empty())
                if (auto reason = finishChild(stack.back(), walked[done]))
                    return reason;
            continue;
        }
        // Advanced before open() can push: a push may move the frames in memory, and `frame` must
        // not be used after it.
        const uint64_t i = frame.next++;
        const uint64_t child = readUnsigned(frame.refStart + i * refSize_, refSize_);
        // Has to precede the look-ups in `visit`, which has objectCount_ entries.
        if (child >= objectCount_)
            return damaged(objectText(frame.object) + " refers to an object that does not exist");
        // Open objects are the ones on the stack, so meeting one again means it is an ancestor of
        // itself.
        if (visit[child] == Open)
            return damaged(objectText(child) + " contains itself");
        if (i < frame.keyCount && !isTextKey(child, visit[child] != New))
            return damaged(objectText(frame.object) + " has a key that is not a text");
        if (visit[child] == New) {
            if (auto reason = open(child))
                return reason;
            if (visit[child] == Open)
                continue; // walked now; it reports to `frame` when done
        }
        // `frame` is still the top of the stack: a leaf pushes nothing.
        if (auto reason = finishChild(frame, visit[child] == DoneLeaf ? leaf : walked[child]))
            return reason;
    }
    // A leaf at the top has no entry in `walked`; it counts as one node.
    if (visit[top_] != DoneLeaf && walked[top_].expanded > limits.maxExpandedNodes)
        return moreItemsThanText(limits.maxExpandedNodes);
    return std::nullopt;
}

// Owns the list while checking it, so a refused one is destroyed on return. `reason` is left alone
// on success.
std::unique_ptr<BinaryPlist> BinaryPlist::check(std::unique_ptr<BinaryPlist> plist, const PlistLimits& limits,
                                                std::string& reason) {
    if (plistFormatOf(plist->bytes_) != PlistFormat::Binary) {
        reason = "The file is not a binary property list.";
        return nullptr;
    }
    std::optional<std::string> refusal = plist->readTrailer(limits);
    if (!refusal)
        refusal = plist->checkReachable(limits);
    if (refusal) {
        reason = *refusal;
        return nullptr;
    }
    return plist;
}

std::unique_ptr<BinaryPlist> BinaryPlist::open(std::string bytes, const PlistLimits& limits,
                                               std::string& reason) {
    std::unique_ptr<BinaryPlist> plist(new BinaryPlist());
    plist->owned_ = std::move(bytes);
    // The view is taken after the move, from the string's final place. The object itself must not
    // be moved later, since a short string's bytes can lie inside it; only the pointer is passed
    // on.
    plist->bytes_ = plist->owned_;
    return check(std::move(plist), limits, reason);
}

std::unique_ptr<BinaryPlist> BinaryPlist::openView(std::string_view bytes, const PlistLimits& limits,
                                                   std::string& reason) {
    std::unique_ptr<BinaryPlist> plist(new BinaryPlist());
    plist->bytes_ = bytes;
    return check(std::move(plist), limits, reason);
}

int64_t BinaryPlist::integer(const Object& o) const {
    if (o.type != Type::Integer)
        return 0;
    // Reads the last 8 bytes of a wider number: 16 bytes at 50 are read from 58. Narrower ones are
    // not sign-extended, so a single byte 0xFF gives 255.
    const size_t width = std::min<uint64_t>(o.count, 8);
    return static_cast<int64_t>(readUnsigned(o.start + o.count - width, width));
}

double BinaryPlist::real(const Object& o) const {
    if (o.type != Type::Real && o.type != Type::Date)
        return 0;
    // Only a real can have 4 bytes; dates were accepted with 8 alone.
    if (o.count == 4) {
        const uint32_t bits = static_cast<uint32_t>(readUnsigned(o.start, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const uint64_t bits = readUnsigned(o.start, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BinaryPlist::text(const Object& o, std::string& out) const {
    if (o.type != Type::String) {
        out.clear();
    } else if (!o.utf16) {
        // The walk does not check that a text marked ASCII holds only ASCII, hence no plain copy.
        assignValidUtf8(out, bytes_.substr(o.start, o.count));
    } else {
        // `count` is in units, so 3 units are read from 6 bytes, high byte first.
        std::u16string units(o.count, u'\0');
        for (uint64_t i = 0; i < o.count; ++i)
            units[i] = static_cast<char16_t>(readUnsigned(o.start + 2 * i, 2));
        assignUtf8Of(out, units);
    }
}

// `expected` is UTF-8. An ASCII text is compared in place; a UTF-16 one is converted first, which
// costs an allocation.
bool BinaryPlist::textIs(Ref ref, std::string_view expected) const {
    const Object o = object(ref);
    if (o.type != Type::String)
        return false;
    if (!o.utf16)
        return bytes_.substr(o.start, o.count) == expected;
    std::string converted;
    text(o, converted);
    return converted == expected;
}

std::optional<BinaryPlist::Ref> BinaryPlist::find(const Object& dict, std::string_view key) const {
    if (dict.type != Type::Dict)
        return std::nullopt;
    // The value's reference lies `count` places after its key's: with 3 pairs, key 1 belongs to
    // reference 4.
    for (uint64_t i = 0; i < dict.count; ++i)
        if (textIs(readUnsigned(dict.start + i * refSize_, refSize_), key))
            return readUnsigned(dict.start + (dict.count + i) * refSize_, refSize_);
    return std::nullopt;
}

} // namespace tavrine
