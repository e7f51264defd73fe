#pragma once
// Where a cue's tempo-map MIDI file plays a row, and which beat a beat cell can hold that plays nearest a
// frame: what every row of a settled cue is measured against. A sequencer plays the file, so a row stands
// right when the file plays it within half a frame of where the row says it stands.

#include <cstdint>
#include <optional>

#include "timingnotes/TempoMapSmfTiming.h"

namespace tavrine::smftiming {

inline constexpr double halfFrame = 0.5;

// Frames up to which a double holds a frame's fraction finely enough to judge half a frame; rows further
// out are left as the edit wrote them.
bool withinJudgedReach(int64_t frame);

// The value a beat cell holds once `beat` is written with two decimals and read back.
std::optional<double> cellValue(double beat);

// The frame, with its fraction, at which the file plays `beat` as a beat cell writes it.
std::optional<double> frameOfCell(const TempoReplay& file, double beat, TempoReplay::Hint& hint);

// `beat` as a beat cell writes it (two decimals), and how far from `frame` the file plays it.
struct WrittenBeat {
    double beat = 0;
    double framesOff = 0;
};
std::optional<WrittenBeat> asWritten(const TempoReplay& file, double beat, int64_t frame,
                                     TempoReplay::Hint& hint);

// True when the file plays `beat`, as a beat cell writes it, within half a frame of `frame`.
bool playsOn(const TempoReplay& file, double beat, int64_t frame, TempoReplay::Hint& hint);

// The beat a cell can hold that the file plays nearest `frame`.
std::optional<double> nearestWrittenBeat(const TempoReplay& file, int64_t frame);

// Cue q's tempo map asked once, as its file plays it now: the whole frame nearest where it plays `beat`
// as a cell writes it, and the beat a cell can hold that it plays nearest `frame`. Every edit that places
// a new row asks these, and the settle step places every row by the same replay. None without a tempo the
// file can hold.
std::optional<int64_t> frameWhereFilePlaysBeat(int q, double beat);
std::optional<double> beatFilePlaysAtFrame(int q, int64_t frame);

} // namespace tavrine::smftiming
