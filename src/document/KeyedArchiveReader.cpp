#include <plist/plist.h>

#include <cmath>

#include "document/KeyedArchive.h"
#include "document/Utf8Text.h"
#include "platform/TextNumbers.h"

namespace tavrine {

namespace {

constexpr std::string_view ArchiverName = "NSKeyedArchiver";

std::string_view stringOf(plist_t node) {
    if (!PLIST_IS_STRING(node))
        return {};
    uint64_t length = 0;
    const char* p = plist_get_string_ptr(node, &length);
    return p ? std::string_view(p, length) : std::string_view();
}

// XML property lists spell a UID as a dictionary holding only "CF$UID"; libplist leaves it so.
std::optional<Uid> uidOf(plist_t node) {
    uint64_t value = 0;
    if (PLIST_IS_UID(node)) {
        plist_get_uid_val(node, &value);
        return value;
    }
    if (!PLIST_IS_DICT(node) || plist_dict_get_size(node) != 1)
        return std::nullopt;
    plist_t spelled = plist_dict_get_item(node, "CF$UID");
    if (!PLIST_IS_UINT(spelled))
        return std::nullopt;
    plist_get_uint_val(spelled, &value);
    return value;
}

// Arrays that libplist parsed have no index: reaching item i walks i links, so walk them in order.
template <class F> void forEachMember(plist_t array, F&& f) {
    plist_array_iter it = nullptr;
    plist_array_new_iter(array, &it);
    if (!it)
        return;
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, it, &item);
        if (!item)
            break;
        f(item);
    }
    free(it);
}

plist_t parse(std::string_view bytes, PlistFormat format) {
    plist_t result = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (format == PlistFormat::Binary)
        plist_from_bin(bytes.data(), length, &result);
    else
        plist_from_xml(bytes.data(), length, &result);
    return result;
}

std::optional<std::string> checkBytes(std::string_view bytes, const ArchiveLimits& limits,
                                      PlistFormat format) {
    if (bytes.size() > limits.maxBytes)
        return "The file is " + megabytesText(bytes.size()) + "; a document can be at most " +
               megabytesText(limits.maxBytes) + ".";
    if (bytes.empty())
        return std::string("The file is empty.");
    if (format == PlistFormat::Unknown)
        return std::string("The file is not a property list.");
    return format == PlistFormat::Binary ? checkBinaryPlist(bytes, limits.plist)
                                         : checkXmlPlistDepth(bytes, limits.plist);
}

} // namespace

std::string megabytesText(uint64_t bytes) {
    return text::fixed(static_cast<double>(bytes) / (1024.0 * 1024.0), 1) + " MB";
}

KeyedArchiveReader::~KeyedArchiveReader() {
    if (plist_)
        plist_free(plist_);
}

std::unique_ptr<KeyedArchiveReader> KeyedArchiveReader::open(std::string_view bytes,
                                                             std::string_view rootClass, std::string& reason,
                                                             const ArchiveLimits& limits) {
    const PlistFormat format = plistFormatOf(bytes);
    if (auto refusal = checkBytes(bytes, limits, format)) {
        reason = *refusal;
        return nullptr;
    }
    std::unique_ptr<KeyedArchiveReader> reader(new KeyedArchiveReader());
    reader->limits_ = limits;
    reader->plist_ = parse(bytes, format);
    if (!reader->plist_) {
        reason = "The file is not a readable property list.";
        return nullptr;
    }
    plist_t top = reader->plist_;
    plist_t objects = PLIST_IS_DICT(top) ? plist_dict_get_item(top, "$objects") : nullptr;
    plist_t topRefs = PLIST_IS_DICT(top) ? plist_dict_get_item(top, "$top") : nullptr;
    if (!PLIST_IS_DICT(top) || stringOf(plist_dict_get_item(top, "$archiver")) != ArchiverName ||
        !PLIST_IS_ARRAY(objects) || !PLIST_IS_DICT(topRefs)) {
        reason = "The file is a property list but not a keyed archive.";
        return nullptr;
    }
    forEachMember(objects, [&](plist_t object) { reader->objects_.push_back(object); });
    reader->open_.assign(reader->objects_.size(), 0);
    if (auto refusal = reader->checkRoot(rootClass)) {
        reason = *refusal;
        return nullptr;
    }
    return reader;
}

std::optional<std::string> KeyedArchiveReader::checkRoot(std::string_view rootClass) {
    plist_t topRefs = plist_dict_get_item(plist_, "$top");
    const std::optional<Uid> uid = uidOf(plist_dict_get_item(topRefs, "root"));
    if (!uid || *uid == 0 || *uid >= objects_.size() || !PLIST_IS_DICT(objects_[*uid]))
        return std::string("The keyed archive has no root object.");
    const ClassInfo* info = nullptr;
    if (classOf(*uid, objects_[*uid], info) != DecodeStatus::Ok)
        return "The keyed archive is damaged: " + problem_ + ".";
    const std::string& name = info->name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || std::string_view(name).substr(dot + 1) != rootClass)
        return "The keyed archive holds an object of class \"" + name + "\", not a Tavrine document.";
    root_ = objects_[*uid];
    return std::nullopt;
}

