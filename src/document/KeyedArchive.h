#pragma once
// The platform keyed-archive container.
//
//   object table  the archive's "$objects" list; every object is stored once and named by its index
//   UID           an index into the object table; UID 0 is "$null", the absent object
//   root object   the one object "$top" names; its keys hold the document's values
//   class         archived arrays are objects of class NSArray holding the UIDs of their members
//                 ("NS.objects"); texts and numbers are stored bare and count as NSString and NSNumber
//   shape         the nested list type a key holds, e.g. a list of rows of texts
//
// Writing produces a binary property list (libplist's own writer needs seconds for a large document).
// Reading takes binary, or XML that a streaming reader re-writes as binary; it checks every UID,
// refuses cycles, limits depth and size, counts what each key expands to before building any of it
// (every object once, however often it is shared), scans each object's keys once, and admits per key
// only the classes the caller allows. Reading costs time in proportion to the file.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/BinaryPlist.h"
#include "document/BinaryPlistWriter.h"
#include "document/PlistBytesCheck.h"
#include "document/ZeroedArray.h"

namespace tavrine {

using Uid = uint64_t;

// ---- writing ----------------------------------------------------------------------------------------

class KeyedArchiveWriter {
public:
    // `rootClassName` is the module-qualified class of the root object, e.g. "Tavrine.ArraysToSaveLoad".
    explicit KeyedArchiveWriter(std::string_view rootClassName);
    KeyedArchiveWriter(const KeyedArchiveWriter&) = delete;
    KeyedArchiveWriter& operator=(const KeyedArchiveWriter&) = delete;

    // Room for about this many texts and numbers (`values`) and lists.
    void reserve(size_t values, size_t lists);

    Uid text(std::string_view value); // identical texts share one object
    Uid number(int64_t value);
    Uid boolean(bool value);
    Uid array(const std::vector<Uid>& members);

    Uid value(const std::string& v) { return text(v); }
    Uid value(int64_t v) { return number(v); }
    Uid value(const std::vector<bool>& flags);
    template <class T> Uid value(const std::vector<T>& list) {
        std::vector<Uid> members;
        members.reserve(list.size());
        for (const T& element : list)
            members.push_back(value(element));
        return array(members);
    }

    void setObject(const char* key, Uid object);
    void setNull(const char* key);
    void setInteger(const char* key, int64_t value);

    // The archive as a binary property list.
    std::string finish();

private:
    using Ref = BinaryPlistWriter::Ref;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Uid append(Ref object);
    Ref uidRef(Uid uid);
    Ref name(std::string_view text); // a key or class name, written once
    Uid classObject(std::string_view className);

    BinaryPlistWriter out_;
    std::vector<Ref> objects_; // the object of each UID
    std::vector<Ref> uids_;    // the UID object for each UID, made when first referenced
    std::unordered_map<std::string, Uid, TextHash, std::equal_to<>> texts_;
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> names_;
    std::unordered_map<int64_t, Uid> numbers_;
    Uid booleans_[2] = {0, 0};
    Uid rootClass_ = 0;
    Uid arrayClass_ = 0;
    Ref classKey_ = 0;
    Ref membersKey_ = 0;
    std::vector<Ref> rootKeys_;
    std::vector<Ref> rootValues_;
};

// ---- reading ----------------------------------------------------------------------------------------

// The classes a key admits; NSMutableArray counts as NSArray and NSMutableString as NSString.
enum class ArchiveClass : uint8_t { Array = 1, String = 2, Number = 4 };
struct AllowedClasses {
    uint8_t bits = 0;
    constexpr bool admits(ArchiveClass c) const { return (bits & static_cast<uint8_t>(c)) != 0; }
};
inline constexpr AllowedClasses ArraysAndStrings{static_cast<uint8_t>(ArchiveClass::Array) |
                                                 static_cast<uint8_t>(ArchiveClass::String)};
inline constexpr AllowedClasses ArraysAndNumbers{static_cast<uint8_t>(ArchiveClass::Array) |
                                                 static_cast<uint8_t>(ArchiveClass::Number)};

// One set of limits for reading and for saving: a save that would give a file these refuse is refused.
struct ArchiveLimits {
    uint64_t maxBytes = 64ull << 20; // larger files are refused before parsing
    PlistLimits plist;
    // Values a read builds: every list, member, text and number, counted again for every reference, so
    // that a small file whose lists share members cannot make the reader build gigabytes. A document of
    // 300 cues of 100 timing-notes events each, with two stored versions on every third cue, holds
    // about 1.2 million; reading 8 million takes well under a second and under 200 MB.
    uint64_t maxDecodedValues = 8'000'000;
    // The stored bytes of every text, counted again for every reference: no more than a file can hold.
    uint64_t maxDecodedTextBytes = 64ull << 20;
    // A file whose lists share no members names every value through a reference of its own, at least
    // one reference width long, and each reference counts twice (the member and what it is): it expands
    // to at most 2 x bytes / width values. Sharing lets a file of kilobytes stand for millions, and
    // building them takes seconds; allowing a file no more than its size accounts for keeps every read
    // in proportion to the file. The floor leaves room for the little sharing other writers do.
    uint64_t valuesPerReference = 2;
    uint64_t minDecodedValues = 262'144;

