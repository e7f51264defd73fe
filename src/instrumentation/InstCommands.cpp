// The instrumentation window's commands: the instrument moves on Alt+Up/Down, choosing, editing and
// removing instruments, session names, overdub sessions, menu validation, the export and undo.
//
// Every command validates first and registers its undo step last, just before it changes anything: a
// move past either end of the list or a drag in a session without performers leaves no empty step.

#include "instrumentation/InstrmntViewController.h"

#include <numeric>

#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "state/CueListFollowers.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

bool InstrmntViewController::instKeyDown(bool upArrow, bool downArrow, bool altHeld) {
    if (!altHeld || upArrow == downArrow)
        return false;
    const int step = upArrow ? -1 : 1;
    const int row = slctdInstRow_, last = instRowCount() - 1;
    if (row < 0 || row > last || row + step < 0 || row + step > last)
        return false;
    registerUnlessNamed("Change Instrument Order");
    inA.swapInstRows(row, step);
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        inA.swapSsnInstRows(s, row, step);
    inA.refreshShownOrders();
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        inA.makeInstQsDsply(s, inA.shownRows(s));
    view_.reloadInstTable();
    slctdInstRow_ = row + step;
    inA.instRow = slctdInstRow_;
    view_.selectInstRow(slctdInstRow_);
    view_.setAddButtonTitle(editInstTitle);
    return true;
}

void InstrmntViewController::instTableClkd(int selectedRow) {
    instRowSelected(selectedRow);
    if (slctdInstRow_ >= 0)
        view_.selectInstRow(slctdInstRow_);
}

// Window managers often keep Alt-click for themselves, so the selected row is the choice: a click, an
// arrow key or an Alt-click that selects a row chooses its instrument. The session orders stay as they
// are shown until the sheet opens (which shows them chronological); a move or a removal keeps every
// shown order in step by itself.
void InstrmntViewController::instRowSelected(int row) {
    if (row < 0 || row >= instRowCount()) {
        instCleanUp();
        return;
    }
    slctdInstRow_ = row;
    inA.instRow = row;
    inA.instEdit = true;
    view_.setAddButtonTitle(editInstTitle);
}

void InstrmntViewController::inQsTblVuClkd() {
    instCleanUp();
}

void InstrmntViewController::ssnsToChronOrder() {
    refreshSsnHdrs();
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        if (inA.whichOrderArr[static_cast<size_t>(s)] != instorder::Chronological)
            showSsnOrder(s, instorder::Chronological);
}

void InstrmntViewController::showInstBttn() {
    if (!inA.mvInstArray.empty())
        ssnsToChronOrder();
    view_.openInstSheet();
}

void InstrmntViewController::showAddInstSheet() {
    instCleanUp();
    showInstBttn();
}

void InstrmntViewController::dltSlctdInst() {
    if (slctdInstRow_ < 0 || slctdInstRow_ >= instRowCount())
        return;
    sOTO.undoRedoType = "Remove Instrument";
    callUndo();
    inA.removeInst(static_cast<size_t>(slctdInstRow_));
    instCleanUp();
}

void InstrmntViewController::instCleanUp() {
    inA.instNameCount = static_cast<int64_t>(inA.mvInstArray.size());
    view_.selectInstRow(-1);
    inA.instEdit = false;
    slctdInstRow_ = -1;
    view_.setAddButtonTitle(addInstTitle);
    reloadInstTable();
    if (inA.mvInstArray.empty()) {
        sOTO.qInstPopulated = false;
        inA.refreshShownOrders();
        view_.reloadSsnTables();
    } else {
        sOTO.qInstPopulated = true;
        refreshSsnHdrs();
    }
    enableSsnCntrls();
}

void InstrmntViewController::nameSsn(int session, const std::string& typed) {
    inA.nameSession(session, typed);
}

void InstrmntViewController::dlteSsnNameDate() {
    // Only the session whose name field is being edited and still shows its stored name is meant.
    const auto edited = view_.editedSsnName();
    if (!edited || edited->first < 0 || static_cast<size_t>(edited->first) >= inA.ssnNmeArray.size() ||
        inA.ssnNmeArray[static_cast<size_t>(edited->first)].empty() ||
        inA.ssnNmeArray[static_cast<size_t>(edited->first)] != edited->second) {
        view_.beep();
        return;
    }
    inA.deleteSessionNameDate(edited->first);
}

void InstrmntViewController::addSessionClkd() {
    if (inA.ovrDbSsns >= 3)
        return;
    ++inA.ovrDbSsns;
    showOvrDbSsns();
}

void InstrmntViewController::hideSessionClkd() {
    if (inA.ovrDbSsns <= 0)
        return;
    --inA.ovrDbSsns;
    showOvrDbSsns();
}

