// The Timing Notes window's ways to the event sheet and the leeway dialog: the Add/Edit Event button and
// its context-menu entries, the timeline's beat double-click, and the leeway requests of a beat drag and
// of the event sheet.

#include "timingwindows/TimeNotesViewController.h"

#include "state/StateOfTheOnion.h"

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
    leewayRequest_ = LeewayRequest{tNA.pendingTempoCalcParams, {}};
    services_.performSegue("leewaySeg");
}

void TimeNotesViewController::showLeewayModalForSheet(std::function<void(int64_t)> onOk) {
    leewayRequest_ = LeewayRequest{std::nullopt, std::move(onOk)};
    services_.performSegue("leewaySeg");
}

std::unique_ptr<LeewayVC> TimeNotesViewController::makeLeewayVC() {
    // The resume closure finds the window again through its liveness token: a dialog may outlive it.
    std::weak_ptr<int> alive = alive_;
    auto resume = [this, alive](const PendingTempoCalcParams& park) {
        if (!alive.expired() && resumeTempoCalc)
            resumeTempoCalc(park);
    };
    auto vc = std::make_unique<LeewayVC>(std::move(leewayRequest_), std::move(resume));
    leewayRequest_ = {};
    return vc;
}

} // namespace tavrine
