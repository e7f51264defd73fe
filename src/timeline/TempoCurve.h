#pragma once
// The tempo graph's step line for one row: the tempo in force where the row starts, then a vertical step
// at every tempo point of the row, drawn from the row's first bar line to its closing bar line.

#include <vector>

#include "timeline/RowGeometry.h"

namespace tavrine::timeline {

struct PathPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PathPoint&) const = default;
};

// The tempo in force at the row's start: the last point before it, else the cue's first point, else 120.
double rowStartTempo(const RowInputs& row);

// The corners of the step line in the tempo band's coordinates (band height `height`).
std::vector<PathPoint> tempoCurvePath(const RowInputs& row, const RowGeometry& geometry, double height);

} // namespace tavrine::timeline
