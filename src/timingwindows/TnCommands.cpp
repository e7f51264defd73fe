// The Timing Notes window's menu validation and its pickup-bar commands, with what the commands that
// rewrite a cue's tempo map share: the check that no beat event ends up at or past Mx Out, which takes
// the whole change back, so that the last row stays the cue's Mx Out event.

#include "timingwindows/TimeNotesViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TnStoreCells.h"
#include "timingwindows/TnMenuTags.h"

namespace tavrine {

namespace {

// The shown cue is the cue the change was made on: the check may take the change back.
class ShownCueChange : public BeatsPastMxOutSources {
public:
    explicit ShownCueChange(int q) : q_(q) {}
    std::optional<int> eventSheetCue() const override { return q_; }

private:
    int q_;
};

} // namespace

// ---- what the commands share -----------------------------------------------------------------------

bool TimeNotesViewController::cueIndexValid(int q) const {
    return q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size();
}

int TimeNotesViewController::cueNamed(const std::string& cueId, int fallback) const {
    for (size_t k = 0; k < sNA.spNtArray.size(); ++k)
        if (cueCell(sNA.spNtArray[k], cue::CueId) == cueId)
            return static_cast<int>(k);
    return fallback;
}

void TimeNotesViewController::closeTempoSearch() {
    if (tSA.tempoSearchVisible && tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->tmpSrchClose();
}

void TimeNotesViewController::keepPreEditStores() {
    tNA.saveTnSnapshot();
    sNA.preEditSpNtArray = sNA.spNtArray;
}

bool TimeNotesViewController::beatsPastMxOutTakenBack() {
    if (!cueIsShown())
        return false;
    const TnEventList& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)];
    if (rows.empty())
        return false;
    // Judged where the file plays the rows, as the commit will leave them.
    tNA.settleCue(mSR_);
    tNA.outIndx = static_cast<int>(rows.size()) - 1;
    tNA.mxOutFrm = tnstore::rowFrame(rows.back()).value_or(0);
    ShownCueChange sources(mSR_);
    return errCtch.chkBeatsAfterMxOut(rows, sources) == BeatsPastMxOut::ChangeUndone;
}

TimingNotesArrays::EditLocks TimeNotesViewController::shownCueLocks() const {
    return editLocks(tNA, mSR_);
}

bool TimeNotesViewController::lockBrokenTakenBack(const TimingNotesArrays::EditLocks& locks) {
    // The rows were settled by the Mx Out check, as the commit will leave them.
    return cueIsShown() && errCtch.lockedChangeUndone(mSR_, tNA.brokenLock(mSR_, locks));
}

void TimeNotesViewController::commitJudged(const TimingNotesArrays::EditLocks& locks) {
    // The Mx Out check settled the rows and they were judged before the undo step was registered; they are
    // judged again the same.
    if (const auto refusal = tNA.commitSettledEdit(mSR_, locks))
        logLine(logcat::timingNotes, "commit refused after the lock check passed: " + *refusal);
}

// ---- menu validation -------------------------------------------------------------------------------

