/*
 * Turns what the user does in the tempo search window into calls on the shared search model tSA,
 * and holds the state of the controls that the view draws. A tempo, grid, leeway or offset choice
 * changes controls_ and drops the results on show; search() then packs the controls into settings
 * for searchTempos and reloads the best-of tables. Choosing a best-of row fills the result table,
 * and entering that result writes it to the cue and closes the window. The tables keep no rows of
 * their own: they read the arrays of tSA and tNA, so a change to those arrays must be followed by
 * a reload.
 */
#include "temposearch/TempoSearchViewController.h"

#include <algorithm>

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

const char* const entryStepName = "Enter Search Result";
const char* const idealTempoMessage = "Ideal Tempo";
const char* const searchMessage = "Tempo Search";
const char* const entryMessage = "Enter Search Result";

// The result held back by the beats-after-Mx-Out check is the one the window shows.
class SearchResultSource : public BeatsPastMxOutSources {
public:
    explicit SearchResultSource(TempoSearchViewController& controller) : controller_(controller) {}
    bool isTempoSearchResult(const std::vector<TnEventRow>& rows) const override {
        // Compared by content, so a copy of the result rows also counts as the result.
        return rows == tNA.srchRsltArray;
    }
    void disableResultEntry() override { controller_.setEnterRsltEnabled(false); }

private:
    TempoSearchViewController& controller_;
};

// Looked up with find, so asking about a cue with no entry adds none; such a cue counts as not
// triplet.
bool tripletCue(int q) {
    const auto found = tNA.isTripletMeterCues.find(q);
    return found != tNA.isTripletMeterCues.end() && found->second;
}

// The count must be at least 1, since std::clamp needs its upper bound not to lie below its lower
// one.
int clampedIndex(int index, int count) {
    return std::clamp(index, 0, count - 1);
}

} // namespace

// Registering as tmpSrchDlgt lets runTempoSearch call loadTmpSrchData here while a search is under
// way.
TempoSearchViewController::TempoSearchViewController(TempoSearchView& view) : view_(view) {
    tSA.tmpSrchDlgt = this;
    // The beats-after-Mx-Out check compares with the searched cue's last event.
    if (tSA.q >= 0 && static_cast<size_t>(tSA.q) < tNA.qsEvntsArraysArray.size()) {
        const auto& events = tNA.qsEvntsArraysArray[static_cast<size_t>(tSA.q)];
        // A cue without events gives -1, and mxOutFrm then keeps its value, as it does when the
        // last event's frame cannot be read.
        tNA.outIndx = static_cast<int>(events.size()) - 1;
        if (!events.empty() && !events.back().empty())
            tNA.mxOutFrm = text::parseInt(events.back()[tn::Frames]).value_or(tNA.mxOutFrm);
    }
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks hold only a weak pointer, so one that runs after alive_ is reset returns
    // before it touches this object.
    std::weak_ptr<bool> alive = alive_;
    observers_.push_back(
        center.addObserver(notification::timelineDataDidChange, [this, alive](const Notification&) {
            if (!alive.expired())
                setGridPupTitles();
        }));
    for (const auto* name : {notification::closingFile, notification::closePerCueWindows})
        observers_.push_back(center.addObserver(name, [this, alive](const Notification&) {
            if (!alive.expired())
                tmpSrchClose();
        }));
}

TempoSearchViewController::~TempoSearchViewController() {
    observers_.clear();
    alive_.reset();
    // A window destroyed without disappearing (the program ending) still leaves no search behind.
    if (visible_)
        viewDidDisappear();
    // Cleared only while it still points here, so that another window registered in the meantime
    // stays connected.
    if (tSA.tmpSrchDlgt == this)
        tSA.tmpSrchDlgt = nullptr;
}

// ---- the window's life -------------------------------------------------------------------------------

void TempoSearchViewController::viewWillAppear() {
    // The saved leeways are used directly as popup indexes, so a value outside the popup's items
    // is pulled to the nearest item.
    controls_.earlyLeewayIndex =
        clampedIndex(static_cast<int>(tSA.savedLeewayEarly), TempoSearchControls::leewayItemCount);
    controls_.lateLeewayIndex =
        clampedIndex(static_cast<int>(tSA.savedLeewayLate), TempoSearchControls::leewayItemCount);
    controls_.enterEnabled = false;
    setGridPupTitles();
}

void TempoSearchViewController::viewDidAppear() {
    tSA.tempoSearchVisible = true;
    // Tells the destructor that viewDidDisappear is still owed; that method sets it back, so the
    // clean-up does not run a second time.
    visible_ = true;
    // No subtitle under Qt: the cue's ID follows the title.
    view_.setTitle(titlePrefix + tNA.thisQid);
    controls_.bestOfEnabled = false;
    // Also sends the view the changed bestOfEnabled, because it ends in controlsChanged.
    updateOfstPups();
}

