#include "exports/MasterCueList.h"

#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/SnVcStuff.h"
#include "state/SpottingNotesArrays.h"

#include <numeric>

namespace tavrine {

namespace mqlprint {

PageOne giveMePgOneRows(const std::vector<double>& rowHeights) {
    PageOne one;
    double total = 0;
    for (double h : rowHeights) {
        if (total + h > pageOneRows)
            break;
        total += h;
        ++one.rows;
    }
    one.height = total + headerBand;
    return one;
}

std::vector<double> giveMePgHts(const std::vector<double>& rowHeights, size_t firstOfPageTwo,
                                double pgOneHt) {
    std::vector<double> pages{pgOneHt};
    double page = 0;
    size_t onPage = 0;
    for (size_t i = firstOfPageTwo; i < rowHeights.size(); ++i) {
        const double h = rowHeights[i];
        // A page holding rows closes before one that would overfill it; an empty page takes the next
        // row however tall, so every row lands on exactly one page and the loop always ends.
        if (onPage > 0 && page + h > laterPageRows) {
            pages.push_back(page);
            page = 0;
            onPage = 0;
        }
        page += h;
        ++onPage;
    }
    if (onPage > 0)
        pages.push_back(page);
    return pages;
}

std::vector<PageRect> giveMePgRects(const std::vector<double>& pageHeights) {
    std::vector<PageRect> rects;
    rects.reserve(pageHeights.size());
    double y = 0;
    for (double h : pageHeights) {
        rects.push_back({0, y, pageWidth, h});
        y += h;
    }
    return rects;
}

bool layOutMqlPages(const std::vector<double>& rowHeights) {
    if (rowHeights.empty())
        return false;
    sOTO.mqlTblHt = std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
    sOTO.mqlTotHt = sOTO.mqlTblHt + headerBand;
    if (sOTO.mqlTblHt <= pageOneRows) {
        sOTO.mqlPageHeightsArr = {sOTO.mqlTotHt};
    } else {
        const PageOne one = giveMePgOneRows(rowHeights);
        sOTO.mqlPageHeightsArr = giveMePgHts(rowHeights, one.rows, one.height);
    }
    sOTO.mqlPageRects = giveMePgRects(sOTO.mqlPageHeightsArr);
    return true;
}

std::string pageHeader(int page) {
    return text::integer(page);
}

std::string pageFooter(const std::string& production, const std::string& workprint, int page) {
    return production + ", " + workprint + " p." + text::integer(page);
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
    const std::string* totals[4] = {&sNA.totCuStr, &sNA.totTuStr, &sNA.totCsStr, &sNA.totTsStr};
    for (int i = 0; i < 4; ++i) {
        u.counts[i] = text::integer(counts[i]);
        u.totals[i] = *totals[i];
    }
    return u;
}

size_t MasterCueListViewController::numberOfRows() const {
    return sNA.mqlArray.size();
}

const AttributedString& MasterCueListViewController::cellText(size_t row, size_t column) const {
    static const AttributedString empty;
    const auto& grid = sNA.mqlArray;
    if (row >= grid.size() || column >= grid[row].size())
        return empty;
    return grid[row][column];
}

} // namespace tavrine
