// The offset lives in the store only between a dialog's OK and the end of the calculation it resumes;
// a dialog opened from the event sheet hands its offset to the sheet and leaves the store's clear.

#include "timingwindows/LeewayVC.h"

#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapMeterRows.h"

namespace tavrine {

namespace {

void clearLeeway() {
    tNA.frmOfst = 0;
    tNA.leewayUsed = false;
}

const char* setOrNot(bool set) {
    return set ? "SET \xE2\x9C\x85" : "NOT SET \xE2\x9D\x8C";
}

} // namespace

void LeewayVC::viewDidLoad() {
    slctd_ = rightOnTag;
    tNA.frmOfst = 0;
    logLine(logcat::timingWindows, std::string("\xF0\x9F\x94\xB5 LeewayVC loaded, completion handler is: ") +
                                       setOrNot(hasCompletion()));
}

void LeewayVC::useLeeway(int tag) {
    if (tag < twoEarlyTag || tag > threeLateTag)
        return;
    slctd_ = tag;
    tNA.frmOfst = tag - rightOnTag;
    logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 Leeway selected: tag=" + text::integer(tag) +
                                       ", frmOfst=" + text::integer(tNA.frmOfst));
}

void LeewayVC::okLeeway() {
    if (answered_)
        return;
    answered_ = true;
    tNA.leewayUsed = true;
    logLine(logcat::timingWindows,
            "\xF0\x9F\x94\xB5 OK clicked - leewayUsed=true, frmOfst=" + text::integer(tNA.frmOfst));
    logLine(logcat::timingWindows,
            std::string("\xF0\x9F\x94\xB5 Completion handler is: ") + setOrNot(hasCompletion()));
    MainQueue::main().post([request = request_, resume = resume_, offset = tNA.frmOfst] {
        if (request.onSheetOk) {
            clearLeeway();
            logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 Calling completion handler...");
            request.onSheetOk(offset);
            logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 Completion handler finished");
            return;
        }
        // Only the calculation this dialog was opened for resumes, and only while it is still parked.
        if (request.park && tNA.pendingTempoCalcParams == request.park && resume) {
            tNA.frmOfst = offset;
            tNA.leewayUsed = true;
            logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 Calling completion handler...");
            resume(*request.park);
            logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 Completion handler finished");
            return;
        }
        if (!request.park)
            logLine(logcat::timingWindows, "\xF0\x9F\x94\xB5 \xE2\x9D\x8C NO COMPLETION HANDLER TO CALL!");
        clearLeeway();
    });
}

void LeewayVC::windowClosed() {
    if (answered_)
        return;
    answered_ = true;
    clearLeeway();
    if (!request_.park || tNA.pendingTempoCalcParams != request_.park)
        return;
    // The prepared rows of the parked calculation go with it; the live rows never held them.
    if (request_.parkRequest)
        tNA.cancelTempoCalculation(*request_.parkRequest);
    tNA.pendingTempoCalcParams.reset();
}

} // namespace tavrine
