// Stored versions following their cue: removal of a cue, the cue's descriptions and picture edits, and
// the frames of a cue edit.

#include <algorithm>

#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"
#include "timingnotes/TnStoreServices.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

using tnstore::cell;
using tnstore::indexIn;

namespace {

// Builds a new map: the entry of cue q is left out and higher keys drop by one, so with q = 2 the
// keys 1, 2, 4 become 1, 3. Shifted keys can't collide, because q itself is skipped.
template <class Value> std::map<int, Value> withoutCue(const std::map<int, Value>& old, int q) {
    std::map<int, Value> kept;
    for (const auto& [key, value] : old)
        if (key != q)
            kept.emplace(key > q ? key - 1 : key, value);
    return kept;
}

// The same move for keys that hold a cue index and a beat; the beat stays. A key that
// splitSmoothKey can't take apart is kept as it is.
template <class Value>
std::map<std::string, Value> withoutSmoothCue(const std::map<std::string, Value>& old, int q) {
    std::map<std::string, Value> kept;
    for (const auto& [key, value] : old) {
        auto parts = tnstore::splitSmoothKey(key);
        if (!parts)
            kept.emplace(key, value);
        else if (parts->q != q)
            kept.emplace(tnstore::smoothKey(parts->q > q ? parts->q - 1 : parts->q, parts->beat), value);
    }
    return kept;
}

void applyCueDscrptsToEvents(TnEventList& events, const CueRow& row, std::optional<int64_t> syncFrame) {
    // With fewer than two rows there is no separate first and last row to carry the in and out
    // descriptions.
    if (events.size() < 2)
        return;
    for (auto& event : events)
        tnstore::padRow(event);
    if (!events.front()[tn::Description].starts_with("tmpoBt "))
        events.front()[tn::Description] = cell(row, cue::InDescription);
    events.back()[tn::Description] = cell(row, cue::OutDescription);
    if (!syncFrame)
        return;
    // The first T row on the sync frame takes the description; later ones on the same frame keep
    // theirs.
    for (auto& event : events)
        if (tnstore::isType(event, "T") && tnstore::rowFrame(event) == syncFrame) {
            event[tn::Description] = cell(row, cue::SpDescription);
            break;
        }
}

// Frame count and timecode are rewritten from one value so that they agree: 1000 with offset 24
// gives 1024 and its timecode. An unreadable count is taken as 0, and on overflow neither cell
// changes.
void shiftRow(TnEventRow& row, int64_t offset) {
    tnstore::padRow(row);
    int64_t frame = 0;
    // A frame count from a damaged file that the shift would carry past the range stays as it was.
    if (__builtin_add_overflow(tnstore::rowFrame(row).value_or(0), offset, &frame))
        return;
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
}

} // namespace

void TimingNotesArrays::removeCueTn(int q) {
    sizeTnVersionArrays();
    // q is checked against the event lists alone; the erases from the other three arrays rely on
    // sizeTnVersionArrays having run first. All four must lose the same index, or later cues would
    // pair with another cue's versions.
    if (!indexIn(q, qsEvntsArraysArray.size()))
        return;
    qsEvntsArraysArray.erase(qsEvntsArraysArray.begin() + q);
    tnVersions.erase(tnVersions.begin() + q);
    activeTnVersion.erase(activeTnVersion.begin() + q);
    tnVersionNames.erase(tnVersionNames.begin() + q);
    pickupEvents = withoutCue(pickupEvents, q);
    isTripletMeterCues = withoutCue(isTripletMeterCues, q);
    // The smooth regions carry their cue's index too: the deleted cue's go, later cues' move down.
    smoothSlopeStates = withoutSmoothCue(smoothSlopeStates, q);
    smoothCurvePins = withoutSmoothCue(smoothCurvePins, q);
}

void TimingNotesArrays::deleteAllTnVersions(int q) {
    sizeTnVersionArrays();
    if (!indexIn(q, tnVersions.size()) || tnVersions[q].empty())
        return;
    // The list is emptied first because resetTnVersionsIfEmpty does nothing while a version is
    // left.
    tnVersions[q].clear();
    resetTnVersionsIfEmpty(q);
    tnStoreServices().syncTnVersionItem(q);
}

