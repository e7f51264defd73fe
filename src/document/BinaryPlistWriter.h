#pragma once
// Writes a binary property list ("bplist00") from objects added one by one. The archive layer adds each
// object exactly once, so nothing is searched for duplicates here: writing is linear in the size of the
// document. (libplist's own writer uniques every node through a fixed-size table and needs seconds for
// a large document.)
//
//   object     one entry of the object table, named by its index in the order of adding
//   reference  the index of an object held by an array or a dictionary
//   UID        a keyed archive's own object number, stored as an object of its own kind

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

class BinaryPlistWriter {
public:
    using Ref = uint32_t;

    // `text` must stay alive until `serialize`; it is written as ASCII when it can be, else as UTF-16.
    Ref string(std::string_view text);
    Ref integer(int64_t value);
    Ref boolean(bool value);
    Ref uid(uint64_t value);
    Ref array(const std::vector<Ref>& members);
    Ref dict(const std::vector<Ref>& keys, const std::vector<Ref>& values);

    // Reserves an object to be defined later with `defineDict` (a root written after its members).
    Ref reserve();
    void defineDict(Ref object, const std::vector<Ref>& keys, const std::vector<Ref>& values);

    std::string serialize(Ref top) const;

private:
    enum class Kind : uint8_t { String, Integer, Boolean, Uid, Array, Dict };
    struct Object {
        Kind kind;
        uint32_t count = 0; // members, key-value pairs, or text bytes
        uint64_t value = 0; // the number, or where the members or text start
        const char* text = nullptr;
    };

    Ref add(Object object);
    void writeObject(std::string& out, const Object& object, size_t refSize) const;

    std::vector<Object> objects_;
    std::vector<Ref> refs_; // the members of all arrays and dictionaries, one after another
};

} // namespace tavrine
