// The Timing Notes table's selection: what the two buttons do, which events the store takes as the
// selection, whether and from where a tempo search may run, and the range it covers. Also the two
// edits made inside a row (picture-edit type, hit) and the windows this one opens.

#include "timingwindows/TimeNotesViewController.h"

#include "platform/TextNumbers.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TnStoreCells.h"

#include <algorithm>

namespace tavrine {

using tmap::beatOf;
using tnstore::cell;

namespace {} // namespace

void TimeNotesViewController::setOffsetsAllowed(bool allowed) {
    tSA.allowStartOfst = allowed;
    if (!allowed) {
        tSA.ofstEarly = 0;
        tSA.ofstLate = 0;
    }
}

void TimeNotesViewController::changeAddEdtBttnBackToAdd() {
    titleAddEdit("Add Event");
}

void TimeNotesViewController::titleAddEdit(const std::string& title) {
    addEditTitle_ = title;
    view_.setAddEditTitle(title);
}

void TimeNotesViewController::enableAddEdit(bool enabled) {
    addEditEnabled_ = enabled;
    view_.setAddEditEnabled(enabled);
}

TimeNotesViewController::TakenSelection TimeNotesViewController::shownSelection() const {
    return {mSR_, pickupRowOffset(), view_.selectedRows()};
}

void TimeNotesViewController::selectEvent() {
    takeShownSelection();
    taken_ = shownSelection();
}

void TimeNotesViewController::followShownSelection() {
    // The table keeps or drops rows as it reloads or hides without telling anyone; the selection it shows
    // is the one the buttons, the menus and the commands act on. Taken again as a choice of the user would
    // take it, but an open tempo search and the movie stay where they are: the user moved neither.
    if (shownSelection() == taken_) {
        view_.setAddEditTitle(addEditTitle_);
        view_.setAddEditEnabled(addEditEnabled_);
        return;
    }
    followingTable_ = true;
    takeShownSelection();
    followingTable_ = false;
    taken_ = shownSelection();
}

void TimeNotesViewController::settleTempoSearch(bool allowed) {
    if (!followingTable_)
        syncTmpSrchToSlctn(allowed);
}

void TimeNotesViewController::takeShownSelection() {
    std::vector<int> rows = view_.selectedRows();
    std::sort(rows.begin(), rows.end());
    tNA.tnSlctdArray.clear();
    tNA.nmbrTnSlctRows = 0;
    // Only an Option-selection of one event hands the movie window an event to move to.
    sOTO.editingEvent = false;
    const TnEventList* events = shownEvents();
    if (!events || events->empty()) {
        deselectTnEvnts();
        enableAddEdit(true);
        return;
    }
    tNA.outIndx = static_cast<int>(events->size()) - 1;
    tNA.mxOutFrm = tnstore::rowFrame(events->back()).value_or(0);
    if (rows.size() > static_cast<size_t>(mostSelectedEvents)) {
        deselectTnEvnts();
        enableAddEdit(true);
        return;
    }
    tNA.nmbrTnSlctRows = static_cast<int>(rows.size());
    if (rows.size() == 1)
        selectOneEvent(rows.front());
    else if (rows.size() == 2)
        selectTwoEvents(rows);
    else
        selectNothing();
}

void TimeNotesViewController::moveEventSelection(ListMove move) {
    const TnEventList* events = shownEvents();
    if (!events || events->empty())
        return;
    const int offset = pickupRowOffset();
    std::optional<size_t> from;
    for (int row : view_.selectedRows()) { // ascending
        if (row < offset || static_cast<size_t>(row - offset) >= events->size())
            continue;
        const auto event = static_cast<size_t>(row - offset);
        if (!from || move != ListMove::Previous)
            from = event;
    }
    const auto target = listMoveTarget(move, from, events->size());
    view_.selectOnlyRow(static_cast<int>(*target) + offset);
    selectEvent();
}

void TimeNotesViewController::selectOneEvent(int row) {
    if (pickupRowOffset() == 1 && row == 0) {
        titleAddEdit("Add Event");
        enableAddEdit(false);
        view_.setTempoSearchEnabled(false);
        setOffsetsAllowed(false);
        sOTO.tnSlctnExsts = false;
        settleTempoSearch(false);
        return;
    }
    const TnEventRow* e = eventAtRow(row);
    if (!e) {
        deselectTnEvnts();
        enableAddEdit(true);
        return;
    }
    titleAddEdit("Edit Event");
    enableAddEdit(true);
    tNA.slctdEvent = row - pickupRowOffset();
    tNA.firstslctdEvent = tNA.slctdEvent;
    sOTO.tnSlctnExsts = true;
    const double b = beatOf(*e).value_or(1.0);
    tSA.srchStrtBt = b;
    setOffsetsAllowed(tSA.ofstSrchAllowed(mSR_, false, tNA.slctdEvent == 0));
    const bool ok = tSA.tmpoSrchAllowed(mSR_, false, b, cell(*e, tn::Type) == "M");
    view_.setTempoSearchEnabled(ok);
    settleTempoSearch(ok);
    if (!followingTable_ && view_.optionHeld())
        showSelectedEventInMovie();
}

bool TimeNotesViewController::canShowSelectedEventInMovie() const {
    const std::vector<int> rows = view_.selectedRows();
    return sOTO.mvVisible && services_.hasMovieWindow() && sOTO.tnSlctnExsts && rows.size() == 1 &&
           eventAtRow(rows.front()) != nullptr;
}

void TimeNotesViewController::showSelectedEventInMovie() {
    const std::vector<int> rows = view_.selectedRows();
    if (!sOTO.mvVisible || rows.size() != 1 || !eventAtRow(rows.front()))
        return;
    // The movie window takes the event from the store's selection while this flag is set.
    tNA.slctdEvent = rows.front() - pickupRowOffset();
    sOTO.editingEvent = true;
    if (services_.hasMovieWindow())
        services_.startPlayHereWithPreRoll(0);
}

void TimeNotesViewController::selectTwoEvents(const std::vector<int>& rows) {
    const int offset = pickupRowOffset();
    const int a = rows[0] - offset;
    const int b = rows[1] - offset;
    tNA.tnSlctdArray = {a, b};
    const TnEventRow* e1 = eventAtRow(rows[0]);
    const TnEventRow* e2 = eventAtRow(rows[1]);
    if (a < 0 || !e1 || !e2) {
        deselectTnEvnts();
        return;
    }
    tNA.slctdEvent = b;
    // A beat that is no number is neither a whole nor a half beat: the pair cannot start anything.
    const auto b1 = beatOf(*e1);
    if (b1)
        tSA.srchStrtBt = *b1;
    if (!b1 || cell(*e1, tn::Type) != "M") {
        deselectTnEvnts();
        titleAddEdit("Add Event");
        enableAddEdit(true);
        return;
    }
    // An M event between half beats starts no search; the pair stays selected, and Find Tempo says why
    // it cannot start there when it is asked to.
    const bool onGrid = tNA.isWholeOrHalfBt(mSR_, *b1);
    setOffsetsAllowed(onGrid && tSA.ofstSrchAllowed(mSR_, false, a == 0));
    const bool ok = onGrid && tSA.tmpoSrchAllowed(mSR_, false, *b1, true);
    view_.setTempoSearchEnabled(ok);
    tNA.findTempoAllowed = cell(*e2, tn::Type) == "T";
    if (tNA.findTempoAllowed)
        titleAddEdit("Find Tempo");
    enableAddEdit(tNA.findTempoAllowed);
    sOTO.tnSlctnExsts = true;
    settleTempoSearch(ok);
}

void TimeNotesViewController::selectNothing() {
    changeAddEdtBttnBackToAdd();
    enableAddEdit(true);
    const bool ok = tSA.tmpoSrchAllowed(mSR_, true, std::nullopt, false);
    view_.setTempoSearchEnabled(ok);
    setOffsetsAllowed(tSA.ofstSrchAllowed(mSR_, true, true));
    sOTO.tnSlctnExsts = false;
    settleTempoSearch(ok);
}

void TimeNotesViewController::dropSelection() {
    view_.deselectAllRows();
    taken_ = shownSelection();
    sOTO.tnSlctnExsts = false;
    sOTO.editingEvent = false;
    tSA.limitSearch = false;
    setOffsetsAllowed(tSA.ofstSrchAllowed(mSR_, true, true));
    changeAddEdtBttnBackToAdd();
}

void TimeNotesViewController::deselectTnEvnts() {
    dropSelection();
    const bool ok = tSA.tmpoSrchAllowed(mSR_, true, std::nullopt, false);
    view_.setTempoSearchEnabled(ok);
    settleTempoSearch(ok);
}

void TimeNotesViewController::syncTmpSrchToSlctn(bool allowed) {
    if (!tSA.tempoSearchVisible)
        return;
    if (!allowed) {
        if (tSA.tmpSrchDlgt)
            tSA.tmpSrchDlgt->tmpSrchClose();
        return;
    }
    setTmpoSrchRange();
    if (tSA.giveMeChkdHitCount(mSR_, tSA.frmSrchStart, tSA.frmSrchEnd) >= 2) {
        if (tSA.tmpSrchDlgt)
            tSA.tmpSrchDlgt->updateOfstPups();
        if (tSA.tmpSrchDlgt)
            tSA.tmpSrchDlgt->clearSrchRslts();
        return;
    }
    notEnoughHitsAlert();
    if (tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->tmpSrchClose();
}

// ---- the tempo-search range ------------------------------------------------------------------------

void TimeNotesViewController::setTmpoSrchRange() {
    tSA.q = mSR_;
    const TnEventList* events = shownEvents();
    const TnEventList none;
    const TnEventList& rows = events ? *events : none;
    auto frameAt = [&rows](int i) -> std::optional<int64_t> {
        if (i < 0 || static_cast<size_t>(i) >= rows.size())
            return std::nullopt;
        return tnstore::rowFrame(rows[static_cast<size_t>(i)]);
    };
    auto beatAt = [&rows](int i) { return beatOf(rows[static_cast<size_t>(i)]).value_or(1.0); };
    const int last = static_cast<int>(rows.size()) - 1;
    tSA.qStartFrms = frameAt(0).value_or(0);
    tSA.qEndFrms = frameAt(last).value_or(0);
    const size_t selected = view_.selectedRows().size();
    const auto one = frameAt(tNA.slctdEvent);
    const bool pair = tNA.tnSlctdArray.size() == 2;
    const auto pairStart = pair ? frameAt(tNA.tnSlctdArray[0]) : std::nullopt;
    const auto pairEnd = pair ? frameAt(tNA.tnSlctdArray[1]) : std::nullopt;
    if (selected == 1 && one) {
        tSA.srchStrtBt = beatAt(tNA.slctdEvent);
        tSA.frmSrchStart = *one;
        tSA.frmSrchEnd = tSA.qEndFrms;
    } else if (selected == 2 && pairStart && pairEnd) {
        tNA.slctdEvent = tNA.tnSlctdArray[1];
        tSA.frmSrchStart = *pairStart;
        tSA.srchStrtBt = beatAt(tNA.tnSlctdArray[0]);
        tSA.frmSrchEnd = *pairEnd;
    } else {
        // No selection, three rows or more, or a selection whose rows cannot be read: the whole cue.
        tSA.srchStrtBt = 1.0;
        tSA.frmSrchStart = tSA.qStartFrms;
        tSA.frmSrchEnd = tSA.qEndFrms;
    }
    tSA.myFrms = tSA.frmSrchEnd - tSA.frmSrchStart;
    tSA.lastSrchdBt = tSA.giveMeLastSrchdBt(tSA.myFrms);
    const bool limited = (selected == 1 && one) || (selected == 2 && pairStart && pairEnd);
    tSA.limitSearch = limited;
    if (!limited)
        tNA.slctdEvent = 0;
}

void TimeNotesViewController::showTempoSearch() {
    setTmpoSrchRange();
    if (tSA.giveMeChkdHitCount(mSR_, tSA.frmSrchStart, tSA.frmSrchEnd) < 2) {
        notEnoughHitsAlert();
        return;
    }
    services_.performSegue("tmpoSrchSeg");
}

void TimeNotesViewController::performSegueForTempoSearch() {
    services_.performSegue("tmpoSrchSeg");
}

void TimeNotesViewController::showTnLayout() {
    services_.performSegue("showTnLayoutSeg");
}

// ---- edits inside a row ----------------------------------------------------------------------------

void TimeNotesViewController::chngPicEdt(int row, int item) {
    // Find the event and compare before registering: an edit that reaches no event, or changes
    // nothing, must not push a real step out of the undo levels.
    if (!picEditCell(row).enabled || item < 0)
        return;
    const int i = row - pickupRowOffset();
    const std::string value = text::integer(item);
    if (cell(tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)][static_cast<size_t>(i)], tn::PicEdtType) ==
        value)
        return;
    sOTO.undoRedoType = "Change Picture Edit";
    callUndo();
    auto& e = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)][static_cast<size_t>(i)];
    tnstore::padRow(e);
    tNA.picEdtType = item;
    e[tn::PicEdtType] = value;
    tNA.syncPicEdtTypesToTnVersions(mSR_);
}

void TimeNotesViewController::chngHit(int row, bool on) {
    if (!hitCell(row).enabled)
        return;
    const int i = row - pickupRowOffset();
    const std::string value = on ? "1" : "0";
    if (cell(tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)][static_cast<size_t>(i)], tn::Hit) == value)
        return;
    sOTO.undoRedoType = "Change Hit Status";
    callUndo();
    auto& e = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)][static_cast<size_t>(i)];
    tnstore::padRow(e);
    e[tn::Hit] = value;
    tNA.isHit = on ? 1 : 0;
    syncTmpSrchToSlctn(view_.tempoSearchEnabled());
    tNA.notifyTimelineDataDidChange(mSR_);
}

} // namespace tavrine
