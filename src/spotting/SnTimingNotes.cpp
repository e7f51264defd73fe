// The spotting notes' side of the Timing Notes window: opening it for the selected cue, opening the
// timeline with it, and keeping it (and the timeline) on the cue the spotting notes select.

#include "spotting/SNViewController.h"

#include "platform/MainQueue.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

bool isCueIndex(int r) {
    return r >= 0 && static_cast<size_t>(r) < tNA.qsEvntsArraysArray.size();
}

void postCueChanged(int r) {
    NotificationCenter::defaultCenter().post(notification::timelineDataDidChange, nullptr,
                                             {{"cueIndex", static_cast<int64_t>(r)}});
}

} // namespace

bool SNViewController::showTmNtSegAllowed() {
    const bool oneCue = numberOfRows() > 0 && sOTO.slctnExsts && tblIndxSet.size() == snGrid::LinesPerCue;
    if (!oneCue || !isCueIndex(slctdArrRow))
        return false;
    tNA.tnQ = slctdArrRow;
    if (tNA.tnDelegate)
        tNA.tnDelegate->setMSR(slctdArrRow);
    // The window shows another cue: it is hidden here and opens again for this one. Its disappearance
    // ends its work on the old cue (the event sheet closes with it, the work flag clears), so the work
    // on the new cue is asked for again; without it the window would open on a cue it no longer works on,
    // hide itself at its first reload and count as closed to the windows beside it.
    if (sOTO.tnDsplyLoaded && sOTO.previousCueTn != tNA.tnQ) {
        if (tNA.tnDelegate)
            tNA.tnDelegate->tnOrderOut();
        sOTO.tnDsplyLoaded = false;
        sOTO.doingTimngNotes = true;
    }
    sOTO.inChng = false;
    sOTO.spChng = false;
    sOTO.outChng = false;
    return true;
}

void SNViewController::showTimingNotes() {
    sOTO.doingTimngNotes = true;
    if (showTmNtSegAllowed())
        view_.showTimingNotesWindow();
    sOTO.slctnExsts = false;
    view_.deselectAllRows();
}

void SNViewController::showTimingNotesAndTimeline() {
    showTimingNotes();
    MainQueue::main().post([] {
        if (sOTO.tnDsplyLoaded && !sOTO.timeLineVisible && tNA.tnDelegate)
            tNA.tnDelegate->showTnLayout();
    });
}

void SNViewController::followSelectedCue() {
    const int r = slctdArrRow;
    // The Timing Notes window follows the selection only beside the movie, where the cue is worked
    // against picture; without it the list can be browsed while the window stays on its cue. It follows
    // only while it is open: a window closed by its close button keeps its display and must not switch
    // cues out of sight.
    const bool timingNotesOpen = sOTO.timingNotesOpen();
    if (sOTO.mvVisible && timingNotesOpen && r != tNA.tnQ && isCueIndex(r)) {
        tNA.tnQ = r;
        sOTO.previousCueTn = r;
        if (tNA.tnDelegate)
            tNA.tnDelegate->chngTnCue(r);
        postCueChanged(r);
    }
    if (sOTO.timeLineVisible && !timingNotesOpen && r != tNA.tnQ && isCueIndex(r)) {
        tNA.tnQ = r;
        sOTO.previousCueTn = r;
        tNA.refreshTnCue(r, tNA.qsEvntsArraysArray[static_cast<size_t>(r)]);
        postCueChanged(r);
        if (tSA.tempoSearchVisible && tSA.tmpSrchDlgt)
            tSA.tmpSrchDlgt->tmpSrchClose();
    }
    // An open event sheet adds to the cue its Timing Notes window shows: it follows in add mode only
    // when that window is on the newly selected cue, never away from it.
    if (sOTO.tnInfoVisible && tNA.tnInfoDlgt && tNA.tnInfoDlgt->q() != r && r == tNA.tnQ && isCueIndex(r))
        tNA.tnInfoDlgt->chngTnInfoQ(r);
}

} // namespace tavrine
