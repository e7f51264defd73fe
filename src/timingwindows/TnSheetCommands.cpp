// The Timing Notes window's ways to the event sheet and the leeway dialog: the Add/Edit Event button and
// its context-menu entries, the timeline's beat double-click, and the leeway requests of a beat drag and
// of the event sheet.

#include "platform/Log.h"
#include "timingwindows/TimeNotesViewController.h"

#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

void TimeNotesViewController::prepareForSegue(const std::string& identifier) {
    if (identifier == "tnInfoSeg")
        tNA.tnQ = mSR_;
}

void TimeNotesViewController::addOrEditEvnt() {
    if (sOTO.tnSlctnExsts) {
        editTnEvent();
        return;
    }
    // One event sheet at a time: the one open comes forward with what is typed in it.
    if (sOTO.tnInfoVisible && tNA.tnInfoDlgt) {
        tNA.tnInfoDlgt->bringTnInfoForward();
        return;
    }
    // Add Event hands the sheet no beat. The field that carries a beat double-clicked on the timeline
    // is also where an insertion of an M event (a region's rows) leaves its beat: taken for a handed
    // beat, it would open the sheet for an M event there, with the keyboard in the description.
    tNA.beatStr.clear();
    prepareForSegue("tnInfoSeg");
    services_.performSegue("tnInfoSeg");
}

void TimeNotesViewController::cntxtAddEvnt() {
    if (!sOTO.tnSlctnExsts)
        addOrEditEvnt();
}

void TimeNotesViewController::editTnEvent() {
    if (sOTO.tnInfoVisible) {
        // Closing the sheet clears the selection flag; the selection itself is still there.
        if (tNA.tnInfoDlgt)
            tNA.tnInfoDlgt->closeTnInfo();
        sOTO.tnSlctnExsts = true;
    }
    if (!sOTO.tnSlctnExsts)
        return;
    // Find Tempo from a start it cannot take is refused before the sheet asks for an end beat.
    if (tNA.findTempoAllowed && view_.selectedRows().size() == 2 && !tNA.tnSlctdArray.empty()) {
        if (const std::string refusal = tnrules::findTempoStartRefusal(tNA, mSR_, tNA.tnSlctdArray[0]);
            !refusal.empty()) {
            tempoCalcErrorAlert(refusal);
            return;
        }
    }
    prepareForSegue("tnInfoSeg");
    services_.performSegue("tnInfoSeg");
}

void TimeNotesViewController::cntxtEdtTnEvnt() {
    if (sOTO.tnSlctnExsts)
        editTnEvent();
}

void TimeNotesViewController::performSegueForBeatDoubleClick() {
    if (sOTO.tnInfoVisible && tNA.tnInfoDlgt) {
        tNA.tnQ = mSR_;
        tNA.tnInfoDlgt->reloadTnInfo();
        return;
    }
    prepareForSegue("tnInfoSeg");
    services_.performSegue("tnInfoSeg");
}

void TimeNotesViewController::showLeewayModal() {
    leewayRequest_ = LeewayRequest{tNA.pendingTempoCalcParams, {}, tNA.parkedTempoCalcRequest()};
    services_.performSegue("leewaySeg");
}

void TimeNotesViewController::showLeewayModalForSheet(std::function<void(int64_t)> onOk) {
    leewayRequest_ = LeewayRequest{std::nullopt, std::move(onOk), std::nullopt};
    services_.performSegue("leewaySeg");
}

std::unique_ptr<LeewayVC> TimeNotesViewController::makeLeewayVC() {
    // The resume closure finds the window again through its liveness token: a dialog may outlive it.
    std::weak_ptr<int> alive = alive_;
    auto resume = [this, alive, request = leewayRequest_.parkRequest](const PendingTempoCalcParams&) {
        if (alive.expired())
            return;
        resumeTempoCalc(request.value_or(0));
    };
    auto vc = std::make_unique<LeewayVC>(std::move(leewayRequest_), std::move(resume));
    leewayRequest_ = {};
    return vc;
}

void TimeNotesViewController::resumeTempoCalc(uint64_t request) {
    if (tNA.parkedTempoCalcRequest() != request) {
        logLine(logcat::timingWindows,
                "\xE2\x9D\x8C No pending tempo calc params found in TimeNotesViewController!");
        tNA.pendingTempoCalcParams.reset();
        tNA.leewayUsed = false;
        tNA.frmOfst = 0;
        return;
    }
    // The step's snapshot is the store as it stands now: the parked calculation kept the live rows as
    // they were at the drag, and it refuses when they changed since.
    sOTO.undoRedoType = "Drag Beat";
    const auto step = tnUndoSnapshot();
    const auto result = tNA.resumeTempoCalculation(request, tNA.frmOfst);
    if (result.status == TimingNotesArrays::TempoCalcResult::Status::Committed)
        registerTnUndo(step);
}

} // namespace tavrine
