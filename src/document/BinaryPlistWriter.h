#pragma once
// Writes a binary property list ("bplist00"), each object straight into the output as it is added.
// The archive layer adds each object exactly once and only after the objects it refers to, so nothing
// is searched for duplicates and nothing is kept but one offset per object: writing is linear in the
// size of the document. (libplist's own writer uniques every node through a fixed-size table and needs
// seconds for a large document.)
//
//   object     one entry of the object table, named by its index in the order of adding
//   reference  the index of an object held by an array or a dictionary; always 4 bytes wide here, as
//              the platform's writer makes them for any document of more than 65,535 objects
//   UID        a keyed archive's own object number, stored as an object of its own kind

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

class BinaryPlistWriter {
public:
    using Ref = uint32_t;

    BinaryPlistWriter();

    // Room for this many objects and output bytes, so that a large document is not copied as it grows.
    void reserve(size_t objects, size_t bytes);

    Ref string(std::string_view text); // ASCII when it can be, else UTF-16
    Ref integer(int64_t value);
    Ref boolean(bool value);
    Ref real(double value);
    Ref date(double secondsSince2001);
    Ref data(std::string_view bytes);
    Ref uid(uint64_t value);
    Ref array(const std::vector<Ref>& members);
    Ref dict(const std::vector<Ref>& keys, const std::vector<Ref>& values);
    Ref dict2(Ref key1, Ref key2, Ref value1, Ref value2); // the common two-key object, without lists

    // An object written later with `defineDict`, for a dictionary that names objects added after it.
    Ref reserve();
    void defineDict(Ref object, const std::vector<Ref>& keys, const std::vector<Ref>& values);

    // Appends the offset table and the trailer; the writer is spent afterwards.
    std::string finish(Ref top);

private:
    Ref begin();
    void putRefs(const Ref* refs, size_t count);

    std::string out_;
    std::vector<uint64_t> offsets_;
};

} // namespace tavrine
