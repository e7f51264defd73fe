/*
 * Picks the events a row labels, words the second line of an M event and paints both text bands.
 * The painters take their labels from placeFilmLabels and placeMusicalLabels, skip those not
 * shown, and send the rest through one two-line routine coloured by the row's selection and hover.
 * The selectors return pointers into row.allEvents, so their results hold only while that list
 * lives unchanged.
 */
#include "timeline/RowLabels.h"

#include <cmath>

#include "platform/UserCharacters.h"
#include "timeline/LabelLayout.h"
#include "timingnotes/TempoMapHelpers.h"

namespace tavrine::timeline {

namespace {

constexpr double dimmedLabel = 0.7;

bool inRow(const RowInputs& row, double beat) {
    return beat >= row.rowStartBeat && beat < row.rowEndBeat;
}

bool hasLock(const std::string& description) {
    return description.find(tempoLockMarker) != std::string::npos;
}

struct LabelLook {
    Paint first;
    Paint second;
    FontWeight weight;
};

// Hover wins over selection for the colours but leaves the weight alone, so an event that is both
// is green and bold. The hover test compares arrayIndex, while selection goes by beat, so events
// sharing a selected beat all turn bold.
LabelLook lookOf(const RowInputs& row, const BeatEvent& event, PaintColour kindColour) {
    const bool selected = row.beatSelection && row.beatSelection->contains(event.beatNumber);
    const bool hovered = row.hoveredTimeEvent && *row.hoveredTimeEvent == event.arrayIndex;
    LabelLook look;
    look.weight = selected ? FontWeight::Bold : FontWeight::Regular;
    look.first = hovered    ? Paint{PaintColour::Green}
                 : selected ? Paint{kindColour}
                            : Paint{kindColour, dimmedLabel};
    look.second = hovered ? Paint{PaintColour::Green} : Paint{PaintColour::Gray};
    return look;
}

// Two lines centred on x, 2 points apart, the first line's top at `top`.
void stackedLabel(PaintList& list, double x, double top, const std::string& first, const std::string& second,
                  const LabelLook& look) {
    const double h1 = lineHeight(labelFirstLineSize);
    // The y given to text is the line's centre, hence half the line height on top of its upper
    // edge.
    list.text(first, x, top + h1 / 2, labelFirstLineSize, look.first, look.weight);
    if (second.empty())
        return;
    const double h2 = lineHeight(labelSecondLineSize);
    list.text(firstCharacters(second, labelCharacters), x, top + h1 + labelLineGap + h2 / 2,
              labelSecondLineSize, look.second, look.weight);
}

} // namespace

std::vector<const BeatEvent*> timeEventsInRow(const RowInputs& row) {
    std::vector<const BeatEvent*> found;
    if (row.allEvents)
        for (const BeatEvent& event : *row.allEvents)
            if (event.isTime() && inRow(row, event.beatNumber))
                found.push_back(&event);
    return found;
}

// The place within the beat is tested first: 7.5 leaves 0.5 and goes on, while 7 leaves 0 and is
// refused even with a generated beat on it. A generated beat within sameBeat then settles the
// answer without asking the meters.
bool isSmoothQuarterBeat(const RowInputs& row, const CueMeters& meters, double beat) {
    const double f = std::fmod(beat, 1.0);
    const bool quarterPlace =
        std::abs(f - 0.25) < sameBeat || std::abs(f - 0.5) < sameBeat || std::abs(f - 0.75) < sameBeat;
    if (!quarterPlace)
        return false;
    if (row.allEvents)
        for (const BeatEvent& event : *row.allEvents)
            if (event.isGeneratedBeat() && std::abs(event.beatNumber - beat) < sameBeat)
                return true;
    return meters.hasQuarterBeatSubdivisions(beat);
}

std::string musicalLabelText(const BeatEvent& event) {
    const std::string base = event.isGeneratedBeat() ? std::string() : removeLockMarker(event.description);
    // The lock is looked for in the raw description, because base has already lost the marker.
    if (!hasLock(event.description))
        return base;
    return base.empty() ? std::string(tempoLockMarker) : base + " " + std::string(tempoLockMarker);
}

std::vector<const BeatEvent*> labeledMusicalEvents(const RowInputs& row, const CueMeters& meters) {
    std::vector<const BeatEvent*> found;
    if (!row.allEvents)
        return found;
    for (const BeatEvent& event : *row.allEvents) {
        if (!inRow(row, event.beatNumber) || !event.isMusical())
            continue;
        const bool shows =
            !(event.isGeneratedBeat() || event.description.empty()) || hasLock(event.description);
        // A lock does not rescue an in-between quarter: it stays unlabelled even when its
        // description carries the marker.
        if (shows && !isSmoothQuarterBeat(row, meters, event.beatNumber))
            found.push_back(&event);
    }
    return found;
}

void paintFilmEvents(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                     const TextWidth& measure) {
    // A label placed on one line passes an empty second text, which makes stackedLabel stop after
    // the first.
    for (const PlacedLabel& label : placeFilmLabels(row, geometry, measure))
        if (label.shown)
            stackedLabel(list, label.x, label.top, label.event->relativeTime,
                         label.twoLines ? label.second : "", lookOf(row, *label.event, PaintColour::Blue));
}

void paintMusicalEvents(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                        const TextWidth& measure) {
    const double x = geometry.barLineX(row.rowStartBeat);
    // The row's opening bar line continues through this band, from 95 down to 125 where the tempo
    // band begins, whether or not any label follows.
    list.line(x, musicalBandTop, x, musicalBandTop + 30, {PaintColour::Black}, 2);
    for (const PlacedLabel& label : placeMusicalLabels(row, geometry, measure))
        if (label.shown)
            stackedLabel(list, label.x, label.top, label.event->relativeTime,
                         label.twoLines ? label.second : "", lookOf(row, *label.event, PaintColour::Purple));
}

} // namespace tavrine::timeline
