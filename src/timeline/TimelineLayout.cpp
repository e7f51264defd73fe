/*
 * Turns a cue's rows into events, tempo points and rows of measures, in that order, since each
 * stage reads what the earlier ones left in the members. A width change repeats only the last
 * stage. Events and tempo points sit behind shared pointers and are replaced whole, so a holder of
 * an older list keeps it unchanged. The measure walk and the meter queries go through meters_,
 * which is rebuilt from the events before rows are computed.
 */
#include "timeline/TimelineLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "timeline/SmoothRegions.h"

namespace tavrine::timeline {

namespace {

constexpr double mergeTolerance = 0.001;
constexpr double lastBeatTolerance = 0.001;
constexpr double pickupTolerance = 0.001;

// Beats of the musical events, for the "occupied quarter" test of the tempo points.
class SortedBeats {
public:
    // The sort is what allows the binary search in near().
    explicit SortedBeats(std::vector<double> beats) : beats_(std::move(beats)) {
        std::sort(beats_.begin(), beats_.end());
    }
    bool near(double beat) const {
        auto it = std::lower_bound(beats_.begin(), beats_.end(), beat - sameBeat);
        return it != beats_.end() && std::abs(*it - beat) < sameBeat;
    }
    // All four quarters of the beat must be there: for 5.5 these are 5, 5.25, 5.5 and 5.75, and
    // one gap makes the answer false.
    bool quartersOccupied(double beat) const {
        const double f = std::floor(beat);
        return near(f) && near(f + 0.25) && near(f + 0.5) && near(f + 0.75);
    }

private:
    std::vector<double> beats_;
};

// The tempo points by beat; among equal beats, in the order they were added.
using PointMap = std::multimap<double, TempoPoint>;

bool pointNear(const PointMap& points, double beat) {
    auto it = points.lower_bound(beat - sameBeat);
    return it != points.end() && std::abs(it->first - beat) < sameBeat;
}

// The tempo of the last point strictly before the beat; ahead of the first point, that point's own
// tempo. With 120 at beat 1 and 100 at beat 9, beat 5.25 inherits 120, beat 10 inherits 100 and
// beat 0 gets 120.
std::optional<double> inheritedTempo(const PointMap& points, double beat) {
    if (points.empty())
        return std::nullopt;
    auto it = points.lower_bound(beat);
    if (it == points.begin())
        return points.begin()->second.tempo;
    return std::prev(it)->second.tempo;
}

// A point already at the beat wins, so an explicit tempo is not overlaid by an inherited one. A
// cue without tempos gets no points at all.
void addInheritedPoint(PointMap& points, double beat) {
    if (pointNear(points, beat))
        return;
    if (const auto tempo = inheritedTempo(points, beat))
        points.emplace(beat, TempoPoint{nextTimelineId(), beat, *tempo});
}

} // namespace

TimelineLayout::TimelineLayout(Rows creationRows) : creationRows_(std::move(creationRows)) {
    // meters_ has no initial value of its own, so it is built here for meter queries made before
    // the first load.
    meters_ = std::make_shared<CueMeters>(*events_, beatsPerMeasure_, tripletCue_);
}

void TimelineLayout::loadEvents(const Rows& rows, bool tripletCue) {
    tripletCue_ = tripletCue;
    const Rows& source = rows.empty() ? creationRows_ : rows;
    cueHasRows_ = !source.empty();
    events_ = std::make_shared<EventList>(beatLineEvents(source));
    // The meter has to be updated before the rows are computed, because beatsPerMeasure_ is handed
    // to CueMeters there.
    buildTempoPoints();
    updateCurrentMeter();
    computeRowLayouts();
}

void TimelineLayout::buildTempoPoints() {
    PointMap points;
    std::vector<double> musical;
    std::vector<const BeatEvent*> musicalEvents;
    for (const BeatEvent& event : *events_) {
        // Explicit tempos go in first, as the inherited points added below look them up. The ids
        // are new at each rebuild, so one kept from before a reload matches no point in
        // previewTempo.
        if (event.tempoChange && *event.tempoChange > 0)
            points.emplace(event.beatNumber,
                           TempoPoint{nextTimelineId(), event.beatNumber, *event.tempoChange});
        if (event.isMusical()) {
            musical.push_back(event.beatNumber);
            musicalEvents.push_back(&event);
        }
    }
    std::stable_sort(musicalEvents.begin(), musicalEvents.end(),
                     [](const BeatEvent* a, const BeatEvent* b) { return a->beatNumber < b->beatNumber; });
    const SortedBeats occupied(std::move(musical));
    // Inside smooth regions every quarter carries a point, so the graph follows the generated beats.
    for (const BeatEvent* event : musicalEvents)
        if (occupied.quartersOccupied(event->beatNumber))
            addInheritedPoint(points, event->beatNumber);
    for (const BeatEvent& event : *events_)
        if (event.isTime() && occupied.near(event.beatNumber) && occupied.quartersOccupied(event.beatNumber))
            addInheritedPoint(points, event.beatNumber);

    auto kept = std::make_shared<TempoPointList>();
    double anchor = 0;
    for (const auto& [beat, point] : points) {
        // Of points closer than the tolerance the last one stays, and the anchor remains at the
        // first. So 5, 5.0006 and 5.0012 give two points: the second replaces the first, but the
        // third is 0.0012 from the anchor and stands alone.
        if (!kept->empty() && std::abs(beat - anchor) < mergeTolerance) {
            kept->back() = point;
            continue;
        }
        kept->push_back(point);
        anchor = beat;
    }
    tempoPoints_ = std::move(kept);
}

bool TimelineLayout::previewTempo(TimelineId id, double tempo) {
    // The change is made on a copy, so lists already handed out by sharedTempoPoints keep the old
    // tempo. The preview lasts until the points are next rebuilt from the events.
    auto copy = std::make_shared<TempoPointList>(*tempoPoints_);
    for (TempoPoint& point : *copy) {
        if (point.id == id) {
            point.tempo = tempo;
            tempoPoints_ = std::move(copy);
            return true;
        }
    }
    return false;
}

void TimelineLayout::updateCurrentMeter() {
    for (const BeatEvent& event : *events_) {
        if (!event.meterChange)
            continue;
        // The first meter in event order counts, not the one on the lowest beat. If its text can't
        // be read it is still kept as the current meter, while beatsPerMeasure_ stays as it was.
        currentMeter_ = *event.meterChange;
        if (const auto meter = readMeter(*event.meterChange))
            beatsPerMeasure_ = meter->numerator;
        return;
    }
}

Meter TimelineLayout::meterAtBeat(double beat) const {
    return meters_->meterAt(beat, meterLookupTolerance);
}

bool TimelineLayout::hasMeterChangeAt(double beat) const {
    return meters_->hasMeterEventNear(beat, sameBeat);
}

double TimelineLayout::measureLengthAt(double beat) const {
    return meters_->measureLength(beat, meterLookupTolerance);
}

// Unlike setAvailableWidth, which only stores the number, this regroups the measures at once.
void TimelineLayout::widthChanged(double width) {
    availableWidth_ = width;
    computeRowLayouts();
}

void TimelineLayout::computeRowLayouts() {
    // Comes first, as both measureWalkSpan and measureLengthAt below depend on it.
    meters_ = std::make_shared<CueMeters>(*events_, beatsPerMeasure_, tripletCue_);
    meterMap_.clear();
    for (const BeatEvent& event : *events_) {
        if (!event.meterChange)
            continue;
        const Meter meter = readMeter(*event.meterChange).value_or(Meter{});
        meterMap_.push_back({event.beatNumber, meter.numerator, meter.denominator});
    }
    std::stable_sort(meterMap_.begin(), meterMap_.end(),
                     [](const MeterEntry& a, const MeterEntry& b) { return a.beat < b.beat; });
    // Emptied before the early returns, so a cue without rows shows none instead of those of the
    // previous load.
    rowLayouts_.clear();
    if (!cueHasRows_)
        return;
    const auto [start, lastBeat] = measureWalkSpan(*events_, *meters_);
    // Measure starts, walked once: the rows below only group them.
    std::vector<double> starts{start};
    // The list ends with the end of the last measure, so it holds one entry more than there are
    // measures. In 4/4 from beat 1 with the last beat at 9 it becomes 1, 5, 9, 13: three measures,
    // the last one holding beat 9.
    for (double b = start; b <= lastBeat + lastBeatTolerance && starts.size() <= maxMeasureWalk;) {
        const double next = b + measureLengthAt(b);
        if (!(next > b))
            break; // so large a beat that a measure no longer moves it
        starts.push_back(next);
        b = next;
    }
    // Bar 1 is the first full bar, the first that starts at beat 1 or later; the pickup bar before it,
    // in which Mx In falls or which it follows, is bar 0.
    const int before = static_cast<int>(
        std::count_if(starts.begin(), starts.end() - 1, [](double b) { return b < 1.0 - pickupTolerance; }));
    // With starts -3, 1, 5 and 9, only -3 lies before beat 1, so numbering begins at 0 and the bar
    // at beat 1 is bar 1.
    const int firstMeasure = 1 - before;
    const size_t count = starts.size() - 1;
    if (count < 1)
        return;
    // At a width of 1200, 1100 is left. A first measure of 4 beats with a meter label takes 240 +
    // 29 = 269 and each plain one after it 251, so four use 1022 and a fifth, reaching 1273, opens
    // the next row.
    const double usable = availableWidth_ - leftMargin - rightMargin;
    size_t m = 0;
    while (m < count) {
        double used = 0;
        size_t k = 0;
        while (m + k < count) {
            const double b = starts[m + k];
            double width = (starts[m + k + 1] - b) * beatSpacing;
            if (k > 0)
                width += measureGap;
            if (hasMeterChangeAt(b))
                width += meterLabelWidth;
            // The test on k lets the first measure in however narrow the view is, which also
            // guarantees that the outer loop moves on.
            if (used + width > usable && k > 0)
                break;
            used += width;
            ++k;
        }
        k = std::max<size_t>(k, 1);
        // A row's end is the same stored number as the next row's start, so a search by beat finds
        // no gap or overlap between them.
        rowLayouts_.push_back(
            {firstMeasure + static_cast<int>(m), static_cast<int>(k), starts[m], starts[m + k]});
        m += k;
    }
}

TempoRange TimelineLayout::defaultTempoRange() const {
    // Must precede the search below, whose results could not be dereferenced for an empty list.
    if (tempoPoints_->empty())
        return {60, 120};
    const auto [lo, hi] =
        std::minmax_element(tempoPoints_->begin(), tempoPoints_->end(),
                            [](const TempoPoint& a, const TempoPoint& b) { return a.tempo < b.tempo; });
    return paddedTempoRange(lo->tempo, hi->tempo, 0.15, 0.4);
}

} // namespace tavrine::timeline
