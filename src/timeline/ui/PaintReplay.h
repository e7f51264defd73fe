#pragma once
// Replays a row's draw commands with a QPainter: colour roles become the palette's or fixed colours, texts
// are centred on their point with the font's own metrics.

#include <QFont>
#include <QPalette>

#include "timeline/PaintList.h"

class QPainter;

namespace tavrine::timeline {

QColor colourOf(const Paint& paint, const QPalette& palette);
void replay(QPainter& painter, const PaintList& list, const QPalette& palette);
// The font `replay` draws a text of `size` and `weight` with on a painter whose font is `base`: the
// painter's font, with the symbol font behind it for the marks it lacks (the padlock of a locked tempo).
QFont textFont(double size, FontWeight weight, const QFont& base);
// How wide a text is drawn by `replay` on a painter whose font is `painterFont`: what the row's layout
// measures its crowded labels with.
TextWidth textWidthIn(const QFont& painterFont);

} // namespace tavrine::timeline
