#include "spotting/SNViewController.h"

#include "movie/MovieFindAndOpen.h"
#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/CueId.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

SNViewController::SNViewController(SnView& view) : view_(view) {}

SNViewController::~SNViewController() {
    if (sNA.snDelegate == this)
        sNA.snDelegate = nullptr;
}

// ---- life of the view ------------------------------------------------------------------------------

void SNViewController::viewDidLoad() {
    sNA.snDelegate = this;
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(notification::regUndo, [this](const Notification&) { callUndo(); }));
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { snClose(); }));
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateSnVc(); }));
    // The cue info window opens again after each cue entered, for the next one.
    observers_.push_back(
        center.addObserver(notification::mvWndOpnd, [this](const Notification&) { showView(); }));
    observers_.push_back(
        center.addObserver(notification::loadTheMovie, [this](const Notification&) { nowShowMv(); }));
    observers_.push_back(center.addObserver(notification::mvNameToWrkPrnt,
                                            [this](const Notification&) { wrkPrntFromMvName(); }));
}

void SNViewController::showMvView() {
    mFAO.documentFile = view_.documentPath();
    mFAO.openOrFindMv();
}

void SNViewController::showOrHideMovie() {
    if (view_.movieWindowShown())
        view_.hideMovieWindow();
    else
        showMvView();
}

std::string SNViewController::showOrHideMovieTitle() const {
    return view_.movieWindowShown() ? "Hide Movie" : "Show Movie";
}

void SNViewController::nowShowMv() {
    sOTO.instantiateMv = false;
    mFAO.readyToDsply = true;
    view_.showMovieWindow();
    if (mFAO.mvDelegate)
        mFAO.mvDelegate->showAndLoadMovie();
}

void SNViewController::viewDidAppear() {
    if (sOTO.fileOpening)
        parseAllData();
    else
        showCurrentState();
}

void SNViewController::snClose() {
    if (view_.isInWindow())
        view_.closeWindow();
}

// ---- refresh ---------------------------------------------------------------------------------------

void SNViewController::updateSnVc() {
    if (!view_.isInWindow())
        return;
    const int shown = view_.tcPopupIndex();
    int stored = shown; // a code that is not a number, or no header yet, passes as equal
    if (!sOTO.fileArray.empty()) {
        const auto& header = sOTO.fileArray.front();
        if (header.size() > header::TcType)
            if (auto code = text::parseInt(header[header::TcType]))
                stored = static_cast<int>(*code);
    }
    if (stored == shown) {
        parseAllData();
        return;
    }
    Alert sheet{"Someone else has changed the frame rate.", "Hit OK to quit. Then reopen the file.", {"OK"}};
    sheet.windowModal = true;
    AlertPresenter::current().runAlert(sheet);
    view_.quitTavrine();
}

void SNViewController::loadHeader(const std::vector<std::string>& header) {
    // A header that cannot be read back (too short, an unknown frame-rate code) leaves the header
    // fields as they are; the cue rows still load.
    sOTO.setHeaderFromRow(header);
}

void SNViewController::parseAllData() {
    const auto& body = sOTO.fileArray;
    if (!body.empty())
        loadHeader(body.front());
    std::vector<CueRow> rows;
    if (body.size() > 1)
        rows.assign(body.begin() + 1, body.end());

    sNA.spNtArray = std::move(rows);
    auto& cues = sNA.spNtArray;
    const std::string& firstNote = cues.empty() ? std::string() : cueCell(cues.front(), cue::Note);
    sOTO.hasNoteItems =
        firstNote.find("\u2192") != std::string::npos && firstNote.find("***") != std::string::npos;
    // Rows of older files lack the event count.
    if (!cues.empty() && cues.front().size() == cue::CellCount - 1)
        for (auto& row : cues)
            row.push_back("0");
    sOTO.qsCount = static_cast<int>(cues.size());
    sNA.padTfStrs();

    sNA.newCount = cues.size() * snGrid::LinesPerCue;
    sNA.sizeGrids();
    sNA.loadSnDsplyArray();
    sNA.loadMqlArray();
    // While a file opens, the first cue's number tells whether numbers are written with two digits.
    if (!cues.empty())
        cueid::giveMeQNum(cueCell(cues.front(), cue::CueId));

    showCurrentState();
    for (const auto& row : cues)
        if (text::parseInt(cueCell(row, cue::EventCount)).value_or(0) > 2)
            sOTO.tnAdded = true;
    sOTO.fileOpening = false;
    mFAO.chkForOldUrl();
}