void TempoSearchViewController::viewWillDisappear() {
    tSA.savedLeewayEarly = controls_.earlyLeewayIndex;
    tSA.savedLeewayLate = controls_.lateLeewayIndex;
    view_.saveFrame();
}

void TempoSearchViewController::viewDidDisappear() {
    tSA.clearTmpSrchArrays();
    tSA.tempoSearchVisible = false;
    visible_ = false;
    // Nobody may call a window that has gone.
    if (tSA.tmpSrchDlgt == this)
        tSA.tmpSrchDlgt = nullptr;
}

// ---- the controls ------------------------------------------------------------------------------------

void TempoSearchViewController::showMessage(const std::string& message, const std::string& informative) {
    Alert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {"OK"};
    alert.warning = true;
    alert.windowModal = view_.hasWindow();
    AlertPresenter::current().runAlert(alert);
}

// Keeps the text even when it is refused, so the field and controls_ agree. On success the view is
// not told here: the callers go on to clearSrchRslts, which does that after the old results are
// gone.
bool TempoSearchViewController::takeIdealTempo(const std::string& text) {
    controls_.idealTempoText = text;
    idealTempoPending_ = false;
    const std::string refusal = TempoSearchArrays::idealTempoRefusal(text);
    if (!refusal.empty()) {
        controls_.searchEnabled = false;
        view_.controlsChanged();
        showMessage(idealTempoMessage, refusal);
        return false;
    }
    controls_.searchEnabled = true;
    return true;
}

void TempoSearchViewController::enterIdealTempo(const std::string& text) {
    enterTakenIdealTempo(text);
}

bool TempoSearchViewController::enterTakenIdealTempo(const std::string& text) {
    if (!takeIdealTempo(text))
        return false;
    // The parse cannot come back empty here, since takeIdealTempo has just parsed the same text
    // and found it in range.
    tSA.idealTempo = *text::parseDouble(text);
    clearSrchRslts();
    return true;
}

// Runs while the text is still being changed, so a bad value such as "5" on the way to "50" only
// switches Search off and shows no message. The pending mark makes idealTempoCheck take the final
// text later.
void TempoSearchViewController::idealTempoEdited(const std::string& text) {
    controls_.idealTempoText = text;
    idealTempoPending_ = true;
    controls_.searchEnabled = TempoSearchArrays::idealTempoRefusal(text).empty();
    controls_.enterEnabled = false;
    emptyResult();
    view_.controlsChanged();
}

// Returns whether the field's text can stand. An empty field is accepted without a message but
// leaves Search off, and the view is told only if there was something to change.
bool TempoSearchViewController::idealTempoCheck(const std::string& text) {
    if (text.empty()) {
        const bool wasOn = controls_.searchEnabled || !controls_.idealTempoText.empty();
        idealTempoPending_ = false;
        controls_.idealTempoText.clear();
        controls_.searchEnabled = false;
        if (wasOn)
            view_.controlsChanged();
        return true;
    }
    // Taken already and not changed since (Return after Return, Tab after a tap): the results stand.
    if (!idealTempoPending_ && controls_.searchEnabled && text == controls_.idealTempoText)
        return true;
    return enterTakenIdealTempo(text);
}

// Leaves tSA.idealTempo alone; searchTempos sets it from the text when the search runs.
void TempoSearchViewController::tempoTapped(const std::string& text) {
    if (!takeIdealTempo(text))
        return;
    clearSrchRslts();
}

// The index is passed on as the model's grid type, so the order of the popup's items must match
// what gridBeatsPerBeat expects: index 0 gives one grid beat per beat, 1 gives two, 2 gives three.
void TempoSearchViewController::selectGrid(int index) {
    if (index < 0 || index >= TempoSearchControls::gridItemCount ||
        (index == 1 && !controls_.gridItem1Enabled)) {
        view_.controlsChanged(); // the popup shows the selection that stands
        return;
    }
    controls_.gridIndex = index;
    clearSrchRslts();
}

void TempoSearchViewController::selectEarlyLeeway(int index) {
    controls_.earlyLeewayIndex = clampedIndex(index, TempoSearchControls::leewayItemCount);
    clearSrchRslts();
}

void TempoSearchViewController::selectLateLeeway(int index) {
    controls_.lateLeewayIndex = clampedIndex(index, TempoSearchControls::leewayItemCount);
    clearSrchRslts();
}

