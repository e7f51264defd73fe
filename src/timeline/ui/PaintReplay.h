#pragma once
// Replays a row's draw commands with a QPainter: colour roles become the palette's or fixed colours, texts
// are centred on their point with the font's own metrics.

#include <QPalette>

#include "timeline/PaintList.h"

class QPainter;

namespace tavrine::timeline {

QColor colourOf(const Paint& paint, const QPalette& palette);
void replay(QPainter& painter, const PaintList& list, const QPalette& palette);

} // namespace tavrine::timeline
