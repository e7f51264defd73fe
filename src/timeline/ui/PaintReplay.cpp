/*
 * Draws a recorded list of paint commands with a QPainter, in list order, so later commands cover
 * earlier ones. Each command's paint is resolved against the palette at drawing time, and text
 * goes through a font built from the painter's own with the symbol fallback added. The width
 * function handed out for layout builds its fonts by the same steps, so measured and drawn text
 * agree as long as both start from the same font. Text commands save and restore the painter,
 * while shapes set the pen and brush they need and leave them set.
 */
#include "timeline/ui/PaintReplay.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/SymbolFont.h"
#include "timingnotes/TempoMapHelpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tavrine::timeline {

namespace {

// Labels and the accent follow the palette, and the others are fixed whatever the theme.
QColor baseColour(PaintColour colour, const QPalette& palette) {
    switch (colour) {
    case PaintColour::Black:
        return QColor(0, 0, 0);
    case PaintColour::Gray:
        return QColor(142, 142, 147);
    case PaintColour::PrimaryLabel:
        return palette.color(QPalette::WindowText);
    case PaintColour::SecondaryLabel:
        return palette.color(QPalette::PlaceholderText);
    case PaintColour::Blue:
        return QColor(0, 122, 255);
    case PaintColour::Purple:
        return QColor(175, 82, 222);
    case PaintColour::Green:
        return QColor(40, 170, 70);
    case PaintColour::Orange:
        return QColor(255, 149, 0);
    case PaintColour::Accent:
        return palette.color(QPalette::Highlight);
    case PaintColour::HitSlashGray:
        return QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    case PaintColour::DraggableDot:
        return QColor::fromRgbF(1.0f, 0.5f, 0.0f);
    case PaintColour::White:
        return QColor(255, 255, 255);
    }
    // Reached only by a value outside the enumerators, since the switch returns for each case.
    return QColor(0, 0, 0);
}

QFont fontFor(double size, FontWeight weight, const QFont& base) {
    QFont font = base;
    // Pixel sizes are whole and must be above 0, so 8.5 becomes 9 and 0.3 is raised to 1.
    // Measuring rounds the same way because it comes through here too.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(qtWeight(weight));
    return font;
}

QFont fontFor(const PaintCommand& c, const QFont& base) {
    return fontFor(c.fontSize, c.weight, base);
}

// The two points are opposite corners, and the width is exactly x2 - x1.
QRectF boxOf(const PaintCommand& c) {
    return QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
}

// The padlock of a locked tempo, drawn in the advance the symbol font gives it (the layout measures with
// that font): standing on the line as tall as the capitals, its body solid in the pen's colour. The symbol
// font's own padlock is a thin outline taller than the capitals, which at a label's 8 pixels reads as a
// pale mark above the text.
void drawPadlock(QPainter& painter, double left, double right, double baseline, double capHeight) {
    const double centre = (left + right) / 2;
    const double width = capHeight * 0.8;
    const double bodyHeight = capHeight * 0.58;
    // At least 1 thick, so the shackle does not fade out at small sizes: a capital height of 10
    // gives 1.7, and one of 5 would give 0.85 and is raised to 1.
    const double stroke = std::max(1.0, capHeight * 0.17);
    // Read before the pen is switched off for the body; it is the text colour the caller has set.
    const QColor colour = painter.pen().color();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(centre - width / 2, baseline - bodyHeight, width, bodyHeight));
    // The shackle: an arch over the body, its outer edge at the capitals' height.
    const double radius = (width * 0.66 - stroke) / 2;
    // The path runs along the middle of the stroke, so half a stroke is taken off the top here,
    // and a whole one off the width in the radius, to keep the outer edges in place.
    const double top = baseline - capHeight + stroke / 2;
    QPainterPath shackle;
    shackle.moveTo(centre - radius, baseline - bodyHeight);
    shackle.lineTo(centre - radius, top + radius);
    // Starts at the left end and sweeps clockwise over the top to the right; a positive sweep
    // would run underneath.
    shackle.arcTo(QRectF(centre - radius, top, 2 * radius, 2 * radius), 180, -180);
    shackle.lineTo(centre + radius, baseline - bodyHeight);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);
    painter.restore();
}

