/*
 * Undo and redo both work by swapping whole copies of the project data. Registering a step takes a
 * snapshot and hands the undo manager a closure; when that runs, performStep first registers the
 * present data as the opposite step and then writes the snapshot back. The two directions thus
 * keep alternating between callRedo and callUndo. The registrar built last is the current one, and
 * the free functions reach the undo manager through it.
 */
#include "projects/WfUndo.h"

#include "instrumentation/InstrumentationArrays.h"
#include "platform/UndoManager.h"
#include "projects/WfCommands.h"
#include "state/CueListFollowers.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {
WfUndoRegistrar*& currentRegistrar() {
    static WfUndoRegistrar* registrar = nullptr;
    return registrar;
}

} // namespace

WfUndoSnapshot WfUndoSnapshot::take() {
    // The values are matched to the struct's fields by position, so both orders must change
    // together.
    return {sOTO.qsCount,        sOTO.undoRedoType,  wFA.teamArray,
            wFA.justTsksArray,   wFA.allQsTsksArray, wFA.mstrGlblTaskArray,
            sOTO.hasTimingNotes, inA.ssnNmeArray,    inA.ssnDateArray};
}

WfUndoRegistrar::WfUndoRegistrar(UndoManager* undo) : undo_(undo) {
    // Posting the notification and calling wfCallUndo both end in callUndo; a change uses one of
    // them, or it gets two steps.
    observer_ = NotificationCenter::defaultCenter().addObserver(notification::wfRegUndo,
                                                                [this](const Notification&) { callUndo(); });
    currentRegistrar() = this;
}

WfUndoRegistrar::~WfUndoRegistrar() {
    // A newer registrar may have taken over by now and must stay current.
    if (currentRegistrar() == this)
        currentRegistrar() = nullptr;
}

WfUndoRegistrar* WfUndoRegistrar::current() {
    return currentRegistrar();
}

void WfUndoRegistrar::callUndo() {
    registerStep(WfUndoSnapshot::take(), false);
}

void WfUndoRegistrar::callRedo() {
    registerStep(WfUndoSnapshot::take(), true);
}

void WfUndoRegistrar::registerStep(const WfUndoSnapshot& snapshot, bool asRedo) {
    if (!undo_)
        return;
    undo_->setLevelsOfUndo(StateOfTheOnion::maxUndoLevels);
    // The closure owns its snapshot but only points to the registrar, so it must not run after the
    // registrar is gone.
    undo_->registerStep(snapshot.name, [this, snapshot, asRedo] { performStep(snapshot, !asRedo); });
}

void WfUndoRegistrar::performStep(const WfUndoSnapshot& snapshot, bool isUndo) {
    // The rows belong to another cue list than the one now open: nothing can be put back, and the
    // user hears why the step did nothing.
    if (sOTO.qsCount != snapshot.cueCount) {
        wfCleanUpEverywhere();
        stepSpentAlert();
        return;
    }
    // Set before the opposite step is registered, because take() reads its name from here.
    sOTO.undoRedoType = snapshot.name;
    if (isUndo)
        callRedo();
    else
        callUndo();
    wFA.teamArray = snapshot.team;
    wFA.justTsksArray = snapshot.taskNames;
    wFA.allQsTsksArray = snapshot.cueTaskRows;
    wFA.mstrGlblTaskArray = snapshot.globalRows;
    sOTO.hasTimingNotes = snapshot.hasTimingNotes;
    inA.ssnNmeArray = snapshot.sessionNames;
    inA.ssnDateArray = snapshot.sessionDates;
    // The restored tasks decide whether cue changes reach them (the last task may have come back).
    sOTO.qTsksPopulated = !wFA.justTsksArray.empty();
    wFA.fitAllToTeam();
    inA.showSsnNmsDts();
    wfCleanUpEverywhere();
}

void wfCallUndo() {
    if (WfUndoRegistrar* registrar = WfUndoRegistrar::current())
        registrar->callUndo();
}

UndoManager* wfUndoManager() {
    WfUndoRegistrar* registrar = WfUndoRegistrar::current();
    return registrar ? registrar->undoManager() : nullptr;
}

} // namespace tavrine
