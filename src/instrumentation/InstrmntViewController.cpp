// The instrumentation window's lifecycle, table data, headers and cue orders. The commands (keys,
// instruments, names, overdub sessions, menus, undo) are in InstCommands.cpp.

#include "instrumentation/InstrmntViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/UndoManager.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {
// Sessions run 0 to 3. The methods here that take a session from outside run this test before they
// cast it to size_t and index the per-session lists.
bool validSession(int s) {
    return s >= 0 && static_cast<size_t>(s) < SessionCount;
}
// Rows of the tables, and the most rows a session table shows before it scrolls.
inline constexpr int rowHeight = 19;
inline constexpr int tableChrome = 30;
inline constexpr int minTableHeight = 126;
// This caps the rows and chrome only. ssnTableHeight adds the scroller's height after the cap, so
// a table with a scroller can be taller than this.
inline constexpr int maxSessionHeight = 330;
inline constexpr int rowsBeforeGrowing = 5;
} // namespace

InstrmntViewController::InstrmntViewController(InstView& view) : view_(view) {}

// The shared arrays hold a plain pointer to the controller. It is cleared only while it still
// points here, so a later controller that has taken the place in its own viewDidLoad keeps it.
InstrmntViewController::~InstrmntViewController() {
    if (inA.inDelegate == this)
        inA.inDelegate = nullptr;
}

void InstrmntViewController::viewDidLoad() {
    inA.inDelegate = this;
    inA.countInsts();
    if (auto note = inA.checkSsnLayout())
        logLine(logcat::instrumentation, *note);
    // Lists read from a file may have fewer than four entries, and the code below indexes them by
    // session without a size check of its own.
    inA.fitSessionLists();
    auto& center = NotificationCenter::defaultCenter();
    // instOnOff reaches callUndo through this observer: it posts InstRegUndo, and the lambda runs
    // the undo registration on this controller.
    observers_.push_back(
        center.addObserver(notification::InstRegUndo, [this](const Notification&) { callUndo(); }));
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { instClose(); }));
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateInstVc(); }));
}

// Each session gets the same row of headers, one per cue. Cue q takes its styled text from the
// first cell of display row q * 5, so cue 2 reads row 10. When that row is missing or empty, the
// plain cue ID stands in, which keeps one header for every cue.
void InstrmntViewController::fillPreTotHeaders() {
    const std::vector<std::string> ids = InstrumentationArrays::cueIds();
    for (size_t s = 0; s < SessionCount; ++s) {
        inA.preTotHdrArraysArr[s].clear();
        for (size_t q = 0; q < ids.size(); ++q)
            inA.preTotHdrArraysArr[s].push_back(q * 5 < sNA.snDsplyArray.size() &&
                                                        !sNA.snDsplyArray[q * 5].empty()
                                                    ? sNA.snDsplyArray[q * 5][0]
                                                    : AttributedString(ids[q]));
    }
}

void InstrmntViewController::viewWillAppear() {
    inA.countInsts();
    if (auto note = inA.checkSsnLayout())
        logLine(logcat::instrumentation, *note);
    // The window is made with the document, before its instruments are read: the list shows them now.
    reloadInstTable();
    // With no cues there are no columns to build, and the headers from an earlier showing are left
    // as they are.
    if (InstrumentationArrays::cueCount() > 0) {
        fillPreTotHeaders();
        view_.rebuildSsnColumns();
    }
    // ssnCell hands out blank, disabled cells until this flag is set, so it comes before the
    // headers and grids are refreshed below.
    sOTO.instDsplyLoaded = true;
    inA.setOrderFlags();
    view_.setComposerEditor(sOTO.cmpsrInfo, sOTO.edtrInfo);
    if (inA.instNameCount > 0)
        refreshSsnHdrs();
    inA.ssnDatesFromGlbls();
}

