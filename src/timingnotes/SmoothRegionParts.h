#pragma once
// Arithmetic that the smooth-region gestures share: the tempo in force before a region, the tempo a
// steady change reaches at its last quarter beat, and the slope step that a region's start tempo shows.
//
//   a   duration of the first quarter beat in microseconds
//   n   number of quarter intervals of the region
//   S   the region's duration in microseconds

#include <optional>
#include <string>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::smooth {

inline constexpr double microsPerMinute = 60000000.0;
inline constexpr double defaultStartTempo = 120.0;
inline constexpr int maxSlopeStep = 3;
// The tempos a region may hold: a Standard MIDI File holds no slower tempo, and the event sheet's tempo
// field takes none faster.
inline constexpr double slowestTempo = 4.0;
inline constexpr double fastestTempo = 999.0;

// The quarter steps of a region, in one place for every gesture that lays them out or reads them back.
// A quarter beat at `bpm` lasts quarterMicros(bpm) microseconds, and one that lasts `micros` plays at
// quarterMicros(micros) BPM: the same reciprocal both ways.
inline double quarterMicros(double bpmOrMicros) {
    return microsPerMinute / bpmOrMicros / 4.0;
}
// The time the first k quarter beats take, the first lasting a microseconds and each next one d longer.
inline double quartersMicros(double k, double a, double d) {
    return k / 2.0 * (2.0 * a + (k - 1.0) * d);
}
// The step d of n quarter beats, the first lasting a microseconds, that together last `total`.
inline double stepForTotal(double total, double n, double a) {
    return (2.0 * total / n - 2.0 * a) / (n - 1.0);
}
// The time n quarter beats take that run in even steps from one lasting `first` to one lasting `last`.
inline double rampMicros(double n, double first, double last) {
    return n * (first + last) / 2.0;
}

// The tempo in force before the start row's beat: that of the M event with the greatest beat before it;
// else the nearest earlier row's tempo, whatever its type; else the start row's own; else 120.
double tempoBeforeRegion(const TnEventList& rows, int startIdx);

// The tempo of the last of n quarter beats that start at `startTempo`, change by equal amounts and add
// up to S microseconds. Absent when the last quarter would last no time (or n is below 2).
std::optional<double> derivedEndTempo(double startTempo, double n, double micros);

// How many "Less Slope" steps the start row's own tempo shows, between the tempo before the region and
// the region's end tempo; 0 for a flat region.
int detectedSlopeStep(double startTempo, double endTempo, std::optional<double> startRowTempo);

// The start tempo of step `step` of a region that ran from `originalStart` to `originalEnd` at step 0:
// each step moves the start beat's duration an eighth of the way towards the end beat's.
double slopeStepTempo(double originalStart, double originalEnd, int step);

// The beat of the M event that carries a smooth region's ending tempo, and whether that beat is the end
// point itself: the end beat when it lies on the start's grid (whole beats, or half beats for a region
// that starts on a half beat) and the end event still stands at it, else the next such beat.
struct Ending {
    double beat = 0;
    bool onEnd = false;
};
Ending endingBeat(double startBt, double endBt, double endBeatNow);

// The row of a region's last quarter event: the M event with a tempo whose beat is the greatest between
// `above` and `below` (both left out). Not the last such row in the list before the end event: until the
// commit sorts them the rows stand in the order of their old frames, and an M event after the region can
// stand there with a tempo of its own.
std::optional<size_t> lastQuarterRow(const TnEventList& rows, double above, double below);

// Why no region can run from `startBt` to `endBt`: one of them lies between two quarter beats, where no
// quarter beat of a region begins or ends. Empty when both lie on the quarter grid.
std::string offGridRefusal(double startBt, double endBt);

// Why no tempo change can start at `startBt`: the beat lies before Mx In, the cue's first row, which a pickup
// bar puts after beat 1. Mx In stays the first row at its frame, so nothing is timed before it. Empty when
// the beat lies at or after Mx In's beat.
std::string beforeMxInRefusal(const TnEventList& rows, double startBt);

// Why the region from `startBt` to `endBt` that the rows hold cannot stand: one of its tempos lies
// outside slowestTempo to fastestTempo. Empty when every one lies inside.
std::string tempoRangeRefusal(const TnEventList& rows, double startBt, double endBt);

} // namespace tavrine::smooth
