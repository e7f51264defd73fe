/*
 * Turns one row's inputs, geometry and gesture state into paint commands for its beat line.
 * paintBeatLine runs the whole job: it finds the arrows a measure number must avoid, lays down the
 * highlight, baseline, bar lines and meter labels, then puts markers, slashes and arrows over
 * them. The looks are decided apart from the drawing, in hitSlashesByWholeBeat and beatMarkerLook,
 * which add no paint command. The painting helpers use y values counted from the top of the band,
 * and one shift at the end moves the result to its place in the row.
 */
#include "timeline/BeatLayer.h"

#include <cmath>

#include "platform/TextNumbers.h"
#include "timeline/LabelLayout.h"
#include "timeline/RowLabels.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

constexpr double hitRounding = 0.001;
constexpr double mxInHalfTolerance = 0.01;
constexpr double mxInThirdTolerance = 0.02;
constexpr double glyphSize = 16;
constexpr double squashed = 0.65;
constexpr double numberSize = 7;
constexpr double meterLabelSize = 18;
constexpr const char* crossGlyph = "\xE2\x9C\x95"; // ✕

// Location 1 is the eighth and gives one slash; 2 and 3 are the triplet thirds and give both
// slashes with their own one marked. Any other number gives both thirds with neither marked as the
// hit.
std::vector<HitSlash> slashesFor(int location) {
    switch (location) {
    case 1:
        return {{0.5, true}};
    case 2:
        return {{oneThird, true}, {twoThirds, false}};
    case 3:
        return {{oneThird, false}, {twoThirds, true}};
    default:
        return {{oneThird, false}, {twoThirds, false}};
    }
}

bool rowHoldsKey(const RowInputs& row, double key) {
    // The range is half open, so a key on the row's end beat is left to a row that starts there.
    // The slack at the start keeps a key that arithmetic has left just under the row's first beat.
    return key >= row.rowStartBeat - hitRounding && key < row.rowEndBeat;
}

// The marks of a pickup whose Mx In lies on an eighth or a triplet third.
std::optional<std::vector<HitSlash>> mxInSlashes(double mxInBeat) {
    // Floor rather than truncation keeps the fraction between 0 and 1 for beats below zero too:
    // -0.5 floors to -1 and gives 0.5.
    const double d = mxInBeat - std::floor(mxInBeat);
    if (std::abs(d - 0.5) < mxInHalfTolerance)
        return std::vector<HitSlash>{{0.5, true}};
    // The three windows do not overlap, so the order of the tests does not matter. A fraction of
    // 0.66 is 0.007 from two thirds, so the second slash is the marked one.
    const bool first = std::abs(d - oneThird) < mxInThirdTolerance;
    if (first || std::abs(d - twoThirds) < mxInThirdTolerance)
        return std::vector<HitSlash>{{oneThird, first}, {twoThirds, !first}};
    return std::nullopt;
}

void paintSmoothHighlight(PaintList& list, const RowInputs& row, const RowGeometry& geometry) {
    const auto span = geometry.smoothSelectionSpan(row);
    if (!span)
        return;
    const double centre = span->x + span->width / 2;
    list.fillRect(centre, 30, span->width, 60, {PaintColour::Orange, 0.12});
    list.strokeRect(centre, 30, span->width, 60, {PaintColour::Orange, 0.5}, 1.5);
}

// What a measure number needs to keep clear of: the arrows over the row's T events and how wide it is.
struct NumberRoom {
    // paintBeatLine builds the room once and lends it to the helpers. `measure` is a reference, so
    // a NumberRoom must not outlive the function it was given.
    std::vector<LabelBox> arrows; // in row coordinates, as the number's place is tested
    const TextWidth& measure;
};

// The number goes where no hit arrow stands (beside its line if need be), or is left out for its tool tip.
void paintMeasureNumber(PaintList& list, double x, int number, Paint paint, const NumberRoom& room) {
    const std::string text = text::integer(number);
    // The width is measured at the size and weight the number is drawn with, otherwise the place
    // tested would not be the place filled. Just the x can move; the y stays at measureNumberY.
    const auto centre =
        barNumberCentre(x, room.measure(text, measureNumberSize, FontWeight::Medium), room.arrows);
    if (centre)
        list.text(text, *centre, measureNumberY, measureNumberSize, paint, FontWeight::Medium);
}

