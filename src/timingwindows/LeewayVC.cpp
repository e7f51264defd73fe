// The offset lives in the store only between a dialog's OK and the end of the calculation it resumes;
// a dialog opened from the event sheet hands its offset to the sheet and leaves the store's clear.

#include "timingwindows/LeewayVC.h"

#include "platform/MainQueue.h"

namespace tavrine {

namespace {

void clearLeeway() {
    tNA.frmOfst = 0;
    tNA.leewayUsed = false;
}

} // namespace

void LeewayVC::viewDidLoad() {
    slctd_ = rightOnTag;
    tNA.frmOfst = 0;
}

void LeewayVC::useLeeway(int tag) {
    if (tag < twoEarlyTag || tag > threeLateTag)
        return;
    slctd_ = tag;
    tNA.frmOfst = tag - rightOnTag;
}

void LeewayVC::okLeeway() {
    if (answered_)
        return;
    answered_ = true;
    tNA.leewayUsed = true;
    MainQueue::main().post([request = request_, resume = resume_, offset = tNA.frmOfst] {
        if (request.onSheetOk) {
            clearLeeway();
            request.onSheetOk(offset);
            return;
        }
        // Only the calculation this dialog was opened for resumes, and only while it is still parked.
        if (request.park && tNA.pendingTempoCalcParams == request.park && resume) {
            tNA.frmOfst = offset;
            tNA.leewayUsed = true;
            resume(*request.park);
            return;
        }
        clearLeeway();
    });
}

void LeewayVC::windowClosed() {
    if (answered_)
        return;
    answered_ = true;
    clearLeeway();
    if (request_.park && tNA.pendingTempoCalcParams == request_.park)
        tNA.pendingTempoCalcParams.reset();
}

} // namespace tavrine
