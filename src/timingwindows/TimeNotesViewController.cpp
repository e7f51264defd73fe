// The Timing Notes window's life, its reload and cue switch, and the table's rows and row controls.

#include "timingwindows/TimeNotesViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "state/SnVcStuff.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;

TimeNotesViewController::TimeNotesViewController(TnView& view, TnWindowServices* services)
    : view_(view), services_(services ? *services : defaultServices_) {}

TimeNotesViewController::~TimeNotesViewController() {
    if (tNA.tnDelegate == this)
        tNA.tnDelegate = nullptr;
}

// ---- life of the view ------------------------------------------------------------------------------

void TimeNotesViewController::viewDidLoad() {
    tNA.tnDelegate = this;
    sOTO.tnDsplyLoaded = false;
    if (sNA.snDelegate)
        mSR_ = sNA.snDelegate->getSlctdArrRow();
    tNA.addMissingDefaultTn();
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name :
         {notification::closePerCueWindows, notification::closeExQInfo, notification::closeExEditQ})
        observers_.push_back(center.addObserver(name, [this](const Notification&) { tnOrderOut(); }));
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { tnClose(); }));
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateTnVc(); }));
    rtCl.setFrPsec();
    tNA.frPsec = rtCl.frPsec;
}

void TimeNotesViewController::viewWillAppear() {
    // The button says what it does for the selection the table shows: a window that was hidden let its
    // selection go ("Add Event"), one brought forward on screen keeps its selection and its title.
    view_.setAddEditTitle(addEditTitle_);
    view_.setAddEditEnabled(addEditEnabled_);
    if (!sOTO.instantiateTmNt)
        NotificationCenter::defaultCenter().post(notification::closeExTn);
    if (sOTO.doingTimngNotes && cueIsShown())
        tNA.refreshTnCue(mSR_, tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)]);
    movieWanted_ = false;
    if (sOTO.hasMovie) {
        if (sOTO.mvVisible) {
            if (services_.hasMovieWindow())
                services_.startPlayHereWithPreRoll(sOTO.preRollSecs);
        } else if (sOTO.instantiateTmNt) {
            if (sNA.snDelegate)
                sNA.snDelegate->showMvView();
        } else {
            // Asked for once this window counts as open: a movie window that opens beside no cue window
            // asks the spotting notes for an empty Cue Info form, which must not join the timing notes.
            movieWanted_ = true;
        }
    }
    sOTO.previousCueTn = mSR_;
}

void TimeNotesViewController::viewDidAppear() {
    if (sOTO.instantiateTmNt) {
        view_.orderOut();
        sOTO.instantiateTmNt = false;
        sOTO.doingTimngNotes = false;
        return;
    }
    showCueTexts();
    sOTO.tmNtHasOpnd = true;
    sOTO.tnDsplyLoaded = true;
    setOwningDoc();
    loadTnData();
    if (movieWanted_ && sNA.snDelegate) {
        movieWanted_ = false;
        sNA.snDelegate->showMvView();
    }
}

void TimeNotesViewController::viewWillDisappear() {
    view_.deselectAllRows();
    followShownSelection();
    view_.saveFrame();
}

void TimeNotesViewController::viewDidDisappear() {
    if (services_.hasMovieWindow())
        services_.resetMovieButtons();
    sOTO.doingTimngNotes = false;
    // The event sheet belongs to the window's cue: it closes with the window.
    if (tNA.tnInfoDlgt && sOTO.tnInfoVisible)
        tNA.tnInfoDlgt->closeTnInfo();
}

void TimeNotesViewController::tnOrderOut() {
    sOTO.tnDsplyLoaded = false;
    if (view_.hasWindow())
        view_.orderOut();
}

void TimeNotesViewController::tnClose() {
    sOTO.tnDsplyLoaded = false;
    if (view_.hasWindow())
        view_.closeWindow();
}

// ---- reload and cue switch -------------------------------------------------------------------------

bool TimeNotesViewController::cueIsShown() const {
    return mSR_ >= 0 && static_cast<size_t>(mSR_) < tNA.qsEvntsArraysArray.size();
}

const TnEventList* TimeNotesViewController::shownEvents() const {
    return cueIsShown() ? &tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)] : nullptr;
}

void TimeNotesViewController::showCueTexts() {
    const bool known = mSR_ >= 0 && static_cast<size_t>(mSR_) < sNA.spNtArray.size();
    const CueRow empty;
    const CueRow& row = known ? sNA.spNtArray[static_cast<size_t>(mSR_)] : empty;
    tNA.thisQid = cueCell(row, cue::CueId);
    shownCueId_ = tNA.thisQid;
    view_.setTitle(sOTO.prdctnInfo + ": Timing Notes");
    updateTnSubtitle();
    view_.showCueFields(tNA.thisQid, cueCell(row, cue::Title));
}

void TimeNotesViewController::loadTnData() {
    if (!cueIsShown())
        return;
    tNA.refreshTnCue(mSR_, tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)]);
    view_.reloadTable();
    loadTnVersionBttn();
    if (view_.selectedRows().empty())
        view_.setTempoSearchEnabled(tSA.tmpoSrchAllowed(mSR_, true, std::nullopt, false));
    followShownSelection();
}

void TimeNotesViewController::updateTnVc() {
    if (!view_.hasWindow() || !view_.isWindowVisible())
        return;
    if (mSR_ < 0 || static_cast<size_t>(mSR_) >= sNA.spNtArray.size())
        return;
    tNA.addMissingDefaultTn();
    loadTnData();
}