void paintBarLine(PaintList& list, double x, bool dragging, std::optional<int> number,
                  const NumberRoom& room) {
    const Paint paint = dragging ? Paint{PaintColour::Blue} : Paint{PaintColour::Black};
    list.line(x, 15, x, 50, paint, dragging ? 3 : 2);
    if (number)
        paintMeasureNumber(list, x, *number, dragging ? Paint{PaintColour::Blue} : Paint{PaintColour::Gray},
                           room);
}

// The meter text split as written: empty pieces dropped, "4" for a missing piece.
std::pair<std::string, std::string> meterLabelTexts(const std::string& meter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= meter.size()) {
        // The min turns "not found" into the end of the text, so the last piece is taken like the
        // others and start then passes the size and ends the loop. "3/4" gives "3" and "4"; an
        // empty text gives no piece and so "4" over "4".
        const size_t slash = std::min(meter.find('/', start), meter.size());
        if (slash > start)
            pieces.push_back(meter.substr(start, slash - start));
        start = slash + 1;
    }
    return {pieces.size() > 0 ? pieces[0] : "4", pieces.size() > 1 ? pieces[1] : "4"};
}

void paintMeterLabels(PaintList& list, const RowInputs& row, const RowGeometry& geometry) {
    if (!row.allEvents)
        return;
    const double h = lineHeight(meterLabelSize);
    for (const BeatEvent& event : *row.allEvents) {
        // The end beat is excluded, so a meter change on the boundary is not labelled here at the
        // row's right edge. The text is shown as written, even where CueMeters cannot read it and
        // counts 4/4.
        if (!event.meterChange || event.beatNumber < row.rowStartBeat || event.beatNumber >= row.rowEndBeat)
            continue;
        const auto [top, bottom] = meterLabelTexts(*event.meterChange);
        const double x = geometry.barLineX(event.beatNumber) + 13;
        list.text(top, x, 30 - h / 2, meterLabelSize, {PaintColour::Black}, FontWeight::Bold);
        list.text(bottom, x, 30 + h / 2, meterLabelSize, {PaintColour::Black}, FontWeight::Bold);
    }
}

void paintTimeEventArrow(PaintList& list, double x, bool hovered) {
    if (hovered) {
        list.fillCircle(x, 17, 40, {PaintColour::Green, 0.3});
        list.fillRect(x, 37, 60, 35, {PaintColour::Green, 0.1});
    }
    const Paint paint = hovered ? Paint{PaintColour::Green} : Paint{PaintColour::Blue, 0.5};
    const double width = hovered ? 3 : 1;
    // The head's reach, 5 or 7 when hovered, and the stem from 2 to 17 are repeated as constants
    // in LabelLayout.cpp, where timeArrowBoxes builds the boxes that measure numbers avoid. Change
    // both together, or numbers will touch the arrows.
    const double s = hovered ? 7 : 5;
    list.line(x, 2, x, 17, paint, width);
    list.line(x, 17, x - s, 17 - s, paint, width);
    list.line(x, 17, x + s, 17 - s, paint, width);
}

void paintSlashes(PaintList& list, const RowGeometry& geometry, double wholeBeat,
                  const std::vector<HitSlash>& slashes) {
    for (const HitSlash& slash : slashes) {
        const double x = geometry.xForBeat(wholeBeat + slash.fraction);
        PaintCommand& c = list.text(
            "/", x, 30, glyphSize, slash.isHit ? Paint{PaintColour::Black} : Paint{PaintColour::HitSlashGray},
            slash.isHit ? FontWeight::Bold : FontWeight::Regular);
        c.scaleY = slash.isHit ? 1 : squashed;
    }
}

void paintClosingBarLine(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                         const RowGestureState& state, const NumberRoom& room) {
    const double xEnd = geometry.xForBeat(row.rowEndBeat);
    // The beats are compared exactly, so the gesture state has to hold the same double as the row,
    // not a recomputed one. The offset moves the drawn line alone; the row's beats stay as they
    // are.
    const bool dragging = state.draggingBarLineBeat && *state.draggingBarLineBeat == row.rowEndBeat;
    paintBarLine(list, dragging ? xEnd + state.barLineDragOffset : xEnd, dragging, std::nullopt, room);
}

} // namespace

