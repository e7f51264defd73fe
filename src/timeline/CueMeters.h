#pragma once
// The cue's meters and musical beats as the timeline reads them, built once per reload and shared by the
// layout and every row. Every bar length comes from the model's beats-per-bar rule, so the bar lines the
// timeline draws are the model's downbeats: x/8 lasts n / 3 beats (as a real number) in a triplet-meter cue
// and n / 2 otherwise, any other denominator n beats, and a meter text that does not read counts as 4/4.
//
//   meter event    an event whose meter cell is not empty
//   same beat      closer than 0.01 (strictly)
//   fallback       where no meter event lies at or before a beat: `beatsPerMeasure` over 4

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "timeline/TimelineValues.h"

namespace tavrine::timeline {

inline constexpr double sameBeat = 0.01;
inline constexpr double meterLookupTolerance = 0.001;
// No walk over measures takes more steps than this.
inline constexpr int maxMeasureWalk = 100000;

struct Meter {
    int numerator = 4;
    int denominator = 4;
    bool operator==(const Meter&) const = default;
};

class CueMeters;

// The beats a cue's measure walk runs between. Its bars are the model's, those of the event sheet and the
// MIDI file: whole bars counted from the start of the pickup bar, else from beat 1 (the pickup row is the
// cue's lowest M event and stands at 1 or before). A row with a beat before that start (a T event ahead
// of Mx In) gets whole bars of the meter there counted back, so that no bar line moves. The walk runs to
// the highest event's beat; beat 1 alone for a cue with no event on the beat line.
struct MeasureWalkSpan {
    double first = 1.0;
    double last = 1.0;
};
MeasureWalkSpan measureWalkSpan(const std::vector<BeatEvent>& events, const CueMeters& meters);

// The meter a text gives under the model's rule: absent when it does not read (counted as 4/4 by bars).
std::optional<Meter> readMeter(const std::string& text);

class CueMeters {
public:
    CueMeters(const std::vector<BeatEvent>& events, int beatsPerMeasure, bool tripletCue);

    // The meter in force at a beat: the meter event with the greatest beat at or before beat + tolerance,
    // the later in event order among equal beats; the fallback when there is none.
    Meter meterAt(double beat, double tolerance = 0) const;
    // Beats of the measure that starts at `beat`: never 0 or less.
    double measureLength(double beat, double tolerance = 0) const;
    // Distance between neighbouring drawn beats: half a beat in x/8 outside triplet cues, else one.
    double beatStep(double beat, double tolerance = meterLookupTolerance) const;
    int denominatorAt(double beat) const { return meterAt(beat).denominator; }

    bool hasMeterEventNear(double beat, double tolerance = sameBeat) const;
    // Meter events with from <= beat <= to.
    int meterEventsBetween(double from, double to) const;
    // Musical events sit at all three quarters of the beat around `beat` (on the whole-beat or the
    // half-beat grid).
    bool hasQuarterBeatSubdivisions(double beat) const;
    bool hasMusicalEventNear(double beat) const;

    int beatsPerMeasure() const { return beatsPerMeasure_; }
    bool tripletCue() const { return tripletCue_; }

private:
    struct Entry {
        double beat = 0;
        Meter meter;
        bool readable = true;
    };
    const Entry* entryAt(double beat, double tolerance) const;

    std::vector<Entry> entries_;       // by beat, event order among equal beats
    std::vector<double> musicalBeats_; // sorted
    int beatsPerMeasure_ = 4;
    bool tripletCue_ = false;
};

} // namespace tavrine::timeline