void InstrmntViewController::viewDidAppear() {
    // This showing served only to create the window: it is hidden again and the flag is cleared,
    // so the next appearance runs the full setup below.
    if (sOTO.instantiateInst) {
        view_.orderOut();
        sOTO.instantiateInst = false;
        return;
    }
    inA.refreshShownOrders();
    inA.applyCstmOrders();
    sOTO.instHasOpnd = true;
    // showSsnOrder returns at once while this is false, so it has to be set before the loop that
    // restores each session's order.
    sOTO.allowInstSort = true;
    enableSsnCntrls();
    showOvrDbSsns();
    // While this is set, showSsnOrder does not report a change to the undo manager: restoring the
    // saved orders is not an edit.
    inA.applyingSavedOrder = true;
    for (int s = 0; s < static_cast<int>(SessionCount); ++s) {
        // A saved order outside 0 to 2 is shown as chronological; a stored 7, for instance,
        // becomes 0, and showSsnOrder writes that back to whichOrderArr.
        const int64_t order = inA.whichOrderArr[static_cast<size_t>(s)];
        showSsnOrder(s, order >= instorder::Chronological && order <= instorder::Custom
                            ? static_cast<int>(order)
                            : static_cast<int>(instorder::Chronological));
        view_.setSsnNameField(s, inA.ssnNmeArray[static_cast<size_t>(s)]);
        view_.setSsnDateField(s, inA.ssnDateArray[static_cast<size_t>(s)]);
        view_.setSsnNameEditable(s, true);
    }
    inA.applyingSavedOrder = false;
}

void InstrmntViewController::viewWillDisappear() {
    view_.saveFrame();
}

// With both flags down, ssnCell gives blank cells and showSsnOrder ignores requests until the
// window appears again.
void InstrmntViewController::viewDidDisappear() {
    sOTO.instDsplyLoaded = false;
    sOTO.allowInstSort = false;
}

// A hidden window is skipped, since viewWillAppear recounts the instruments and refreshes the
// tables when it is next shown.
void InstrmntViewController::updateInstVc() {
    if (!view_.isVisible())
        return;
    sOTO.instDsplyLoaded = false;
    view_.reloadInPlace();
}

void InstrmntViewController::instOrderOut() {
    sOTO.instDsplyLoaded = false;
    view_.orderOut();
}

void InstrmntViewController::instClose() {
    sOTO.instDsplyLoaded = false;
    view_.closeWindow();
}

std::string InstrmntViewController::windowTitle(const std::string& displayName) {
    return (sOTO.prdctnInfo.empty() ? displayName : sOTO.prdctnInfo) + ": Instrumentation";
}

// ---- table data ---------------------------------------------------------------------------------------

int InstrmntViewController::instRowCount() const {
    return static_cast<int>(inA.mvInstArray.size());
}