void TempoSearchViewController::selectEarlyOffset(int index) {
    controls_.earlyOffsetIndex =
        controls_.offsetsEnabled ? clampedIndex(index, TempoSearchControls::offsetItemCount) : 0;
    tSA.earlyOfstArray.clear();
    // The popup counts upward while early offsets are negative: index 3 becomes -3. searchTempos
    // caps the early offset at 0, so a positive number would be lost.
    tSA.ofstEarly = -controls_.earlyOffsetIndex;
    if (controls_.earlyOffsetIndex != 0)
        tSA.earlyOfstArray = tSA.makeEarlyOfstArray();
    clearSrchRslts();
}

void TempoSearchViewController::selectLateOffset(int index) {
    controls_.lateOffsetIndex =
        controls_.offsetsEnabled ? clampedIndex(index, TempoSearchControls::offsetItemCount) : 0;
    tSA.lateOfstArray.clear();
    // Late offsets keep the popup's sign: index 3 stays 3, and searchTempos raises anything below
    // 0 to 0.
    tSA.ofstLate = controls_.lateOffsetIndex;
    if (controls_.lateOffsetIndex != 0)
        tSA.lateOfstArray = tSA.makeLateOfstArray();
    clearSrchRslts();
}

void TempoSearchViewController::search() {
    if (!controls_.searchEnabled)
        return;
    TempoSearchSettings settings;
    settings.idealTempoText = controls_.idealTempoText;
    settings.gridType = controls_.gridIndex;
    settings.leewayEarly = controls_.earlyLeewayIndex;
    settings.leewayLate = controls_.lateLeewayIndex;
    settings.ofstEarly = -controls_.earlyOffsetIndex;
    settings.ofstLate = controls_.lateOffsetIndex;
    const std::string refusal = tSA.searchTempos(settings);
    if (!refusal.empty()) {
        // Only a bad tempo text switches Search off. After another refusal, such as an empty
        // range, the button stays on so that the same settings can be tried again.
        if (!TempoSearchArrays::idealTempoRefusal(settings.idealTempoText).empty())
            controls_.searchEnabled = false;
        view_.controlsChanged();
        showMessage(searchMessage, refusal);
        return;
    }
    controls_.bestOfEnabled = true;
    // searchTempos makes the display rows after its last call to loadTmpSrchData, so without these
    // reloads the tables would not show the new rows.
    view_.reloadTable(TsTable::MostHits);
    view_.reloadTable(TsTable::LeastError);
    emptyResult();
    controls_.enterEnabled = false;
    view_.controlsChanged();
}

// The row is an index into the chosen best-of table; if slctSrchRslt turns it down, the controls
// and tables stay as they are.
void TempoSearchViewController::chooseResult(TsTable table, int row) {
    if (table == TsTable::Result || !controls_.bestOfEnabled)
        return;
    if (!tSA.slctSrchRslt(table == TsTable::MostHits, row))
        return;
    // Must come before the beats-after-Mx-Out check below, which can switch entry off through
    // SearchResultSource; set afterwards, it would switch entry on again.
    controls_.enterEnabled = !tNA.srchRsltArray.empty();
    view_.reloadTable(TsTable::Result);
    view_.controlsChanged();
    SearchResultSource source(*this);
    errCtch.chkBeatsAfterMxOut(tNA.srchRsltArray, source);
}

void TempoSearchViewController::enterResult() {
    if (!controls_.enterEnabled || tNA.srchRsltArray.empty())
        return;
    // The lock is tested against the start beat of the chosen row: a start of "b5" gives beat 5,
    // while "0" or an offset text has no b and gives beat 1.
    if (errCtch.tempoLockedAlert(tNA.tempoLockConflict(tSA.q, tSA.giveMeSlctdStartBt(), std::nullopt, false)))
        return;
    // The entry registers its own step, with the cue rows and timing notes of this moment, on the
    // document's undo manager: undo brings back the events and the Mx In with or without the Timing
    // Notes window.
    sOTO.undoRedoType = entryStepName;
    const std::string refusal = tSA.enterSrchRslt(view_.undoManager());
    if (!refusal.empty()) {
        // entryLocked tells a tempo lock from other refusals and so picks the alert. Either way
        // the window stays open with the result still chosen.
        if (tSA.entryLocked)
            errCtch.tempoLockedAlert(refusal);
        else
            showMessage(entryMessage, refusal);
        return;
    }
    view_.closeWindow();
}

// ---- the tables --------------------------------------------------------------------------------------

int TempoSearchViewController::rowCount(TsTable table) const {
    switch (table) {
    case TsTable::MostHits:
        return static_cast<int>(tSA.mostHitsDsplyArray.size());
    case TsTable::LeastError:
        return static_cast<int>(tSA.leastErrDsplyArray.size());
    case TsTable::Result:
        // The shorter of the two arrays counts, so each row number handed out has both its event
        // row and its display cells.
        return static_cast<int>(std::min(tNA.srchRsltArray.size(), tSA.srDsplyArray.size()));
    }
    return 0;
}

