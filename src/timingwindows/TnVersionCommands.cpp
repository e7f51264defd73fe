// The version commands of the Timing Notes window: duplicate the live timing notes as a new version,
// switch the live version, rename a version, delete the live version. Each keeps the rest of the program
// in step afterwards: the cue's "TN Version" note item, the document body, the cue list's order, the
// version pop-up and subtitle, and the table. Switching registers no undo step; it marks the document
// edited instead.

#include "timingwindows/TimeNotesViewController.h"

#include "exports/CsvArray.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <algorithm>

namespace tavrine {

namespace {

bool hasNumber(const std::vector<int>& numbers, int n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

std::string cueIdAt(int q) {
    return q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size()
               ? std::string(cueCell(sNA.spNtArray[static_cast<size_t>(q)], cue::CueId))
               : std::string();
}

} // namespace

std::vector<TnVersionMenuItem> TimeNotesViewController::buildTnVersionMenu(int q) {
    std::vector<TnVersionMenuItem> items;
    if (!cueIndexValid(q))
        return items;
    const std::vector<int> numbers = tNA.tnVersionNumbers(q);
    // Version numbers start at 1: -1 marks none live.
    const int live = static_cast<size_t>(q) < tNA.activeTnVersion.size()
                         ? tNA.activeTnVersion[static_cast<size_t>(q)]
                         : -1;
    for (int n : numbers)
        items.push_back({tNA.tnVersionName(q, n), n, live == n});
    return items;
}

// The model step may have re-sorted the cue list: the cue is found again by its ID.
void TimeNotesViewController::versionStepsAfterModel(const std::string& cueId, int q, bool deselect,
                                                     bool reload) {
    q = cueNamed(cueId, q);
    csvA.syncTnVersionItem(q);
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    sNA.sortSpNtArray(sNA.spNtArray);
    q = cueNamed(cueId, q);
    followShownCue();
    if (deselect)
        deselectTnEvnts();
    loadTnVersionBttn();
    if (!reload) {
        tNA.notifyTimelineDataDidChange(q);
        return;
    }
    if (cueIndexValid(q))
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    loadTnData();
}

void TimeNotesViewController::duplicateTnVersion(int q) {
    if (!cueIndexValid(q) || tNA.nextTnVersionNumber(q) == 0)
        return;
    const std::string cueId = cueIdAt(q);
    sOTO.undoRedoType = "Duplicate TN";
    callUndo();
    if (!csvA.hasTnVersionItem())
        csvA.addNoteItemName(tnVersionItemName);
    tNA.addTnVersion(q);
    versionStepsAfterModel(cueId, q, false, true);
}

void TimeNotesViewController::switchTnVersion(int q, int number) {
    const bool known = cueIndexValid(q) && hasNumber(tNA.tnVersionNumbers(q), number);
    if (!known || static_cast<size_t>(q) >= tNA.activeTnVersion.size() ||
        number == tNA.activeTnVersion[static_cast<size_t>(q)]) {
        loadTnVersionBttn();
        return;
    }
    const std::string cueId = cueIdAt(q);
    setOwningDoc();
    if (owningUndo_)
        owningUndo_->noteChangeDone();
    tNA.selectTnVersion(q, number);
    versionStepsAfterModel(cueId, q, true, true);
}

void TimeNotesViewController::renameTnVersion(int q, int number) {
    if (!cueIndexValid(q) || !hasNumber(tNA.tnVersionNumbers(q), number)) {
        loadTnVersionBttn();
        return;
    }
    auto nameOf = [q, number]() -> std::string {
        if (static_cast<size_t>(q) >= tNA.tnVersionNames.size())
            return {};
        const auto& names = tNA.tnVersionNames[static_cast<size_t>(q)];
        const auto found = names.find(number);
        return found == names.end() ? std::string() : found->second;
    };
    const std::string storedName = nameOf();
    const std::string label = TimingNotesArrays::tnVersionLabel(number);
    Alert ask{"Name Timing Notes Version",
              "Naming replaces " + label +
                  " in the Version menu, the window title and the Spotting Notes TN Version item. Leave it "
                  "empty to go back to " +
                  label + ".",
              {"Name", "Cancel"}};
    ask.windowModal = view_.hasWindow();
    ask.textField = AlertTextField{label, storedName, 220};
    const AlertAnswer answer = AlertPresenter::current().runTextAlert(ask);
    if (answer.button != 0) {
        loadTnVersionBttn();
        return;
    }
    // The store trims the name its own way; what it would keep decides whether anything changes.
    const std::string cueId = cueIdAt(q);
    sOTO.undoRedoType = "Rename TN Version";
    auto step = tnUndoSnapshot();
    tNA.setTnVersionName(q, number, answer.text);
    if (nameOf() == storedName) {
        loadTnVersionBttn();
        return;
    }
    registerTnUndo(step);
    versionStepsAfterModel(cueId, q, false, false);
}

void TimeNotesViewController::deleteTnVersion(int q) {
    if (!cueIndexValid(q) || tNA.tnVersionNumbers(q).size() < 2)
        return;
    const std::string cueId = cueIdAt(q);
    sOTO.undoRedoType = "Delete TN Version";
    callUndo();
    tNA.deleteActiveTnVersion(q);
    versionStepsAfterModel(cueId, q, true, true);
}

void TimeNotesViewController::slctTnVersion(int number) {
    if (view_.optionHeld())
        renameTnVersion(mSR_, number);
    else
        switchTnVersion(mSR_, number);
}

} // namespace tavrine