std::string InstrmntViewController::instCellText(int row, int column) const {
    if (row < 0 || static_cast<size_t>(row) >= inA.mvInstArray.size() || column < 0 ||
        static_cast<size_t>(column) >= instmv::CellCount)
        return {};
    const InstMvRow& inst = inA.mvInstArray[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < inst.size() ? inst[static_cast<size_t>(column)] : std::string();
}

std::vector<std::string> InstrmntViewController::cueColumns() const {
    return InstrumentationArrays::cueIds();
}

// A blank, disabled cell is the answer for any position outside the instruments and cues, and for
// every position while the display is not loaded. instOnOff relies on this to refuse such clicks.
InstrmntViewController::SsnCell InstrmntViewController::ssnCell(int session, int row, int column) const {
    SsnCell cell;
    const size_t c = InstrumentationArrays::cueCount();
    if (!validSession(session) || row < 0 || column < 0 ||
        static_cast<size_t>(row) >= inA.mvInstArray.size() || static_cast<size_t>(column) >= c ||
        !sOTO.instDsplyLoaded)
        return cell;
    cell.title = instCellText(row, 0) + "(" + instCellText(row, 1) + ")";
    cell.identifier = std::to_string(row) + "," + std::to_string(column);
    const size_t s = static_cast<size_t>(session);
    // Marks can be switched only in chronological order, because the "row,column" identifier names
    // a place in the chronological rows; in another order the same column may be another cue.
    cell.enabled = !inA.srtdTruOrFArr[s] && !inA.drggdTruOrFArr[s];
    const SessionRows* rows = &inA.shownRows(session);
    if (cell.enabled && s < inA.mainArraysArr.size())
        rows = &inA.mainArraysArr[s];
    // Rows are stored instrument by instrument: with 10 cues, row 2 and column 3 give index 23.
    const size_t idx = c * static_cast<size_t>(row) + static_cast<size_t>(column);
    // Sorted or custom rows too short to hold this index give way to the chronological ones.
    if (idx >= rows->size() && s < inA.mainArraysArr.size())
        rows = &inA.mainArraysArr[s];
    // A row with fewer than four fields has no mark to read, so the cell stays off.
    if (idx < rows->size() && (*rows)[idx].size() > instssn::Plays)
        cell.on = (*rows)[idx][instssn::Plays] == "1";
    return cell;
}

// Up to five instruments share the minimum height of 126; six give 6 * 19 + 30 = 144.
int InstrmntViewController::instTableHeight(int instruments) {
    return instruments > rowsBeforeGrowing ? instruments * rowHeight + tableChrome : minTableHeight;
}

// The height grows up to 15 instruments, 15 * 19 + 30 = 315. Sixteen would need 334 and are held
// at 330, after which the table scrolls.
int InstrmntViewController::ssnTableHeight(int instruments, int scroller) {
    return (instruments > rowsBeforeGrowing
                ? std::min(instruments * rowHeight + tableChrome, maxSessionHeight)
                : minTableHeight) +
           scroller;
}

void InstrmntViewController::instOnOff(int session, int row, int column, bool on) {
    if (!validSession(session) || !ssnCell(session, row, column).enabled)
        return;
    // The step's name and the notification come before the mark changes, so that the undo step is
    // registered while the rows still hold the old state.
    sOTO.undoRedoType = "Instrument On/Off";
    NotificationCenter::defaultCenter().post(notification::InstRegUndo);
    inA.instOnOff(session, std::to_string(row) + "," + std::to_string(column), on ? 1 : 0);
}

// ---- headers and orders -------------------------------------------------------------------------------

void InstrmntViewController::showShownHeaders(int session) {
    view_.setSsnHeaders(session, inA.shownHeaders(session));
}

// A session whose players total is 0 has its controls disabled. The totals must be current, which
// is why callers run refreshShownOrders first.
void InstrmntViewController::enableSsnCntrls() {
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        view_.setSsnControlsEnabled(s, inA.totPrfrmrsArr[static_cast<size_t>(s)] >= 1);
}

void InstrmntViewController::showSsnOrder(int session, int order) {
    if (!validSession(session) || !sOTO.allowInstSort)
        return;
    const size_t s = static_cast<size_t>(session);
    inA.fitSessionLists();
    if (!inA.applyingSavedOrder)
        if (UndoManager* undo = view_.undoManager())
            undo->noteChangeDone();
    // These three lists record one choice and must change together: sorted sets only the first
    // flag, custom only the second, and chronological clears both, which is what makes the cells
    // clickable in ssnCell.
    inA.whichOrderArr[s] = order;
    inA.srtdTruOrFArr[s] = order == instorder::Sorted;
    inA.drggdTruOrFArr[s] = order == instorder::Custom;
    if (order == instorder::Sorted) {
        inA.sortSsnQs(session);
    } else if (order == instorder::Custom) {
        // Without a saved custom order, the session starts from a copy of the chronological
        // headers. hasCstmOrderArr stays false here; a column drag or a reset sets it.
        if (!(*inA.hasCstmOrderArr)[s]) {
            (*inA.flatCstmHdrArrays)[s] = inA.flatChronHdrArrays[s];
            (*inA.cstmHdrArraysArr)[s] = inA.chronHdrArraysArr[s];
        } else {
            inA.makeCstmHdrs(session);
        }
        // The custom rows follow the saved header texts, so they are built after the headers are
        // settled.
        inA.makeCstmRows(session);
    }
    view_.setOrderButton(session, order);
    inA.makeInstQsDsply(session, inA.shownRows(session));
    showShownHeaders(session);
}

bool InstrmntViewController::canReorderColumns(int session) const {
    return validSession(session) && static_cast<size_t>(session) < inA.whichOrderArr.size() &&
           inA.whichOrderArr[static_cast<size_t>(session)] == instorder::Custom;
}

void InstrmntViewController::didDragColumns(int session,
                                            const std::vector<std::string>& headersInDisplayOrder) {
    if (!canReorderColumns(session) || inA.totPrfrmrsArr[static_cast<size_t>(session)] < 1)
        return;
    const size_t s = static_cast<size_t>(session);
    // A column dropped back in its old place changes nothing and must not leave an undo step.
    if (headersInDisplayOrder == (*inA.flatCstmHdrArrays)[s])
        return;
    // Registered before any list is touched, so the step can bring back the order from before the
    // drag.
    registerUnlessNamed("Custom Cue Order");
    inA.drggdTruOrFArr[s] = true;
    inA.srtdTruOrFArr[s] = false;
    inA.whichOrderArr[s] = instorder::Custom;
    (*inA.flatCstmHdrArrays)[s] = headersInDisplayOrder;
    (*inA.hasCstmOrderArr)[s] = true;
    inA.makeCstmHdrs(session);
    inA.makeCstmRows(session);
    view_.setOrderButton(session, instorder::Custom);
    inA.makeInstQsDsply(session, inA.shownRows(session));
    showShownHeaders(session);
}

// Replaces the custom order of the context menu's session with the order it is showing now, then
// switches it to custom. Nothing happens unless the session is showing the order asked for.
void InstrmntViewController::resetCstmOrder(bool toSorted) {
    if (!cntxtSsn_ || !validSession(*cntxtSsn_))
        return;
    const int session = *cntxtSsn_;
    const size_t s = static_cast<size_t>(session), c = InstrumentationArrays::cueCount();
    if (inA.whichOrderArr[s] != (toSorted ? instorder::Sorted : instorder::Chronological) || c == 0)
        return;
    // Sorting again brings the header texts up to date with the present totals before they are
    // copied.
    if (toSorted)
        inA.sortSsnQs(session);
    // Taken as a copy, so the texts stay fixed while the undo step is registered and the lists are
    // rewritten.
    const HeaderTexts texts = toSorted ? inA.flatAllSrtdHdrArrays[s] : inA.flatChronHdrArrays[s];
    // A list that does not have one text per cue is not taken over; the custom order then stays as
    // it was and no undo step is made.
    if (texts.size() != c)
        return;
    sOTO.undoRedoType = "Reset Custom Order";
    callUndo();
    (*inA.flatCstmHdrArrays)[s] = texts;
    (*inA.hasCstmOrderArr)[s] = true;
    showSsnOrder(session, instorder::Custom);
}

// ---- AddEditCheckInst ---------------------------------------------------------------------------------

void InstrmntViewController::reloadInstTable() {
    const int n = instRowCount();
    view_.reloadInstTable();
    view_.setTableHeights(instTableHeight(n), ssnTableHeight(n, 0));
}

void InstrmntViewController::reloadSsnTables() {
    view_.reloadSsnTables();
    view_.setAddButtonTitle(addInstTitle);
}

void InstrmntViewController::refreshSsnHdrs() {
    if (InstrumentationArrays::cueCount() == 0)
        return;
    // Totals, headers and shown rows are rebuilt first, because the headers, the enabled controls
    // and the grids below are all read from them.
    inA.refreshShownOrders();
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        showShownHeaders(s);
    enableSsnCntrls();
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        inA.makeInstQsDsply(s, inA.shownRows(s));
}

void InstrmntViewController::deselectInstRefresh() {
    view_.selectInstRow(-1);
    refreshSsnHdrs();
}

// Ends the choice of an instrument: the table's selection and the remembered row are both set to
// -1, so the two agree that none is chosen.
void InstrmntViewController::changeBttnTitle() {
    view_.setAddButtonTitle(addInstTitle);
    view_.selectInstRow(-1);
    slctdInstRow_ = -1;
}

void InstrmntViewController::showSsnDate(int session) {
    if (validSession(session) && static_cast<size_t>(session) < inA.ssnDateArray.size())
        view_.setSsnDateField(session, inA.ssnDateArray[static_cast<size_t>(session)]);
}

void InstrmntViewController::setSsnNameField(int session, const std::string& text) {
    view_.setSsnNameField(session, text);
}

void InstrmntViewController::setSsnNameEditable(int session, bool editable) {
    view_.setSsnNameEditable(session, editable);
}

void InstrmntViewController::setSsnDateField(int session, const std::string& text) {
    view_.setSsnDateField(session, text);
}

} // namespace tavrine
