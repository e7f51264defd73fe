#include "timeline/RowPainter.h"

#include "timeline/BeatLayer.h"
#include "timeline/RowLabels.h"
#include "timeline/TempoGraphPaint.h"

namespace tavrine::timeline {

PaintList paintRow(const RowInputs& row, const RowGeometry& geometry, const RowGestureState& state,
                   double width) {
    PaintList list;
    paintFilmEvents(list, row, geometry);
    paintBeatLine(list, row, geometry, state);
    paintMusicalEvents(list, row, geometry);
    paintTempoGraph(list, row, geometry, state, width);
    return list;
}

} // namespace tavrine::timeline
