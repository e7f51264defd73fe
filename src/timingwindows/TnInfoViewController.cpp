// The event sheet's life: opening, loading what it edits, reloading and closing. Typed-text handlers
// are in TnInfoFields.cpp, the selection it loaded and the entry types in TnInfoSelection.cpp, Enter in
// TnInfoEnter.cpp.

#include "timingwindows/TnInfoViewController.h"

#include "movie/MovieFindAndOpen.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapRows.h"

namespace tavrine {

// The view is kept by reference and must outlive the controller. Nothing is registered here;
// viewDidLoad does that.
TnInfoViewController::TnInfoViewController(TnInfoView& view) : view_(view) {
    readyForEitherKind();
    // Must follow readyForEitherKind, which puts the focus on the timecode.
    s_.focus = tnctl::None;
}

// Add mode with nothing typed: a timecode makes a T event, a beat an M event. Every way back to an empty
// addition starts here, so no field stays locked by the event entered or edited before.
void TnInfoViewController::readyForEitherKind() {
    // Opens each control first and then closes the exceptions, so the result does not depend on
    // the state before. Texts are not touched; emptyControls clears those.
    for (auto& control : s_.controls) {
        control.enabled = true;
        control.editable = true;
        control.shown = true;
    }
    c(tnctl::Meter).enabled = false;
    c(tnctl::Tempo).enabled = false;
    c(tnctl::Enter).enabled = false;
    c(tnctl::Conform).enabled = false;
    c(tnctl::TapPad).shown = false;
    c(tnctl::Leeway).shown = false;
    c(tnctl::MeterStack).shown = false;
    c(tnctl::Bars).enabled = false;
    s_.focus = tnctl::Timecode;
}

TnInfoViewController::~TnInfoViewController() {
    // Another sheet may have registered itself since, and its pointer must not be cleared.
    if (tNA.tnInfoDlgt == this)
        tNA.tnInfoDlgt = nullptr;
}

void TnInfoViewController::viewDidLoad() {
    tNA.tnInfoDlgt = this;
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks capture this, so their tokens are kept in a member. A second call of
    // viewDidLoad would add a second pair of observers.
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const auto&) { closeTnInfo(); }));
    observers_.push_back(
        center.addObserver(notification::closePerCueWindows, [this](const auto&) { closeTnInfo(); }));
    // The rate must be set before it is copied into the Timing Notes store.
    rtCl.setFrPsec();
    tNA.frPsec = rtCl.frPsec;
}

// Returns a pointer into the store, or null when the cue has no list. Ask again after the store
// changes instead of keeping the pointer.
const TnEventList* TnInfoViewController::events() const {
    if (q_ < 0 || static_cast<size_t>(q_) >= tNA.qsEvntsArraysArray.size())
        return nullptr;
    return &tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
}

const TnEventRow* TnInfoViewController::loadedRow() const {
    const auto* rows = events();
    if (!rows || loadedEvent_ < 0 || static_cast<size_t>(loadedEvent_) >= rows->size())
        return nullptr;
    return &(*rows)[static_cast<size_t>(loadedEvent_)];
}

// The sheet edits the events it loaded, whatever the table's selection has become since.
void TnInfoViewController::rememberLoaded() {
    // The caller must set q_ and editing_ first, since both decide what is remembered. In add mode
    // just the event index is taken, and the pair and row copies stay empty.
    loadedRows_.clear();
    loadedPair_.clear();
    loadedSelectedRows_ = 0;
    loadedEvent_ = tNA.slctdEvent;
    if (!editing_)
        return;
    loadedSelectedRows_ = tNA.nmbrTnSlctRows;
    if (tNA.tnSlctdArray.size() == 2)
        loadedPair_ = tNA.tnSlctdArray;
    const auto* rows = events();
    if (!rows)
        return;
    // The selected event comes first, then the pair. With rows 3 and 5 selected the table sets the
    // selected event to 5, so the copies are of 5, 3 and 5; loadedRowsStand rebuilds the same
    // order to compare them.
    std::vector<int> indexes{loadedEvent_};
    indexes.insert(indexes.end(), loadedPair_.begin(), loadedPair_.end());
    // An index outside the list still gets an empty row, so that positions in loadedRows_ keep
    // matching the indexes.
    for (int i : indexes)
        loadedRows_.push_back(
            i >= 0 && static_cast<size_t>(i) < rows->size() ? (*rows)[static_cast<size_t>(i)] : TnEventRow{});
}