DecodeStatus KeyedArchiveReader::wrongShape(std::string what) {
    std::string where = path_.empty() ? "the value" : "item ";
    for (uint32_t i : path_)
        where += "[" + std::to_string(i) + "]";
    problem_ = where + " " + what;
    return DecodeStatus::WrongShape;
}

DecodeStatus KeyedArchiveReader::damaged(std::string what) {
    problem_ = std::move(what);
    return DecodeStatus::Damaged;
}

DecodeStatus KeyedArchiveReader::object(Uid uid, void*& node) {
    if (uid >= objects_.size())
        return damaged("object reference " + std::to_string(uid) + " points past the " +
                       std::to_string(objects_.size()) + " objects of the archive");
    if (uid == 0)
        return wrongShape("is absent");
    node = objects_[uid];
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::classOf(Uid uid, void* node, const ClassInfo*& info) {
    static const ClassInfo text{Kind::String, "NSString"}, number{Kind::Number, "NSNumber"},
        data{Kind::Other, "NSData"}, date{Kind::Other, "NSDate"};
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        info = &text;
        return DecodeStatus::Ok;
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        info = &number;
        return DecodeStatus::Ok;
    case PLIST_DATA:
        info = &data;
        return DecodeStatus::Ok;
    case PLIST_DATE:
        info = &date;
        return DecodeStatus::Ok;
    case PLIST_DICT:
        break;
    default:
        return damaged("object " + std::to_string(uid) + " is not an archived object");
    }
    const std::optional<Uid> classUid = uidOf(plist_dict_get_item(node, "$class"));
    if (!classUid)
        return damaged("object " + std::to_string(uid) + " names no class");
    if (auto found = classes_.find(*classUid); found != classes_.end()) {
        info = &found->second;
        return DecodeStatus::Ok;
    }
    plist_t cls = *classUid < objects_.size() ? objects_[*classUid] : nullptr;
    plist_t name = PLIST_IS_DICT(cls) ? plist_dict_get_item(cls, "$classname") : nullptr;
    if (!PLIST_IS_STRING(name))
        return damaged("the class of object " + std::to_string(uid) + " is unreadable");
    ClassInfo entry{Kind::Other, std::string(stringOf(name))};
    if (entry.name == "NSArray" || entry.name == "NSMutableArray")
        entry.kind = Kind::Array;
    else if (entry.name == "NSString" || entry.name == "NSMutableString")
        entry.kind = Kind::String;
    info = &classes_.emplace(*classUid, std::move(entry)).first->second;
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::countValue(uint64_t textBytes) {
    decodedTextBytes_ += textBytes;
    if (++decodedValues_ > limits_.maxDecodedValues || decodedTextBytes_ > limits_.maxDecodedTextBytes)
        return damaged("it expands to more values than a document can hold");
    return DecodeStatus::Ok;
}

namespace {
std::string describe(plist_t node, const std::string& className) {
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return "a text";
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return "a number";
    default:
        break;
    }
    if (className == "NSArray" || className == "NSMutableArray")
        return "a list";
    if (className == "NSString" || className == "NSMutableString")
        return "a text";
    return "an object of class " + className;
}
} // namespace

DecodeStatus KeyedArchiveReader::notA(Uid uid, void* node, const ClassInfo& info, const char* expected) {
    // A list met again inside itself is a cycle, whatever shape was expected at that depth.
    if (info.kind == Kind::Array && open_[uid])
        return damaged("object " + std::to_string(uid) + " contains itself");
    return wrongShape("is " + describe(node, info.name) + " where " + expected + " belongs");
}

DecodeStatus KeyedArchiveReader::read(Uid uid, std::string& out) {
    void* node = nullptr;
    const ClassInfo* info = nullptr;
    if (DecodeStatus s = object(uid, node); s != DecodeStatus::Ok)
        return s;
    if (DecodeStatus s = classOf(uid, node, info); s != DecodeStatus::Ok)
        return s;
    if (info->kind != Kind::String)
        return notA(uid, node, *info, "a text");
    if (!allowed_.admits(ArchiveClass::String))
        return wrongShape("is a text, which is not admitted here");
    plist_t value = PLIST_IS_DICT(node) ? plist_dict_get_item(node, "NS.string") : node;
    if (!PLIST_IS_STRING(value))
        return damaged("the text object " + std::to_string(uid) + " holds no text");
    const std::string_view text = stringOf(value);
    assignValidUtf8(out, text);
    return countValue(text.size());
}

DecodeStatus KeyedArchiveReader::numberValue(void* node, int64_t& out) {
    if (PLIST_IS_UINT(node)) {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = static_cast<int64_t>(value); // 8-byte integers are signed in the format
    } else if (PLIST_IS_BOOLEAN(node)) {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = value ? 1 : 0;
    } else if (PLIST_IS_REAL(node)) {
        double value = 0;
        plist_get_real_val(node, &value);
        if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.2e18)
            return wrongShape("is a number that is not a whole number");
        out = static_cast<int64_t>(value);
    } else {
        return wrongShape("is not a number");
    }
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::read(Uid uid, int64_t& out) {
    void* node = nullptr;
    const ClassInfo* info = nullptr;
    if (DecodeStatus s = object(uid, node); s != DecodeStatus::Ok)
        return s;
    if (DecodeStatus s = classOf(uid, node, info); s != DecodeStatus::Ok)
        return s;
    if (info->kind != Kind::Number)
        return notA(uid, node, *info, "a number");
    if (!allowed_.admits(ArchiveClass::Number))
        return wrongShape("is a number, which is not admitted here");
    if (DecodeStatus s = numberValue(node, out); s != DecodeStatus::Ok)
        return s;
    return countValue(0);
}

