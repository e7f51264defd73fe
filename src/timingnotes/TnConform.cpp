// Conforming a cue's timing notes to an edit of its Mx In, sync point or Mx Out, and moving the other
// cues of its reel that the chosen scope reaches.
//
//   scope    0 anchors only, 1 rest of the cue, 2 all of the cue, 3 = 1 and the later cues of the reel,
//            4 = 2 and the later cues, 5 = 0 and the later cues, 6 = 2 and every cue of the reel
//   anchor   the timing that drove the edit: 1 Mx In, 2 sync point, 3 Mx Out
//   diff     old minus new frame of the driving timing; every shift subtracts it
//
// The whole conform is worked out on copies first and written only when every frame stays at 0 or
// above and the cue's inner T events still lie between its new Mx In and Mx Out: a refused edit leaves
// the store exactly as it was, so the cue editor can put its fields back and let the user try again.

#include <algorithm>
#include <climits>

#include "state/AtfCalcs.h"
#include "state/CueId.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

using tnstore::cell;
using tnstore::indexIn;

namespace {

// The cue editor shows this with its bad-timing alert.
const std::string timingRefusal = "Your timing doesn't work.";

enum Scope { AnchorsOnly = 0, RestOfCue, AllOfCue, RestAndFollowing, AllAndFollowing, Following, WholeReel };
enum Anchor { MxIn = 1, SyncPoint = 2, MxOut = 3 };

// `frame` moved by -diff, or none when the result would lie below 0 or out of range.
std::optional<int64_t> lessDiff(int64_t frame, int64_t diff) {
    int64_t moved = 0;
    if (__builtin_sub_overflow(frame, diff, &moved) || moved < 0)
        return std::nullopt;
    return moved;
}

// Rows from..to (both included) moved by -diff; false, and nothing changed, when one would leave the
// range. A frame that does not read stays as it is.
bool moveFrames(TnEventList& rows, size_t from, size_t to, int64_t diff, bool withTimecode) {
    if (to < from || to >= rows.size())
        return true;
    for (size_t i = from; i <= to; ++i)
        if (auto frame = tnstore::rowFrame(rows[i]); frame && !lessDiff(*frame, diff))
            return false;
    for (size_t i = from; i <= to; ++i) {
        auto frame = tnstore::rowFrame(rows[i]);
        if (!frame)
            continue;
        const int64_t moved = *frame - diff;
        tnstore::padRow(rows[i]);
        rows[i][tn::Frames] = text::frameText(moved);
        if (withTimecode)
            rows[i][tn::Timecode] = atfCl.backToSmpte(moved);
    }
    return true;
}

bool rowStaysInRange(const TnEventRow& row, int64_t offset) {
    // A stored row whose frame does not read is shifted as frame 0.
    int64_t moved = 0;
    return !__builtin_add_overflow(tnstore::rowFrame(row).value_or(0), offset, &moved) && moved >= 0;
}

bool versionStaysInRange(const TnVersion& version, int64_t offset) {
    if (offset == 0)
        return true;
    if (version.pickup && !rowStaysInRange(*version.pickup, offset))
        return false;
    return std::all_of(version.events.begin(), version.events.end(),
                       [offset](const TnEventRow& row) { return rowStaysInRange(row, offset); });
}

bool versionsStayInRange(const std::vector<TnVersion>& versions, int64_t offset) {
    return std::all_of(versions.begin(), versions.end(),
                       [offset](const TnVersion& version) { return versionStaysInRange(version, offset); });
}

// -diff, when it can be held.
std::optional<int64_t> negated(int64_t diff) {
    return diff == INT64_MIN ? std::nullopt : std::optional<int64_t>(-diff);
}

// The sync-point T event: the last inner T event standing at the old sync frame. A cue without a sync
// point, or with only its first and last events, has none.
std::optional<size_t> syncIndex(const TnEventList& events, int q, int64_t origSpAtf) {
    const auto& rows = sNA.spNtArray;
    if (!indexIn(q, rows.size()) || cell(rows[q], cue::HasSp) != "yesSp" || events.size() < 3)
        return std::nullopt;
    for (size_t i = events.size() - 1; i-- > 1;)
        if (tnstore::isType(events[i], "T") && tnstore::rowFrame(events[i]) == origSpAtf)
            return i;
    return std::nullopt;
}

void setFrame(TnEventRow& row, int64_t frame) {
    tnstore::padRow(row);
    row[tn::Frames] = text::frameText(frame);
}

// The scope's moves of the cue's own events; false when a shift would leave the range.
bool applyScope(TnEventList& events, int q, int scope, int anchor, const TnConformEdit& edit) {
    if (events.empty())
        return true;
    const size_t last = events.size() - 1;
    const auto sync = syncIndex(events, q, edit.origSpAtf);
    auto setOut = [&] {
        if (last > 0)
            setFrame(events[last], edit.newOutAtf);
    };
    auto shift = [&](size_t from, size_t to) { return moveFrames(events, from, to, edit.diff, false); };
    switch (scope) {
    case AnchorsOnly:
    case Following:
        setFrame(events[0], edit.newInAtf);
        if (sync)
            setFrame(events[*sync], edit.newSpAtf);
        setOut();
        return true;
    case RestOfCue:
    case RestAndFollowing:
        setFrame(events[0], edit.newInAtf);
        if (anchor == MxIn)
            return shift(1, last);
        if (anchor == SyncPoint && sync) {
            setFrame(events[*sync], edit.newSpAtf);
            if (last - *sync < 2)
                setOut();
            else
                return shift(*sync + 1, last);
        }
        // The cue editor offers no rest-of-cue scope for an Mx Out change; should one come, the last
        // event still follows the new Mx Out, so the list keeps ending at the cue's end.
        if (anchor == MxOut)
            setOut();
        return true;
    case AllOfCue:
    case AllAndFollowing:
    case WholeReel:
        setFrame(events[0], edit.newInAtf);
        if (last >= 2 && !shift(1, last - 1))
            return false;
        setOut();
        if (sync)
            setFrame(events[*sync], edit.newSpAtf);
        return true;
    default:
        return true;
    }
}

// An Mx In moved later or an Mx Out moved earlier must not leave a picture hit outside the cue: the
// first event would no longer be the cue's start, or the last no longer its end.
bool innerHitsInside(const TnEventList& events, const TnConformEdit& edit) {
    if (events.size() < 3)
        return true;
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        const auto frame = tnstore::rowFrame(events[i]);
        if (!frame || !tnstore::isType(events[i], "T"))
            continue;
        if (edit.newOutAtf < edit.origOutAtf && *frame >= edit.newOutAtf)
            return false;
        if (edit.newInAtf > edit.origInAtf && *frame <= edit.newInAtf)
            return false;
    }
    return true;
}

