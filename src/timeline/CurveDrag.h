#pragma once
// Which dots of the selected smooth region a curve drag may move: the generated beats from one beat after
// the region's start to one beat before the selection's end, each named by its quarter-beat index.

#include <cstdint>
#include <optional>
#include <set>

#include "timeline/RowInputs.h"

namespace tavrine::timeline {

struct CurveDragContext {
    std::set<int64_t> draggableQuarterBeats;
    double startBPM = 0;
    double startMSB = 0;
    bool isSlowingDown = true;
};

// The beat × 4 rounded, halves away from zero; none for a beat whose quadruple no 64-bit integer holds.
std::optional<int64_t> quarterBeatIndex(double beat);

// The empty context without a selected region or without a tempo at its start.
CurveDragContext makeCurveDragContext(const RowInputs& row);

bool isCurveDraggable(const CurveDragContext& context, double beat);

} // namespace tavrine::timeline
