/*
 * Paints one row's tempo band as a list of drawing commands. Everything is laid out with the
 * band's top at y 0, and paintTempoGraph moves the finished commands down to their place in the
 * row at the end. The geometry supplies x for beats and y for tempos, the row its points and
 * selections, and the gesture state whatever a drag or pinch is changing at the moment.
 * tempoDotLook settles a dot's look apart from the painting, so it needs no paint list.
 */
#include "timeline/TempoGraphPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"

namespace tavrine::timeline {

namespace {

constexpr double h = tempoBandHeight;
constexpr const char* timesSign = "\xC3\x97"; // ×

void paintScaleLabels(PaintList& list, const RowInputs& row, const RowGeometry& geometry, double x) {
    // With a left margin of 60 the label is 48 wide and centred 30 left of the axis, so its right
    // edge stays 6 clear of it; the floor of 20 keeps some width when the margin is narrow.
    const double labelWidth = std::max(row.leftMargin - 12, 20.0);
    for (double value : {row.tempoRange.upper, row.tempoRange.lower}) {
        const double y = geometry.yForTempo(value, h);
        list.line(x - 4, y, x, y, {PaintColour::SecondaryLabel}, 1);
        PaintCommand& label = list.text(tempoScaleText(row.tempoRange, value), x - 6 - labelWidth / 2, y, 9,
                                        {PaintColour::SecondaryLabel});
        label.monospacedDigits = true;
        label.width = labelWidth;
    }
}

void paintSmoothBand(PaintList& list, const RowInputs& row, const RowGeometry& geometry) {
    const auto span = geometry.smoothSelectionSpan(row);
    if (!span)
        return;
    // The span gives its left edge, while the rectangle calls take a centre: x 100 and width 40
    // give 120.
    const double centre = span->x + span->width / 2;
    list.fillRect(centre, h / 2, span->width, h, {PaintColour::Orange, 0.15});
    list.strokeRect(centre, h / 2, span->width, h, {PaintColour::Orange, 0.5}, 1.5);
}

void paintDots(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
               const RowGestureState& state) {
    const CurveDragContext context = makeCurveDragContext(row);
    for (const TempoPoint& point : row.tempoPoints) {
        const TempoDotLook look = tempoDotLook(row, geometry, context, state, point);
        const double x = geometry.xForBeat(point.beat);
        const double y = geometry.yForTempo(look.shownTempo, h);
        list.fillCircle(x, y, look.diameter, look.paint);
        if (!look.labelled)
            continue;
        PaintCommand& label =
            list.text(text::fixed2(point.tempo), x, y - 15, 10, look.labelPaint, FontWeight::Bold);
        label.backed = true;
        label.background = {PaintColour::White, 0.9};
        label.radius = 4;
    }
}

void paintZoomLabel(PaintList& list, const RowInputs& row, const RowGestureState& state, double width) {
    // A pinch within 0.05 of 1 shows nothing; 1.06 is past that and reads 1.1×.
    if (!row.smoothRegionSelection || !(std::abs(state.curveDragZoom - 1) > 0.05))
        return;
    PaintCommand& label = list.text(text::fixed(state.curveDragZoom, 1) + timesSign, width - 30, 12, 10,
                                    {PaintColour::Orange}, FontWeight::Semibold);
    label.backed = true;
    label.background = {PaintColour::White, 0.85};
    label.padding = 3;
    label.radius = 4;
}

void paintRubberBand(PaintList& list, const RowGestureState& state) {
    if (!state.rubberBandStart || !state.rubberBandEnd)
        return;
    const RowPoint a = *state.rubberBandStart;
    const RowPoint b = *state.rubberBandEnd;
    const double minX = std::min(a.x, b.x);
    const double minY = std::min(a.y, b.y);
    // The two points may come in any order. From (50, 40) to (20, 40) the box starts at x 20 and
    // is 30 wide, and its height of 0 is raised to 1.
    const double w = std::max(1.0, std::max(a.x, b.x) - minX);
    const double hh = std::max(1.0, std::max(a.y, b.y) - minY);
    list.strokeRect(minX + w / 2, minY + hh / 2, w, hh, {PaintColour::Orange}, 1.5, true);
}

} // namespace

std::string tempoScaleText(const TempoRange& range, double value) {
    return text::fixed(value, range.upper - range.lower < 10 ? 1 : 0);
}

TempoDotLook tempoDotLook(const RowInputs& row, const RowGeometry& geometry, const CurveDragContext& context,
                          const RowGestureState& state, const TempoPoint& point) {
    const auto& selection = row.tempoSelection;
    const bool inSelection = selection && selection->contains(point.beat);
    const bool atEdge = selection && (point.beat == selection->startBeat || point.beat == selection->endBeat);
    const bool curveDragged = state.curveDragBeat && std::abs(*state.curveDragBeat - point.beat) < sameBeat;
    TempoDotLook look;
    look.shownTempo = curveDragged && state.curveDragCurrentBPM ? *state.curveDragCurrentBPM : point.tempo;
    const auto set = [&look](Paint paint, double diameter) {
        look.paint = paint;
        look.diameter = diameter;
    };
    // The first match wins, so the dot being dragged stays orange even at a selection's edge, and
    // a draggable dot hides the edge colour; the blue label below still marks that edge.
    if (curveDragged)
        set({PaintColour::Orange}, 11);
    else if (isCurveDraggable(context, point.beat))
        set({PaintColour::DraggableDot}, 9);
    else if (atEdge)
        set({PaintColour::Blue}, 8);
    else if (inSelection)
        set({PaintColour::Purple, 0.7}, 6);
    else
        set({PaintColour::Purple}, 6);
    // Inside a stretch divided into quarters only the dots on a drawn beat are labelled.
    const auto& beats = geometry.barLineData().beats;
    // The search needs beats in ascending order. The first beat not below point.beat - sameBeat is
    // the one candidate: if it lies too high, so do those after it.
    const auto near = std::lower_bound(beats.begin(), beats.end(), point.beat - sameBeat);
    const bool onDrawnBeat = near != beats.end() && std::abs(*near - point.beat) < sameBeat;
    look.labelled = !geometry.meters().hasQuarterBeatSubdivisions(point.beat) || onDrawnBeat;
    look.labelPaint = atEdge ? Paint{PaintColour::Blue} : Paint{PaintColour::Purple};
    return look;
}

void paintTempoGraph(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                     const RowGestureState& state, double width) {
    // Taken before the first command, so that the shift at the end moves this band's commands and
    // leaves what the list already held.
    const size_t first = list.size();
    const double startX = geometry.barLineX(row.rowStartBeat);
    list.line(startX, 0, startX, h, {PaintColour::Black}, 2);
    paintScaleLabels(list, row, geometry, startX);
    paintSmoothBand(list, row, geometry);
    list.polyline(tempoCurvePath(row, geometry, h), {PaintColour::Purple}, 2);
    paintDots(list, row, geometry, state);
    paintZoomLabel(list, row, state, width);
    paintRubberBand(list, state);
    list.shift(first, 0, tempoBandTop);
}

} // namespace tavrine::timeline
