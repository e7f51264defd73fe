/*
 * Assembles an archive as one libplist tree and writes it out as binary or XML. Every object goes
 * into a single flat $objects list, and the methods that add one return its index there. That
 * index is the UID by which other objects refer to it, or by which set() hangs it on a key of the
 * root object. UIDs are written unchecked, which is what lets a test point them anywhere.
 */
#pragma once
// Builds keyed archives object by object, so that tests can write what Tavrine never writes: mutable
// classes, foreign module names, broken references, cycles, wrong classes and missing keys.

#include <plist/plist.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavrine::testing {

class RawArchive {
public:
    // Index 0 is "$null" and index 1 the root, which must match the UID 1 already written under
    // $top. The root's class then takes 2, so the first object a test adds gets 3.
    explicit RawArchive(const std::string& rootClass = "Tavrine.ArraysToSaveLoad") {
        top_ = plist_new_dict();
        objects_ = plist_new_array();
        plist_dict_set_item(top_, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(top_, "$version", plist_new_uint(100000));
        plist_t refs = plist_new_dict();
        plist_dict_set_item(refs, "root", plist_new_uid(1));
        plist_dict_set_item(top_, "$top", refs);
        plist_dict_set_item(top_, "$objects", objects_);
        add(plist_new_string("$null"));
        root_ = plist_new_dict();
        // The list takes the node itself, not a copy, so root_ stays usable for setting keys after
        // it has been added.
        add(root_);
        plist_dict_set_item(root_, "$class", plist_new_uid(cls(rootClass)));
    }
    // Freeing the top frees the whole tree. Copying is deleted because two builders would free the
    // same tree twice.
    ~RawArchive() { plist_free(top_); }
    RawArchive(const RawArchive&) = delete;
    RawArchive& operator=(const RawArchive&) = delete;

    // Ownership of the node passes to the archive, so the caller must not free it or add it a
    // second time.
    uint64_t add(plist_t node) {
        plist_array_append_item(objects_, node);
        return count_++;
    }
    // Each call adds a new class object, even for a name used before. The chain lists just the
    // name and NSObject, so NSMutableArray appears without NSArray.
    uint64_t cls(const std::string& name) {
        plist_t c = plist_new_dict();
        plist_t chain = plist_new_array();
        plist_array_append_item(chain, plist_new_string(name.c_str()));
        plist_array_append_item(chain, plist_new_string("NSObject"));
        plist_dict_set_item(c, "$classes", chain);
        plist_dict_set_item(c, "$classname", plist_new_string(name.c_str()));
        return add(c);
    }
    uint64_t str(const std::string& s) { return add(plist_new_string(s.c_str())); }
    uint64_t num(int64_t n) { return add(plist_new_uint(static_cast<uint64_t>(n))); }
    uint64_t real(double d) { return add(plist_new_real(d)); }
    uint64_t flag(bool b) { return add(plist_new_bool(b)); }
    // Unlike str(), this wraps the text in an object with a class of its own, so it takes two
    // places in the list.
    uint64_t mutableString(const std::string& s) {
        plist_t o = plist_new_dict();
        plist_dict_set_item(o, "NS.string", plist_new_string(s.c_str()));
        plist_dict_set_item(o, "$class", plist_new_uid(cls("NSMutableString")));
        return add(o);
    }
    // An array object; its members are UIDs, possibly out of range or pointing back at itself.
    uint64_t array(const std::vector<uint64_t>& members, const std::string& className = "NSArray") {
        plist_t o = plist_new_dict();
        plist_t list = plist_new_array();
        for (uint64_t m : members)
            plist_array_append_item(list, plist_new_uid(m));
        plist_dict_set_item(o, "NS.objects", list);
        plist_dict_set_item(o, "$class", plist_new_uid(cls(className)));
        // The class was added while the object was being filled, so it has the lower index: in a
        // fresh archive array({}) puts its class at 3 and returns 4.
        return add(o);
    }
    uint64_t strings(const std::vector<std::string>& texts) {
        std::vector<uint64_t> ids;
        for (const auto& t : texts)
            ids.push_back(str(t));
        return array(ids);
    }
    uint64_t rows(const std::vector<std::vector<std::string>>& rows) {
        std::vector<uint64_t> ids;
        for (const auto& r : rows)
            ids.push_back(strings(r));
        return array(ids);
    }
    // The members of an array object already added, for building cycles after the fact.
    void setMembers(uint64_t arrayObject, const std::vector<uint64_t>& members) {
        plist_t list = plist_new_array();
        for (uint64_t m : members)
            plist_array_append_item(list, plist_new_uid(m));
        // The old member list is replaced. The index must be that of an array object; passing its
        // own index as a member makes a list that holds itself.
        plist_dict_set_item(plist_array_get_item(objects_, static_cast<uint32_t>(arrayObject)), "NS.objects",
                            list);
    }

    void set(const char* key, uint64_t uid) { plist_dict_set_item(root_, key, plist_new_uid(uid)); }
    // Puts the value straight into the root instead of a UID pointing to it, and takes ownership
    // of the node.
    void setRaw(const char* key, plist_t value) { plist_dict_set_item(root_, key, value); }
    void remove(const char* key) { plist_dict_remove_item(root_, key); }
    plist_t top() { return top_; }

    // The eight keys a document cannot do without, each an empty list.
    void requiredKeysEmpty() {
        // Call this before setting real lists, since it overwrites these keys.
        for (const char* key : {"fileArray", "teamArray", "allQsTsksArray", "mstrGlblTaskArray",
                                "justTsksArray", "mvInstArray", "mainArraysArr", "cstmArraysArr"})
            set(key, array({}));
    }

    std::string binary() const {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top_, &bytes, &length);
        // The length is passed because binary output can contain zero bytes.
        std::string out(bytes, length);
        plist_to_bin_free(bytes);
        return out;
    }
    std::string xml() const {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_xml(top_, &bytes, &length);
        std::string out(bytes, length);
        plist_to_xml_free(bytes);
        return out;
    }

private:
    // Owns the tree; objects_ and root_ merely point into it.
    plist_t top_;
    plist_t objects_;
    plist_t root_;
    // Length of the $objects list, and so the UID of the next object added.
    uint64_t count_ = 0;
};

} // namespace tavrine::testing