    // The values a file of `fileBytes` bytes, with references `referenceWidth` bytes wide, may expand to.
    uint64_t valueAllowance(uint64_t fileBytes, uint64_t referenceWidth) const {
        const uint64_t references = fileBytes / (referenceWidth == 0 ? 1 : referenceWidth);
        const uint64_t accounted = valuesPerReference != 0 && references > UINT64_MAX / valuesPerReference
                                       ? UINT64_MAX
                                       : references * valuesPerReference;
        return std::min(maxDecodedValues, std::max(minDecodedValues, accounted));
    }
};

// What a value expands to when read: as counted against `maxDecodedValues` and `maxDecodedTextBytes`.
struct Expansion {
    uint64_t values = 0;
    uint64_t textBytes = 0;
};

enum class DecodeStatus {
    Ok,
    Missing,    // no such key, or the absent object
    WrongShape, // the value is not of the requested shape or holds a class not admitted
    Damaged,    // the archive itself is broken: bad UID, cycle, over a limit; the whole read fails
};

template <class T> struct Decoded {
    DecodeStatus status = DecodeStatus::Missing;
    T value{};
    std::string problem; // for WrongShape and Damaged: what and where, e.g. "item [2][5] is a number ..."
};

class KeyedArchiveReader {
public:
    // The limits this file is read under: the caller's, with the values allowed for the file's size.
    const ArchiveLimits& limits() const { return limits_; }
    // The root keys the caller will read, found in one pass over a root of many keys so that each later
    // look-up is immediate; any other key is found by a scan of the root.
    void prepareRootKeys(std::span<const char* const> keys);
    uint64_t fileBytes() const { return plist_->byteCount(); }
    uint64_t referenceWidth() const { return plist_->referenceWidth(); }

    KeyedArchiveReader(const KeyedArchiveReader&) = delete;
    KeyedArchiveReader& operator=(const KeyedArchiveReader&) = delete;

    // Reads the bytes (binary, or XML converted to binary) and checks the container and the root
    // object's class, which must be "<module>.<rootClass>" for any module. On failure `reason` says why
    // and the result is empty.
    static std::unique_ptr<KeyedArchiveReader> open(std::string bytes, std::string_view rootClass,
                                                    std::string& reason, const ArchiveLimits& limits = {});
    // The same, reading the caller's bytes in place: they must outlive the reader.
    static std::unique_ptr<KeyedArchiveReader> openView(std::string_view bytes, std::string_view rootClass,
                                                        std::string& reason,
                                                        const ArchiveLimits& limits = {});

    template <class T> Decoded<T> decode(const char* key, AllowedClasses allowed) {
        Decoded<T> result;
        Uid uid = 0;
        result.status = beginKey(key, allowed, uid);
        if (result.status == DecodeStatus::Ok)
            result.status = read(uid, result.value);
        result.problem = endKey(result.status);
        return result;
    }

    // A keyed integer stored in the root object itself; a missing key is Missing.
    Decoded<int64_t> decodeInteger(const char* key);

    // What decoding `key` would build, found without building it: each object's expansion is counted
    // once, however often it is referenced. A missing key expands to nothing. Objects the decoder
    // will refuse (a bad reference, a cycle, an unreadable class) count as one value.
    Expansion expansion(const char* key);

private:
    using Ref = BinaryPlist::Ref;

    KeyedArchiveReader() = default;

    struct ArrayView {
        const std::vector<Uid>* members = nullptr; // one buffer per nesting level, reused
        uint32_t count = 0;
    };

    static std::unique_ptr<KeyedArchiveReader> start(std::unique_ptr<KeyedArchiveReader> reader,
                                                     std::string_view bytes, std::string_view rootClass,
                                                     std::string& reason);
    DecodeStatus beginKey(const char* key, AllowedClasses allowed, Uid& uid);
    std::string endKey(DecodeStatus status);
    std::optional<std::string> checkContainer();
    // The per-object tables, all zero; false when the memory cannot be had.
    bool assignTables(size_t objectCount);
    std::optional<std::string> checkRoot(std::string_view rootClass);
    std::optional<Ref> rootItem(std::string_view key) const;
    // Refuses a key whose value would take the read past a limit, before any of it is built.
    DecodeStatus admitExpansion(Uid uid);
    void expand(Uid uid, Expansion& out);
    bool expandLeaf(Uid uid, Expansion& out);