void SNViewController::showCurrentState() {
    view_.showHeaderTexts({sOTO.prdctnInfo, sOTO.wrkPrntInfo, sOTO.cmpsrInfo, sOTO.edtrInfo, sOTO.dateStr});
    view_.selectTcPopupItem(sOTO.tcType);
    // Once a format is chosen, "none" cannot be chosen again.
    view_.setTcPopupNoneEnabled(sOTO.tcType == 0);
    reloadTable();
}

void SNViewController::reloadTable() {
    view_.reloadTable();
    showSelection();
}

void SNViewController::showSelection() {
    // A reload takes the highlight away; the selected cue gets it back, or, when the reload left no cue
    // at its place, nothing is selected any more: a click must never act on a selection it cannot see.
    if (!sOTO.slctnExsts)
        return;
    if (slctdArrRow < 0 || (static_cast<size_t>(slctdArrRow) + 1) * snGrid::LinesPerCue > numberOfRows()) {
        sOTO.slctnExsts = false;
        tblIndxSet.clear();
        return;
    }
    highlightCue(static_cast<size_t>(slctdArrRow));
}

void SNViewController::unselectCue() {
    if (!sOTO.slctnExsts)
        return;
    sOTO.slctnExsts = false;
    view_.deselectAllRows();
}

// ---- SnVcStuff -------------------------------------------------------------------------------------

void SNViewController::loadList() {
    reloadTable();
}

void SNViewController::enterSavedTime() {
    view_.showDate(sOTO.dateStr);
}

void SNViewController::wrkPrntFromMvName() {
    if (sOTO.wrkPrntInfo.empty() && mFAO.fileURL) {
        std::string name = moviefile::displayName(*mFAO.fileURL);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
            name.erase(dot);
        // Part of loading the movie rather than an entry of the user's: no undo step of its own, but
        // the document has changed and says so.
        // Only the workprint cell: the rest of the movie's settings reach the header when they are
        // entered, with their own undo steps.
        if (!name.empty()) {
            sOTO.wrkPrntInfo = name;
            if (!sOTO.fileArray.empty() && sOTO.fileArray.front().size() > header::Workprint)
                sOTO.fileArray.front()[header::Workprint] = name;
            sOTO.unsavedGlblData = true;
        }
    }
    view_.showWorkprint(sOTO.wrkPrntInfo);
}

// ---- header entries and timecode format ------------------------------------------------------------

namespace {

struct HeaderEntryRule {
    std::string StateOfTheOnion::*value;
    const char* undoName;
};

HeaderEntryRule ruleFor(SnHeaderField field) {
    switch (field) {
    case SnHeaderField::Production:
        return {&StateOfTheOnion::prdctnInfo, "Production Info"};
    case SnHeaderField::Workprint:
        return {&StateOfTheOnion::wrkPrntInfo, "Workprint Info"};
    case SnHeaderField::Composer:
        return {&StateOfTheOnion::cmpsrInfo, "Composer Info"};
    case SnHeaderField::Editor:
        break;
    }
    return {&StateOfTheOnion::edtrInfo, "Editor Info"};
}

} // namespace

void SNViewController::headerEntry(SnHeaderField field, const std::string& text) {
    const HeaderEntryRule rule = ruleFor(field);
    std::string& value = sOTO.*rule.value;
    if (text == value)
        return;
    if (!sNA.spNtArray.empty()) {
        sOTO.undoRedoType = rule.undoName;
        callUndo();
    }
    value = text;
    sOTO.buildFileArray(sNA.spNtArray);
    sOTO.countQs(sNA.spNtArray);
}

void SNViewController::tcFrmtEntry() {
    const int chosen = view_.tcPopupIndex();
    if (!rate::isKnown(chosen))
        return;
    if (sNA.spNtArray.empty()) {
        sOTO.tcType = chosen;
        view_.setTcPopupNoneEnabled(false);
        sOTO.unsavedGlblData = true;
        // The header row carries the code: without this rebuild the next refresh would read the old code
        // back and take the difference for another writer's change.
        sOTO.buildFileArray(sNA.spNtArray);
        return;
    }
    if (chosen == sOTO.tcType)
        return;
    view_.setTcPopupNoneEnabled(false);
    if (!view_.isInWindow()) {
        view_.selectTcPopupItem(sOTO.tcType);
        return;
    }
    changeTcFormat(chosen);
}

} // namespace tavrine
