// Beat events that a tempo change pushed past the open cue's Mx Out, and changes a tempo lock refused.

#include "cueeditor/ErrorCatching.h"

#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnDelegates.h"

namespace tavrine {

namespace {

// An event exactly on Mx Out counts as past it: with `mxOutFrm` at 2400, an M event at 2400 is
// found and one at 2399 is not. Rows too short to have a type cell and frame texts that do not
// parse are skipped, so they raise no alert.
bool hasBeatPastMxOut(const std::vector<TnEventRow>& rows) {
    for (const auto& row : rows) {
        if (row.size() <= tn::Type || row[tn::Type] != "M")
            continue;
        const auto frame = text::parseInt(row[tn::Frames]);
        if (frame && *frame >= tNA.mxOutFrm)
            return true;
    }
    return false;
}

// Every store as the event sheet found it before its change: undoing only some of them would leave the
// cue list, the versions and the pickups disagreeing with each other.
void restorePreEdit(int q) {
    TnSnapshot before;
    before.qsEvntsArraysArray = tNA.preEdtQsEvntsArraysArr;
    before.tnVersions = tNA.preEdtTnVersions;
    before.activeTnVersion = tNA.preEdtActiveTnVersion;
    before.tnVersionNames = tNA.preEdtTnVersionNames;
    before.pickupEvents = tNA.preEdtPickupEvents;
    before.isTripletMeterCues = tNA.preEdtIsTripletMeterCues;
    before.smoothSlopeStates = tNA.preEdtSmoothSlopeStates;
    before.smoothCurvePins = tNA.preEdtSmoothCurvePins;
    // The cue list is not part of `TnSnapshot`, so it is put back by its own assignment.
    sNA.spNtArray = sNA.preEditSpNtArray;
    tNA.restoreTnSnapshot(std::move(before));
    // The range is checked after the restore, against the restored store, whose length can differ
    // from the one the change left; a `q` outside it refreshes no cue.
    if (q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size())
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[q]);
    tNA.sortTnCues();
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    sNA.sortSpNtArray(sNA.spNtArray);
}

} // namespace

BeatsPastMxOut ErrorCatching::chkBeatsAfterMxOut(const std::vector<TnEventRow>& rows,
                                                 BeatsPastMxOutSources& sources) {
    if (!hasBeatPastMxOut(rows))
        return BeatsPastMxOut::None;
    const bool fromSearch = sources.isTempoSearchResult(rows);
    // A search result takes precedence: the sheet is then not asked, and -1 keeps `undo` false.
    const int sheetCue = fromSearch ? -1 : sources.eventSheetCue().value_or(-1);
    // An undo needs rows identical to what the store holds for the sheet's cue. Other rows are
    // only reported, since the snapshots do not belong to them. This is settled before the alert
    // because its text mentions the undo.
    const bool undo = sheetCue >= 0 && static_cast<size_t>(sheetCue) < tNA.qsEvntsArraysArray.size() &&
                      tNA.qsEvntsArraysArray[sheetCue] == rows;
    std::string info = "Delete them, or try entering a faster tempo, before continuing.";
    if (undo)
        info += " The change has been undone.";
    Alert alert{
        "Because of the projected tempo change, one or more of your beat events will occur after Mx Out.",
        info,
        {}};
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
    if (fromSearch) {
        sources.disableResultEntry();
        return BeatsPastMxOut::ResultHeldBack;
    }
    if (!undo)
        return BeatsPastMxOut::Reported;
    restorePreEdit(sheetCue);
    return BeatsPastMxOut::ChangeUndone;
}

bool ErrorCatching::lockedChangeUndone(int q, const std::optional<std::string>& refusal) {
    if (!tempoLockedAlert(refusal))
        return false;
    restorePreEdit(q);
    return true;
}

} // namespace tavrine
