#include "document/KeyedArchive.h"

namespace tavrine {

namespace {
constexpr const char* ArchiverName = "NSKeyedArchiver";
constexpr int64_t ArchiverVersion = 100000;
constexpr Uid NullUid = 0;
constexpr Uid RootUid = 1;
} // namespace

KeyedArchiveWriter::KeyedArchiveWriter(std::string_view rootClassName) {
    classKey_ = name("$class");
    membersKey_ = name("NS.objects");
    // "$null" is never shared with a text of the document: a stored "$null" text must not read as absent.
    append(name("$null"));
    append(out_.reserve()); // the root, defined by `finish` once its keys are known
    rootClass_ = classObject(rootClassName);
}

void KeyedArchiveWriter::reserve(size_t values, size_t lists) {
    // A list is an object, its member list and the UID others refer to it by; a value is itself and its UID.
    out_.reserve(2 * values + 3 * lists + 64, 8 * values + 24 * lists + 64);
    objects_.reserve(values + lists + 64);
    uids_.reserve(values + lists + 64);
    // Most texts of a document repeat (empty cells, flags, meters, task names): a table sized for every
    // value would be mostly empty buckets, and each lookup a cache miss; it grows if a document needs more.
    texts_.reserve(values / 8);
}

Uid KeyedArchiveWriter::append(Ref object) {
    objects_.push_back(object);
    return objects_.size() - 1;
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::uidRef(Uid uid) {
    if (uid >= uids_.size())
        uids_.resize(uid + 1, Ref(-1));
    if (uids_[uid] == Ref(-1))
        uids_[uid] = out_.uid(uid);
    return uids_[uid];
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::name(std::string_view text) {
    if (auto found = names_.find(text); found != names_.end())
        return found->second;
    auto [entry, added] = names_.emplace(std::string(text), 0);
    entry->second = out_.string(entry->first);
    return entry->second;
}

Uid KeyedArchiveWriter::classObject(std::string_view className) {
    const Ref chain = out_.array({name(className), name("NSObject")});
    return append(out_.dict({name("$classes"), name("$classname")}, {chain, name(className)}));
}

Uid KeyedArchiveWriter::text(std::string_view value) {
    if (auto found = texts_.find(value); found != texts_.end())
        return found->second;
    auto [entry, added] = texts_.emplace(std::string(value), 0);
    entry->second = append(out_.string(entry->first));
    return entry->second;
}

Uid KeyedArchiveWriter::number(int64_t value) {
    if (auto found = numbers_.find(value); found != numbers_.end())
        return found->second;
    const Uid uid = append(out_.integer(value));
    numbers_.emplace(value, uid);
    return uid;
}

Uid KeyedArchiveWriter::boolean(bool value) {
    Uid& uid = booleans_[value ? 1 : 0];
    if (uid == NullUid)
        uid = append(out_.boolean(value));
    return uid;
}

Uid KeyedArchiveWriter::array(const std::vector<Uid>& members) {
    if (arrayClass_ == NullUid)
        arrayClass_ = classObject("NSArray");
    std::vector<Ref> refs;
    refs.reserve(members.size());
    for (Uid member : members)
        refs.push_back(uidRef(member));
    const Ref list = out_.array(refs);
    return append(out_.dict2(classKey_, membersKey_, uidRef(arrayClass_), list));
}

Uid KeyedArchiveWriter::value(const std::vector<bool>& flags) {
    std::vector<Uid> members;
    members.reserve(flags.size());
    for (bool flag : flags)
        members.push_back(boolean(flag));
    return array(members);
}

void KeyedArchiveWriter::setObject(const char* key, Uid object) {
    rootKeys_.push_back(name(key));
    rootValues_.push_back(uidRef(object));
}

void KeyedArchiveWriter::setNull(const char* key) {
    setObject(key, NullUid);
}

void KeyedArchiveWriter::setInteger(const char* key, int64_t value) {
    rootKeys_.push_back(name(key));
    rootValues_.push_back(out_.integer(value));
}

std::string KeyedArchiveWriter::finish() {
    std::vector<Ref> keys{classKey_};
    std::vector<Ref> values{uidRef(rootClass_)};
    keys.insert(keys.end(), rootKeys_.begin(), rootKeys_.end());
    values.insert(values.end(), rootValues_.begin(), rootValues_.end());
    out_.defineDict(objects_[RootUid], keys, values);
    const Ref objects = out_.array(objects_);
    const Ref topRefs = out_.dict({name("root")}, {uidRef(RootUid)});
    const Ref top = out_.dict({name("$archiver"), name("$version"), name("$top"), name("$objects")},
                              {name(ArchiverName), out_.integer(ArchiverVersion), topRefs, objects});
    return out_.finish(top);
}

} // namespace tavrine