// The cues next to q in one direction that share the edited cue's reel, up to the first of another.
std::vector<int> reelWalk(int q, int step, const std::string& reel, size_t storeSize) {
    const auto& rows = sNA.spNtArray;
    const size_t end = std::min(storeSize, rows.size());
    std::vector<int> cues;
    for (int k = q + step; k >= 0 && static_cast<size_t>(k) < end; k += step) {
        if (cueid::giveMeReel(cell(rows[k], cue::CueId)) != reel)
            break;
        cues.push_back(k);
    }
    return cues;
}

struct ConformPlan {
    TnEventList events;          // cue q's live events after the scope's moves
    std::vector<int> neighbours; // other cues of the reel that move by -diff
    std::string refusal;
};

} // namespace

bool TimingNotesArrays::shiftTnEventFrames(int q, int from, int to, int64_t diff) {
    if (!indexIn(q, qsEvntsArraysArray.size()) || from < 0 || to < from)
        return true;
    auto& events = qsEvntsArraysArray[q];
    if (static_cast<size_t>(to) >= events.size())
        return true;
    if (!moveFrames(events, from, to, diff, false))
        return false;
    if (auto frame = tnstore::rowFrame(events[to])) {
        newAtf = *frame;
        newAtfStr = text::frameText(newAtf);
    }
    return true;
}

bool TimingNotesArrays::shiftQTnVersionFrames(int q, int64_t diff) {
    sizeTnVersionArrays();
    if (!indexIn(q, tnVersions.size()) || tnVersions[q].empty())
        return true;
    const auto offset = negated(diff);
    if (!offset || !versionsStayInRange(tnVersions[q], *offset))
        return false;
    for (auto& version : tnVersions[q])
        version = shiftTnVersion(std::move(version), *offset);
    return true;
}

bool TimingNotesArrays::shiftAllTnVersionFrames(int64_t offset) {
    sizeTnVersionArrays();
    for (const auto& versions : tnVersions)
        if (!versionsStayInRange(versions, offset))
            return false;
    for (auto& versions : tnVersions)
        for (auto& version : versions)
            version = shiftTnVersion(std::move(version), offset);
    return true;
}