std::map<double, std::vector<HitSlash>> hitSlashesByWholeBeat(const RowInputs& row) {
    std::map<double, std::vector<HitSlash>> slashes;
    if (row.hitsToShow) {
        for (const auto& hit : *row.hitsToShow) {
            // Cell 1 holds the beat and cell 3 the location, so a shorter record cannot be placed.
            // The offset in cell 4 may be absent or unreadable and then counts as 0.
            if (hit.size() < 4)
                continue;
            const auto beat = text::parseDouble(hit[1]);
            const auto location = text::parseInt(hit[3]);
            if (!beat || !location)
                continue;
            const double offset = hit.size() < 5 ? 0 : text::parseDouble(hit[4]).value_or(0);
            // The offset is taken off before the floor and put back after it, so the key lies on
            // the shifted grid: beat 3.0 with offset 0.5 gives floor(2.501) + 0.5 = 2.5, and its
            // eighth is drawn at 3.0 again.
            const double wholeBeat = std::floor(*beat - offset + hitRounding) + offset;
            if (!rowHoldsKey(row, wholeBeat))
                continue;
            // Clamping before the cast keeps a huge location from wrapping round to 1, 2 or 3.
            // Whatever lies outside that range ends in the default case.
            std::vector<HitSlash> list = slashesFor(static_cast<int>(std::clamp<int64_t>(*location, -1, 4)));
            auto& stored = slashes[wholeBeat];
            // A new key starts with an empty list, so its first hit is stored. After that a longer
            // list wins: a triplet pair replaces a single eighth, while a second triplet hit on
            // the same beat leaves the first in place.
            if (stored.size() < list.size())
                stored = std::move(list);
        }
    }
    if (row.hasPickup) {
        const double key = std::floor(row.mxInBeat);
        const auto marks = mxInSlashes(row.mxInBeat);
        // The pickup comes last and gives way to the hit analysis: its marks go in if no hit has
        // taken that beat.
        if (marks && rowHoldsKey(row, key) && !slashes.contains(key))
            slashes[key] = *marks;
    }
    return slashes;
}

bool rendersAsHitSlash(const std::map<double, std::vector<HitSlash>>& slashes, double beat) {
    // lower_bound skips the keys too low to matter, and the loop stops at the first one too high.
    // The test inside is still needed because a key exactly 0.01 below the beat must not count.
    for (auto it = slashes.lower_bound(beat - sameBeat); it != slashes.end() && it->first < beat + sameBeat;
         ++it)
        if (std::abs(it->first - beat) < sameBeat)
            return true;
    return false;
}

std::string beatNumberText(double beat, bool tripletCue) {
    if (!tripletCue)
        return text::fixed(beat, 1);
    const double whole = std::trunc(beat);
    // The bound stays below the largest 64-bit integer, about 9.223e18, because casting a greater
    // double or a NaN is undefined.
    if (!std::isfinite(whole) || std::abs(whole) >= 9.2e18)
        return std::string();
    return text::integer(static_cast<int64_t>(whole));
}

BeatMarkerLook beatMarkerLook(const RowInputs& row, const CueMeters& meters, double beat, bool hitSlash) {
    BeatMarkerLook look;
    look.beat = beat;
    const auto& selection = row.beatSelection;
    look.selected = selection && selection->contains(beat);
    // The handle sits on the later end of the selection, whichever of its two beats is the larger.
    look.draggable = selection && beat == std::max(selection->startBeat, selection->endBeat);
    look.beingDragged = row.isDraggingBeat && row.draggedBeat && *row.draggedBeat == beat;
    if (row.hoveredTimeEvent && row.allEvents) {
        for (const BeatEvent& event : *row.allEvents) {
            // hoveredTimeEvent names an event by its arrayIndex, not by its position in the list,
            // hence the search. The marker turns green when that event stands on exactly this
            // beat.
            if (event.arrayIndex == *row.hoveredTimeEvent) {
                look.hovered = event.beatNumber == beat;
                break;
            }
        }
    }
    look.hitSlash = hitSlash;
    look.tripletCue = row.isTripletMeterCue;
    const bool eighths = meters.denominatorAt(beat) == 8;
    look.eighthMeterBeat = !row.isTripletMeterCue && eighths;
    // In x/8 outside triplet cues the drawn beats stand half a beat apart, and numbers on the
    // halves would crowd the row: 5.0 is numbered, 5.5 is not.
    look.showsNumber = row.isTripletMeterCue || !eighths || std::abs(std::fmod(beat, 1.0)) < sameBeat;
    // The colour takes the first state that applies, but the flags stay set. A hovered beat inside
    // the selection has a green glyph and keeps its accent halo and accent number.
    look.state = look.hovered        ? Paint{PaintColour::Green}
                 : look.beingDragged ? Paint{PaintColour::Orange}
                 : look.selected     ? Paint{PaintColour::Accent}
                                     : Paint{PaintColour::Black};
    look.dimmed = hitSlash && !look.selected && !look.hovered && !look.beingDragged;
    return look;
}

