#pragma once
// Reading the cells of event rows for the tempo-map arithmetic. A cell that does not parse as a whole
// counts as missing; a row shorter than the event shape reads as empty cells and never crashes.
//
//   beat            musical position, decimal text in the beat cell
//   tempo           beats per minute, decimal text in the tempo cell
//   quarter pos.    a beat whose fraction (toward zero) lies within 0.01 of .25, .5 or .75
//   quartered beat  a whole beat b with M events on b+.25, b+.5 and b+.75: the inside of a smooth region
//   generated beat  an M event whose description begins "tmpoBt ", made by the smooth-region filling

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RowCell.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::tmap {

inline constexpr double sameBeat = 0.01; // two beats closer than this are the same beat
inline constexpr std::string_view generatedBeatPrefix = "tmpoBt ";

inline std::string_view cell(const TnEventRow& row, size_t index) {
    return rowCell(row, index);
}

bool isM(const TnEventRow& row);
bool isT(const TnEventRow& row);
bool isGeneratedBeat(const TnEventRow& row); // an M event made by the smooth-region filling
std::optional<double> beatOf(const TnEventRow& row);
std::optional<double> tempoOf(const TnEventRow& row);
std::optional<int64_t> frameOf(const TnEventRow& row);
bool hasTempoText(const TnEventRow& row);

bool isQuarterPosition(double beat);
std::string trimBlanks(std::string_view text); // spaces and tabs only, never line breaks

// Nearest whole frame of a frame count computed in floating point; absent when it is not finite or lies
// beyond what a frame count can hold.
std::optional<int64_t> wholeFrames(double frames);
// `base` moved by the nearest whole frame of `frames`; absent when the result cannot be held.
std::optional<int64_t> shiftedFrame(int64_t base, double frames);

// Answers "is this whole beat quartered?" for one set of rows in logarithmic time, so whole-cue passes
// stay fast on long cues. Built once; valid while the rows' beats, types and descriptions do not change.
class QuarteredBeats {
public:
    explicit QuarteredBeats(const std::vector<TnEventRow>& rows);

    bool isQuartered(double wholeBeat) const;
    // An M event with a readable beat whose whole beat (floor) is quartered.
    bool contains(const TnEventRow& row) const;

private:
    bool hasBeatNear(double target) const;
    std::vector<double> beats_;  // ascending: beats of M events that may fill a quarter
    std::vector<double> wholes_; // ascending: the quartered whole beats, found once for every question
};

} // namespace tavrine::tmap