namespace {

// Whether neighbour k can move by -diff: its events, pickup row and stored versions.
bool neighbourCanMove(const TimingNotesArrays& store, int k, int64_t diff) {
    TnEventList events = store.qsEvntsArraysArray[k];
    if (!events.empty() && !moveFrames(events, 0, events.size() - 1, diff, false))
        return false;
    if (auto pickup = store.pickupEvents.find(k); pickup != store.pickupEvents.end())
        if (auto frame = tnstore::rowFrame(pickup->second); frame && !lessDiff(*frame, diff))
            return false;
    const auto offset = negated(diff);
    return offset &&
           (!indexIn(k, store.tnVersions.size()) || versionsStayInRange(store.tnVersions[k], *offset));
}

// Moves neighbour k by -diff (checked before) and commits it, so that its texts, pickup bar and display
// follow at once instead of waiting for an edit of that cue.
void moveNeighbour(TimingNotesArrays& store, int k, int64_t diff) {
    TnEventList events = store.qsEvntsArraysArray[k];
    if (!events.empty())
        moveFrames(events, 0, events.size() - 1, diff, true);
    if (auto pickup = store.pickupEvents.find(k); pickup != store.pickupEvents.end()) {
        TnEventList row{pickup->second};
        moveFrames(row, 0, 0, diff, true);
        pickup->second = row.front();
    }
    store.shiftQTnVersionFrames(k, diff);
    store.refreshTnCue(k, std::move(events));
}

bool moveNeighbours(TimingNotesArrays& store, const std::vector<int>& cues, int64_t diff) {
    for (int k : cues)
        if (!neighbourCanMove(store, k, diff))
            return false;
    for (int k : cues)
        moveNeighbour(store, k, diff);
    return true;
}

ConformPlan planConform(const TimingNotesArrays& store, int q, int scope, int anchor,
                        const TnConformEdit& edit) {
    ConformPlan plan;
    if (!indexIn(q, store.qsEvntsArraysArray.size()))
        return plan;
    if (edit.newInAtf < 0 || edit.newOutAtf < 0 || edit.newSpAtf < 0) {
        plan.refusal = timingRefusal;
        return plan;
    }
    plan.events = store.qsEvntsArraysArray[q];
    const size_t storeSize = store.qsEvntsArraysArray.size();
    if (scope == RestAndFollowing || scope == AllAndFollowing || scope == Following || scope == WholeReel)
        plan.neighbours = reelWalk(q, 1, edit.qIdReel, storeSize);
    if (scope == WholeReel) {
        auto before = reelWalk(q, -1, edit.qIdReel, storeSize);
        plan.neighbours.insert(plan.neighbours.begin(), before.begin(), before.end());
    }
    bool inRange = applyScope(plan.events, q, scope, anchor, edit);
    for (int k : plan.neighbours)
        inRange = inRange && neighbourCanMove(store, k, edit.diff);
    const int64_t inShift = edit.newInAtf - edit.origInAtf;
    if (!edit.anchorPresenceChanged && inShift != 0 && store.cnfrmKeepsTempoMap(q, edit) &&
        indexIn(q, store.tnVersions.size()))
        inRange = inRange && versionsStayInRange(store.tnVersions[q], inShift);
    if (!inRange || !innerHitsInside(plan.events, edit))
        plan.refusal = timingRefusal;
    return plan;
}

} // namespace

bool TimingNotesArrays::shiftPrecedingReelQs(int q, const TnConformEdit& edit) {
    return moveNeighbours(*this, reelWalk(q, -1, edit.qIdReel, qsEvntsArraysArray.size()), edit.diff);
}

bool TimingNotesArrays::shiftFollowingReelQs(int q, const TnConformEdit& edit) {
    return moveNeighbours(*this, reelWalk(q, 1, edit.qIdReel, qsEvntsArraysArray.size()), edit.diff);
}

std::string TimingNotesArrays::cnfrmRefusal(int q, int scope, int anchor, const TnConformEdit& edit) const {
    return planConform(*this, q, scope, anchor, edit).refusal;
}

TnEventList tnrules::droppedMEvents(const TimingNotesArrays& store, int q, int scope, int anchor,
                                    const TnConformEdit& edit) {
    if (!indexIn(q, store.qsEvntsArraysArray.size()) || edit.newOutAtf >= edit.origOutAtf)
        return {};
    const ConformPlan plan = planConform(store, q, scope, anchor, edit);
    if (!plan.refusal.empty())
        return {};
    TnEventList dropped;
    for (size_t i = 0; i < plan.events.size(); ++i)
        if (isMEventPastFrame(plan.events, i, edit.newOutAtf))
            dropped.push_back(plan.events[i]);
    return dropped;
}

std::string TimingNotesArrays::cnfrmEditedQTn(int q, int scope, int anchor, const TnConformEdit& edit) {
    if (!indexIn(q, qsEvntsArraysArray.size()))
        return {};
    ConformPlan plan = planConform(*this, q, scope, anchor, edit);
    if (!plan.refusal.empty())
        return plan.refusal;
    moveNeighbours(*this, plan.neighbours, edit.diff);
    if (edit.newOutAtf < edit.origOutAtf)
        plan.events = dropMEventsPastFrame(std::move(plan.events), edit.newOutAtf);
    qsEvntsArraysArray[q] = std::move(plan.events);
    const bool keepsTempoMap = cnfrmKeepsTempoMap(q, edit);
    if (!keepsTempoMap)
        resetTnTempoMap(q);
    conformTnVersions(q, keepsTempoMap, edit);
    return {};
}

} // namespace tavrine
