/*
 * Lets four painters append to one list in turn; the beat line and the tempo graph also receive
 * the gesture state, while the label bands do without it.
 */
#include "timeline/RowPainter.h"

#include "timeline/BeatLayer.h"
#include "timeline/RowLabels.h"
#include "timeline/TempoGraphPaint.h"

namespace tavrine::timeline {

PaintList paintRow(const RowInputs& row, const RowGeometry& geometry, const RowGestureState& state,
                   double width, const TextWidth& measure) {
    PaintList list;
    paintFilmEvents(list, row, geometry, measure);
    paintBeatLine(list, row, geometry, state, measure);
    paintMusicalEvents(list, row, geometry, measure);
    paintTempoGraph(list, row, geometry, state, width);
    return list;
}

} // namespace tavrine::timeline