// Tells whether the events in the store are still those the sheet loaded. In add mode there are no
// copies to compare, so it is enough that the cue has a list.
bool TnInfoViewController::loadedRowsStand() const {
    if (!editing_)
        return events() != nullptr;
    const auto* rows = events();
    if (!rows)
        return false;
    std::vector<int> indexes{loadedEvent_};
    indexes.insert(indexes.end(), loadedPair_.begin(), loadedPair_.end());
    for (size_t k = 0; k < indexes.size(); ++k) {
        const int i = indexes[k];
        if (i < 0 || static_cast<size_t>(i) >= rows->size() || k >= loadedRows_.size() ||
            (*rows)[static_cast<size_t>(i)] != loadedRows_[k])
            return false;
    }
    return true;
}

// ---- opening and loading ----

void TnInfoViewController::loadEditedRow() {
    // Fills the fields without setting the "entered" flags, so an event opened and not typed in
    // counts as unchanged in editEntryTypeIdx. Without a row the controls keep what they show.
    const auto* r = loadedRow();
    if (!r)
        return;
    const TnEventRow& row = *r;
    c(tnctl::Timecode).text = rowCell(row, tn::Timecode);
    const auto item = text::parseInt(rowCell(row, tn::PicEdtType));
    // Items run from 0 to 4; a cell with "7" or with no number shows item 0.
    s_.picEdtItem = item && *item >= 0 && *item < 5 ? static_cast<int>(*item) : 0;
    c(tnctl::Description).text = dscrptWithAnchr();
    c(tnctl::Beat).text = rowCell(row, tn::Beat);
    c(tnctl::Meter).text = rowCell(row, tn::Meter);
    c(tnctl::Tempo).text = rowCell(row, tn::Tempo);
    s_.hitOn = rowCell(row, tn::Hit) == "1";
    // The store's hit and picture-edit values follow the loaded event, so they do not keep those
    // of the event before.
    tNA.isHit = s_.hitOn ? 1 : 0;
    tNA.picEdtType = s_.picEdtItem;
}

void TnInfoViewController::loadHandedBeat() {
    // btEntered_ is not set here; addEntryTypeIdx works it out from this text.
    c(tnctl::Beat).text = tNA.beatStr;
    c(tnctl::Timecode).enabled = false;
    c(tnctl::Meter).enabled = true;
    c(tnctl::Tempo).enabled = true;
    c(tnctl::TapPad).shown = true;
    c(tnctl::Description).editable = true;
    c(tnctl::PicEdit).enabled = false;
    c(tnctl::Hit).enabled = false;
    s_.focus = tnctl::Description;
    // The beat is already filled in, so Enter is open without any typing.
    c(tnctl::Enter).enabled = true;
}

void TnInfoViewController::viewWillAppear(bool optionHeld) {
    q_ = tNA.tnQ;
    // The mode comes from the table's selection as the sheet opens, in both directions: a flag left
    // from an Option-click in the table must not turn an addition into an edit.
    editing_ = sOTO.tnSlctnExsts;
    sOTO.editingEvent = editing_;
    // Needs the cue and the mode set just above, and must come before loadEditedRow, which reads
    // the event index stored here.
    rememberLoaded();
    if (editing_) {
        loadEditedRow();
        const auto* r = loadedRow();
        if (r) {
            const bool isM = rowCell(*r, tn::Type) == "M";
            // The first event keeps its picture edit even when it is an M event.
            if (isM && loadedEvent_ != 0)
                c(tnctl::PicEdit).enabled = false;
            if (isM)
                c(tnctl::Hit).enabled = false;
            // The timecode of a first or last event cannot be typed here, so it is marked as
            // accepted at once.
            if (slctdIsFirstEvnt() || slctdIsLastEvnt()) {
                evntTcOk_ = true;
                // A generated beat's description is locked below, so the focus does not go there.
                if (!tmap::isGeneratedBeat(*r))
                    s_.focus = tnctl::Description;
                c(tnctl::Timecode).editable = false;
            } else if (isM) {
                c(tnctl::Timecode).editable = false;
                c(tnctl::Beat).editable = false;
                c(tnctl::Meter).editable = true;
                c(tnctl::Tempo).editable = true;
            }
            c(tnctl::Description).editable = !tmap::isGeneratedBeat(*r);
        }
    } else if (!tNA.beatStr.empty()) {
        loadHandedBeat();
    }
    // Opened with Option held while the movie is shown: the movie goes to the edited event's frame (in
    // add mode the selected cue's Mx In), without pre-roll.
    if (optionHeld && sOTO.mvVisible && mFAO.mvDelegate)
        mFAO.mvDelegate->startPlayHereWithPreRoll(0);
    changed();
}

void TnInfoViewController::viewDidAppear() {
    sOTO.tnInfoVisible = true;
    visible_ = true;
    // The movie window's address button now hands its timecodes to this sheet.
    if (mFAO.mvDelegate)
        mFAO.mvDelegate->chngBttnTitle();
    if (q_ >= 0 && static_cast<size_t>(q_) < sNA.spNtArray.size())
        s_.subtitle = sNA.spNtArray[static_cast<size_t>(q_)][cue::CueId];
    // Runs after viewWillAppear has filled the Beat field, whose text decides whether the tempo
    // opens.
    if (editing_)
        setFldsForSlctn();
    // The same notification is posted on closing. The visible flag is set before it both times, so
    // a receiver can read which one happened.
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    changed();
}

