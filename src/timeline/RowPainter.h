#pragma once
// Everything one row draws, band by band from the top: film-event labels, the beat line, musical-event
// labels and the tempo graph. The playhead is not part of it: the canvas draws it over the row's cache.

#include "timeline/PaintList.h"
#include "timeline/RowGestures.h"

namespace tavrine::timeline {

inline constexpr double rowStackHeight = 285;
inline constexpr double rowFrameHeight = 310;
inline constexpr double rowStackTop = (rowFrameHeight - rowStackHeight) / 2;

// Texts are measured with `measure` where crowded labels and measure numbers need their widths.
PaintList paintRow(const RowInputs& row, const RowGeometry& geometry, const RowGestureState& state,
                   double width, const TextWidth& measure = estimatedTextWidth);

} // namespace tavrine::timeline
