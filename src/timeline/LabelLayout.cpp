/*
 * Decides where a row's time labels and measure numbers can stand without touching one another,
 * and what the tool tips say. placeInLanes does the work for the film and the musical labels,
 * which differ in their second line and in the number of lanes. barNumberCentre finds room for a
 * measure number beside the hit arrows and is used both for painting and for the tips. Nothing is
 * painted here: what finds no room is reported as such, and rowLabelTips still gives it an area to
 * point at.
 */
#include "timeline/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/TextNumbers.h"
#include "platform/UserCharacters.h"
#include "timeline/RowGestures.h"
#include "timeline/RowLabels.h"

namespace tavrine::timeline {

namespace {

constexpr double filmLabelTop = 14;
constexpr double musicalLabelTop = -7;
constexpr double labelClearance = 4; // between two labels of one lane
constexpr double laneClearance = 1;  // between the film lanes
// The same reach as the arrow painted in BeatLayer.cpp, as are the hovered one and the top and
// bottom below.
constexpr double arrowHalfWidth = 5; // the arrow head's reach either side of its stem
constexpr double hoveredArrowHalfWidth = 7;
constexpr double arrowTop = 2, arrowBottom = 17; // in the beat band
constexpr double arrowClearance = 2;
constexpr double maxNumberShift = 12; // how far beside its bar line a measure number may stand

FontWeight weightOf(const RowInputs& row, const BeatEvent& event) {
    // Bold text may be wider than regular, so selecting beats can change which labels fit.
    // Measuring has to use this weight too.
    const bool selected = row.beatSelection && row.beatSelection->contains(event.beatNumber);
    return selected ? FontWeight::Bold : FontWeight::Regular;
}

double firstLineHeight() {
    return lineHeight(labelFirstLineSize);
}

double twoLineHeight() {
    return firstLineHeight() + labelLineGap + lineHeight(labelSecondLineSize);
}

struct Candidate {
    double halfWidth = 0;
    double height = 0;
    bool twoLines = false;
};

// Places labels left to right in `lanes` (first-line tops), the full label first, then its time alone.
std::vector<PlacedLabel> placeInLanes(const RowInputs& row, const RowGeometry& geometry,
                                      const std::vector<const BeatEvent*>& events,
                                      const std::vector<std::string>& seconds,
                                      const std::vector<double>& lanes, const TextWidth& measure) {
    // Labels are placed in order of x through this index list, while the result stays in the order
    // of `events`. rowLabelTips pairs film labels with arrows by that order.
    std::vector<size_t> order(events.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<double> xs(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        xs[i] = geometry.xForBeat(events[i]->beatNumber);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return xs[a] < xs[b]; });

    std::vector<PlacedLabel> placed(events.size());
    // Minus infinity lets the first label of a lane fit wherever it stands, even left of zero.
    std::vector<double> laneRight(lanes.size(), -std::numeric_limits<double>::infinity());
    for (size_t i : order) {
        const BeatEvent& event = *events[i];
        const FontWeight weight = weightOf(row, event);
        const double timeWidth = measure(event.relativeTime, labelFirstLineSize, weight);
        // The cut text is used for measuring; the label keeps the whole second line, which the
        // tool tip shows.
        const std::string cut = firstCharacters(seconds[i], labelCharacters);
        const double fullWidth =
            cut.empty() ? timeWidth : std::max(timeWidth, measure(cut, labelSecondLineSize, weight));
        std::vector<Candidate> candidates{
            {fullWidth / 2, cut.empty() ? firstLineHeight() : twoLineHeight(), !cut.empty()}};
        if (!cut.empty())
            candidates.push_back({timeWidth / 2, firstLineHeight(), false});
        PlacedLabel& label = placed[i];
        // Starts as not shown, with the box the full label would have in the first lane. If no
        // place is found, that box remains as the tool tip's area.
        label = {&event, xs[i], false, candidates.front().twoLines, lanes.front(), {}, seconds[i]};
        label.box = {xs[i] - candidates.front().halfWidth, lanes.front(),
                     xs[i] + candidates.front().halfWidth, lanes.front() + candidates.front().height};
        // Lanes are the inner loop, so the full label is tried in every lane before it is reduced
        // to its time. With no second line there is just one candidate.
        for (size_t c = 0; c < candidates.size() && !label.shown; ++c)
            for (size_t lane = 0; lane < lanes.size() && !label.shown; ++lane) {
                const double left = xs[i] - candidates[c].halfWidth;
                // Going left to right, a lane's last right edge is enough to test against. With
                // that edge at 100, a label centred at 130 and 60 wide starts at 100 and fails
                // against 104, while its time alone, 30 wide, starts at 115 and fits.
                if (left < laneRight[lane] + labelClearance)
                    continue;
                label.shown = true;
                label.twoLines = candidates[c].twoLines;
                label.top = lanes[lane];
                label.box = {left, lanes[lane], xs[i] + candidates[c].halfWidth,
                             lanes[lane] + candidates[c].height};
                laneRight[lane] = label.box.right;
            }
    }
    return placed;
}

std::string tipText(const PlacedLabel& label) {
    if (label.second.empty())
        return label.event->relativeTime;
    return label.event->relativeTime + "  " + label.second;
}

LabelBox boxUnion(const LabelBox& a, const LabelBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

LabelBox numberBox(double centre, double width) {
    const double h = lineHeight(measureNumberSize);
    return {centre - width / 2, beatLineTop + measureNumberY - h / 2, centre + width / 2,
            beatLineTop + measureNumberY + h / 2};
}

} // namespace

std::vector<PlacedLabel> placeFilmLabels(const RowInputs& row, const RowGeometry& geometry,
                                         const TextWidth& measure) {
    const std::vector<const BeatEvent*> events = timeEventsInRow(row);
    std::vector<std::string> seconds;
    for (const BeatEvent* event : events)
        seconds.push_back(event->description);
    // The second lane lies above the usual one by a full label's height and the clearance, so
    // two-line labels in both lanes do not touch.
    const double usual = filmBandTop + filmLabelTop;
    return placeInLanes(row, geometry, events, seconds, {usual, usual - twoLineHeight() - laneClearance},
                        measure);
}

std::vector<PlacedLabel> placeMusicalLabels(const RowInputs& row, const RowGeometry& geometry,
                                            const TextWidth& measure) {
    const std::vector<const BeatEvent*> events = labeledMusicalEvents(row, geometry.meters());
    std::vector<std::string> seconds;
    for (const BeatEvent* event : events)
        seconds.push_back(musicalLabelText(*event));
    return placeInLanes(row, geometry, events, seconds, {musicalBandTop + musicalLabelTop}, measure);
}

// The boxes are in row coordinates, hence beatLineTop, and come in the order of timeEventsInRow,
// one for each of its events.
std::vector<LabelBox> timeArrowBoxes(const RowInputs& row, const RowGeometry& geometry) {
    std::vector<LabelBox> boxes;
    for (const BeatEvent* event : timeEventsInRow(row)) {
        const double x = geometry.xForBeat(event->beatNumber);
        const bool hovered = row.hoveredTimeEvent && *row.hoveredTimeEvent == event->arrayIndex;
        const double s = hovered ? hoveredArrowHalfWidth : arrowHalfWidth;
        boxes.push_back({x - s, beatLineTop + arrowTop, x + s, beatLineTop + arrowBottom});
    }
    return boxes;
}

std::optional<double> barNumberCentre(double barX, double width, const std::vector<LabelBox>& arrows) {
    const auto clear = [&](double centre) {
        // The box is widened sideways alone, so a number keeps its distance from an arrow beside
        // it.
        LabelBox box = numberBox(centre, width);
        box.left -= arrowClearance;
        box.right += arrowClearance;
        return std::none_of(arrows.begin(), arrows.end(),
                            [&](const LabelBox& a) { return a.intersects(box); });
    };
    // Over the line, else just beside the arrows that stand in the way, the nearest place first; a number
    // farther off would read as another bar's.
    std::vector<double> centres{barX};
    for (const LabelBox& a : arrows) {
        centres.push_back(a.left - arrowClearance - width / 2);
        centres.push_back(a.right + arrowClearance + width / 2);
    }
    // For a bar at 100, a number 10 wide and an arrow from 95 to 105, the other places are 88 and
    // 112. Both are 12 away, and the stable sort keeps the left one first.
    std::stable_sort(centres.begin(), centres.end(),
                     [barX](double a, double b) { return std::abs(a - barX) < std::abs(b - barX); });
    for (double centre : centres)
        if (std::abs(centre - barX) <= maxNumberShift + width / 2 && clear(centre))
            return centre;
    return std::nullopt;
}

std::vector<LabelTip> rowLabelTips(const RowInputs& row, const RowGeometry& geometry,
                                   const TextWidth& measure) {
    std::vector<LabelTip> tips;
    const std::vector<LabelBox> arrows = timeArrowBoxes(row, geometry);
    const std::vector<PlacedLabel> film = placeFilmLabels(row, geometry, measure);
    for (size_t i = 0; i < film.size(); ++i)
        tips.push_back(
            {i < arrows.size() ? boxUnion(film[i].box, arrows[i]) : film[i].box, tipText(film[i])});
    for (const PlacedLabel& label : placeMusicalLabels(row, geometry, measure))
        tips.push_back({label.box, tipText(label)});
    // The row's first bar is added by hand, as paintBeatLine also draws its number apart from the
    // loop over barLines.
    std::vector<std::pair<double, int>> bars{{geometry.barLineX(row.rowStartBeat), row.startMeasureNum}};
    for (const BarLineInfo& bar : geometry.barLineData().barLines)
        bars.emplace_back(geometry.barLineX(bar.beat), bar.measureNum);
    for (const auto& [x, number] : bars) {
        const std::string text = text::integer(number);
        const double width = measure(text, measureNumberSize, FontWeight::Medium);
        // Asks the same question as the painter, with the same size and weight, so a bar at rest
        // gets this tip when its number is left out. The area is where the number would have stood
        // over its line.
        if (!barNumberCentre(x, width, arrows))
            tips.push_back({numberBox(x, width), "Bar " + text});
    }
    return tips;
}

std::string tipTextAt(const std::vector<LabelTip>& tips, double x, double y) {
    std::string text;
    // Areas can overlap, for instance where a label was left out for lack of room, so the texts of
    // all tips under the point are joined, one to a line. A point outside them gives an empty
    // text.
    for (const LabelTip& tip : tips)
        if (tip.area.contains(x, y))
            text += (text.empty() ? "" : "\n") + tip.text;
    return text;
}

} // namespace tavrine::timeline