void TnInfoViewController::emptyControls() {
    // The flags must be cleared together with the texts: editEntryTypeIdx trusts them without
    // looking at the fields, and an old flag would choose the wrong entry type.
    tcEntered_ = btEntered_ = meterEntered_ = tempoEntered_ = false;
    meterRefused_ = false;
    for (size_t i : {tnctl::Timecode, tnctl::Beat, tnctl::Meter, tnctl::Tempo, tnctl::Description})
        c(i).text.clear();
    s_.picEdtItem = 0;
    s_.hitOn = false;
    c(tnctl::Enter).enabled = false;
    c(tnctl::MeterStack).shown = false;
    c(tnctl::Bars).enabled = false;
}

void TnInfoViewController::reloadTnInfo() {
    // Emptying and unlocking come before loading; done later, they would wipe the loaded texts and
    // reopen the fields locked for this event.
    emptyControls();
    readyForEitherKind();
    q_ = tNA.tnQ;
    editing_ = sOTO.tnSlctnExsts;
    sOTO.editingEvent = editing_;
    leeway_.reset();
    rememberLoaded();
    if (editing_) {
        loadEditedRow();
        // A starting state that setFldsForSlctn refines by the kind of event. It stays as it is
        // when that call finds neither one readable event nor a pair.
        c(tnctl::Timecode).enabled = false;
        c(tnctl::Beat).enabled = false;
        c(tnctl::Meter).enabled = true;
        c(tnctl::Tempo).enabled = true;
        c(tnctl::PicEdit).enabled = false;
        c(tnctl::Hit).enabled = false;
        const auto* r = loadedRow();
        const bool smooth = r && tmap::isGeneratedBeat(*r);
        c(tnctl::Description).editable = !smooth;
        if (!smooth)
            s_.focus = tnctl::Description;
        setFldsForSlctn();
    } else if (!tNA.beatStr.empty()) {
        loadHandedBeat();
    }
    view_.bringToFront();
    changed();
}

void TnInfoViewController::chngTnInfoQ(int q) {
    // The cue must exist in both arrays, since its ID is read from one and its events from the
    // other. Otherwise the sheet stays on its present cue and keeps its typed text.
    if (q < 0 || static_cast<size_t>(q) >= sNA.spNtArray.size() ||
        static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return;
    q_ = q;
    // Moving to another cue always ends in add mode, because the loaded event belongs to the cue
    // being left.
    editing_ = false;
    sOTO.editingEvent = false;
    sOTO.tnSlctnExsts = false;
    if (tNA.tnDelegate)
        tNA.tnDelegate->deselectTnEvnts();
    // A beat handed over for the old cue must not be loaded into the sheet at the next reload.
    tNA.beatStr.clear();
    leeway_.reset();
    emptyControls();
    // With editing_ already false this drops the pair and the row copies of the old cue.
    rememberLoaded();
    readyForEitherKind();
    if (view_.hasWindow())
        s_.subtitle = sNA.spNtArray[static_cast<size_t>(q)][cue::CueId];
    changed();
}

// ---- closing ----

void TnInfoViewController::closeTnInfo() {
    // The cleanup is not done here: closing the window runs the disappearance steps, so closing by
    // any route through the window clears the same state.
    if (view_.hasWindow())
        view_.closeWindow();
}

void TnInfoViewController::bringTnInfoForward() {
    if (visible_)
        view_.bringToFront();
}

void TnInfoViewController::viewWillDisappear() {
    // viewWillAppear and reloadTnInfo take the mode from this flag, so leaving it set would open
    // the next sheet as an edit.
    sOTO.tnSlctnExsts = false;
    sOTO.editingEvent = false;
    tNA.beatStr.clear();
    // The table's list of two selected events is emptied with the sheet, so rememberLoaded cannot
    // pick up an old pair.
    if (tNA.tnSlctdArray.size() == 2)
        tNA.tnSlctdArray.clear();
    // A leeway chosen for this sheet serves only its own next calculation.
    leeway_.reset();
    if (tNA.tnDelegate) {
        tNA.tnDelegate->deselectTnEvnts();
        tNA.tnDelegate->changeAddEdtBttnBackToAdd();
    }
    if (view_.hasWindow())
        view_.saveFrame();
}

void TnInfoViewController::viewDidDisappear() {
    sOTO.tnInfoVisible = false;
    // From here on bringTnInfoForward does nothing, until viewDidAppear runs again.
    visible_ = false;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
}

} // namespace tavrine