void TimingNotesArrays::resetTnVersionsIfEmpty(int q) {
    if (!indexIn(q, tnVersions.size()) || !tnVersions[q].empty())
        return;
    // With the last stored version gone, the live number returns to 0 and the names go; the live
    // rows stay. The sizes are tested here since this method doesn't call sizeTnVersionArrays
    // itself.
    if (indexIn(q, activeTnVersion.size()) && activeTnVersion[q] >= 1) {
        activeTnVersion[q] = 0;
        if (indexIn(q, tnVersionNames.size()))
            tnVersionNames[q].clear();
    }
}

void TimingNotesArrays::syncTnDscrptsWithCue(int q) {
    sizeTnVersionArrays();
    const auto& rows = sNA.spNtArray;
    if (!indexIn(q, rows.size()) || !indexIn(q, qsEvntsArraysArray.size()))
        return;
    const CueRow& row = rows[q];
    std::optional<int64_t> syncFrame;
    // Without "yesSp", or with an unreadable frame, syncFrame stays empty and only the first and
    // last rows are considered.
    if (cell(row, cue::HasSp) == "yesSp")
        syncFrame = text::parseInt(cell(row, cue::SpFrames));
    applyCueDscrptsToEvents(qsEvntsArraysArray[q], row, syncFrame);
    for (auto& version : tnVersions[q])
        applyCueDscrptsToEvents(version.events, row, syncFrame);
}

void TimingNotesArrays::syncPicEdtTypesToTnVersions(int q) {
    sizeTnVersionArrays();
    if (!indexIn(q, qsEvntsArraysArray.size()) || qsEvntsArraysArray[q].empty())
        return;
    const auto& live = qsEvntsArraysArray[q];
    std::map<int64_t, std::string> typeAt;
    // Types are matched by frame between T rows. With live T rows at 100 and 200, a version's T
    // row at 100 takes the live type and one at 150 keeps its own. Of two live T rows on one frame
    // the later counts.
    for (const auto& event : live)
        if (auto frame = tnstore::rowFrame(event); frame && tnstore::isType(event, "T"))
            typeAt[*frame] = cell(event, tn::PicEdtType);
    for (auto& version : tnVersions[q]) {
        if (version.events.empty())
            continue;
        for (auto& event : version.events)
            tnstore::padRow(event);
        version.events.front()[tn::PicEdtType] = cell(live.front(), tn::PicEdtType);
        for (auto& event : version.events) {
            auto frame = tnstore::rowFrame(event);
            if (!frame || !tnstore::isType(event, "T"))
                continue;
            if (auto it = typeAt.find(*frame); it != typeAt.end())
                event[tn::PicEdtType] = it->second;
        }
    }
}

TnVersion TimingNotesArrays::shiftTnVersion(TnVersion version, int64_t offset) {
    if (offset == 0)
        return version;
    for (auto& event : version.events)
        shiftRow(event, offset);
    if (version.pickup)
        shiftRow(*version.pickup, offset);
    return version;
}

// Only inner M rows can qualify: the first and last rows are exempt, and a row exactly on the
// limit or with an unreadable frame stays.
bool tnrules::isMEventPastFrame(const TnEventList& events, size_t i, int64_t limit) {
    if (events.size() < 3 || i == 0 || i + 1 >= events.size() || !tnstore::isType(events[i], "M"))
        return false;
    const auto frame = tnstore::rowFrame(events[i]);
    return frame && *frame > limit;
}

TnEventList TimingNotesArrays::dropMEventsPastFrame(TnEventList events, int64_t limit) {
    if (events.size() < 3)
        return events;
    TnEventList kept;
    // Each row is tested before it is moved from, and moving leaves events.size() as it was, so
    // the test for the last row holds throughout.
    for (size_t i = 0; i < events.size(); ++i)
        if (!tnrules::isMEventPastFrame(events, i, limit))
            kept.push_back(std::move(events[i]));
    return kept;
}

