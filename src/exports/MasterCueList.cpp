/*
 * Paginates the printed master cue list and drives its window. The layout runs from row heights to
 * page heights to page rectangles; layOutMqlPages takes that path and leaves its results in sOTO.
 * The controller keeps just the selected line for itself and reads cells, totals and header texts
 * from sNA and sOTO at each call, so it holds no copy that could go stale. Its notification
 * handlers are registered in viewDidLoad.
 */
#include "exports/MasterCueList.h"

#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/PageTiling.h"
#include "state/SnVcStuff.h"
#include "state/SpottingNotesArrays.h"

#include <numeric>

namespace tavrine {

namespace mqlprint {

PageOne giveMePgOneRows(const std::vector<double>& rowHeights) {
    const paging::FirstPage one = paging::fitFirstPage(rowHeights, pageOneRows, headerBand);
    return {one.rows, one.height};
}

std::vector<double> giveMePgHts(const std::vector<double>& rowHeights, size_t firstOfPageTwo,
                                double pgOneHt) {
    return paging::pageHeights(rowHeights, firstOfPageTwo, pgOneHt, laterPageRows);
}

std::vector<PageRect> giveMePgRects(const std::vector<double>& pageHeights) {
    return paging::tilePages(pageHeights, pageWidth);
}

bool layOutMqlPages(const std::vector<double>& rowHeights) {
    if (rowHeights.empty())
        return false;
    sOTO.mqlTblHt = std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
    sOTO.mqlTotHt = sOTO.mqlTblHt + headerBand;
    // The band is left out of this comparison because the 501 points are for rows alone. Rows of
    // exactly 501 points still fit and make one page of 675 points; at 502 the table is split.
    if (sOTO.mqlTblHt <= pageOneRows) {
        sOTO.mqlPageHeightsArr = {sOTO.mqlTotHt};
    } else {
        const PageOne one = giveMePgOneRows(rowHeights);
        // The number of rows on page one is also the zero-based index of the first row on page
        // two: with 12 rows on page one, page two starts at row 12.
        sOTO.mqlPageHeightsArr = giveMePgHts(rowHeights, one.rows, one.height);
    }
    sOTO.mqlPageRects = giveMePgRects(sOTO.mqlPageHeightsArr);
    return true;
}

std::string pageHeader(int page) {
    return paging::pageHeader(page);
}

std::string pageFooter(const std::string& production, const std::string& workprint, int page) {
    return paging::pageFooter(production, workprint, page);
}

} // namespace mqlprint

MasterCueListViewController::MasterCueListViewController(MqlView& view) : view_(view) {}

void MasterCueListViewController::viewDidLoad() {
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { closeMql(); }));
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateMqlVc(); }));
}

void MasterCueListViewController::viewDidAppear() {
    sOTO.mqlVisible = true;
}

void MasterCueListViewController::viewDidDisappear() {
    sOTO.mqlVisible = false;
}

void MasterCueListViewController::closeMql() {
    view_.closeWindow();
}

void MasterCueListViewController::updateMqlVc() {
    if (!view_.isVisible())
        return;
    closeMql();
    // Without a delegate the window has already been closed and is not opened again.
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showMqlView();
}

std::string MasterCueListViewController::windowTitle(const std::string& production) {
    return production + ": Master Cue List";
}

MqlHeaderTexts MasterCueListViewController::headerTexts() {
    return {sOTO.prdctnInfo, sOTO.wrkPrntInfo, sOTO.cmpsrInfo,
            sOTO.edtrInfo,   sOTO.dateStr,     "TC: " + sOTO.setTcName()};
}

MqlUsageTexts MasterCueListViewController::usageTexts() {
    MqlUsageTexts u;
    const int counts[4] = {sNA.mUcQs, sNA.mUtQs, sNA.mScQs, sNA.mStQs};
    // Both arrays must keep the order cU, tU, cS, tS, since index i pairs a count with its total.
    const std::string* totals[4] = {&sNA.totCuStr, &sNA.totTuStr, &sNA.totCsStr, &sNA.totTsStr};
    for (int i = 0; i < 4; ++i) {
        u.counts[i] = text::integer(counts[i]);
        u.totals[i] = *totals[i];
    }
    return u;
}

void MasterCueListViewController::moveLineSelection(ListMove move) {
    const auto target = listMoveTarget(move, selectedLine_, numberOfRows());
    // No target means no move: the selected line stays and the view is not told anything.
    if (!target)
        return;
    selectedLine_ = *target;
    view_.selectLine(*target);
}

size_t MasterCueListViewController::numberOfRows() const {
    return sNA.mqlArray.size();
}

const AttributedString& MasterCueListViewController::cellText(size_t row, size_t column) const {
    static const AttributedString empty;
    const auto& grid = sNA.mqlArray;
    // The row is tested first because grid[row] may be read only when it exists; rows may differ
    // in length. The static empty text gives the returned reference something lasting to refer to.
    if (row >= grid.size() || column >= grid[row].size())
        return empty;
    return grid[row][column];
}

} // namespace tavrine
