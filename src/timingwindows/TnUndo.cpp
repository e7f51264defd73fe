// The timing-notes undo steps. Whichever window changes timing notes names the step and has the Timing
// Notes window register it before the change. The step owns its copy of the cue rows, all eight
// timing-notes stores (slope states and curve pins included) and the note-item flag; undoing it
// registers the opposite step from the present state, then restores its copy. The handler holds the
// copy, not the window: it finds the window through `tNA.tnDelegate` when it runs.

#include "timingwindows/TimeNotesViewController.h"

#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

std::shared_ptr<const TnUndoSnapshot> TimeNotesViewController::tnUndoSnapshot() {
    auto snapshot = std::make_shared<TnUndoSnapshot>();
    snapshot->name = sOTO.undoRedoType;
    snapshot->spNtArray = sNA.spNtArray;
    snapshot->timingNotes = std::make_shared<const TnSnapshot>(tNA.tnSnapshot());
    snapshot->hasNoteItems = sOTO.hasNoteItems;
    snapshot->followers = CueFollowerSnapshots::take();
    return snapshot;
}

void TimeNotesViewController::callUndo() {
    registerStep(tnUndoSnapshot(), false);
}

void TimeNotesViewController::callRedo() {
    registerStep(tnUndoSnapshot(), true);
}

void TimeNotesViewController::registerTnUndo(std::shared_ptr<const TnUndoSnapshot> snapshot) {
    registerStep(std::move(snapshot), false);
}

void TimeNotesViewController::registerStep(std::shared_ptr<const TnUndoSnapshot> snapshot, bool asRedo) {
    setOwningDoc();
    UndoManager* undo = owningUndo_;
    if (!snapshot || !undo)
        return;
    undo->setLevelsOfUndo(StateOfTheOnion::maxUndoLevels);
    undo->registerStep(snapshot->name, [snapshot, asRedo] { restoreStep(*snapshot, !asRedo); });
}

void TimeNotesViewController::restoreStep(const TnUndoSnapshot& snapshot, bool isUndo) {
    sOTO.undoRedoType = snapshot.name;
    // The opposite step copies the state before this one is restored.
    if (TimingNotesStuff* delegate = tNA.tnDelegate) {
        if (isUndo)
            delegate->callRedo();
        else
            delegate->callUndo();
    }
    auto* window = dynamic_cast<TimeNotesViewController*>(tNA.tnDelegate);
    if (window)
        window->rememberSelectionBeforeRestore();
    sNA.spNtArray = snapshot.spNtArray;
    if (snapshot.timingNotes)
        tNA.restoreTnSnapshot(*snapshot.timingNotes);
    sOTO.hasNoteItems = snapshot.hasNoteItems;
    // The restored rows and timing notes belong together; the re-sort moves both, rebuilds the body and
    // refreshes the spotting notes.
    sNA.sortSpNtArray(sNA.spNtArray);
    snapshot.followers.restore();
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);

    if (window)
        window->followShownCue();
    const int q = tNA.tnDelegate ? tNA.tnDelegate->mSR() : 0;
    if (q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size())
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    if (window)
        window->selectRememberedEvents();
    MainQueue::main().post([] { NotificationCenter::defaultCenter().post(notification::updateScl); });
}

} // namespace tavrine