DecodeStatus KeyedArchiveReader::readFlag(Uid uid, bool& out) {
    int64_t value = 0;
    if (DecodeStatus s = read(uid, value); s != DecodeStatus::Ok)
        return s;
    if (value != 0 && value != 1)
        return wrongShape("is a number that is not a yes/no value");
    out = value == 1;
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::read(Uid uid, std::vector<bool>& out) {
    ArrayView view;
    if (DecodeStatus s = enterArray(uid, view); s != DecodeStatus::Ok)
        return s;
    out.assign(view.count, false);
    for (uint32_t i = 0; i < view.count; ++i) {
        path_.push_back(i);
        Uid member = 0;
        bool flag = false;
        DecodeStatus s = memberAt(view, i, member);
        if (s == DecodeStatus::Ok)
            s = readFlag(member, flag);
        if (s != DecodeStatus::Ok)
            return s;
        out[i] = flag;
        path_.pop_back();
    }
    leaveArray(uid);
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::enterArray(Uid uid, ArrayView& view) {
    void* node = nullptr;
    const ClassInfo* info = nullptr;
    if (DecodeStatus s = object(uid, node); s != DecodeStatus::Ok)
        return s;
    if (DecodeStatus s = classOf(uid, node, info); s != DecodeStatus::Ok)
        return s;
    if (info->kind != Kind::Array)
        return notA(uid, node, *info, "a list");
    if (!allowed_.admits(ArchiveClass::Array))
        return wrongShape("is a list, which is not admitted here");
    if (open_[uid])
        return damaged("object " + std::to_string(uid) + " contains itself");
    if (openStack_.size() >= limits_.plist.maxDepth)
        return damaged("its lists nest too deep");
    plist_t members = plist_dict_get_item(node, "NS.objects");
    if (!PLIST_IS_ARRAY(members))
        return damaged("the list object " + std::to_string(uid) + " holds no members");
    const size_t depth = openStack_.size();
    if (memberBuffers_.size() <= depth)
        memberBuffers_.resize(depth + 1);
    std::vector<Uid>& buffer = memberBuffers_[depth];
    buffer.clear();
    bool allReferences = true;
    forEachMember(members, [&](plist_t member) {
        const std::optional<Uid> ref = uidOf(member);
        allReferences = allReferences && ref.has_value();
        buffer.push_back(ref.value_or(0));
    });
    if (!allReferences)
        return damaged("a member of list object " + std::to_string(uid) + " is not an object reference");
    view.members = &buffer;
    view.count = static_cast<uint32_t>(buffer.size());
    open_[uid] = 1;
    openStack_.push_back(uid);
    decodedValues_ += view.count;
    return countValue(0);
}

DecodeStatus KeyedArchiveReader::memberAt(const ArrayView& view, uint32_t i, Uid& uid) {
    uid = (*view.members)[i];
    return DecodeStatus::Ok;
}

void KeyedArchiveReader::leaveArray(Uid uid) {
    open_[uid] = 0;
    openStack_.pop_back();
}

DecodeStatus KeyedArchiveReader::beginKey(const char* key, AllowedClasses allowed, Uid& uid) {
    path_.clear();
    problem_.clear();
    allowed_ = allowed;
    plist_t item = plist_dict_get_item(root_, key);
    if (!item)
        return DecodeStatus::Missing;
    const std::optional<Uid> ref = uidOf(item);
    if (!ref)
        return wrongShape("is not an archived object");
    uid = *ref;
    return uid == 0 ? DecodeStatus::Missing : DecodeStatus::Ok;
}

std::string KeyedArchiveReader::endKey(DecodeStatus status) {
    for (Uid uid : openStack_)
        open_[uid] = 0;
    openStack_.clear();
    return status == DecodeStatus::WrongShape || status == DecodeStatus::Damaged ? problem_ : std::string();
}

Decoded<int64_t> KeyedArchiveReader::decodeInteger(const char* key) {
    Decoded<int64_t> result;
    path_.clear();
    allowed_ = ArraysAndNumbers;
    plist_t item = plist_dict_get_item(root_, key);
    if (!item) {
        result.status = DecodeStatus::Missing;
        return result;
    }
    // A keyed integer lives in the root object itself; an object reference to a number is read too.
    const std::optional<Uid> ref = uidOf(item);
    if (ref && *ref == 0)
        result.status = DecodeStatus::Missing;
    else
        result.status = ref ? read(*ref, result.value) : numberValue(item, result.value);
    result.problem = endKey(result.status);
    return result;
}

} // namespace tavrine
