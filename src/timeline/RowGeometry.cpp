#include "timeline/RowGeometry.h"

#include <algorithm>
#include <cmath>

namespace tavrine::timeline {

namespace {

constexpr double drawnBeatTolerance = 0.001;
constexpr double quarter = 0.25;
constexpr double subdividedQuarterWidth = 0.2; // of a beat width
// More beats than any row can show; a walk over a row of absurd meters stops here.
constexpr size_t maxDrawnBeats = 1 << 20;

std::shared_ptr<const CueMeters> metersOf(const RowInputs& row) {
    if (row.meters)
        return row.meters;
    static const EventList none;
    return std::make_shared<CueMeters>(row.allEvents ? *row.allEvents : none, row.beatsPerMeasure,
                                       row.isTripletMeterCue);
}

} // namespace

BarLineData calculateBarLines(const RowInputs& row, const CueMeters& meters) {
    BarLineData data;
    data.startMeasureNum = row.startMeasureNum;
    if (row.allEvents) {
        for (const BeatEvent& event : *row.allEvents) {
            if (!event.meterChange || event.beatNumber < row.rowStartBeat ||
                event.beatNumber >= row.rowEndBeat)
                continue;
            const bool known =
                std::any_of(data.meterChanges.begin(), data.meterChanges.end(),
                            [&](const MeterChangeInfo& info) { return info.eventIndex == event.arrayIndex; });
            if (!known)
                data.meterChanges.push_back({event.beatNumber, *event.meterChange, event.arrayIndex});
        }
    }
    double current = row.rowStartBeat;
    int measure = row.startMeasureNum;
    for (int walked = 0; current < row.rowEndBeat && walked < maxMeasureWalk; ++walked) {
        const double length = meters.measureLength(current);
        const double step = meters.beatStep(current, 0);
        const double next = current + length;
        if (!(next > current))
            break; // a beat so large that a measure no longer moves it
        for (double b = current; b < next && b < row.rowEndBeat && data.beats.size() < maxDrawnBeats;
             b += step)
            data.beats.push_back(b);
        current = next;
        ++measure;
        if (next < row.rowEndBeat)
            data.barLines.push_back({next, measure});
    }
    return data;
}

RowGeometry::RowGeometry(const RowInputs& row)
    : start_(row.rowStartBeat), end_(row.rowEndBeat), spacing_(row.beatSpacing > 0 ? row.beatSpacing : 60),
      leftMargin_(row.leftMargin), tempoRange_(row.tempoRange), meters_(metersOf(row)),
      bars_(calculateBarLines(row, *meters_)) {
    measureStarts_.push_back(start_);
    for (const BarLineInfo& bar : bars_.barLines)
        measureStarts_.push_back(bar.beat);
    // The measure that the row's closing bar line opens, so that beats at the row's end count it.
    const double last = measureStarts_.back();
    const double next = last + meters_->measureLength(last);
    if (last < end_ && next > last)
        measureStarts_.push_back(next);
}

int RowGeometry::measuresPassed(double beat) const {
    const auto passed = std::upper_bound(measureStarts_.begin() + 1, measureStarts_.end(), beat);
    int count = static_cast<int>(passed - measureStarts_.begin()) - 1;
    if (passed != measureStarts_.end() || beat <= measureStarts_.back())
        return count;
    // Beyond the row: walk on, as far as any walk goes.
    double m = measureStarts_.back();
    for (int walked = count; walked < maxMeasureWalk; ++walked) {
        const double next = m + meters_->measureLength(m);
        if (!(beat >= next) || !(next > m))
            break;
        m = next;
        ++count;
    }
    return count;
}

double RowGeometry::unrefinedX(double beat) const {
    double x = leftMargin_ + (beat - start_) * spacing_;
    x += (measuresPassed(beat) + 1) * barLineRoom;
    x += meters_->meterEventsBetween(start_, beat) * meterLabelRoom;
    return x;
}

double RowGeometry::xForBeat(double beat) const {
    const auto& beats = bars_.beats;
    const auto after = std::upper_bound(beats.begin(), beats.end(), beat);
    if (after == beats.begin())
        return unrefinedX(beat);
    const double p = *std::prev(after);
    const double xp = unrefinedX(p);
    if (beat == p)
        return xp;
    const bool quartered = meters_->hasQuarterBeatSubdivisions(p);
    double n = 0;
    double xn = 0;
    if (after != beats.end()) {
        // Fractions stop short of a meter label that stands before the next beat.
        n = *after;
        xn = unrefinedX(n) - (meters_->hasMeterEventNear(n) ? labelStop : 0);
    } else if (quartered && beat < p + meters_->beatStep(p)) {
        // The row's last drawn beat: its quarters still lead on to where the next beat would be.
        n = p + meters_->beatStep(p);
        xn = xp + (n - p) * spacing_;
    } else {
        return xp + (beat - p) * spacing_;
    }
    // Knots: the drawn beat, its quarters when musical events divide it, the next drawn beat. Between two
    // knots the position is interpolated, so it never falls, also between a beat and the beat just after
    // it; on a quarter (within 0.01) it is the quarter.
    double loBeat = p, loX = xp, hiBeat = n, hiX = xn;
    if (quartered) {
        for (int q = 1; q <= 3; ++q) {
            const double bq = p + q * quarter;
            if (bq >= n - drawnBeatTolerance)
                break;
            const double xq = xp + q * spacing_ * subdividedQuarterWidth;
            if (std::abs(beat - bq) < sameBeat)
                return xq;
            if (bq <= beat) {
                loBeat = bq;
                loX = xq;
            } else {
                hiBeat = bq;
                hiX = xq;
                break;
            }
        }
    }
    return loX + (beat - loBeat) / (hiBeat - loBeat) * (hiX - loX);
}

std::optional<double> RowGeometry::snappedQuarter(double beat) const {
    const auto& beats = bars_.beats;
    const auto after = std::upper_bound(beats.begin(), beats.end(), beat);
    if (after == beats.begin())
        return std::nullopt;
    const double p = *std::prev(after);
    if (!meters_->hasQuarterBeatSubdivisions(p))
        return std::nullopt;
    const double q = std::round((beat - p) / quarter);
    if (q < 1 || q > 3)
        return std::nullopt;
    const double bq = p + q * quarter;
    if (std::abs(beat - bq) < sameBeat && xForBeat(bq) == xForBeat(beat))
        return bq;
    return std::nullopt;
}

double RowGeometry::beatForX(double x) const {
    const double x0 = xForBeat(start_);
    if (!(end_ > start_) || x <= x0)
        return start_ + (x - x0) / spacing_;
    const double xe = xForBeat(end_);
    if (x > xe)
        return end_ + (x - xe) / spacing_;
    // The smallest beat drawn at or right of x: in the room before a bar line or a label that is the beat
    // after the room.
    double lo = start_;
    double hi = end_;
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (xForBeat(mid) >= x ? hi : lo) = mid;
    }
    return snappedQuarter(hi).value_or(hi);
}

