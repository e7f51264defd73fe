#pragma once
// What a row draws, as a list of draw commands in row coordinates (x as the row's geometry gives it, y from
// the top of the row's 285-point stack). The window's canvas replays a list with its own painter; the core
// decides every shape, colour, text and place, so tests read the drawing without a display.
//
//   colour    a role, not a value: the canvas maps the accent to the palette's highlight and the label
//             colours to the palette's text colours, the rest to fixed colours
//   text      centred on its point unless aligned to the right edge of a box `width` wide

#include <functional>
#include <string>
#include <vector>

#include "platform/AttributedString.h"
#include "timeline/TempoCurve.h"

namespace tavrine::timeline {

enum class PaintColour {
    Black,
    Gray,         // the system's grey
    PrimaryLabel, // the palette's text colour
    SecondaryLabel,
    Blue,
    Purple,
    Green,
    Orange,
    Accent,       // the palette's highlight
    HitSlashGray, // sRGB white 0.55
    DraggableDot, // sRGB red 1, green 0.5, blue 0
    White,
};

// The weights of the application's texts, so that one mapping to the toolkit serves both.
using FontWeight = ::tavrine::FontWeight;

struct Paint {
    PaintColour colour = PaintColour::Black;
    double opacity = 1;
    bool operator==(const Paint&) const = default;
};

struct PaintCommand {
    enum class Kind {
        Line,          // (x1, y1) to (x2, y2), `lineWidth`
        FillRect,      // left x1, top y1, right x2, bottom y2; `radius` rounds the corners
        StrokeRect,    // as FillRect, `lineWidth`; dashed when `dashed`
        FillEllipse,   // the box as FillRect
        StrokeEllipse, // the box as FillRect, `lineWidth`
        Text,          // centred at (x1, y1); `width` > 0 aligns its right edge to x1 + width / 2
        Polyline,      // `points`, `lineWidth`
    };
    Kind kind = Kind::Line;
    Paint paint;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double lineWidth = 1;
    double radius = 0;
    bool dashed = false; // 4 on, 3 off
    std::string text;
    double fontSize = 0;
    FontWeight weight = FontWeight::Regular;
    bool monospacedDigits = false;
    double scaleY = 1; // about the text's centre
    double width = 0;
    // A text drawn on a rounded box of this paint, `padding` wider than the text on every side.
    bool backed = false;
    Paint background;
    double padding = 0;
    std::vector<PathPoint> points;
};

class PaintList {
public:
    void line(double x1, double y1, double x2, double y2, Paint paint, double lineWidth);
    void fillRect(double cx, double cy, double w, double h, Paint paint, double radius = 0);
    void strokeRect(double cx, double cy, double w, double h, Paint paint, double lineWidth,
                    bool dashed = false);
    void fillCircle(double cx, double cy, double diameter, Paint paint);
    void strokeCircle(double cx, double cy, double diameter, Paint paint, double lineWidth);
    PaintCommand& text(std::string text, double cx, double cy, double fontSize, Paint paint,
                       FontWeight weight = FontWeight::Regular);
    void polyline(std::vector<PathPoint> points, Paint paint, double lineWidth);
    // Moves everything added from `from` on by (dx, dy): a layer draws in its band's own coordinates.
    void shift(size_t from, double dx, double dy);

    const std::vector<PaintCommand>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }
    void append(const PaintList& other);

private:
    std::vector<PaintCommand> commands_;
};

// Height of one line of text of the given size: the stacked labels place their lines with it.
double lineHeight(double fontSize);

// The width a text takes when drawn at a size and weight. The canvas measures with its own font; the
// estimate stands in where there is none (tests, benchmarks) and errs on the wide side for the digits,
// colons and points of time labels.
using TextWidth = std::function<double(const std::string& text, double fontSize, FontWeight weight)>;
double estimatedTextWidth(const std::string& text, double fontSize, FontWeight weight);

} // namespace tavrine::timeline
