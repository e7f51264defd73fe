#pragma once
// Replays a row's draw commands with a QPainter: colour roles become the palette's or fixed colours, texts
// are centred on their point with the font's own metrics.

#include <QPalette>

#include "timeline/PaintList.h"

class QPainter;

namespace tavrine::timeline {

QColor colourOf(const Paint& paint, const QPalette& palette);
void replay(QPainter& painter, const PaintList& list, const QPalette& palette);
// How wide a text is drawn by `replay` on a painter whose font is `base`: what the row's layout measures
// its crowded labels with.
TextWidth textWidthIn(const QFont& base);

} // namespace tavrine::timeline
