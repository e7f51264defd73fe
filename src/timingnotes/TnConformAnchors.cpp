// The sync-point T event that follows a cue gaining or losing its sync point, and the tempo map of a
// cue whose edit does not move it as a whole.

#include <utility>

#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;
using tnstore::indexIn;

namespace {

// The cue row's event count and the document body follow a change of the cue's number of events; the
// count is written first so that the body carries it.
void writeEventCount(int q, size_t count) {
    auto& rows = sNA.spNtArray;
    if (indexIn(q, rows.size()) && rows[q].size() > cue::EventCount)
        rows[q][cue::EventCount] = text::integer(static_cast<int64_t>(count));
    sOTO.fileArray = sOTO.buildFileArray(rows);
}

// A smooth region's key names its cue by the index and "_" ("1_" is not a prefix of "11_5.0").
template <class Value> void eraseCueKeys(std::map<std::string, Value>& entries, int q) {
    const std::string prefix = text::integer(q) + "_";
    std::erase_if(entries, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
}

} // namespace

void TimingNotesArrays::addSpTEvent(int q, TnConformEdit& edit) {
    edit.spJustCreated = false;
    const auto& rows = sNA.spNtArray;
    if (!indexIn(q, rows.size()) || !indexIn(q, qsEvntsArraysArray.size()) || qsEvntsArraysArray[q].empty())
        return;
    const auto spFrame = text::parseInt(cell(rows[q], cue::SpFrames));
    const auto inFrame = text::parseInt(cell(rows[q], cue::MxInFrames));
    if (!spFrame || !inFrame)
        return;
    std::string beatText;
    if (!cell(qsEvntsArraysArray[q].front(), tn::Tempo).empty()) {
        // Without a tempo the file can hold the beat stays empty until the cue's beats are next derived
        // from its frames.
        if (const auto found = smftiming::beatFilePlaysAtFrame(q, *spFrame)) {
            beat = *found;
            beatStr = text::shortest(beat);
            beatText = beatStr;
        }
    }
    // The sync point is no picture edit, whatever the event sheet last left in `picEdtType`.
    const int keptPicEdtType = std::exchange(picEdtType, 0);
    TnEventRow row =
        makeTnEventRow(*inFrame, *spFrame, 0, cell(rows[q], cue::SpDescription), beatText, "", "", 0, "T");
    picEdtType = keptPicEdtType;
    TnEventList events = qsEvntsArraysArray[q];
    events.push_back(std::move(row));
    refreshTnCue(q, std::move(events));
    writeEventCount(q, qsEvntsArraysArray[q].size());
    if (tnDelegate)
        tnDelegate->loadTnData();
}

void TimingNotesArrays::removeSpTEvent(int q, TnConformEdit& edit) {
    // One-shot: cleared whatever follows, so that a later edit of the cue does not remove a hit.
    edit.spJustRemoved = false;
    if (!indexIn(q, qsEvntsArraysArray.size()) || qsEvntsArraysArray[q].size() < 3)
        return;
    TnEventList events = qsEvntsArraysArray[q];
    // Found by its frame: a timecode text depends on how it was written (frame rate, separators).
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        if (tnstore::isType(events[i], "T") && tnstore::rowFrame(events[i]) == edit.origSpAtf) {
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
            refreshTnCue(q, std::move(events));
            writeEventCount(q, qsEvntsArraysArray[q].size());
            return;
        }
    }
}

bool TimingNotesArrays::cnfrmKeepsTempoMap(int q, const TnConformEdit& edit) const {
    const int64_t inShift = edit.newInAtf - edit.origInAtf;
    const int64_t outShift = edit.newOutAtf - edit.origOutAtf;
    const auto& rows = sNA.spNtArray;
    const bool syncUsable =
        indexIn(q, rows.size()) && cell(rows[q], cue::HasSp) == "yesSp" && !edit.anchorPresenceChanged;
    const int64_t spShift = syncUsable ? edit.newSpAtf - edit.origSpAtf : inShift;
    if (inShift == outShift && spShift == inShift)
        return true;                                      // the whole cue moved as one
    return inShift == 0 && (!syncUsable || spShift == 0); // only the Mx Out moved
}

void TimingNotesArrays::resetTnTempoMap(int q) {
    if (!indexIn(q, qsEvntsArraysArray.size()) || qsEvntsArraysArray[q].empty())
        return;
    auto& events = qsEvntsArraysArray[q];
    auto& first = events.front();
    tnstore::padRow(first);
    // The pickup bar is folded into the first event: its meter, when the first event has none, and the
    // first event becomes beat 1.
    if (auto pickup = pickupEvents.find(q); pickup != pickupEvents.end()) {
        if (first[tn::Meter].empty() && !cell(pickup->second, tn::Meter).empty())
            first[tn::Meter] = cell(pickup->second, tn::Meter);
        first[tn::Beat].assign(1, '1'); // assign, not = "1": g++ 12 reports a false -Wrestrict there
        pickupEvents.erase(pickup);
    }
    for (size_t i = events.size() - 1; i >= 1; --i) {
        if (!tnstore::isType(events[i], "M"))
            continue;
        const std::string description = tmap::trimBlanks(cell(events[i], tn::Description));
        if (description.empty() || description.starts_with(tmap::generatedBeatPrefix)) {
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            tnstore::padRow(events[i]);
            events[i][tn::Meter].clear();
            events[i][tn::Tempo].clear();
        }
    }
    eraseCueKeys(smoothSlopeStates, q);
    eraseCueKeys(smoothCurvePins, q);
}

} // namespace tavrine