    DecodeStatus enterArray(Uid uid, ArrayView& view);
    DecodeStatus memberAt(const ArrayView& view, uint32_t i, Uid& uid) {
        uid = (*view.members)[i];
        return DecodeStatus::Ok;
    }
    void leaveArray(Uid uid);
    DecodeStatus read(Uid uid, std::string& out);
    DecodeStatus read(Uid uid, int64_t& out);
    DecodeStatus read(Uid uid, std::vector<bool>& out);
    DecodeStatus readFlag(Uid uid, bool& out);
    DecodeStatus numberValue(const BinaryPlist::Object& node, int64_t& out);
    template <class T> DecodeStatus read(Uid uid, std::vector<T>& out) {
        ArrayView view;
        if (DecodeStatus s = enterArray(uid, view); s != DecodeStatus::Ok)
            return s;
        out.resize(view.count);
        // The member's place stays in the path when it fails: the problem names it.
        path_.push_back(0);
        for (uint32_t i = 0; i < view.count; ++i) {
            path_.back() = i;
            Uid member = 0;
            DecodeStatus s = memberAt(view, i, member);
            if (s == DecodeStatus::Ok)
                s = read(member, out[i]);
            if (s != DecodeStatus::Ok)
                return s;
        }
        path_.pop_back();
        leaveArray(uid);
        return DecodeStatus::Ok;
    }

    DecodeStatus wrongShape(std::string what);
    DecodeStatus damaged(std::string what);
    DecodeStatus object(Uid uid, BinaryPlist::Object& node);
    // Counted for every value read, so kept inline; going past a limit is rare.
    DecodeStatus countValue(uint64_t textBytes) {
        decodedTextBytes_ += textBytes;
        if (++decodedValues_ > limits_.maxDecodedValues || decodedTextBytes_ > limits_.maxDecodedTextBytes)
            return pastLimits();
        return DecodeStatus::Ok;
    }
    DecodeStatus pastLimits();
    std::optional<Uid> uidOf(std::optional<Ref> node) const;

    enum class Kind : uint8_t { Other, Array, String, Number };
    struct ClassInfo {
        Kind kind = Kind::Other;
        std::string name;
        std::string shown; // the name as a refusal quotes it: the stored bytes that are not UTF-8 escaped
    };
    // What one scan of an archived object's keys finds, kept so that no object's keys are scanned
    // twice however often it is referenced: its class, and where its members (a list) or its text (a
    // mutable text) lie.
    struct Resolved {
        uint32_t classSlot = 0; // 1 + the index into `classList_`; 0 until the object is scanned
        uint32_t inner = 0;     // 1 + the plist object of "NS.objects" or "NS.string"; 0 for none
    };
    DecodeStatus classOf(Uid uid, const BinaryPlist::Object& node, const ClassInfo*& info);
    DecodeStatus resolve(Uid uid, const BinaryPlist::Object& node, const Resolved*& out);
    DecodeStatus classSlotOf(Uid object, Uid classUid, uint32_t& slot);
    std::optional<Ref> innerOf(Uid uid) const {
        const uint32_t inner = resolved_[uid].inner;
        return inner ? std::optional<Ref>(inner - 1) : std::nullopt;
    }
    DecodeStatus notA(Uid uid, const BinaryPlist::Object& node, const ClassInfo& info, const char* expected);
    // The object behind `uid` when it is of `kind` and the key admits that class.
    DecodeStatus admitted(Uid uid, Kind kind, BinaryPlist::Object& node);

    std::unique_ptr<const BinaryPlist> plist_;
    BinaryPlist::Object root_;
    // Where the keys given to `prepareRootKeys` lie in a root object of many keys.
    struct PreparedKey {
        std::string name;
        std::optional<Ref> value;
    };
    std::vector<PreparedKey> preparedKeys_;
    std::vector<uint32_t> objects_; // the plist object of each UID
    ZeroedArray<uint8_t> open_;     // 1 while an array object is being decoded: meeting it again is a cycle
    std::vector<Uid> openStack_;
    std::deque<std::vector<Uid>> memberBuffers_; // by nesting level; a deque keeps outer ones in place
    ZeroedArray<Resolved> resolved_;             // by UID
    std::vector<ClassInfo> classList_;
    std::unordered_map<Uid, uint32_t> classSlots_; // by the UID of the class object: slot in `classList_`
    // Memoised expansions by UID, saturating, and whether each is counted: 0 not yet, 1 being counted (a
    // list), 2 counted. Kept together: a shared text met again costs one look-up.
    struct ExpansionMemo {
        uint32_t values;
        uint32_t textBytes;
        uint8_t state;
    };
    ZeroedArray<ExpansionMemo> counted_;
    // Texts of plain ASCII (no NUL) as they lie in the file, by UID, once read: where they begin and 1 +
    // their size, 0 until then. A document's texts are few and shared by many rows, so every later
    // reference is copied from the file without being looked at again.
    struct PlainText {
        uint32_t start;
        uint32_t sizePlusOne;
    };
    ZeroedArray<PlainText> plainTexts_;
    std::vector<uint32_t> path_;
    AllowedClasses allowed_;
    std::string problem_;
    ArchiveLimits limits_;
    uint64_t decodedValues_ = 0;
    uint64_t decodedTextBytes_ = 0;
};

} // namespace tavrine
