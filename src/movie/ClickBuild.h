#pragma once
// What the click track plays, worked out from a cue's event rows before playback starts: the bursts of
// the two kinds of click, every click of the cue as a movie time, and the clicks one start of playback
// sounds. Bars come from the timeline's measure walk (CueMeters and the model's beats-per-bar rule), so
// the accented clicks fall exactly on the bar lines the timeline draws; times come from the cue's stepwise
// tempo map, the same conversion the timeline seeks the movie with.
//
//   click time     seconds from the movie's first frame: (beatToFrame(beat) - movie start frame) / movie
//                  frame rate; beats before the movie's first frame have no click
//   click beats    every drawn beat of each measure, from the measure's start in steps of half a beat in
//                  x/8 outside triplet cues, else one beat, up to the cue's last beat
//   downbeat       the first beat of a measure (the pickup's first beat included)
//   beat line      the rows whose beat reads, as the timeline places them (beatLineEvents): a row without a
//                  beat gives no click and moves none

#include <cstdint>
#include <optional>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine {

inline constexpr int clickSampleRate = 48000;
inline constexpr float downbeatAmplitude = 0.9f;
inline constexpr float beatAmplitude = 0.45f;

// A 20 ms burst of noise decaying over 8 ms (960 samples, decay constant 384) at 48 kHz. The noise comes
// from a fixed seed, so that every render of the same clicks is the same signal.
std::vector<float> makeClickBuffer(float amplitude, uint32_t seed);
inline constexpr uint32_t downbeatSeed = 0x6d1c4b01u;
inline constexpr uint32_t beatSeed = 0x2f9e7a53u;

struct ClickEntry {
    double time = 0; // seconds from the movie's first frame
    bool downbeat = false;
    bool operator==(const ClickEntry&) const = default;
};

struct ClickCue {
    std::vector<TnEventRow> rows; // the pickup row first when the cue has one
    bool tripletCue = false;
    double fps = 24;              // the document's frames per second
    int64_t movieStartFrames = 0; // absolute frame of the movie's first frame
    double movieFrameRate = 0;    // the movie's own rate; nothing clicks while it is unknown
};

// Every click of the cue, in beat order; empty without rows or without a movie frame rate.
std::vector<ClickEntry> buildClicks(const ClickCue& cue);

// The beats of the cue's measure starts up to its last beat, as the timeline walks them.
std::vector<double> clickDownbeats(const ClickCue& cue);

// The first-click window of a start at movie time `start`: the last click within 0.1 s before to 0.05 s
// after the start sounds `lead` seconds after it (so a movie paused on a click sounds that click); every
// later click sounds at its own time; earlier ones do not sound.
inline constexpr double firstClickBefore = 0.1;
inline constexpr double firstClickAfter = 0.05;
std::vector<ClickEntry> clicksToPlay(const std::vector<ClickEntry>& clicks, double start, double lead);

// One and a half frames of the document's rate: the time a start gives the audio output before its
// first click.
double clickLead(double fps);

} // namespace tavrine
