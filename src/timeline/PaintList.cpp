/*
 * Turns drawing calls into a list of PaintCommand values, one command appended for each call, so
 * the list keeps the order of the calls. Rectangles and circles arrive as a centre and a size and
 * are stored as corners; attributes that only some kinds use are set on the command once it is in
 * the list. A layer can draw from its own origin and be moved afterwards, or be built in another
 * list and appended. Two free functions give line height and an estimated text width without a
 * font.
 */
#include "timeline/PaintList.h"

#include <cctype>
#include <cmath>

namespace tavrine::timeline {

namespace {

PaintCommand box(PaintCommand::Kind kind, double cx, double cy, double w, double h, Paint paint) {
    PaintCommand c;
    c.kind = kind;
    c.paint = paint;
    c.x1 = cx - w / 2;
    c.y1 = cy - h / 2;
    c.x2 = cx + w / 2;
    c.y2 = cy + h / 2;
    return c;
}

} // namespace

void PaintList::line(double x1, double y1, double x2, double y2, Paint paint, double lineWidth) {
    PaintCommand c;
    c.kind = PaintCommand::Kind::Line;
    c.paint = paint;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.lineWidth = lineWidth;
    commands_.push_back(std::move(c));
}

void PaintList::fillRect(double cx, double cy, double w, double h, Paint paint, double radius) {
    commands_.push_back(box(PaintCommand::Kind::FillRect, cx, cy, w, h, paint));
    commands_.back().radius = radius;
}

void PaintList::strokeRect(double cx, double cy, double w, double h, Paint paint, double lineWidth,
                           bool dashed) {
    commands_.push_back(box(PaintCommand::Kind::StrokeRect, cx, cy, w, h, paint));
    commands_.back().lineWidth = lineWidth;
    commands_.back().dashed = dashed;
}

void PaintList::fillCircle(double cx, double cy, double diameter, Paint paint) {
    commands_.push_back(box(PaintCommand::Kind::FillEllipse, cx, cy, diameter, diameter, paint));
}

void PaintList::strokeCircle(double cx, double cy, double diameter, Paint paint, double lineWidth) {
    commands_.push_back(box(PaintCommand::Kind::StrokeEllipse, cx, cy, diameter, diameter, paint));
    commands_.back().lineWidth = lineWidth;
}

// The caller may set the rarer attributes, such as a backing or a scale, through the returned
// reference. It points into the vector, so the next command added can invalidate it: finish with
// it first.
PaintCommand& PaintList::text(std::string text, double cx, double cy, double fontSize, Paint paint,
                              FontWeight weight) {
    PaintCommand c;
    c.kind = PaintCommand::Kind::Text;
    c.paint = paint;
    c.x1 = cx;
    c.y1 = cy;
    c.text = std::move(text);
    c.fontSize = fontSize;
    c.weight = weight;
    commands_.push_back(std::move(c));
    return commands_.back();
}

void PaintList::polyline(std::vector<PathPoint> points, Paint paint, double lineWidth) {
    PaintCommand c;
    c.kind = PaintCommand::Kind::Polyline;
    c.paint = paint;
    c.points = std::move(points);
    c.lineWidth = lineWidth;
    commands_.push_back(std::move(c));
}

// Take size() before a layer draws and pass it as `from`; a `from` at or past the end moves
// nothing. A polyline lies in its points rather than its corners, so both are moved.
void PaintList::shift(size_t from, double dx, double dy) {
    for (size_t i = from; i < commands_.size(); ++i) {
        PaintCommand& c = commands_[i];
        c.x1 += dx;
        c.x2 += dx;
        c.y1 += dy;
        c.y2 += dy;
        for (PathPoint& p : c.points) {
            p.x += dx;
            p.y += dy;
        }
    }
}

// `other` must be another list, since a vector cannot insert a range of its own elements.
void PaintList::append(const PaintList& other) {
    commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
}

// Rounded up to whole points: size 9 gives 10.8, so 11, and size 8 gives 9.6, so 10.
double lineHeight(double fontSize) {
    return std::ceil(fontSize * 1.2);
}

// Sums a width in ems for each character, then scales it. "12:30" at size 10 is 4 * 0.64 + 0.34 =
// 2.9 ems, so 29 points in Regular and 31.9 in any other weight.
double estimatedTextWidth(const std::string& text, double fontSize, FontWeight weight) {
    double ems = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the cast a UTF-8 byte could be negative: it would miss the test below, and
        // std::isupper is undefined for it.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // One em for each character beyond ASCII (its continuation bytes add nothing).
            ems += (c & 0xC0) == 0xC0 ? 1.0 : 0.0;
        } else if (c == ':' || c == '.' || c == ',' || c == ' ' || c == '|' || c == 'i' || c == 'l') {
            ems += 0.34;
        } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
            ems += 1.0;
        } else if (std::isupper(c)) {
            ems += 0.75;
        } else {
            ems += 0.64;
        }
    }
    const double heavier = weight == FontWeight::Regular ? 1.0 : 1.1;
    return ems * fontSize * heavier;
}

} // namespace tavrine::timeline
