// Bar-line drags on the timeline: the bar before the dragged bar line grows or shrinks by one unit (a
// beat, or half a beat where eighth-note meters are involved) and becomes a bar of a new meter; every later
// bar line and meter change moves with it. Tempos, beats and frames of the events stay as they were.

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double halfBeatUnit = 0.5;
constexpr double beatUnit = 1.0;
constexpr double beyondLastBeat = 10.0; // how far past the cue's last beat a dragged meter is carried

// The meter the left bar gets: one unit more or less, counted in eighths when the unit is half a beat and
// in dotted quarters (three eighths) in a triplet cue. Absent when the bar would have no beats left.
std::optional<std::string> draggedMeter(const TimingNotesArrays::MeterParts& left, int direction, double unit,
                                        bool triplet) {
    int64_t numerator = 0;
    int64_t denominator = left.denominator;
    if (unit == halfBeatUnit) {
        const int64_t eighths = left.denominator == 8 ? left.numerator : 2 * int64_t{left.numerator};
        numerator = eighths + direction;
        denominator = 8;
    } else if (left.denominator == 8) {
        numerator = left.numerator + int64_t{direction} * (triplet ? 3 : 2);
    } else {
        numerator = left.numerator + int64_t{direction};
    }
    if (numerator < 1 || numerator > INT_MAX)
        return std::nullopt;
    return text::integer(numerator) + "/" + text::integer(denominator);
}

} // namespace

double TimingNotesArrays::dragUnit(int q, int direction, double barlineBeat) const {
    if (isTripletCue(q))
        return beatUnit;
    const double into = direction == 1 ? barlineBeat : prevBarLineBt(q, barlineBeat);
    const auto parts = meterParts(meterAtBt(q, into));
    return parts && parts->denominator == 8 ? halfBeatUnit : beatUnit;
}

bool TimingNotesArrays::applyBarLineDrag(int q, int direction, double barlineBeat, double unit) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const double start = prevBarLineBt(q, barlineBeat);
    const std::string meter = meterAtBt(q, start);
    const auto parts = meterParts(meter);
    if (!parts) {
        consoleLine("🎵 applyBarLineDrag: the meter \"" + meter + "\" at beat " + text::shortest(start) +
                    " cannot be read; nothing changed");
        return false;
    }
    const auto newMeter = draggedMeter(*parts, direction, unit, isTripletCue(q));
    if (!newMeter) {
        consoleLine("🎵 applyBarLineDrag: a " + meter + " bar cannot become shorter; nothing changed");
        return false;
    }
    return applyMeterChange(q, start, *newMeter, 1, false);
}

TimingNotesArrays::BarLineDrag TimingNotesArrays::dragBarLine(int q, double barlineBeat, double dropBeat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || !std::isfinite(barlineBeat) ||
        !std::isfinite(dropBeat))
        return BarLineDrag::Ignored;
    const int direction = dropBeat > barlineBeat ? 1 : -1;
    const double unit = dragUnit(q, direction, barlineBeat);
    consoleLine("🎵 dragBarLine: bar line at beat " + text::shortest(barlineBeat) + " dropped at " +
                text::shortest(dropBeat) + ", unit " + text::shortest(unit));
    // A bar line let go where it was picked up, or moved less than one unit, changes no bar.
    if (std::fabs(dropBeat - barlineBeat) < unit)
        return BarLineDrag::TooShort;
    const CueEditStart start = cueEditStart(q);
    if (!applyBarLineDrag(q, direction, barlineBeat, unit))
        return BarLineDrag::Refused;
    if (!commitFrom(start))
        return BarLineDrag::Refused;
    if (tnDelegate)
        tnDelegate->loadTnData();
    notifyTimelineDataDidChange(q);
    return BarLineDrag::Applied;
}

bool TimingNotesArrays::propagateDraggedMeter(int q, int direction, double barlineBeat, double unit) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || !std::isfinite(barlineBeat))
        return false;
    const double start = prevBarLineBt(q, barlineBeat);
    const auto parts = meterParts(meterAtBt(q, start));
    const bool triplet = isTripletCue(q);
    // The same step as a single drag: a triplet cue moves by whole dotted-quarter beats here too.
    const auto newMeter = parts ? draggedMeter(*parts, direction, unit, triplet) : std::nullopt;
    if (!newMeter) {
        consoleLine("🎵 propagateDraggedMeter: no new meter for the bar at beat " + text::shortest(start));
        return false;
    }
    setMeter(q, start, *newMeter, meterAtBt(q, start - 0.001));
    const std::string carried = meterAtBt(q, barlineBeat);
    const double length = beatsPerBar(*newMeter, triplet).value_or(beatUnit);
    double limit = 0;
    double lastAnnotation = -INFINITY;
    for (const auto& row : qsEvntsArraysArray[q]) {
        const auto beat = beatOf(row);
        limit = std::max(limit, beat.value_or(limit));
        if (beat && !cell(row, tn::Meter).empty())
            lastAnnotation = std::max(lastAnnotation, *beat);
    }
    limit += beyondLastBeat;
    double at = barlineBeat;
    for (int bars = 0; at < limit && bars < maxBarWalk; ++bars) {
        if (meterAtBt(q, at) != carried && at > barlineBeat + 0.001)
            break;
        const std::string before = meterAtBt(q, at - 0.001);
        // Past the last annotation, with the new meter already in force, every further bar is left as it is.
        if (at > lastAnnotation + sameBeat && before == *newMeter)
            break;
        setMeter(q, at, *newMeter, before);
        if (before != *newMeter)
            lastAnnotation = std::max(lastAnnotation, at);
        const double next = at + length;
        if (!(next > at))
            break;
        at = next;
    }
    giveMeAllFrmSyncsFromBt(q, false, 0);
    giveMeAllBtSyncsFromFrame(q, false, 1);
    normalizeMeterAnnotations(q);
    return true;
}

} // namespace tavrine
