// The document's undo steps for cue-list, header, note-item and movie edits. Before an edit the editing
// window names the step (`sOTO.undoRedoType`) and posts "regUndo"; the step keeps its own copy of the
// document body and the note-item flag, and of whatever else the edit touches (timing notes for cue
// timings, task and session rows for cue-list edits), and undoing it restores those copies and
// registers the inverse. A new, never saved document registers its steps like any other: its edits
// can be undone and mark it edited.

#include "spotting/SNViewController.h"

#include "instrumentation/InstrumentationArrays.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "projects/WorkFlowArrays.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

std::shared_ptr<const TnSnapshot> timingNotesFor(const std::string& name) {
    if (!SpottingNotesArrays::isTnSnapshotUnd(name))
        return nullptr;
    return std::make_shared<const TnSnapshot>(tNA.tnSnapshot());
}

std::shared_ptr<const CueFollowerSnapshots> followersFor(const std::string& name) {
    if (SpottingNotesArrays::isExmptXtraUnd(name))
        return nullptr;
    return std::make_shared<const CueFollowerSnapshots>(CueFollowerSnapshots::take());
}

bool isNoteItemStep(const std::string& name) {
    return name == "Add Note Item" || name == "Remove Note Item" || name == "Move Note Item";
}

} // namespace

void SNViewController::closeWndsForUndo(const std::string& name, bool undoingOrRedoing) {
    auto& center = NotificationCenter::defaultCenter();
    const bool exempt = SpottingNotesArrays::isExmptXtraUnd(name);
    if (!exempt)
        center.post(notification::closePerCueWindows);
    if (isNoteItemStep(name) || (undoingOrRedoing && !exempt))
        center.post(notification::closeCueEditors);
}

SNViewController::UndoSnapshot SNViewController::takeSnapshot() const {
    const std::string& name = sOTO.undoRedoType;
    return {name, sOTO.fileArray, sOTO.hasNoteItems, timingNotesFor(name), followersFor(name)};
}

void SNViewController::callUndo() {
    closeWndsForUndo(sOTO.undoRedoType, false);
    registerStep(takeSnapshot(), false);
}

void SNViewController::callRedo() {
    closeWndsForUndo(sOTO.undoRedoType, false);
    registerStep(takeSnapshot(), true);
}

void SNViewController::registerStep(const UndoSnapshot& snapshot, bool asRedo) {
    UndoManager* undo = view_.undoManager();
    if (!undo)
        return;
    undo->setLevelsOfUndo(StateOfTheOnion::maxUndoLevels);
    undo->registerStep(snapshot.name, [this, snapshot, asRedo] { restoreStep(snapshot, !asRedo); });
}

void SNViewController::restoreStep(const UndoSnapshot& snapshot, bool isUndo) {
    sOTO.undoRedoType = snapshot.name;
    // The inverse step captures the state before this one is restored.
    if (isUndo)
        callRedo();
    else
        callUndo();
    closeWndsForUndo(snapshot.name, true);
    sOTO.fileArray = snapshot.fileArray;
    // The save stamp is the file's, not the edit's: an undo past a save keeps the later stamp.
    sOTO.setDateStr(sOTO.dateStr);
    sOTO.hasNoteItems = snapshot.hasNoteItems;
    parseAllData();

    auto& center = NotificationCenter::defaultCenter();
    MainQueue::main().post([] { NotificationCenter::defaultCenter().post(notification::updateScl); });
    if (isUndo && snapshot.name == "Add Movie") {
        sOTO.mvUrlStr.clear();
        sOTO.hasMovie = false;
        center.post(notification::tellMv);
    }
    if (snapshot.name == "Remove Movie" && sOTO.mvUrlStr.empty())
        center.post(notification::tellMv);
    if (snapshot.name == "Set Program Start") {
        center.post(notification::hidePrgrmStrt);
        center.post(notification::showPrgrmStrt);
    }
    if (snapshot.name == "Change Movie Start" || snapshot.name == "Set Movie PreRoll" ||
        snapshot.name == "Set Frame Address")
        center.post(notification::changeStart);
    // After the cue rows: the task and session rows of the step's own moment, whatever the re-sort of
    // the restored cue rows did to the present ones.
    if (snapshot.followers)
        snapshot.followers->restore();
    if (!SpottingNotesArrays::isExmptXtraUnd(snapshot.name)) {
        // The task and session rows are back as the step kept them; the models only refresh.
        sOTO.sendQOperation("", cueop::UndoneOrRedone);
        center.post(notification::updateMe);
    }
    // Steps that change cue timings carry the timing notes of their own moment, so that undoing
    // several of them in a row gives back each level's notes (one shared pre-edit copy could not).
    if (sOTO.hasTimingNotes && snapshot.timingNotes)
        tNA.restoreTnSnapshot(*snapshot.timingNotes);
}

} // namespace tavrine
