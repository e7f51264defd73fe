// The Timing Notes menu's smooth tempo region: the numbers the timeline's Alt drag gives by hand (start
// beat, end beat, the tempo it ends at), checked as the drag checks them, then made by the drag's own
// calculation, registered as one undo step when the cue changed.

#include "timingwindows/TimeNotesViewController.h"

#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

bool TimeNotesViewController::makeSmoothRegion(double startBt, double endBt, double endTempo) {
    // A later locked tempo is the store's to judge: it knows the tempo that ends the region on the lock.
    if (!cueIsShown())
        return false;
    sOTO.undoRedoType = "Smooth Tempo Region";
    auto step = tnUndoSnapshot();
    const TnSnapshot before = tNA.tnSnapshot();
    const auto cues = sNA.spNtArray;
    keepPreEditStores();
    const auto result = tNA.smoothRegionToTempo(mSR_, startBt, endBt, endTempo);
    if (result.status != TimingNotesArrays::TempoCalcResult::Status::Committed)
        return false;
    // A region that came out as the cue already was is no step.
    if (tNA.changedSince(before, cues))
        registerTnUndo(step);
    loadTnData();
    return true;
}

} // namespace tavrine
