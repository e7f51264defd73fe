// The pre-edit copy of the timing notes that the spotting-notes window's undo exchanges with the live
// state.

#include <utility>

#include "state/SpottingNotesArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

// Compared in place: a copy of every cue's rows only to compare them cost an edit of a long cue as much as
// its undo snapshot.
bool TimingNotesArrays::changedSince(const TnSnapshot& timingNotes,
                                     const std::vector<std::vector<std::string>>& cueRows) {
    // Sized first so that version arrays shorter than the event lists do not count as a change
    // against a snapshot, which is sized before it is taken.
    sizeTnVersionArrays();
    const TnSnapshot& was = timingNotes;
    const bool same = qsEvntsArraysArray == was.qsEvntsArraysArray && tnVersions == was.tnVersions &&
                      activeTnVersion == was.activeTnVersion && tnVersionNames == was.tnVersionNames &&
                      pickupEvents == was.pickupEvents && isTripletMeterCues == was.isTripletMeterCues &&
                      smoothSlopeStates == was.smoothSlopeStates && smoothCurvePins == was.smoothCurvePins;
    // The cue rows come as a separate argument because the snapshot holds timing notes only. They
    // are compared only when the timing notes are equal.
    return !same || sNA.spNtArray != cueRows;
}

void TimingNotesArrays::saveTnSnapshot() {
    preEdtQsEvntsArraysArr = qsEvntsArraysArray;
    // The three version arrays are copied after sizing, so each saved one has an entry for every
    // saved event list.
    sizeTnVersionArrays();
    preEdtTnVersions = tnVersions;
    preEdtActiveTnVersion = activeTnVersion;
    preEdtTnVersionNames = tnVersionNames;
    preEdtPickupEvents = pickupEvents;
    preEdtIsTripletMeterCues = isTripletMeterCues;
    preEdtSmoothSlopeStates = smoothSlopeStates;
    preEdtSmoothCurvePins = smoothCurvePins;
}

// Swapping leaves the replaced live state in the pre-edit fields, so a second call brings it back.
// All eight fields must move together, or a cue would get events from one state and a pickup or
// version number from the other.
void TimingNotesArrays::restoreTnSnapshot() {
    std::swap(qsEvntsArraysArray, preEdtQsEvntsArraysArr);
    std::swap(tnVersions, preEdtTnVersions);
    std::swap(activeTnVersion, preEdtActiveTnVersion);
    std::swap(tnVersionNames, preEdtTnVersionNames);
    std::swap(pickupEvents, preEdtPickupEvents);
    std::swap(isTripletMeterCues, preEdtIsTripletMeterCues);
    std::swap(smoothSlopeStates, preEdtSmoothSlopeStates);
    std::swap(smoothCurvePins, preEdtSmoothCurvePins);
    sizeTnVersionArrays();
}

} // namespace tavrine

namespace tavrine {

// Returns independent copies and leaves the pre-edit fields alone. The values are positional, so
// their order must follow the fields of the snapshot type.
TnSnapshot TimingNotesArrays::tnSnapshot() {
    sizeTnVersionArrays();
    return {qsEvntsArraysArray, tnVersions,         activeTnVersion,   tnVersionNames,
            pickupEvents,       isTripletMeterCues, smoothSlopeStates, smoothCurvePins};
}

// Unlike the exchange above, this overwrites the live state without keeping it; a caller that may
// want it back takes a snapshot first.
void TimingNotesArrays::restoreTnSnapshot(TnSnapshot snapshot) {
    qsEvntsArraysArray = std::move(snapshot.qsEvntsArraysArray);
    tnVersions = std::move(snapshot.tnVersions);
    activeTnVersion = std::move(snapshot.activeTnVersion);
    tnVersionNames = std::move(snapshot.tnVersionNames);
    pickupEvents = std::move(snapshot.pickupEvents);
    isTripletMeterCues = std::move(snapshot.isTripletMeterCues);
    smoothSlopeStates = std::move(snapshot.smoothSlopeStates);
    smoothCurvePins = std::move(snapshot.smoothCurvePins);
    sizeTnVersionArrays();
}

} // namespace tavrine
