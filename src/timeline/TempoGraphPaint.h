#pragma once
// The tempo band of a row: the tempo axis at the row's first bar line with the range's ends written beside
// it, the highlight of a selected smooth region, the tempo curve as steps, one dot per tempo point with its
// tempo above it, the pinch factor and the rubber band. A curve drag under way moves its dot.

#include <string>

#include "timeline/CurveDrag.h"
#include "timeline/PaintList.h"
#include "timeline/RowGestures.h"

namespace tavrine::timeline {

struct TempoDotLook {
    Paint paint;
    double diameter = 6;
    double shownTempo = 0;
    bool labelled = true;
    Paint labelPaint;
};

TempoDotLook tempoDotLook(const RowInputs& row, const RowGeometry& geometry, const CurveDragContext& context,
                          const RowGestureState& state, const TempoPoint& point);
// "%.1f" for a range narrower than 10 beats per minute, else "%.0f".
std::string tempoScaleText(const TempoRange& range, double value);

// The band at its place in the row (y 125 to 285), `width` the row's width.
void paintTempoGraph(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                     const RowGestureState& state, double width);

} // namespace tavrine::timeline
