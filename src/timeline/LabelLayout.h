#pragma once
// Where a row's texts go when its events crowd together. Labels are placed from left to right, each in
// the first lane where it clears the labels already there; a label that clears none is shortened to its
// time, and one that still does not fit is left out. A bar's measure number moves beside its bar line
// when a hit arrow stands where it would be, and is left out when arrows stand on both sides. Whatever is
// left out or cut short is read in full from the tool tip over its place.
//
//   lane   the film labels' usual place (14 below the band's top), then one label height above it; the
//          musical labels have one lane, the band below them being the tempo graph's
//   box    in row coordinates (y from the top of the row's stack), as wide as the wider of the label's
//          two lines measured in their own size and weight

#include <optional>
#include <string>
#include <vector>

#include "timeline/PaintList.h"
#include "timeline/RowGeometry.h"

namespace tavrine::timeline {

struct LabelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool intersects(const LabelBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct PlacedLabel {
    const BeatEvent* event = nullptr;
    double x = 0;          // centre
    bool shown = false;    // false: left out, its text only in the tool tip
    bool twoLines = false; // the second line is drawn
    double top = 0;        // of the first line, in row coordinates
    LabelBox box;          // what it covers when shown; its usual place when left out
    std::string second;    // the second line's text in full (before the 12-character cut)
};

inline constexpr double labelFirstLineSize = 9;
inline constexpr double labelSecondLineSize = 8;
inline constexpr double labelLineGap = 2;

std::vector<PlacedLabel> placeFilmLabels(const RowInputs& row, const RowGeometry& geometry,
                                         const TextWidth& measure);
std::vector<PlacedLabel> placeMusicalLabels(const RowInputs& row, const RowGeometry& geometry,
                                            const TextWidth& measure);

// The span a T event's arrow takes across the beat line, in row coordinates.
std::vector<LabelBox> timeArrowBoxes(const RowInputs& row, const RowGeometry& geometry);
// The centre x of a measure number of the given width at a bar line: over the line, else the nearest
// place beside it that clears every arrow; none when arrows crowd both sides.
std::optional<double> barNumberCentre(double barX, double width, const std::vector<LabelBox>& arrows);
inline constexpr double measureNumberSize = 11;
inline constexpr double measureNumberY = 6; // centre, in the beat band

struct LabelTip {
    LabelBox area;
    std::string text;
};
// The tool tips of a row: every film and musical label with its full text, over its label and (for a hit)
// its arrow, and every measure number left out, over the top of its bar line.
std::vector<LabelTip> rowLabelTips(const RowInputs& row, const RowGeometry& geometry,
                                   const TextWidth& measure);
// The texts of the tips over a point of the row, one a line.
std::string tipTextAt(const std::vector<LabelTip>& tips, double x, double y);

} // namespace tavrine::timeline