// One line of text from `origin` on its baseline; its padlocks drawn as shapes, the rest as text.
void drawTextLine(QPainter& painter, const QFontMetricsF& metrics, const QString& text, QPointF origin) {
    // `metrics` must belong to the font set on the painter, or the pieces and padlocks drift
    // apart.
    static const QString padlock =
        QString::fromUtf8(tempoLockMarker.data(), static_cast<qsizetype>(tempoLockMarker.size()));
    qsizetype at = text.indexOf(padlock);
    if (at < 0) {
        painter.drawText(origin, text);
        return;
    }
    qsizetype from = 0;
    for (; at >= 0; from = at + padlock.size(), at = text.indexOf(padlock, from)) {
        // Each position is measured over the whole prefix of the line, not summed from pieces, so
        // the parts land where they would in the undivided text that drawText measured for its
        // box.
        const double x = origin.x() + metrics.horizontalAdvance(text.left(from));
        painter.drawText(QPointF(x, origin.y()), text.mid(from, at - from));
        drawPadlock(painter, origin.x() + metrics.horizontalAdvance(text.left(at)),
                    origin.x() + metrics.horizontalAdvance(text.left(at + padlock.size())), origin.y(),
                    metrics.capHeight());
    }
    // `from` now stands just past the last padlock; what is left may be empty.
    painter.drawText(QPointF(origin.x() + metrics.horizontalAdvance(text.left(from)), origin.y()),
                     text.mid(from));
}

void drawText(QPainter& painter, const PaintCommand& c, const QFont& base, const QPalette& palette) {
    const QFont font = fontFor(c, base);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromStdString(c.text);
    const double w = metrics.horizontalAdvance(text);
    // With a column width the text is right-aligned in a column centred on x1; without one it is
    // centred itself. For x1 = 100 and text 30 wide, a width of 40 gives 90 to 120, and no width
    // gives 85 to 115.
    const double right = c.width > 0 ? c.x1 + c.width / 2 : c.x1 + w / 2;
    // Centred vertically on 0, which the translation puts at y1. An ascent of 8 and a descent of 2
    // give a top of -5 and a baseline at 3.
    const QRectF box(right - w, -metrics.ascent() / 2 - metrics.descent() / 2, w, metrics.height());
    painter.save();
    // Moved before scaling, so the vertical stretch works about y1 and leaves the centre in place.
    // The backing's padding and corners stretch with the text.
    painter.translate(0, c.y1);
    painter.scale(1, c.scaleY);
    painter.setFont(font);
    if (c.backed) {
        const QRectF back = box.adjusted(-c.padding, -c.padding, c.padding, c.padding);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(c.background, palette));
        painter.drawRoundedRect(back, c.radius, c.radius);
    }
    painter.setPen(colourOf(c.paint, palette));
    drawTextLine(painter, metrics, text, QPointF(box.left(), box.top() + metrics.ascent()));
    painter.restore();
}

} // namespace

QColor colourOf(const Paint& paint, const QPalette& palette) {
    QColor colour = baseColour(paint.colour, palette);
    // Multiplied rather than set, so a palette colour that is already translucent keeps its share:
    // alpha 0.5 at opacity 0.5 gives 0.25.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * paint.opacity));
    return colour;
}

QFont textFont(double size, FontWeight weight, const QFont& base) {
    return fontFor(size, weight, withSymbolFallback(base));
}

TextWidth textWidthIn(const QFont& painterFont) {
    // The font is captured by value, so the function may outlive `painterFont`, and the fallback
    // is added once instead of at each measurement.
    return [base = withSymbolFallback(painterFont)](const std::string& text, double size, FontWeight weight) {
        return QFontMetricsF(fontFor(size, weight, base)).horizontalAdvance(QString::fromStdString(text));
    };
}

void replay(QPainter& painter, const PaintList& list, const QPalette& palette) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont base = withSymbolFallback(painter.font());
    for (const PaintCommand& c : list.commands()) {
        const QColor colour = colourOf(c.paint, palette);
        // Flat caps end a line exactly at its points, with no overhang of half the line width.
        QPen pen(colour, c.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        switch (c.kind) {
        case PaintCommand::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
            break;
        case PaintCommand::Kind::FillRect:
            // Without this the pen of an earlier command would outline the fill.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            if (c.radius > 0)
                painter.drawRoundedRect(boxOf(c), c.radius, c.radius);
            else
                painter.drawRect(boxOf(c));
            break;
        case PaintCommand::Kind::StrokeRect:
            // Qt counts dashes in pen widths, so the division keeps them at 4 on and 3 off at any
            // width: a line of 2 gets 2 and 1.5.
            if (c.dashed)
                pen.setDashPattern({4 / c.lineWidth, 3 / c.lineWidth});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(boxOf(c));
            break;
        case PaintCommand::Kind::FillEllipse:
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(boxOf(c));
            break;
        case PaintCommand::Kind::StrokeEllipse:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(boxOf(c));
            break;
        case PaintCommand::Kind::Text:
            drawText(painter, c, base, palette);
            break;
        case PaintCommand::Kind::Polyline: {
            // One path rather than separate lines, so the corners are mitred and a translucent
            // colour does not double where segments meet. No points, or a single one, draw
            // nothing.
            QPainterPath path;
            for (size_t i = 0; i < c.points.size(); ++i) {
                const QPointF p(c.points[i].x, c.points[i].y);
                if (i == 0)
                    path.moveTo(p);
                else
                    path.lineTo(p);
            }
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            break;
        }
        }
    }
}

} // namespace tavrine::timeline