std::optional<TnVersion> TimingNotesArrays::fitTnVersionToMxOut(TnVersion version, int64_t newOut) {
    auto& events = version.events;
    if (events.size() < 2)
        return version;
    int64_t latest = 0;
    for (size_t i = 1; i + 1 < events.size(); ++i)
        if (auto frame = tnstore::rowFrame(events[i]); frame && tnstore::isType(events[i], "T"))
            latest = std::max(latest, *frame);
    // An inner T row on or past the new out rules the version out: with one at 480, an out of 480
    // gives nullopt and 481 fits.
    if (latest >= newOut)
        return std::nullopt;
    events = dropMEventsPastFrame(std::move(events), newOut);
    // Taken after the assignment above, which replaces the rows that an earlier reference would
    // have pointed to.
    auto& last = events.back();
    tnstore::padRow(last);
    last[tn::Frames] = text::frameText(newOut);
    last[tn::Timecode] = atfCl.backToSmpte(newOut);
    if (auto first = tnstore::rowFrame(events.front()))
        last[tn::RelTime] = rtCl.giveMeRelT(*first, newOut);
    return version;
}

// The cases are tried in order: a changed anchor presence or a tempo map that isn't kept removes
// all stored versions; then a moved in point shifts them; the fit to a new out runs only when the
// in point stayed.
void TimingNotesArrays::conformTnVersions(int q, bool keepsTempoMap, const TnConformEdit& edit) {
    sizeTnVersionArrays();
    if (!indexIn(q, tnVersions.size()) || tnVersions[q].empty())
        return;
    if (edit.anchorPresenceChanged) {
        deleteAllTnVersions(q);
        return;
    }
    auto& stored = tnVersions[q];
    if (!keepsTempoMap) {
        stored.clear();
        resetTnVersionsIfEmpty(q);
        tnStoreServices().syncTnVersionItem(q);
        return;
    }
    const int64_t inShift = edit.newInAtf - edit.origInAtf;
    const int64_t outShift = edit.newOutAtf - edit.origOutAtf;
    if (inShift != 0) {
        for (auto& version : stored)
            version = shiftTnVersion(std::move(version), inShift);
    } else if (outShift != 0) {
        std::vector<TnVersion> fitted;
        for (auto& version : stored)
            if (auto fit = fitTnVersionToMxOut(std::move(version), edit.newOutAtf))
                fitted.push_back(std::move(*fit));
        // stored still has its old size here, as its versions were moved from but not erased; the
        // comparison must come before the assignment below.
        const bool dropped = fitted.size() != stored.size();
        stored = std::move(fitted);
        if (dropped) {
            resetTnVersionsIfEmpty(q);
            tnStoreServices().syncTnVersionItem(q);
        }
    }
}

} // namespace tavrine

namespace tavrine {

void TimingNotesArrays::syncCueWithActiveTnVersion(int q) {
    const auto& rows = sNA.spNtArray;
    if (!indexIn(q, rows.size()) || !indexIn(q, qsEvntsArraysArray.size()) || qsEvntsArraysArray[q].empty())
        return;
    const auto newIn = tnstore::rowFrame(qsEvntsArraysArray[q].front());
    const CueRow row = rows[q];
    const auto oldIn = text::parseInt(cell(row, cue::MxInFrames));
    if (!newIn || !oldIn || *newIn == *oldIn)
        return;
    auto frameAt = [&](size_t index) { return text::parseInt(cell(row, index)).value_or(0); };
    // The in frame and the event count come from the live rows, the other values from the cue's
    // present row. The result is picked up from sNA.cueArray just below.
    sNA.buildCueArray(*newIn, frameAt(cue::MxOutFrames), cell(row, cue::CueId), cell(row, cue::Title),
                      cell(row, cue::InDescription), cell(row, cue::OutDescription), cell(row, cue::Note),
                      cell(row, cue::Usage), frameAt(cue::SpFrames), cell(row, cue::SpDescription),
                      cell(row, cue::HasSp) == "yesSp", cell(row, cue::MxType),
                      static_cast<int>(qsEvntsArraysArray[q].size()));
    std::vector<CueRow> updated = rows;
    updated[q] = sNA.cueArray;
    // The version's Mx In can move the cue past its neighbours: the cue list is sorted again, and the
    // store follows it.
    sNA.sortSpNtArray(std::move(updated));
}

} // namespace tavrine