double RowGeometry::barLineX(double beat) const {
    if (std::abs(beat - start_) < drawnBeatTolerance)
        return leftMargin_;
    const double x = xForBeat(beat);
    return meters_->hasMeterEventNear(beat) ? x - meterBarLineOffset : x - barLineRoom;
}

double RowGeometry::yForTempo(double tempo, double height) const {
    const double span = (height - tempoTopInset) - tempoBottomInset;
    const double range = tempoRange_.upper - tempoRange_.lower;
    if (!(range != 0) || !std::isfinite(range))
        return tempoTopInset + span / 2;
    return tempoTopInset + (1 - (tempo - tempoRange_.lower) / range) * span;
}

double RowGeometry::tempoForY(double y, double height) const {
    const double span = (height - tempoTopInset) - tempoBottomInset;
    const double range = tempoRange_.upper - tempoRange_.lower;
    if (!(range != 0) || !std::isfinite(range) || span == 0)
        return tempoRange_.lower;
    return tempoRange_.lower + (1 - (y - tempoTopInset) / span) * range;
}

std::optional<RowGeometry::Span> RowGeometry::smoothSelectionSpan(const RowInputs& row) const {
    if (!row.smoothRegionSelection)
        return std::nullopt;
    const double s = std::max(row.smoothRegionSelection->regionStartBeat, row.rowStartBeat);
    const double e = std::min(row.smoothRegionSelection->selectionEndBeat, row.rowEndBeat);
    if (e < s)
        return std::nullopt;
    const double x = xForBeat(s);
    return Span{x, std::max(0.0, xForBeat(e) - x)};
}

} // namespace tavrine::timeline
