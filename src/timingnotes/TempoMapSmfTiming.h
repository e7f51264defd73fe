#pragma once
// When the tempo-map MIDI file of a cue plays each beat: the file's ticks (960 a quarter note) from its
// SMPTE start, and the replay of its tempo events that turns a beat into the exact frame a sequencer
// plays it at. The export writes the file from these numbers, and the smooth fill times a region from
// the same replay, so the region sounds where the picture needs it.
//
//   beat factor  1.5 in a cue counted in dotted quarters (a beat spans 1,440 ticks), else 1
//   base beat    the beat at tick 0: the pickup row's, else 1
//   start        the pickup bar's start, else the cue's Mx In timecode, with hundredths of a frame: the
//                subframes of the file's SMPTE offset, as every reader takes them

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine::smf {

// The largest delta a variable-length quantity holds, and the largest tempo three bytes hold.
inline constexpr int64_t MaxVlq = 0x0FFFFFFF;
inline constexpr int64_t MaxUsPerQuarter = 0xFFFFFF;

// Microseconds per quarter note of `bpm` quarter notes a minute, rounded half away from zero; nullopt
// when the tempo is not above 0 or needs more than three bytes.
std::optional<int64_t> usPerQuarter(double bpm);

} // namespace tavrine::smf

namespace tavrine::smftiming {

inline constexpr int ticksPerQuarter = 960;

// The tolerances of beats, named once for every place that compares beats with the file's times: two
// beats closer than sameTick fall on one tick of the file or the next (a tick is 1/960 of a quarter), so
// they are one place in time; two closer than tmap::sameBeat (0.01) are one beat as a cell writes it.
// A window of beats that must take in its first beat and leave out its last opens sameTick before the
// first and closes tmap::sameBeat before the last.
inline constexpr double sameTick = 0.001;
// How far a reference's stored frame may lie from where the file plays its beat and still stand for that
// place: further, the frame is stale (rows between an edit and its commit) and is measured from as it is.
inline constexpr double anchorReach = 2.0;
inline constexpr int64_t largestTick = smf::MaxVlq; // the delta of the first event after tick 0
inline constexpr int subframesPerFrame = 100;

const TnEventRow* pickupRowOf(int q);
double beatFactorOf(int q);
double baseBeatOf(const TnEventRow* pickup);
// The tempo the file plays from its start to the first tempo of the cue's rows: the pickup bar's, which
// is the cue's first tempo (TimingNotesArrays::pickupTempo), as the bar's length in frames counts it.
double pickupTempoOf(int q);

struct StartTime {
    std::string timecode;
    int subframes = 0; // hundredths of a frame
};
StartTime startTimeOf(int q);

// The tick at which the file writes a beat; none for a beat before tick 0 or one the file cannot reach.
std::optional<int64_t> tickInFile(double beat, double baseBeat, double beatFactor);
// The same tick as the writer takes it: 0 before the base beat, largestTick + 1 for a beat the file
// cannot reach.
int64_t ticksOfBeat(double beat, double baseBeat, double beatFactor);
// The frame, with its fraction, at tick 0.
double smfStartFrame(int q);

// The replay of a cue's tempo events, built once so that each beat it times is a binary search rather
// than a new replay: a pass over a 100,000-event cue times most of its beats. The tempo events must not
// change while it is in use (the passes move frames, or the beats of T events, never an M event's beat
// or tempo); the start frame is read at every call, as smfStartFrame reads it.
class TempoReplay {
public:
    // Where the last look-up of a caller found its tempo: a caller that asks in ascending order, as the
    // passes do along a cue, finds each answer in the tempo it found last or the next, without a search.
    struct Hint {
        size_t eventsPlayed = 0; // tempo events at ticks before the last beat looked up
    };

    explicit TempoReplay(int q);
    // The frame, with its fraction, at which the file reaches `beat`, a position between its ticks as
    // much as on one; none without a tempo the file can hold.
    std::optional<double> frameOfFractionalBeat(double beat) const;
    // The frame at which the file plays the event it writes at `beat`: on its whole tick.
    std::optional<double> frameOfWrittenBeat(double beat) const;
    std::optional<double> frameOfWrittenBeat(double beat, Hint& hint) const;
    // The beat the file plays at `frame`, with its fraction: the inverse of frameOfFractionalBeat from
    // the start on.
    std::optional<double> beatOfFrame(double frame) const;
    // Reads the start frame now and keeps it, for a caller that changes neither Mx In's frame nor the
    // pickup bar while it uses the replay: reading it means reading a timecode.
    void holdStart();

private:
    std::optional<double> frameAtTicks(double ticks, Hint* hint = nullptr) const;
    double startFrame() const;

    int q_;
    std::optional<double> start_; // held by holdStart
    double factor_ = 1.0;
    double base_ = 1.0;
    std::vector<int64_t> ticks_;  // ascending, ties in list order
    std::vector<int64_t> us_;     // the tempo each event sets
    std::vector<double> seconds_; // seconds from tick 0 to each event, summed in the replay's order
};

} // namespace tavrine::smftiming
