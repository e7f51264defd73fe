#include "spotting/SnPrintLayout.h"

#include "platform/TextNumbers.h"

#include <numeric>

namespace tavrine::snprint {

PageOne fitPgOneQs(const std::vector<double>& blockHeights) {
    PageOne one;
    double total = 0;
    for (double h : blockHeights) {
        if (total + h > pageOneBlocks)
            break;
        total += h;
        ++one.blocks;
    }
    one.height = total + headerBand;
    return one;
}

std::vector<double> makePgHtArray(const std::vector<double>& blockHeights, size_t firstOfPageTwo,
                                  double pgOneHt) {
    std::vector<double> pages{pgOneHt};
    double page = 0;
    size_t onPage = 0;
    for (size_t i = firstOfPageTwo; i < blockHeights.size(); ++i) {
        const double h = blockHeights[i];
        // A page that holds a block already closes before one that would overfill it; an empty page
        // always takes the next block, however tall, so every block lands on some page.
        if (onPage > 0 && page + h > laterPageBlocks) {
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

std::vector<PageRect> makePageRects(const std::vector<double>& pageHeights) {
    std::vector<PageRect> rects;
    rects.reserve(pageHeights.size());
    double y = 0;
    for (double h : pageHeights) {
        rects.push_back({0, y, pageWidth, h});
        y += h;
    }
    return rects;
}

void layOutPages(const std::vector<double>& blockHeights) {
    sOTO.tblHt = std::accumulate(blockHeights.begin(), blockHeights.end(), 0.0);
    sOTO.totHt = sOTO.tblHt + headerBand;
    if (sOTO.tblHt > pageOneBlocks) {
        const PageOne one = fitPgOneQs(blockHeights);
        sOTO.pageHeightsArr = makePgHtArray(blockHeights, one.blocks, one.height);
    } else {
        sOTO.pageHeightsArr = {sOTO.totHt};
    }
    sOTO.pageRects = makePageRects(sOTO.pageHeightsArr);
}

std::string pageHeader(int page) {
    return text::integer(page);
}

std::string pageFooter(const std::string& production, const std::string& workprint, int page) {
    return production + ", " + workprint + " p." + text::integer(page);
}

} // namespace tavrine::snprint
