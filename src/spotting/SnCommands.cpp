// The spotting-notes window's commands: the frame-rate change once cues exist, opening the cue info
// window and the note-item sheet, deleting the selected cue, menu enabling and the print layout.

#include "spotting/SNViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "movie/MovieFindAndOpen.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "spotting/SnPrintLayout.h"
#include "state/CueRenumber.h"
#include "state/FrameRate.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

// A row too short to hold a timecode cell is checked as empty text, so the index never runs past
// its end. Each failed check adds 1.
int countBad(const std::vector<TnEventRow>& rows, int oldCode, int newCode) {
    int bad = 0;
    for (const auto& row : rows)
        bad += !errCtch.tcAdrsIsValid(row.size() > tn::Timecode ? row[tn::Timecode] : std::string(), oldCode,
                                      newCode);
    return bad;
}

std::string badTimingsText(int bad) {
    if (bad == 1)
        return "One timing isn\u2019t a valid address in the new format. Fix it and try again.";
    return text::integer(bad) +
           " timings aren\u2019t valid addresses in the new format. Fix them and try again.";
}

} // namespace

// The position in this list is the frame-rate code itself, so the order must not change: code 3
// reads "29.97 DF". The print header indexes the same list with sOTO.tcType and falls back to the
// first title.
const std::vector<std::string>& SNViewController::tcFormatTitles() {
    static const std::vector<std::string> titles{"No format", "23.976", "29.97 ND", "29.97 DF",
                                                 "25",        "24",     "30"};
    return titles;
}

// Counts timings, not cues: a cue whose in and out times both fail adds 2. Nothing is altered
// here, so the caller can still refuse the change afterwards.
int SNViewController::giveMeBadTmngsCount(int oldCode, int newCode) {
    int bad = 0;
    for (const auto& row : sNA.spNtArray) {
        bad += !errCtch.tcAdrsIsValid(cueCell(row, cue::MxInTc), oldCode, newCode);
        bad += !errCtch.tcAdrsIsValid(cueCell(row, cue::MxOutTc), oldCode, newCode);
        // The sync time counts only when the cue is marked "yesSp"; for other cues the cell's
        // content cannot block the change.
        if (cueCell(row, cue::HasSp) == "yesSp")
            bad += !errCtch.tcAdrsIsValid(cueCell(row, cue::SpTc), oldCode, newCode);
    }
    if (!sOTO.hasTimingNotes)
        return bad;
    for (const auto& rows : tNA.qsEvntsArraysArray)
        bad += countBad(rows, oldCode, newCode);
    // Stored versions are checked along with the live events, so a bad timing in a version that is
    // not on show also stops the change.
    for (const auto& versions : tNA.tnVersions)
        for (const auto& version : versions)
            bad += countBad(version.events, oldCode, newCode);
    return bad;
}

// The order matters: ask, check every timing, and only then change state. Both early returns leave
// the document's format as it was and set the pop-up back to it.
void SNViewController::changeTcFormat(int newCode) {
    Alert confirm{
        "Are you sure you want to change the timecode format?",
        "Every timing is re-read in the new format, so check they\u2019re valid in it. This can\u2019t be "
        "undone.\n\nIf a movie is linked it will be unlinked: use Open Movie to link it again. If "
        "needed, re-enter its start time.",
        {"Change Format", "Cancel"}};
    confirm.windowModal = true;
    confirm.warning = true;
    // Buttons are numbered from 0 in the order listed, so 1 is Cancel. The pop-up may already show
    // the new choice and has to be put back.
    if (AlertPresenter::current().runAlert(confirm) == 1) {
        view_.selectTcPopupItem(sOTO.tcType);
        return;
    }
    // Kept because sOTO.tcType is overwritten below, while the conversion still needs the code the
    // timings were written in.
    const int oldCode = sOTO.tcType;
    if (const int bad = giveMeBadTmngsCount(oldCode, newCode); bad > 0) {
        view_.selectTcPopupItem(oldCode);
        Alert refusal{"The timecode format wasn\u2019t changed.", badTimingsText(bad), {}};
        refusal.windowModal = true;
        refusal.warning = true;
        AlertPresenter::current().runAlert(refusal);
        return;
    }
    sOTO.tcFrmtChngWasCalled = true;
    // A new frame rate makes the movie's start and frame addresses meaningless.
    MovieFindAndOpen::unlinkDocumentMovie();
    auto& center = NotificationCenter::defaultCenter();
    // The cue editors and per-cue windows are told to close before the code changes and the
    // timings are converted.
    center.post(notification::closeCueEditors);
    center.post(notification::closePerCueWindows);
    sOTO.tcType = newCode;
    sOTO.tcChngChecking = false;
    // Runs once sOTO.tcType holds the new code; only the old one is passed in.
    errCtch.cnvrtTmngsToNewTcFrmt(oldCode);
    view_.selectTcPopupItem(sOTO.tcType);
    // Earlier undo steps hold cue lists from before the conversion, so they are dropped. The view
    // may have no undo manager.
    if (UndoManager* undo = view_.undoManager()) {
        undo->removeAllActions();
        undo->noteChangeDone();
    }
}

// ---- commands --------------------------------------------------------------------------------------

