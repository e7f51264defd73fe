#pragma once
// Read access to a binary property list ("bplist00") straight from its bytes. Opening checks every
// object reachable from the top object (bounds, kinds, references, cycles, nesting depth, expanded
// size), so the accessors may trust what they read and nothing is built in memory.
//
//   object     one entry of the object table, named by its index (a Ref)
//   reference  an index into the object table, held by an array or a dictionary
//   UID        a keyed archive's own object number, stored as an object of its own kind

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/BinaryPlistFormat.h"
#include "document/PlistBytesCheck.h"
#include "document/ZeroedArray.h"

namespace tavrine {

class BinaryPlist {
public:
    using Ref = uint64_t;
    enum class Type : uint8_t { Boolean, Integer, Real, Date, Data, String, Uid, Array, Dict, Invalid };

    // Keeps the bytes. On failure `reason` says why and the result is empty.
    static std::unique_ptr<BinaryPlist> open(std::string bytes, const PlistLimits& limits,
                                             std::string& reason);
    // Reads the caller's bytes in place, without a copy; they must outlive the result.
    static std::unique_ptr<BinaryPlist> openView(std::string_view bytes, const PlistLimits& limits,
                                                 std::string& reason);

    Ref top() const { return top_; }
    uint64_t objectCount() const { return objectCount_; }
    uint64_t byteCount() const { return bytes_.size(); }
    uint64_t referenceWidth() const { return refSize_; }

    // An object's kind and where its content lies, parsed once and passed to the accessors below.
    struct Object {
        Type type = Type::Invalid;
        uint64_t count = 0; // members, pairs, text units, data bytes; the width of a number or UID
        uint64_t start = 0; // where the content begins
        bool utf16 = false;
    };
    // Invalid for an object the walk from the top object has not reached.
    Object object(Ref ref) const;
    Type type(Ref ref) const { return object(ref).type; }

    bool boolean(const Object& o) const { return o.type == Type::Boolean && o.count == 1; }
    int64_t integer(const Object& o) const; // 8-byte integers are signed; 16-byte ones give their low 8 bytes
    double real(const Object& o) const;     // also the seconds of a date
    void text(const Object& o, std::string& out) const; // UTF-8
    // The bytes of an ASCII text as stored, without a copy; false for a UTF-16 one or another object.
    bool asciiText(const Object& o, std::string_view& out) const {
        if (o.type != Type::String || o.utf16)
            return false;
        out = bytes_.substr(o.start, o.count);
        return true;
    }
    bool textIs(Ref ref, std::string_view expected) const;
    // The number a UID object holds; false for another object or one the walk has not reached. The one
    // look-up made for every member of every archived list, so it reads the object in place.
    bool uidAt(Ref ref, uint64_t& uid) const {
        const uint32_t at = ref < objectCount_ ? offsets_[ref] : 0;
        if (at == 0)
            return false;
        const unsigned marker = static_cast<unsigned char>(bytes_[at]);
        if ((marker >> 4) != bplist::UidType)
            return false;
        uid = readUnsigned(at + 1, (marker & 0xF) + 1);
        return true;
    }
    // `size` stored bytes from `start`, as found in an Object of the file.
    std::string_view storedBytes(uint64_t start, uint64_t size) const {
        return {bytes_.data() + start, size};
    }

    Ref member(const Object& array, uint64_t i) const {
        return readUnsigned(array.start + i * refSize_, refSize_);
    }
    // A dictionary's i-th key and value (i < count).
    Ref keyAt(const Object& dict, uint64_t i) const { return member(dict, i); }
    Ref valueAt(const Object& dict, uint64_t i) const { return member(dict, dict.count + i); }
    // The value of the first key equal to `key`; a scan of the keys, for the few lookups of small objects.
    std::optional<Ref> find(const Object& dict, std::string_view key) const;
    std::optional<Ref> find(Ref dict, std::string_view key) const { return find(object(dict), key); }
    // The stored bytes of a text: one per unit of an ASCII text, two per unit of a UTF-16 one.
    static uint64_t storedTextBytes(const Object& o) { return o.utf16 ? o.count * 2 : o.count; }

private:
    BinaryPlist() = default;
    static std::unique_ptr<BinaryPlist> check(std::unique_ptr<BinaryPlist> plist, const PlistLimits& limits,
                                              std::string& reason);
    std::optional<std::string> readTrailer(const PlistLimits& limits);
    std::optional<std::string> checkReachable(const PlistLimits& limits);
    // Reads an object's marker and length; nullopt and a reason when they do not fit the file.
    std::optional<std::string> readHeader(Ref ref, Object& header) const;
    // Whether `ref` is a text, read from its marker alone once the walk has `checked` it.
    bool isTextKey(Ref ref, bool checked) const;
    // Reads the integer object after a marker whose count does not fit in it; false when it is unreadable.
    bool readFollowingCount(Object& header) const;
    uint64_t offsetOf(Ref object) const;
    // A big-endian number of `width` bytes; every read of a reference goes through here.
    uint64_t readUnsigned(uint64_t at, size_t width) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
        switch (width) {
        case 1:
            return p[0];
        case 2:
            return uint64_t{p[0]} << 8 | p[1];
        case 4: {
            uint32_t value;
            std::memcpy(&value, p, sizeof value);
            return __builtin_bswap32(value);
        }
        case 8: {
            uint64_t value;
            std::memcpy(&value, p, sizeof value);
            return __builtin_bswap64(value);
        }
        default: {
            uint64_t value = 0;
            for (size_t i = 0; i < width; ++i)
                value = (value << 8) | p[i];
            return value;
        }
        }
    }
    bool fits(uint64_t at, uint64_t length) const {
        return at <= tableOffset_ && length <= tableOffset_ - at;
    }

    std::string owned_;      // the bytes when the plist keeps them
    std::string_view bytes_; // what is read: `owned_` or the caller's bytes
    size_t offsetSize_ = 0;
    size_t refSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t top_ = 0;
    uint64_t tableOffset_ = 0;
    // Where each object the walk from the top object has checked begins; 0 (inside the header) for the
    // others. Looked up once per object read, so that reading an object costs one table entry.
    ZeroedArray<uint32_t> offsets_;
};

} // namespace tavrine