TnMenuItemState TimeNotesViewController::validateMenuItem(const std::string& action, int tag) const {
    if (action == tnmenu::cntxtDeleteTnVersion)
        return {cueIsShown() && tNA.tnVersionNumbers(mSR_).size() > 1, std::nullopt};
    if (action == tnmenu::renameTnVersion)
        return {cueIsShown() && !tNA.tnVersionNumbers(mSR_).empty(), std::nullopt};
    if (action == tnmenu::showSelectedEventInMovie)
        return {canShowSelectedEventInMovie(), std::nullopt};
    if (action == tnmenu::smoothTempoRegion)
        return {cueIsShown(), std::nullopt};
    const size_t selected = view_.selectedRows().size();
    switch (tag) {
    case tnmenu::EditEvent:
    case tnmenu::CntxtEditEvent:
        // With a pair selected the item is the menu's one "Find Tempo", usable as the pair allows.
        if (selected == 2)
            return {validateMenuItem(action, tnmenu::FindTempo).enabled, "Find Tempo"};
        return {sOTO.tnSlctnExsts, "Edit Event"};
    case tnmenu::DeleteEvent:
    case tnmenu::CntxtDeleteEvent: {
        const TnEventList* events = shownEvents();
        const int last = events ? static_cast<int>(events->size()) - 1 : -1;
        return {sOTO.tnSlctnExsts && selected != 2 && tNA.slctdEvent != 0 && tNA.slctdEvent != last,
                std::nullopt};
    }
    case tnmenu::AddEvent:
        return {!sOTO.tnSlctnExsts, std::nullopt};
    case tnmenu::TempoSearch:
        return {view_.tempoSearchEnabled(), std::nullopt};
    case tnmenu::FindTempo:
        // The flag outlives the pair that set it: only a present M-to-T pair may start the calculation.
        return {tNA.findTempoAllowed && sOTO.tnSlctnExsts && selected == 2, std::nullopt};
    case tnmenu::AddPickupBar:
        return {cueIsShown() && !tNA.pickupEvents.count(mSR_), "Add Pickup Bar..."};
    case tnmenu::RemovePickupBar:
        return {cueIsShown() && tNA.pickupEvents.count(mSR_) > 0, "Remove Pickup Bar"};
    default:
        return {true, std::nullopt};
    }
}

// ---- pickup bars -----------------------------------------------------------------------------------

void TimeNotesViewController::addPickupBar() {
    if (!cueIsShown() || tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)].empty())
        return;
    const auto tripletEntry = tNA.isTripletMeterCues.find(mSR_);
    const bool triplet = tripletEntry != tNA.isTripletMeterCues.end() && tripletEntry->second;
    Alert ask{"Add Pickup Bar", tNA.pickupPrompt(mSR_, triplet), {"Add", "Cancel"}};
    ask.windowModal = view_.hasWindow();
    ask.textField = AlertTextField{"e.g. 4", "", 200};
    const AlertAnswer answer = AlertPresenter::current().runTextAlert(ask);
    if (answer.button != 0)
        return;
    // An entry that is no number, or no position of the bar, is told which positions there are.
    const auto position = text::parseDouble(text::trimmed(answer.text));
    const auto beats = tNA.pickupBeats(mSR_, triplet, position.value_or(0.0));
    if (!position || !beats.beats) {
        windowAlert("Add Pickup Bar", beats.refusal, true);
        return;
    }
    if (errCtch.tempoLockedAlert(tNA.pickupLockConflict(mSR_, beats.beats->firstBeat)))
        return;
    sOTO.undoRedoType = "Add Pickup Bar";
    auto step = tnUndoSnapshot();
    keepPreEditStores();
    const auto locks = shownCueLocks();
    const std::string refusal = tNA.setPickupBar(mSR_, beats.beats->pickupBeat, beats.beats->firstBeat);
    if (!refusal.empty()) {
        windowAlert("Add Pickup Bar", refusal, true);
        return;
    }
    if (beatsPastMxOutTakenBack() || lockBrokenTakenBack(locks))
        return;
    registerTnUndo(step);
    commitJudged(locks);
    loadTnData();
    // The pickup row moved every row under the selection.
    deselectTnEvnts();
    closeTempoSearch();
}

void TimeNotesViewController::removePickupBar() {
    // Nothing to remove is no change and no step.
    if (!cueIsShown() || !tNA.pickupEvents.count(mSR_))
        return;
    if (errCtch.tempoLockedAlert(tNA.pickupLockConflict(mSR_, std::nullopt)))
        return;
    sOTO.undoRedoType = "Remove Pickup Bar";
    auto step = tnUndoSnapshot();
    keepPreEditStores();
    const auto locks = shownCueLocks();
    const std::string refusal = tNA.removePickupBar(mSR_);
    if (refusal == TimingNotesArrays::pickupRemovalPastMxOut) {
        windowAlert(TimingNotesArrays::pickupNotRemovedMessage, refusal, true);
        return;
    }
    if (!refusal.empty()) {
        errCtch.tempoLockedAlert(refusal);
        return;
    }
    if (beatsPastMxOutTakenBack() || lockBrokenTakenBack(locks))
        return;
    registerTnUndo(step);
    commitJudged(locks);
    loadTnData();
}

} // namespace tavrine
