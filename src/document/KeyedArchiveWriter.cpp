#include <plist/plist.h>

#include "document/KeyedArchive.h"

namespace tavrine {

namespace {
constexpr const char* ArchiverName = "NSKeyedArchiver";
constexpr uint64_t ArchiverVersion = 100000;
} // namespace

KeyedArchiveWriter::KeyedArchiveWriter(std::string_view rootClassName) {
    top_ = plist_new_dict();
    objects_ = plist_new_array();
    plist_dict_set_item(top_, "$archiver", plist_new_string(ArchiverName));
    plist_dict_set_item(top_, "$version", plist_new_uint(ArchiverVersion));
    plist_t topRef = plist_new_dict();
    plist_dict_set_item(topRef, "root", plist_new_uid(1));
    plist_dict_set_item(top_, "$top", topRef);
    plist_dict_set_item(top_, "$objects", objects_);

    // "$null" is never shared with a text of the document: a stored "$null" text must not read as absent.
    append(plist_new_string("$null"));
    root_ = plist_new_dict();
    append(root_);
    plist_dict_set_item(root_, "$class", plist_new_uid(classObject(rootClassName)));
}

KeyedArchiveWriter::~KeyedArchiveWriter() {
    plist_free(top_);
}

Uid KeyedArchiveWriter::append(void* node) {
    plist_array_append_item(objects_, node);
    return next_++;
}

Uid KeyedArchiveWriter::classObject(std::string_view className) {
    const std::string name(className);
    plist_t cls = plist_new_dict();
    plist_t chain = plist_new_array();
    plist_array_append_item(chain, plist_new_string(name.c_str()));
    plist_array_append_item(chain, plist_new_string("NSObject"));
    plist_dict_set_item(cls, "$classes", chain);
    plist_dict_set_item(cls, "$classname", plist_new_string(name.c_str()));
    return append(cls);
}

Uid KeyedArchiveWriter::text(std::string_view value) {
    if (auto found = texts_.find(value); found != texts_.end())
        return found->second;
    plist_t node = plist_new_string(std::string(value).c_str());
    const Uid uid = append(node);
    uint64_t length = 0;
    const char* stored = plist_get_string_ptr(node, &length);
    texts_.emplace(std::string_view(stored, length), uid);
    return uid;
}

Uid KeyedArchiveWriter::number(int64_t value) {
    if (auto found = numbers_.find(value); found != numbers_.end())
        return found->second;
    const Uid uid = append(plist_new_uint(static_cast<uint64_t>(value)));
    numbers_.emplace(value, uid);
    return uid;
}

Uid KeyedArchiveWriter::boolean(bool value) {
    Uid& uid = booleans_[value ? 1 : 0];
    if (uid == 0)
        uid = append(plist_new_bool(value ? 1 : 0));
    return uid;
}

Uid KeyedArchiveWriter::array(const std::vector<Uid>& members) {
    if (arrayClass_ == 0)
        arrayClass_ = classObject("NSArray");
    plist_t list = plist_new_array();
    for (Uid member : members)
        plist_array_append_item(list, plist_new_uid(member));
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "NS.objects", list);
    plist_dict_set_item(object, "$class", plist_new_uid(arrayClass_));
    return append(object);
}

Uid KeyedArchiveWriter::value(const std::vector<bool>& flags) {
    std::vector<Uid> members;
    members.reserve(flags.size());
    for (bool flag : flags)
        members.push_back(boolean(flag));
    return array(members);
}

void KeyedArchiveWriter::setObject(const char* key, Uid object) {
    plist_dict_set_item(root_, key, plist_new_uid(object));
}

void KeyedArchiveWriter::setNull(const char* key) {
    plist_dict_set_item(root_, key, plist_new_uid(0));
}

void KeyedArchiveWriter::setInteger(const char* key, int64_t value) {
    plist_dict_set_item(root_, key, plist_new_uint(static_cast<uint64_t>(value)));
}

std::optional<std::string> KeyedArchiveWriter::finish() {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top_, &bytes, &length);
    if (bytes == nullptr)
        return std::nullopt;
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

} // namespace tavrine
