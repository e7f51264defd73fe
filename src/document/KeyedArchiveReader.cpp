/*
 * Opens a keyed archive and turns the values under its root keys into texts, integers, flags and
 * nested lists. Opening parses the bytes to a binary property list, maps each UID to its object,
 * sizes the tables kept by UID and checks the root's class, so a reader is handed out only once
 * all of that has held. A decode then runs beginKey, a read overload that recurses through
 * enterArray and leaveArray, and endKey. The path, the admitted classes and the open lists belong
 * to the key being read; resolved classes, remembered plain texts and the running totals last as
 * long as the reader.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "document/KeyedArchive.h"
#include "document/SizeTexts.h"
#include "document/XmlPlistConversion.h"
#include "platform/Utf8.h"

namespace tavrine {

namespace {

constexpr std::string_view ArchiverName = "NSKeyedArchiver";

using Type = BinaryPlist::Type;
using Object = BinaryPlist::Object;

std::optional<std::string> sizeRefusal(std::string_view bytes, const ArchiveLimits& limits) {
    // A file of exactly `maxBytes` passes; one byte more is refused.
    if (bytes.size() > limits.maxBytes)
        return sizeOverLimitText("The file", bytes.size(), "a document", limits.maxBytes);
    if (bytes.empty())
        return std::string("The file is empty.");
    return std::nullopt;
}

constexpr const char* NoMemory = "There is not enough memory to open the file.";
constexpr const char* NotAnArchive = "The file is a property list but not a keyed archive.";

// `owned`, when given, holds the bytes `bytes` views and may be taken over.
std::unique_ptr<BinaryPlist> parse(std::string_view bytes, std::string* owned, const ArchiveLimits& limits,
                                   std::string& reason) {
    // Size comes first, so an oversized file is refused before its format is looked at or any XML
    // is converted. A null result must come with `reason` filled in, because start returns null
    // without adding a reason of its own.
    if (auto refusal = sizeRefusal(bytes, limits)) {
        reason = *refusal;
        return nullptr;
    }
    switch (plistFormatOf(bytes)) {
    case PlistFormat::Binary:
        return owned ? BinaryPlist::open(std::move(*owned), limits.plist, reason)
                     : BinaryPlist::openView(bytes, limits.plist, reason);
    case PlistFormat::Xml: {
        // The converted bytes are a local string, so the plist takes them over even when the
        // caller asked for a view; only binary input is read in place.
        std::optional<std::string> binary = binaryFromXml(bytes, limits.plist, reason, NotAnArchive);
        return binary ? BinaryPlist::open(std::move(*binary), limits.plist, reason) : nullptr;
    }
    case PlistFormat::Unknown:
        break;
    }
    reason = "The file is not a property list.";
    return nullptr;
}

// Exact names only: an NSSet, say, becomes Kind::Other and is refused where a list belongs.
bool isListClass(const std::string& name) {
    return name == "NSArray" || name == "NSMutableArray";
}

bool isTextClass(const std::string& name) {
    return name == "NSString" || name == "NSMutableString";
}

} // namespace

std::unique_ptr<KeyedArchiveReader> KeyedArchiveReader::open(std::string bytes, std::string_view rootClass,
                                                             std::string& reason,
                                                             const ArchiveLimits& limits) {
    std::unique_ptr<KeyedArchiveReader> reader(new KeyedArchiveReader());
    reader->limits_ = limits;
    const std::string_view view = bytes;
    // parse may hand `bytes` over to the plist, after which `view` can point at storage that is
    // gone. start leaves that parameter unnamed and works from `plist_` alone; reading the view
    // after this line would break that.
    reader->plist_ = parse(view, &bytes, limits, reason);
    return start(std::move(reader), view, rootClass, reason);
}

std::unique_ptr<KeyedArchiveReader> KeyedArchiveReader::openView(std::string_view bytes,
                                                                 std::string_view rootClass,
                                                                 std::string& reason,
                                                                 const ArchiveLimits& limits) {
    std::unique_ptr<KeyedArchiveReader> reader(new KeyedArchiveReader());
    reader->limits_ = limits;
    reader->plist_ = parse(bytes, nullptr, limits, reason);
    return start(std::move(reader), bytes, rootClass, reason);
}

// Shared end of both ways to open. The caller's value limit is narrowed in the reader's own copy:
// with the default limits, 1,000,000 bytes and 2-byte references allow 500,000 x 2 = 1,000,000
// values, while a file of 10,000 bytes gets the floor of 262,144.
std::unique_ptr<KeyedArchiveReader> KeyedArchiveReader::start(std::unique_ptr<KeyedArchiveReader> reader,
                                                              std::string_view, std::string_view rootClass,
                                                              std::string& reason) {
    if (!reader->plist_)
        return nullptr;
    // The order is fixed: checkRoot looks the root up in `objects_` and resolves its class in the
    // tables, and both are filled by checkContainer.
    std::optional<std::string> refusal = reader->checkContainer();
    if (!refusal)
        refusal = reader->checkRoot(rootClass);
    if (refusal) {
        reason = *refusal;
        return nullptr;
    }
    // What this file may expand to follows from its own size, so that a read costs time in proportion
    // to it; see ArchiveLimits.
    reader->limits_.maxDecodedValues =
        reader->limits_.valueAllowance(reader->plist_->byteCount(), reader->plist_->referenceWidth());
    return reader;
}

std::optional<std::string> KeyedArchiveReader::checkContainer() {
    const BinaryPlist& p = *plist_;
    const Ref top = p.top();
    const std::optional<Ref> archiver = p.find(top, "$archiver");
    const std::optional<Ref> objects = p.find(top, "$objects");
    const std::optional<Ref> topRefs = p.find(top, "$top");
    if (p.type(top) != Type::Dict || !archiver || !p.textIs(*archiver, ArchiverName) || !objects ||
        p.type(*objects) != Type::Array || !topRefs || p.type(*topRefs) != Type::Dict)
        return std::string(NotAnArchive);
    const BinaryPlist::Object list = p.object(*objects);
    // A UID is a position in this list, and the tables by UID get the same length, so one
    // comparison with `objects_.size()` covers an index into any of them.
    objects_.reserve(list.count);
    for (uint64_t i = 0; i < list.count; ++i)
        objects_.push_back(static_cast<uint32_t>(p.member(list, i))); // fewer objects than 2^32: checked
    if (!assignTables(list.count))
        return std::string(NoMemory);
    return std::nullopt;
}

bool KeyedArchiveReader::assignTables(size_t objectCount) {
    // Each object's state, resolution and expansion, all zero (not yet seen) to begin with.
    return resolved_.assign(objectCount) && counted_.assign(objectCount) && open_.assign(objectCount) &&
           plainTexts_.assign(objectCount);
}

std::optional<std::string> KeyedArchiveReader::checkRoot(std::string_view rootClass) {
    // The inner find can be dereferenced because checkContainer has already refused an archive
    // without "$top". The UID is bounds-checked here since this path does not go through object().
    const std::optional<Uid> uid = uidOf(plist_->find(*plist_->find(plist_->top(), "$top"), "root"));
    if (!uid || *uid == 0 || *uid >= objects_.size() || plist_->type(objects_[*uid]) != Type::Dict)
        return std::string("The keyed archive has no root object.");
    const ClassInfo* info = nullptr;
    if (classOf(*uid, plist_->object(objects_[*uid]), info) != DecodeStatus::Ok)
        return "The keyed archive is damaged: " + problem_ + ".";
    const std::string& name = info->name;
    // The last dot splits module from class: "Tavrine.ArraysToSaveLoad" has it at 7, and the rest
    // is compared with `rootClass`. A name with no dot, or with nothing before it, is refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || std::string_view(name).substr(dot + 1) != rootClass)
        return "The keyed archive holds an object of class \"" + info->shown + "\", not a Tavrine document.";
    root_ = plist_->object(objects_[*uid]);
    return std::nullopt;
}

// Empty both when there is no node and when the node is not a UID; a caller that must tell the two
// apart tests the node first, as beginKey does.
std::optional<Uid> KeyedArchiveReader::uidOf(std::optional<Ref> node) const {
    Uid uid = 0;
    return node && plist_->uidAt(*node, uid) ? std::optional<Uid>(uid) : std::nullopt;
}

// Builds the place from `path_`, so it must run while the failing member's index is still there: a
// path of 2 and 5 gives "item [2][5] is absent", an empty one "the value is absent".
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

DecodeStatus KeyedArchiveReader::object(Uid uid, Object& node) {
    // A UID past the table means the archive is broken and fails as Damaged, while UID 0 is a
    // legal reference to nothing and only has the wrong shape. Callers may index the tables by
    // `uid` once this returned Ok.
    if (uid >= objects_.size())
        return damaged("object reference " + std::to_string(uid) + " points past the " +
                       countText(objects_.size()) + " objects of the archive");
    if (uid == 0)
        return wrongShape("is absent");
    node = plist_->object(objects_[uid]);
    return DecodeStatus::Ok;
}

// Bare values get one of the fixed entries below; a dictionary gets the entry its "$class" leads
// to. That second kind of pointer lies in `classList_`, which can move when a new class is added,
// so use `info` before classifying another object.
DecodeStatus KeyedArchiveReader::classOf(Uid uid, const Object& node, const ClassInfo*& info) {
    static const ClassInfo text{Kind::String, "NSString", "NSString"},
        number{Kind::Number, "NSNumber", "NSNumber"}, data{Kind::Other, "NSData", "NSData"},
        date{Kind::Other, "NSDate", "NSDate"};
    switch (node.type) {
    case Type::String:
        info = &text;
        return DecodeStatus::Ok;
    case Type::Integer:
    case Type::Real:
    case Type::Boolean:
        info = &number;
        return DecodeStatus::Ok;
    case Type::Data:
        info = &data;
        return DecodeStatus::Ok;
    case Type::Date:
        info = &date;
        return DecodeStatus::Ok;
    case Type::Dict:
        break;
    default:
        // What is left, such as a bare array or a UID in the object table, is nothing an archiver
        // stores as an object.
        return damaged("object " + std::to_string(uid) + " is not an archived object");
    }
    const Resolved* r = nullptr;
    if (DecodeStatus s = resolve(uid, node, r); s != DecodeStatus::Ok)
        return s;
    info = &classList_[r->classSlot - 1];
    return DecodeStatus::Ok;
}

// One pass over the object's keys finds all the reader will ever ask of it.
DecodeStatus KeyedArchiveReader::resolve(Uid uid, const Object& node, const Resolved*& out) {
    Resolved& r = resolved_[uid];
    out = &r;
    // A slot of 0 means not scanned yet, which is why slots are stored one higher than their index
    // in `classList_`.
    if (r.classSlot != 0)
        return DecodeStatus::Ok;
    std::optional<Ref> classRef, members, text;
    for (uint64_t i = 0; i < node.count; ++i) {
        const Ref key = plist_->keyAt(node, i);
        // The `!classRef` style tests keep the first of repeated keys, as the root look-up in
        // prepareRootKeys does.
        if (!classRef && plist_->textIs(key, "$class"))
            classRef = plist_->valueAt(node, i);
        else if (!members && plist_->textIs(key, "NS.objects"))
            members = plist_->valueAt(node, i);
        else if (!text && plist_->textIs(key, "NS.string"))
            text = plist_->valueAt(node, i);
    }
    const std::optional<Uid> classUid = uidOf(classRef);
    if (!classUid)
        return damaged("object " + std::to_string(uid) + " names no class");
    uint32_t slot = 0;
    if (DecodeStatus s = classSlotOf(uid, *classUid, slot); s != DecodeStatus::Ok)
        return s;
    // Only the key that fits the class is kept, so a text class carrying "NS.objects" gets no
    // inner object from it. A list without members still resolves; enterArray refuses it later.
    const Kind kind = classList_[slot].kind;
    const std::optional<Ref> inner = kind == Kind::Array    ? members
                                     : kind == Kind::String ? text
                                                            : std::nullopt;
    // Stored one higher so that 0 can mean none: plist object 41 is kept as 42 and innerOf takes
    // the one off again. The entry is written only after the class was read, so a failed scan
    // leaves it unscanned.
    r.inner = inner ? static_cast<uint32_t>(*inner + 1) : 0;
    r.classSlot = slot + 1;
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::classSlotOf(Uid object, Uid classUid, uint32_t& slot) {
    // An archive names a handful of classes; thousands are not a document.
    constexpr size_t MaxClasses = 4096;
    // Slots are kept by the class object's UID, so many objects sharing one class object read its
    // name once. Two class objects with the same name take two slots, and both count towards
    // MaxClasses.
    if (auto found = classSlots_.find(classUid); found != classSlots_.end()) {
        slot = found->second;
        return DecodeStatus::Ok;
    }
    // A class UID past the table becomes an empty Object, which has no name to find and ends in
    // the same refusal as a class without a readable name.
    const Object cls = classUid < objects_.size() ? plist_->object(objects_[classUid]) : Object{};
    const std::optional<Ref> nameRef = plist_->find(cls, "$classname");
    const Object name = nameRef ? plist_->object(*nameRef) : Object{};
    if (name.type != Type::String)
        return damaged("the class of object " + std::to_string(object) + " is unreadable");
    if (classList_.size() >= MaxClasses)
        return damaged("it names more than " + countText(MaxClasses) + " classes");
    ClassInfo entry;
    plist_->text(name, entry.name);
    std::string_view stored;
    // `shown` is for messages only; the kind here and the root check both go by `name`.
    entry.shown = escapedUtf8(plist_->asciiText(name, stored) ? stored : std::string_view(entry.name));
    entry.kind = isListClass(entry.name) ? Kind::Array : isTextClass(entry.name) ? Kind::String : Kind::Other;
    slot = static_cast<uint32_t>(classList_.size());
    classList_.push_back(std::move(entry));
    classSlots_.emplace(classUid, slot);
    return DecodeStatus::Ok;
}

// Reports both of countValue's limits, values and text bytes, with the one message.
DecodeStatus KeyedArchiveReader::pastLimits() {
    return damaged("it expands to more items than a document can hold");
}

DecodeStatus KeyedArchiveReader::notA(Uid uid, const Object& node, const ClassInfo& info,
                                      const char* expected) {
    // A list met again inside itself is a cycle, whatever shape was expected at that depth.
    if (info.kind == Kind::Array && open_[uid])
        return damaged("object " + std::to_string(uid) + " contains itself");
    const Type type = node.type;
    const std::string what = type == Type::String ? "a text"
                             : type == Type::Integer || type == Type::Real || type == Type::Boolean
                                 ? "a number"
                             : info.kind == Kind::Array  ? "a list"
                             : info.kind == Kind::String ? "a text"
                                                         : "an object of class " + info.shown;
    return wrongShape("is " + what + " where " + expected + " belongs");
}

// The checks go from reference to class to kind to permission, so a text where a list belongs is
// reported as a shape problem first. The last refusal is for a value of the requested type whose
// class the key leaves out, such as texts read under ArraysAndNumbers. After Ok on a dictionary
// its inner object is resolved, which read and enterArray rely on.
DecodeStatus KeyedArchiveReader::admitted(Uid uid, Kind kind, Object& node) {
    const ClassInfo* info = nullptr;
    if (DecodeStatus s = object(uid, node); s != DecodeStatus::Ok)
        return s;
    if (DecodeStatus s = classOf(uid, node, info); s != DecodeStatus::Ok)
        return s;
    const char* noun = kind == Kind::Array ? "a list" : kind == Kind::String ? "a text" : "a number";
    if (info->kind != kind)
        return notA(uid, node, *info, noun);
    const ArchiveClass archived = kind == Kind::Array    ? ArchiveClass::Array
                                  : kind == Kind::String ? ArchiveClass::String
                                                         : ArchiveClass::Number;
    if (!allowed_.admits(archived))
        return wrongShape(std::string("is ") + noun + ", which is not admitted here");
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::read(Uid uid, std::string& out) {
    // A text read before is read again from where it lies: it was admitted then, and only the classes
    // this key admits can differ.
    if (uid < plainTexts_.size() && plainTexts_[uid].sizePlusOne != 0 &&
        allowed_.admits(ArchiveClass::String)) {
        // The stored size is one too high so that an empty text, kept as 1, differs from one not
        // read yet, 0. The reference is still counted, because the limits apply to each use of a
        // shared text. When the key does not admit texts, the full path below is taken to produce
        // the refusal.
        const PlainText known = plainTexts_[uid];
        out.assign(plist_->storedBytes(known.start, known.sizePlusOne - 1));
        return countValue(known.sizePlusOne - 1);
    }
    Object node;
    if (DecodeStatus s = admitted(uid, Kind::String, node); s != DecodeStatus::Ok)
        return s;
    Object value = node;
    // A mutable text is a dictionary with its characters in an inner object, found when admitted
    // resolved the class; a bare text is its own value.
    if (node.type == Type::Dict) {
        const std::optional<Ref> inner = innerOf(uid);
        value = inner ? plist_->object(*inner) : Object{};
    }
    if (value.type != Type::String)
        return damaged("the text object " + std::to_string(uid) + " holds no text");
    plist_->text(value, out);
    // Only texts whose stored bytes equal the decoded ones may be remembered, since later reads
    // copy those bytes unconverted: no UTF-16, one byte per character, no NUL and nothing from
    // 0x80 up. The bound on `count` keeps `count + 1` from wrapping to 0 in 32 bits.
    if (!value.utf16 && out.size() == value.count && value.count < UINT32_MAX &&
        std::all_of(out.begin(), out.end(),
                    [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; }))
        plainTexts_[uid] =
            PlainText{static_cast<uint32_t>(value.start), static_cast<uint32_t>(value.count + 1)};
    return countValue(BinaryPlist::storedTextBytes(value));
}

DecodeStatus KeyedArchiveReader::numberValue(const Object& node, int64_t& out) {
    switch (node.type) {
    case Type::Integer:
        out = plist_->integer(node);
        return DecodeStatus::Ok;
    case Type::Boolean:
        out = plist_->boolean(node) ? 1 : 0;
        return DecodeStatus::Ok;
    case Type::Real: {
        const double value = plist_->real(node);
        // 3.0 becomes 3, while 2.5, NaN and infinities are refused. The bound lies just under 2^63
        // (about 9.223e18), because converting a double outside the range of int64_t is undefined.
        if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.2e18)
            return wrongShape("is a number that is not a whole number");
        out = static_cast<int64_t>(value);
        return DecodeStatus::Ok;
    }
    default:
        return wrongShape("is not a number");
    }
}

DecodeStatus KeyedArchiveReader::read(Uid uid, int64_t& out) {
    Object node;
    if (DecodeStatus s = admitted(uid, Kind::Number, node); s != DecodeStatus::Ok)
        return s;
    if (DecodeStatus s = numberValue(node, out); s != DecodeStatus::Ok)
        return s;
    return countValue(0);
}

DecodeStatus KeyedArchiveReader::readFlag(Uid uid, bool& out) {
    Object node;
    if (DecodeStatus s = admitted(uid, Kind::Number, node); s != DecodeStatus::Ok)
        return s; // a text or a list where a flag belongs: the key is not of its shape
    // A number that is not a yes/no value (NaN, an infinity, 1e300, 2) is an unreadable flag: false.
    int64_t value = 0;
    out = numberValue(node, value) == DecodeStatus::Ok && value == 1;
    // numberValue may have left a message about a number that is now accepted as false. It is
    // dropped before countValue, which may set a real one.
    problem_.clear();
    return countValue(0);
}

// Separate from the template because the elements of std::vector<bool> are not bool objects that a
// read could fill by reference; each flag goes through a local instead. A failure returns without
// leaveArray, and endKey then clears the open marks.
DecodeStatus KeyedArchiveReader::read(Uid uid, std::vector<bool>& out) {
    ArrayView view;
    if (DecodeStatus s = enterArray(uid, view); s != DecodeStatus::Ok)
        return s;
    out.assign(view.count, false);
    path_.push_back(0);
    for (uint32_t i = 0; i < view.count; ++i) {
        path_.back() = i;
        bool flag = false;
        // Each flag on its own: an unreadable one is false and the others keep theirs.
        if (DecodeStatus s = readFlag((*view.members)[i], flag); s != DecodeStatus::Ok)
            return s;
        out[i] = flag;
    }
    path_.pop_back();
    leaveArray(uid);
    return DecodeStatus::Ok;
}

DecodeStatus KeyedArchiveReader::enterArray(Uid uid, ArrayView& view) {
    Object node;
    if (DecodeStatus s = admitted(uid, Kind::Array, node); s != DecodeStatus::Ok)
        return s;
    // Only lists still being read are marked, so a list shared by two neighbours is fine and one
    // nested inside itself is not. Without this test a cycle would recurse until the depth limit
    // and be reported as that.
    if (open_[uid])
        return damaged("object " + std::to_string(uid) + " contains itself");
    // With a limit of 3, three lists may be open and a fourth is refused; expand stops opening
    // lists at the same depth.
    if (openStack_.size() >= limits_.plist.maxDepth)
        return damaged("its lists nest too deep");
    const std::optional<Ref> membersRef = innerOf(uid);
    const Object members = membersRef ? plist_->object(*membersRef) : Object{};
    if (members.type != Type::Array)
        return damaged("the list object " + std::to_string(uid) + " holds no members");
    // The depth before this list is pushed picks its buffer, so lists inside it use later ones and
    // its members stay intact while they are read. Growing a deque at its end leaves references to
    // earlier buffers valid. The next list at this depth overwrites the buffer, so a view is good
    // only until then.
    const size_t depth = openStack_.size();
    if (memberBuffers_.size() <= depth)
        memberBuffers_.resize(depth + 1);
    std::vector<Uid>& buffer = memberBuffers_[depth];
    const uint64_t count = members.count;
    buffer.resize(count);
    // A bad member returns before the list is marked open, so there is nothing to undo.
    for (uint64_t i = 0; i < count; ++i)
        if (!plist_->uidAt(plist_->member(members, i), buffer[i]))
            return damaged("a member of list object " + std::to_string(uid) + " is not an object reference");
    view.members = &buffer;
    view.count = static_cast<uint32_t>(count);
    open_[uid] = 1;
    openStack_.push_back(uid);
    // Each member counts here and again when its value is read, and countValue adds the list
    // itself. A list of 3 numbers comes to 3 + 1 + 3 = 7, the same total expand arrives at, so the
    // two must change together.
    decodedValues_ += count;
    return countValue(0);
}

// Lists must be left in the reverse order of entering, since the stack drops its last entry
// without comparing it with `uid`.
void KeyedArchiveReader::leaveArray(Uid uid) {
    open_[uid] = 0;
    openStack_.pop_back();
}

// Clears what the previous key left but not the running totals, so the limits hold for everything
// this reader decodes, and a key decoded twice counts twice.
DecodeStatus KeyedArchiveReader::beginKey(const char* key, AllowedClasses allowed, Uid& uid) {
    path_.clear();
    problem_.clear();
    allowed_ = allowed;
    const std::optional<Ref> item = rootItem(key);
    if (!item)
        return DecodeStatus::Missing;
    // The root may hold a plain value, such as an integer, directly; decode takes references only,
    // and decodeInteger is the way to read such a number.
    const std::optional<Uid> ref = uidOf(item);
    if (!ref)
        return wrongShape("is not an archived object");
    uid = *ref;
    if (uid == 0)
        return DecodeStatus::Missing;
    // `allowed_` plays no part in this count; it is consulted when the values are read.
    return admitExpansion(uid);
}

std::string KeyedArchiveReader::endKey(DecodeStatus status) {
    // After a success the stack is already empty. After a failure the lists on the way down are
    // still marked, and unless cleared they would look like cycles to the next key that uses them.
    for (Uid uid : openStack_)
        open_[uid] = 0;
    openStack_.clear();
    return status == DecodeStatus::WrongShape || status == DecodeStatus::Damaged ? problem_ : std::string();
}

Decoded<int64_t> KeyedArchiveReader::decodeInteger(const char* key) {
    Decoded<int64_t> result;
    path_.clear();
    // admitted consults `allowed_`, so it must be set here too; otherwise the classes of the key
    // read before would decide.
    allowed_ = ArraysAndNumbers;
    const std::optional<Ref> item = rootItem(key);
    if (!item) {
        result.status = DecodeStatus::Missing;
        return result;
    }
    // A keyed integer lives in the root object itself; an object reference to a number is read too.
    const std::optional<Uid> ref = uidOf(item);
    if (ref && *ref == 0)
        result.status = DecodeStatus::Missing;
    else
        result.status = ref ? read(*ref, result.value) : numberValue(plist_->object(*item), result.value);
    // A number stored in the root itself is not counted towards the limits; one reached by
    // reference is counted by read. endKey passes `problem_` on only for a failed status, so an
    // older message does not leak into a good result.
    result.problem = endKey(result.status);
    return result;
}

} // namespace tavrine
