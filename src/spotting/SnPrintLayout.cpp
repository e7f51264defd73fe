/*
 * Turns the heights of the cue blocks into printed pages and supplies the texts around them.
 * layOutPages drives the work: it totals the blocks, splits them when page one cannot hold them
 * all, and leaves heights and rectangles in sOTO. The paging helpers do the fitting and tiling.
 */
#include "spotting/SnPrintLayout.h"

#include "spotting/SNViewController.h"
#include "state/PageTiling.h"

#include <numeric>

namespace tavrine::snprint {

PageOne fitPgOneQs(const std::vector<double>& blockHeights) {
    const paging::FirstPage one = paging::fitFirstPage(blockHeights, pageOneBlocks, headerBand);
    return {one.rows, one.height};
}

std::vector<double> makePgHtArray(const std::vector<double>& blockHeights, size_t firstOfPageTwo,
                                  double pgOneHt) {
    return paging::pageHeights(blockHeights, firstOfPageTwo, pgOneHt, laterPageBlocks);
}

std::vector<PageRect> makePageRects(const std::vector<double>& pageHeights) {
    return paging::tilePages(pageHeights, pageWidth);
}

std::vector<HeaderLine> headerLines() {
    const std::vector<std::string>& formats = SNViewController::tcFormatTitles();
    // The sign is tested before the cast; a code outside the list prints as "No format".
    const bool known = sOTO.tcType >= 0 && static_cast<size_t>(sOTO.tcType) < formats.size();
    return {{"Production", sOTO.prdctnInfo},
            {"Workprint", sOTO.wrkPrntInfo},
            {"Composer", sOTO.cmpsrInfo},
            {"Music editor", sOTO.edtrInfo},
            {"Saved", sOTO.dateStr},
            {"Timecode format", known ? formats[static_cast<size_t>(sOTO.tcType)] : formats.front()}};
}

void layOutPages(const std::vector<double>& blockHeights) {
    sOTO.tblHt = std::accumulate(blockHeights.begin(), blockHeights.end(), 0.0);
    sOTO.totHt = sOTO.tblHt + headerBand;
    // Blocks of 300, 200 and 100 total 600, over the 532 limit: page one takes two and is 500 +
    // 149 = 649 high. That count, 2, is also the index of page two's first block.
    if (sOTO.tblHt > pageOneBlocks) {
        const PageOne one = fitPgOneQs(blockHeights);
        sOTO.pageHeightsArr = makePgHtArray(blockHeights, one.blocks, one.height);
    } else {
        // A total of exactly 532 still fits, giving one page of 681.
        sOTO.pageHeightsArr = {sOTO.totHt};
    }
    sOTO.pageRects = makePageRects(sOTO.pageHeightsArr);
}

std::string pageHeader(int page) {
    return paging::pageHeader(page);
}

std::string pageFooter(const std::string& production, const std::string& workprint, int page) {
    return paging::pageFooter(production, workprint, page);
}

} // namespace tavrine::snprint
