/*
 * Answers which meter is in force at a beat, how long a bar there lasts and whether events stand
 * near it. The constructor sorts the meter events and the musical beats once, and the queries then
 * use binary search on those two lists, which they never change. measureWalkSpan builds on
 * measureLength to find where counting the cue's bars has to begin and end.
 */
#include "timeline/CueMeters.h"

#include <algorithm>
#include <cmath>

#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {
constexpr double unreadableBarBeats = 4.0; // a meter that does not read counts as 4/4
} // namespace

MeasureWalkSpan measureWalkSpan(const std::vector<BeatEvent>& events, const CueMeters& meters) {
    MeasureWalkSpan span;
    if (events.empty())
        return span;
    double origin = 1.0;
    double lowest = 1.0;
    span.last = events.front().beatNumber;
    for (const BeatEvent& event : events) {
        if (event.isMusical())
            origin = std::min(origin, event.beatNumber);
        lowest = std::min(lowest, event.beatNumber);
        span.last = std::max(span.last, event.beatNumber);
    }
    span.first = origin;
    // A beat ahead of the origin moves the start back by whole bars. With the origin at 1, a T
    // event at -2.5 and 4/4, ceil(3.5 / 4) is 1 bar, so the walk starts at -3 and a bar line still
    // falls on 1.
    if (lowest < origin - meterLookupTolerance) {
        const double bar = meters.measureLength(origin, meterLookupTolerance);
        // The cap is applied while the count is still a double, so a far-off beat cannot make the
        // walk longer than maxMeasureWalk bars.
        const double bars = std::min(std::ceil((origin - lowest) / bar), double(maxMeasureWalk));
        span.first = origin - bars * bar;
    }
    return span;
}

std::optional<Meter> readMeter(const std::string& text) {
    const auto parts = TimingNotesArrays::meterParts(text);
    if (!parts)
        return std::nullopt;
    return Meter{parts->numerator, parts->denominator};
}

CueMeters::CueMeters(const std::vector<BeatEvent>& events, int beatsPerMeasure, bool tripletCue)
    : beatsPerMeasure_(beatsPerMeasure), tripletCue_(tripletCue) {
    for (const BeatEvent& event : events) {
        if (event.isMusical())
            musicalBeats_.push_back(event.beatNumber);
        if (!event.meterChange)
            continue;
        const auto meter = readMeter(*event.meterChange);
        // A meter that does not read is kept as an entry, so it ends the meter before it instead
        // of letting that one run on.
        entries_.push_back({event.beatNumber, meter.value_or(Meter{}), meter.has_value()});
    }
    // The sort must be stable: entryAt takes the last entry at or before the limit, which among
    // equal beats has to be the later event.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.beat < b.beat; });
    std::sort(musicalBeats_.begin(), musicalBeats_.end());
}

const CueMeters::Entry* CueMeters::entryAt(double beat, double tolerance) const {
    const double limit = beat + tolerance;
    // Finds the first entry past the limit and steps back one. With entries at 1 and 9, beat
    // 8.9995 and tolerance 0.001 give the limit 9.0005 and so the entry at 9.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), limit,
                               [](double value, const Entry& entry) { return value < entry.beat; });
    if (it == entries_.begin())
        return nullptr;
    return &*std::prev(it);
}

Meter CueMeters::meterAt(double beat, double tolerance) const {
    if (const Entry* entry = entryAt(beat, tolerance))
        return entry->meter;
    return Meter{beatsPerMeasure_, 4};
}

double CueMeters::measureLength(double beat, double tolerance) const {
    const Entry* entry = entryAt(beat, tolerance);
    if (entry && !entry->readable)
        return unreadableBarBeats;
    const Meter meter = entry ? entry->meter : Meter{beatsPerMeasure_, 4};
    const double length = beatsPerBar(meter.numerator, meter.denominator, tripletCue_);
    // Callers divide by this length and step along by it, so zero, a negative or a NaN must not
    // get out.
    return length > 0 ? length : unreadableBarBeats;
}

double CueMeters::beatStep(double beat, double tolerance) const {
    return meterAt(beat, tolerance).denominator == 8 && !tripletCue_ ? 0.5 : 1.0;
}

bool CueMeters::hasMeterEventNear(double beat, double tolerance) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), beat - tolerance,
                               [](const Entry& entry, double value) { return entry.beat < value; });
    for (; it != entries_.end() && it->beat < beat + tolerance; ++it)
        if (std::abs(it->beat - beat) < tolerance)
            return true;
    return false;
}

int CueMeters::meterEventsBetween(double from, double to) const {
    // With the bounds reversed, hi could lie before lo and the count would be negative.
    if (to < from)
        return 0;
    auto lo = std::lower_bound(entries_.begin(), entries_.end(), from,
                               [](const Entry& entry, double value) { return entry.beat < value; });
    auto hi = std::upper_bound(entries_.begin(), entries_.end(), to,
                               [](double value, const Entry& entry) { return value < entry.beat; });
    return static_cast<int>(hi - lo);
}

bool CueMeters::hasMusicalEventNear(double beat) const {
    auto it = std::lower_bound(musicalBeats_.begin(), musicalBeats_.end(), beat - sameBeat);
    for (; it != musicalBeats_.end() && *it < beat + sameBeat; ++it)
        if (std::abs(*it - beat) < sameBeat)
            return true;
    return false;
}

bool CueMeters::hasQuarterBeatSubdivisions(double beat) const {
    const auto quartered = [this](double base) {
        return hasMusicalEventNear(base + 0.25) && hasMusicalEventNear(base + 0.5) &&
               hasMusicalEventNear(base + 0.75);
    };
    // Beat 5.25 is tried on two grids: from 5 it needs events at 5.25, 5.5 and 5.75, and from 4.5
    // at 4.75, 5 and 5.25.
    return quartered(std::floor(beat)) || quartered(std::floor(beat - 0.5) + 0.5);
}

} // namespace tavrine::timeline
