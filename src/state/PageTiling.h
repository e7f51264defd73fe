#pragma once
// How a printout's rows fall onto pages: page one holds a header band above its rows, every page takes
// whole rows while they fit its room, and the pages tile one tall print view from the top. The spotting
// notes and the master cue list print this way, each with its own rooms.

#include "state/StateOfTheOnion.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavrine::paging {

struct FirstPage {
    size_t rows = 0;   // rows printed on page one
    double height = 0; // their heights plus the header band
};

// The longest run of rows from the first whose heights stay within page one's room. A first row taller
// than that leaves page one with the header alone.
FirstPage fitFirstPage(const std::vector<double>& rowHeights, double room, double headerBand);

// Page heights, page one first: each later page takes the longest run of following rows within
// `laterRoom`. A page always takes at least one row, so a row taller than a page gets a page of its own,
// as tall as the row (the printout clips it), and the pagination always ends.
std::vector<double> pageHeights(const std::vector<double>& rowHeights, size_t firstOfPageTwo,
                                double firstPageHeight, double laterRoom);

// Rectangles of this width tiling the print view from the top, one per page height.
std::vector<PageRect> tilePages(const std::vector<double>& pageHeights, double width);

// The page number at the top of a page, and the footer line at its bottom.
std::string pageHeader(int page);
std::string pageFooter(const std::string& production, const std::string& workprint, int page);

} // namespace tavrine::paging