void paintBeatMarker(PaintList& list, const BeatMarkerLook& look, double x, double y) {
    if (look.selected)
        list.fillCircle(x, y, 20, {PaintColour::Accent, 0.2});
    if (look.draggable && !look.beingDragged)
        list.strokeCircle(x, y, 22, {PaintColour::Accent}, 1.5);
    if (look.beingDragged) {
        list.strokeCircle(x, y, 28, {PaintColour::Orange}, 2.5);
        list.fillCircle(x, y, 28, {PaintColour::Orange, 0.1});
    }
    // Two cases share the slash glyph. One on an eighth of an x/8 meter keeps its full height,
    // while one that takes the hit-slash form is squashed and gets no triplet dot.
    const bool slash = look.hitSlash || look.eighthMeterBeat;
    PaintCommand& glyph = list.text(slash ? "/" : crossGlyph, x, y, glyphSize,
                                    look.dimmed ? Paint{PaintColour::HitSlashGray} : look.state,
                                    look.selected ? FontWeight::Bold : FontWeight::Regular);
    glyph.scaleY = look.hitSlash ? squashed : 1;
    if (look.tripletCue && !look.hitSlash)
        list.fillCircle(x + 10, y - 5, 4, look.state);
    if (look.showsNumber)
        list.text(beatNumberText(look.beat, look.tripletCue), x, y + 12, numberSize,
                  look.selected ? Paint{PaintColour::Accent} : Paint{PaintColour::PrimaryLabel},
                  look.selected ? FontWeight::Bold : FontWeight::Regular);
}

void paintBeatLine(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                   const RowGestureState& state, const TextWidth& measure) {
    // Remembers where this call's commands begin, so that the shift at the end leaves alone what
    // the list already held.
    const size_t first = list.size();
    const NumberRoom room{timeArrowBoxes(row, geometry), measure};
    const double xStart = geometry.barLineX(row.rowStartBeat);
    paintSmoothHighlight(list, row, geometry);
    list.line(xStart, 30, geometry.xForBeat(row.rowEndBeat), 30, {PaintColour::Black}, 1);
    list.line(xStart, 15, xStart, 60, {PaintColour::Black}, 2);
    paintMeasureNumber(list, xStart, row.startMeasureNum, {PaintColour::Gray}, room);
    paintClosingBarLine(list, row, geometry, state, room);
    paintMeterLabels(list, row, geometry);
    for (const BarLineInfo& bar : geometry.barLineData().barLines) {
        const bool dragging = state.draggingBarLineBeat && *state.draggingBarLineBeat == bar.beat;
        const double x = geometry.barLineX(bar.beat);
        paintBarLine(list, dragging ? x + state.barLineDragOffset : x, dragging, bar.measureNum, room);
    }
    // Worked out once for both loops below, so a marker takes the slash form exactly where slashes
    // follow it.
    const auto slashes = hitSlashesByWholeBeat(row);
    for (double beat : geometry.barLineData().beats)
        paintBeatMarker(list, beatMarkerLook(row, geometry.meters(), beat, rendersAsHitSlash(slashes, beat)),
                        geometry.xForBeat(beat), markerCentreY);
    for (const auto& [wholeBeat, marks] : slashes)
        paintSlashes(list, geometry, wholeBeat, marks);
    for (const BeatEvent* event : timeEventsInRow(row))
        paintTimeEventArrow(list, geometry.xForBeat(event->beatNumber),
                            row.hoveredTimeEvent && *row.hoveredTimeEvent == event->arrayIndex);
    // Has to come after the last command: anything added later would stay at its band position
    // near the top of the row.
    list.shift(first, 0, beatBandTop);
}

} // namespace tavrine::timeline