void SNViewController::showView() {
    // The flag is cleared before the rows, because the window re-validates its menu items when the
    // highlighted rows change.
    sOTO.slctnExsts = false;
    view_.deselectAllRows();
    view_.openCueInfo();
}

void SNViewController::showAddNoteItem() {
    view_.openAddNoteItem();
}

void SNViewController::deleteSlctdCue() {
    const int row = slctdArrRow;
    // The row is tested for being negative before the cast, which would turn -1 into a huge index.
    // A selection that no longer matches a cue is dropped without a message.
    if (!sOTO.slctnExsts || row < 0 || static_cast<size_t>(row) >= sNA.spNtArray.size()) {
        sOTO.slctnExsts = false;
        return;
    }
    // Asked before the undo step is registered, so Cancel leaves neither a change nor an empty
    // step behind.
    const auto renumber = cueid::askDeleteRenumbering(static_cast<size_t>(row));
    if (renumber == cueid::GapAlertResult::cancel)
        return;
    // The step is named and registered while the cue is still in the list, so that undo can bring
    // it back.
    sOTO.undoRedoType = "Delete Cue";
    callUndo();

    std::vector<CueRow> rows = sNA.spNtArray;
    // Copied before the erase, since both the renumbering and the closing cue operation need the
    // ID of a cue that is gone by then.
    const std::string deletedId = cueCell(rows[static_cast<size_t>(row)], cue::CueId);
    sOTO.slctdQ = rows[static_cast<size_t>(row)];
    sOTO.dltdArrRow = row;
    if (sOTO.hasTimingNotes)
        tNA.removeCueTn(row);
    rows.erase(rows.begin() + row);
    // The shortened list is stored before renumbering, which works on sNA.spNtArray and not on the
    // local copy. With five cues and row 2 deleted, the old row 3 is now row 2 and qsCount is 4.
    sNA.spNtArray = rows;
    sOTO.qsCount = static_cast<int>(rows.size());
    if (renumber == cueid::GapAlertResult::subtract) {
        cueid::renumberAfterDelete(row, deletedId);
        // Read back so that the sort below receives the new cue IDs; the local copy still has the
        // old ones.
        rows = sNA.spNtArray;
    }
    sNA.sortSpNtArray(std::move(rows));
    sOTO.sendQOperation(deletedId, cueop::Deleted);
    sOTO.slctnExsts = false;
    view_.deselectAllRows();
    NotificationCenter::defaultCenter().post(notification::updateMe);
}

bool SNViewController::validateMenuItem(int tag) const {
    const bool selected = sOTO.slctnExsts;
    const bool cues = !sNA.spNtArray.empty();
    switch (tag) {
    case 10:
    case 11:
    case 41:
    case 42:
        return selected && !sOTO.editQVisible;
    case 76:
    case 77:
        return selected && sOTO.hasTimingNotes;
    case 12:
    case 18:
    case 36:
    case 37:
        // These items need a frame rate but no cues, so they also work in an empty document.
        return sOTO.tcType != 0 && !selected;
    case 55:
    case 57:
        return cues && !selected;
    case 7:
    case 13:
    case 22:
    case 23:
    case 29:
    case 38:
    case 39:
    case 40:
    case 43:
    case 44:
    case 54:
    case 56:
    case 58:
        return cues && !sOTO.editQVisible && !selected;
    case 68:
    case 69:
        return cues && !sOTO.mvPrgrmStrt.empty() && !selected;
    case 97:
    case 111:
        return sOTO.hasTimingNotes && sOTO.tnAdded;
    default:
        // A tag not listed above is always enabled, so a new item that depends on state needs its
        // own case.
        return true;
    }
}

// ---- printing --------------------------------------------------------------------------------------

std::vector<double> SNViewController::giveMeQBlockHts(double descriptionWidth,
                                                      const TextMeasurer& measure) const {
    std::vector<double> blocks(sNA.spNtArray.size(), 0.0);
    // Bounded by both arrays: display rows beyond the last cue are ignored, and a cue without
    // display rows keeps height 0. Integer division finds the block, so row 7 adds to block 1.
    const size_t rows = std::min(numberOfRows(), blocks.size() * snGrid::LinesPerCue);
    for (size_t row = 0; row < rows; ++row)
        blocks[row / snGrid::LinesPerCue] += heightOfRow(row, descriptionWidth, measure);
    return blocks;
}

bool SNViewController::preparePrint(double descriptionWidth, const TextMeasurer& measure) {
    if (sNA.spNtArray.empty()) {
        AlertPresenter::current().runAlert(Alert{"No cues have been entered.", "So enter some cues.", {}});
        return false;
    }
    sOTO.tblHt = 0;
    sOTO.totHt = 0;
    snprint::layOutPages(giveMeQBlockHts(descriptionWidth, measure));
    return true;
}

void SNViewController::showSprQList() {
    view_.showSuperCueList();
}

void SNViewController::showMqlView() {
    if (!sNA.spNtArray.empty())
        view_.openMasterCueList();
}

void SNViewController::showWfView() {
    view_.openProjectManagement();
}

void SNViewController::showInstrmntView() {
    view_.openInstrumentation();
}

} // namespace tavrine