void TimeNotesViewController::chngTnCue(int q) {
    if (tSA.tempoSearchVisible && tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->tmpSrchClose();
    mSR_ = q;
    clearSelectionForNewCue();
    showCueTexts();
    if (cueIsShown())
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    loadTnData();
}

void TimeNotesViewController::clearSelectionForNewCue() {
    // A selected row means an event of the cue it was selected in: kept across the switch it would name
    // another event of the new cue, for the buttons, the menus and the movie alike. The tempo search was
    // closed with the old cue, so there is nothing to keep in step.
    dropSelection();
    enableAddEdit(true);
}

void TimeNotesViewController::followShownCue() {
    if (shownCueId_.empty())
        return;
    const auto& cues = sNA.spNtArray;
    const bool stillThere = mSR_ >= 0 && static_cast<size_t>(mSR_) < cues.size() &&
                            cueCell(cues[static_cast<size_t>(mSR_)], cue::CueId) == shownCueId_;
    if (stillThere)
        return;
    for (size_t k = 0; k < cues.size(); ++k)
        if (cueCell(cues[k], cue::CueId) == shownCueId_) {
            mSR_ = static_cast<int>(k);
            break;
        }
    // A cue that went altogether leaves the window on the index it had; the fields say which cue that is.
    showCueTexts();
}

std::string TimeNotesViewController::titleWithSubtitle(const std::string& title,
                                                       const std::string& subtitle) {
    return subtitle.empty() ? title : title + " \u2014 " + subtitle;
}

void TimeNotesViewController::setOwningDoc() {
    if (UndoManager* found = view_.undoManager())
        owningUndo_ = found;
}

void TimeNotesViewController::updateTnSubtitle() {
    if (view_.hasWindow())
        view_.setSubtitle(cueIsShown() ? tNA.cueIdWithTnVersion(mSR_) : std::string());
}

void TimeNotesViewController::loadTnVersionBttn() {
    updateTnSubtitle();
    std::vector<std::pair<int, std::string>> items;
    int live = 0;
    if (cueIsShown()) {
        for (int number : tNA.tnVersionNumbers(mSR_))
            items.emplace_back(number, tNA.tnVersionName(mSR_, number));
        if (static_cast<size_t>(mSR_) < tNA.activeTnVersion.size())
            live = tNA.activeTnVersion[static_cast<size_t>(mSR_)];
    }
    view_.showVersions(items, live);
}

// ---- the table -------------------------------------------------------------------------------------

int TimeNotesViewController::pickupRowOffset() const {
    return tNA.pickupEvents.count(mSR_) ? 1 : 0;
}

size_t TimeNotesViewController::numberOfRows() {
    if (!sOTO.doingTimngNotes) {
        tnOrderOut();
        tnRows_.clear();
        return 0;
    }
    if (!cueIsShown()) {
        tnRows_.clear();
        return 0;
    }
    // Refilled in place: the table is asked for after every commit, and a long cue's rows would otherwise
    // go back to the allocator each time only to be built again.
    tNA.fillTnDsplyArray(mSR_, tnRows_);
    tnRowsPickupOffset_ = pickupRowOffset();
    return tnRows_.size();
}

AttributedString TimeNotesViewController::cellText(int row, size_t cell) const {
    if (row < 0 || static_cast<size_t>(row) >= tnRows_.size() || cell >= tnRows_[row].size())
        return {};
    return tnRows_[static_cast<size_t>(row)][cell];
}

const TnEventRow* TimeNotesViewController::eventAtRow(int row) const {
    const TnEventList* events = shownEvents();
    const int i = row - pickupRowOffset();
    if (!events || row < 0 || i < 0 || static_cast<size_t>(i) >= events->size())
        return nullptr;
    return &(*events)[static_cast<size_t>(i)];
}

TnPicEditCell TimeNotesViewController::picEditCell(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= tnRows_.size())
        return {};
    const TnEventRow* e = eventAtRow(row);
    if (!e)
        return {};
    const bool first = row - pickupRowOffset() == 0;
    const auto type = text::parseInt(cell(*e, tn::PicEdtType));
    return {cell(*e, tn::Type) != "M" || first, type ? static_cast<int>(*type) : 0};
}

TnHitCell TimeNotesViewController::hitCell(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= tnRows_.size())
        return {};
    const TnEventRow* e = eventAtRow(row);
    if (!e)
        return {};
    return {cell(*e, tn::Type) != "M", text::parseInt(cell(*e, tn::Hit)).value_or(0) == 1};
}

// ---- alerts ----------------------------------------------------------------------------------------

void TimeNotesViewController::windowAlert(const std::string& message, const std::string& informative,
                                          bool warning) {
    Alert alert{message, informative, {"OK"}};
    alert.windowModal = view_.hasWindow();
    alert.warning = warning;
    AlertPresenter::current().runAlert(alert);
}

void TimeNotesViewController::tempoCalcErrorAlert(const std::string& message) {
    windowAlert("Tempo Calculation Error", message, true);
}

void TimeNotesViewController::tempoLockedAlert(const std::string& message) {
    errCtch.tempoLockedAlert(message);
}

void TimeNotesViewController::dragTooFarAlert(const std::string& why) {
    // The drag handler returns first; the alert follows on a later turn of the main queue.
    MainQueue::main().post([this, why, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired())
            return;
        windowAlert("Drag Too Far", why, true);
    });
}

void TimeNotesViewController::notEnoughHitsAlert() {
    windowAlert("Not Enough Checked Hits",
                "Tempo Search needs at least 2 events checked in the Hit column within the search range. "
                "Check at least 2 Hits and try again.",
                false);
}

} // namespace tavrine