std::string TempoSearchViewController::bestOfCell(TsTable table, int row, int column) const {
    const auto& rows = table == TsTable::MostHits ? tSA.mostHitsDsplyArray : tSA.leastErrDsplyArray;
    // For the result table the line above picks the least-error rows, but this test returns an
    // empty text before they are read.
    if (table == TsTable::Result || row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0 ||
        static_cast<size_t>(column) >= rows[static_cast<size_t>(row)].size())
        return {};
    return rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Returns a reference into srDsplyArray, which holds only until that array is next changed, for
// example by emptyResult.
const AttributedString& TempoSearchViewController::resultCell(int row, int column) const {
    if (row < 0 || row >= rowCount(TsTable::Result) || column < 0 ||
        static_cast<size_t>(column) >= tSA.srDsplyArray[static_cast<size_t>(row)].size())
        return sNA.noS;
    return tSA.srDsplyArray[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

const std::vector<std::string>& TempoSearchViewController::columnTitles(TsTable table) {
    // The order must follow displayRow in the model. The Offset column shows the row's start text:
    // "0" or a start beat such as "b5" for the base pass, the offset itself for the others.
    static const std::vector<std::string> bestOf{"Tempo", "Offset", "Hits", "Near", "Miss", "Error"};
    static const std::vector<std::string> result{"Timecode", "Rel. Time", "Pic Edit", "Description",
                                                 "Beat",     "Meter",     "Tempo",    "Hit"};
    return table == TsTable::Result ? result : bestOf;
}

// ---- tempoSearchStuff --------------------------------------------------------------------------------

void TempoSearchViewController::tmpSrchClose() {
    view_.closeWindow();
}

// Called by runTempoSearch after the base pass, and again after the offset passes if there are
// any.
void TempoSearchViewController::loadTmpSrchData() {
    view_.reloadTable(TsTable::MostHits);
    view_.reloadTable(TsTable::LeastError);
    view_.reloadTable(TsTable::Result);
}

// Where offsets are not allowed, the popups and the model's values go to 0 together, so neither
// keeps an offset the other has dropped.
void TempoSearchViewController::updateOfstPups() {
    controls_.offsetsEnabled = tSA.allowStartOfst;
    if (!tSA.allowStartOfst) {
        controls_.earlyOffsetIndex = 0;
        controls_.lateOffsetIndex = 0;
        tSA.ofstEarly = 0;
        tSA.ofstLate = 0;
    }
    view_.controlsChanged();
}

void TempoSearchViewController::setEnterRsltEnabled(bool enabled) {
    // A request to enable entry is granted only while there is a result to enter; a request to
    // disable takes effect either way.
    controls_.enterEnabled = enabled && !tNA.srchRsltArray.empty();
    view_.controlsChanged();
}

// Empties the event rows and their display cells together, as rowCount pairs them. It reloads the
// table but not the controls, so callers that change enterEnabled call controlsChanged themselves.
void TempoSearchViewController::emptyResult() {
    tNA.srchRsltArray.clear();
    tSA.srDsplyArray.clear();
    view_.reloadTable(TsTable::Result);
}

// Results belong to the settings they were found with, so the tempo, grid, leeway and offset
// handlers end here. The arrays are emptied before the reloads so that the tables read no old
// rows.
void TempoSearchViewController::clearSrchRslts() {
    controls_.enterEnabled = false;
    tSA.mostHitsArraysArray.clear();
    tSA.leastErrArraysArray.clear();
    tSA.mostHitsDsplyArray.clear();
    tSA.leastErrDsplyArray.clear();
    view_.reloadTable(TsTable::MostHits);
    view_.reloadTable(TsTable::LeastError);
    emptyResult();
    view_.controlsChanged();
}

void TempoSearchViewController::setGridPupTitles() {
    if (tripletCue(tSA.q)) {
        controls_.gridTitles[0] = "dot 1/4";
        controls_.gridTitles[2] = "1/8 (3/beat)";
        controls_.gridItem1Enabled = false;
        // Item 1 cannot be picked for a triplet cue, so a selection standing on it moves to item
        // 0. Index 2 means three grid beats per beat for both kinds of cue, so only its title
        // changes.
        if (controls_.gridIndex == 1)
            controls_.gridIndex = 0;
    } else {
        controls_.gridTitles[0] = "1/4 note";
        controls_.gridTitles[2] = "1/8 triplet";
        controls_.gridItem1Enabled = true;
    }
    view_.controlsChanged();
}

} // namespace tavrine