void InstrmntViewController::showOvrDbSsns() {
    inA.ovrDbSsns = std::clamp<int64_t>(inA.ovrDbSsns, 0, 3);
    const int shown = static_cast<int>(inA.ovrDbSsns);
    view_.showOverdubs(shown, shown <= 2, shown >= 1);
}

bool InstrmntViewController::validateMenuItem(int tag, bool inContextMenu) const {
    const bool chosen = slctdInstRow_ >= 0 && slctdInstRow_ < instRowCount();
    switch (tag) {
    case instmenu::EditInstrument:
    case instmenu::RemoveInstrument:
        return !inA.mvInstArray.empty() && chosen;
    case instmenu::ExportSessions:
    case instmenu::ExportSessionsCtx:
        return std::accumulate(inA.totPrfrmrsArr.begin(), inA.totPrfrmrsArr.end(), int64_t{0}) > 0;
    case instmenu::DeleteSessionName:
        return view_.editedSsnName().has_value();
    case instmenu::ResetToChron:
    case instmenu::ResetToSorted: {
        if (!inContextMenu)
            return true;
        const int64_t wanted = tag == instmenu::ResetToChron ? instorder::Chronological : instorder::Sorted;
        return cntxtSsn_ && *cntxtSsn_ >= 0 && static_cast<size_t>(*cntxtSsn_) < inA.whichOrderArr.size() &&
               inA.whichOrderArr[static_cast<size_t>(*cntxtSsn_)] == wanted;
    }
    case instmenu::ContextEditInst:
        return inA.instEdit && chosen;
    default:
        return true;
    }
}

bool InstrmntViewController::exportSessionCsv(const std::string& path) {
    if (auto problem = inA.writeXportCsv(path)) {
        Alert alert;
        alert.messageText = problem->message;
        alert.informativeText = problem->informative;
        alert.buttons = {"OK"};
        alert.windowModal = true;
        AlertPresenter::current().runAlert(alert);
        return false;
    }
    return true;
}

// ---- undo ---------------------------------------------------------------------------------------------

InstrmntViewController::Snapshot InstrmntViewController::takeSnapshot() const {
    return {InstrumentationArrays::cueCount(),
            sOTO.undoRedoType,
            inA.mvInstArray,
            inA.mainArraysArr,
            inA.cstmArraysArr,
            inA.cstmHdrArraysArr,
            inA.flatCstmHdrArrays,
            inA.whichOrderArr,
            inA.hasCstmOrderArr};
}

void InstrmntViewController::callUndo() {
    registerStep(takeSnapshot(), false);
}

void InstrmntViewController::callRedo() {
    registerStep(takeSnapshot(), true);
}

void InstrmntViewController::registerUnlessNamed(const std::string& name) {
    sOTO.undoRedoType = name;
    UndoManager* undo = view_.undoManager();
    if (!undo || undo->undoActionName() != name)
        callUndo();
}

void InstrmntViewController::registerStep(const Snapshot& snapshot, bool asRedo) {
    UndoManager* undo = view_.undoManager();
    if (!undo)
        return;
    undo->setLevelsOfUndo(StateOfTheOnion::maxUndoLevels);
    undo->registerStep(snapshot.name, [this, snapshot, asRedo] { performStep(snapshot, !asRedo); });
}

void InstrmntViewController::performStep(const Snapshot& snapshot, bool isUndo) {
    // The rows belong to another cue list than the one now open: nothing can be put back, and the user
    // hears why the step did nothing.
    if (InstrumentationArrays::cueCount() != snapshot.cueCount) {
        instCleanUp();
        stepSpentAlert();
        return;
    }
    sOTO.undoRedoType = snapshot.name;
    if (isUndo)
        callRedo();
    else
        callUndo();
    inA.mvInstArray = snapshot.instruments;
    inA.mainArraysArr = snapshot.main;
    inA.cstmArraysArr = snapshot.custom;
    inA.cstmHdrArraysArr = snapshot.customHeaders;
    inA.flatCstmHdrArrays = snapshot.customTexts;
    inA.whichOrderArr = snapshot.orders;
    inA.hasCstmOrderArr = snapshot.hasCustom;
    inA.fitSessionLists();
    if (snapshot.name == "Custom Cue Order")
        for (size_t s = 0; s < SessionCount; ++s)
            if ((*inA.hasCstmOrderArr)[s])
                inA.whichOrderArr[s] = instorder::Custom;
    inA.setOrderFlags();
    instCleanUp();
    if (sOTO.allowInstSort) {
        inA.applyingSavedOrder = true;
        for (int s = 0; s < static_cast<int>(SessionCount); ++s)
            showSsnOrder(s, static_cast<int>(inA.whichOrderArr[static_cast<size_t>(s)]));
        inA.applyingSavedOrder = false;
    }
}

} // namespace tavrine
