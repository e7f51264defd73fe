#pragma once
// Paging of the printed spotting notes. A cue's block (its five display lines, at their on-screen
// heights) never spans two pages; page one carries the header band above its blocks. Geometry in points
// on US Letter paper.

#include "state/StateOfTheOnion.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavrine::snprint {

inline constexpr double pageWidth = 612;       // the print view, and every page rectangle
inline constexpr double headerBand = 149;      // above the blocks on page one
inline constexpr double pageOneBlocks = 532;   // most block height on page one
inline constexpr double laterPageBlocks = 681; // most block height on every later page
inline constexpr PageRect headerFrame{37, 0, 540, 136};
inline constexpr double cellOffsetX = 34; // added to every cell's x
inline constexpr double marginTop = 45, marginBottom = 72, marginLeft = 36, marginRight = 36;
inline constexpr double headerFooterFontSize = 10; // "Helvetica Bold"
inline constexpr const char* headerFooterFont = "Helvetica Bold";

struct PageOne {
    size_t blocks = 0; // cues printed on page one
    double height = 0; // their total plus the header band
};

// Blocks in order while their total stays within page one's room. A first block taller than that
// leaves page one with the header alone.
PageOne fitPgOneQs(const std::vector<double>& blockHeights);

// Page heights, page one first: later pages take whole blocks while their total stays within a later
// page's room. A block taller than a whole page gets a page of its own, as tall as the block; the
// printout clips it to the page.
std::vector<double> makePgHtArray(const std::vector<double>& blockHeights, size_t firstOfPageTwo,
                                  double pgOneHt);

// Rectangles tiling the print view from the top, one per page height.
std::vector<PageRect> makePageRects(const std::vector<double>& pageHeights);

// Fills `sOTO.tblHt`, `sOTO.totHt`, `sOTO.pageHeightsArr` and `sOTO.pageRects` for blocks of these heights.
void layOutPages(const std::vector<double>& blockHeights);

// One line of the header stack: its label and the value beside it.
struct HeaderLine {
    std::string label;
    std::string value;
    bool operator==(const HeaderLine&) const = default;
};

// The window's header stack as page one prints it, top to bottom: the four header texts, the date of
// the last save and the timecode format.
std::vector<HeaderLine> headerLines();

// The page number at the top of a page, and the footer line at its bottom.
std::string pageHeader(int page);
std::string pageFooter(const std::string& production, const std::string& workprint, int page);

} // namespace tavrine::snprint
