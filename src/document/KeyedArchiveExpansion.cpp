// What a keyed archive expands to when read, found before anything is built. An archive names each
// object once and lets any number of lists refer to it, so a file of a few kilobytes can describe
// billions of values: three levels of lists of 3,000 references to one shared list already make
// 2.7·10^10. Each object's expansion is counted once and kept, so counting costs time in proportion to
// the file, and a file over the limits is refused without building any of it.

#include <algorithm>

#include "document/KeyedArchive.h"

namespace tavrine {

namespace {

using Type = BinaryPlist::Type;
using Object = BinaryPlist::Object;

// A root of more keys than this has its keys found in one pass; a document's root has about twenty.
constexpr uint64_t RootScanLimit = 32;

enum ExpansionState : uint8_t { NotCounted = 0, BeingCounted = 1, Counted = 2 };

uint32_t saturated(uint64_t n) {
    return static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX));
}

// Marks a prepared key the root lacks; no object of a file can have this number.
constexpr BinaryPlist::Ref NotInRoot = UINT64_MAX;

} // namespace

void KeyedArchiveReader::prepareRootKeys(std::span<const char* const> keys) {
    preparedKeys_.clear();
    if (root_.count <= RootScanLimit)
        return;
    for (const char* key : keys)
        preparedKeys_.push_back(PreparedKey{key, std::nullopt});
    // One pass in the root's order, keeping the first of equal keys as a scan would find it. A root of
    // a million keys is read front to back once, without building a table of them.
    std::string converted;
    size_t found = 0;
    for (uint64_t i = 0; i < root_.count && found < preparedKeys_.size(); ++i) {
        const Object o = plist_->object(plist_->keyAt(root_, i));
        std::string_view key;
        if (!plist_->asciiText(o, key)) {
            plist_->text(o, converted);
            key = converted;
        }
        for (PreparedKey& p : preparedKeys_) {
            if (!p.value && p.name.size() == key.size() && p.name == key) {
                p.value = plist_->valueAt(root_, i);
                ++found;
            }
        }
    }
    // Keys the root lacks stay prepared: their answer, none, is known too.
    for (PreparedKey& p : preparedKeys_)
        if (!p.value)
            p.value = NotInRoot;
}

std::optional<BinaryPlist::Ref> KeyedArchiveReader::rootItem(std::string_view key) const {
    for (const PreparedKey& p : preparedKeys_)
        if (p.name == key)
            return p.value == NotInRoot ? std::nullopt : p.value;
    return plist_->find(root_, key);
}

// Adds what `uid` expands to when that is known without looking inside it, and says so; false for a
// list not counted yet, which the caller opens.
bool KeyedArchiveReader::expandLeaf(Uid uid, Expansion& out) {
    if (uid == 0)
        return true; // the absent object: nothing is built
    if (uid >= objects_.size() || counted_[uid].state == BeingCounted) {
        out.values += 1; // a bad reference or a cycle: the decoder refuses it when it gets there
        return true;
    }
    if (const ExpansionMemo& known = counted_[uid]; known.state == Counted) {
        out.values += known.values;
        out.textBytes += known.textBytes;
        return true;
    }
    const Object node = plist_->object(objects_[uid]);
    const ClassInfo* info = nullptr;
    const std::string problem = problem_;
    const DecodeStatus status = classOf(uid, node, info);
    problem_ = problem;
    if (status == DecodeStatus::Ok && info->kind == Kind::Array)
        return false;
    uint64_t textBytes = 0;
    if (status == DecodeStatus::Ok && info->kind == Kind::String) {
        const std::optional<Ref> inner = node.type == Type::Dict ? innerOf(uid) : std::nullopt;
        const Object value = node.type == Type::Dict ? (inner ? plist_->object(*inner) : Object{}) : node;
        if (value.type == Type::String)
            textBytes = BinaryPlist::storedTextBytes(value);
    }
    // A text or number expands alike wherever it is met: kept, so that a shared one is looked at once.
    counted_[uid] = {1, saturated(textBytes), Counted};
    out.values += 1;
    out.textBytes += textBytes;
    return true;
}

// Post-order walk over the lists below `top`, each list counted once: the list itself, one value per
// member (as the decoder counts them), and what each member expands to.
void KeyedArchiveReader::expand(Uid top, Expansion& total) {
    struct Frame {
        Uid uid;
        Object members;
        uint64_t next;
        Expansion sum;
    };
    std::vector<Frame> stack;
    auto open = [&](Uid uid) {
        const std::optional<Ref> ref = innerOf(uid);
        Object members = ref ? plist_->object(*ref) : Object{};
        if (members.type != Type::Array)
            members = Object{}; // the decoder refuses it
        counted_[uid].state = BeingCounted;
        stack.push_back(Frame{uid, members, 0, Expansion{1 + members.count, 0}});
    };
    if (expandLeaf(top, total))
        return;
    open(top);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.members.count) {
            Uid member = 0;
            if (!plist_->uidAt(plist_->member(frame.members, frame.next++), member))
                continue; // not a reference: the decoder refuses it
            // Deeper than the decoder goes: it refuses the list there, so nothing below is built.
            if (stack.size() >= limits_.plist.maxDepth) {
                frame.sum.values += 1;
                continue;
            }
            if (!expandLeaf(member, frame.sum))
                open(member);
            continue;
        }
        const Frame done = frame;
        stack.pop_back();
        counted_[done.uid] = {saturated(done.sum.values), saturated(done.sum.textBytes), Counted};
        Expansion& sink = stack.empty() ? total : stack.back().sum;
        sink.values += done.sum.values;
        sink.textBytes += done.sum.textBytes;
    }
}

Expansion KeyedArchiveReader::expansion(const char* key) {
    Expansion e;
    const std::optional<Uid> uid = uidOf(rootItem(key));
    if (uid)
        expand(*uid, e);
    return e;
}

DecodeStatus KeyedArchiveReader::admitExpansion(Uid uid) {
    Expansion e;
    expand(uid, e);
    if (decodedValues_ + e.values > limits_.maxDecodedValues)
        return damaged("it expands to more items than a document can hold");
    if (decodedTextBytes_ + e.textBytes > limits_.maxDecodedTextBytes)
        return damaged("it expands to more text than a document can hold");
    return DecodeStatus::Ok;
}

} // namespace tavrine
