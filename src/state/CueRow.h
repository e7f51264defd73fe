#pragma once
// One cue of the spotting list as 18 strings, the shape in which cues are kept, sorted and archived.
// Frame counts are "%.7d" texts of absolute frames; compare them as numbers, never as text.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tavrine {

using CueRow = std::vector<std::string>;

// Cells of a CueRow.
namespace cue {
inline constexpr size_t MxInFrames = 0;  // "%.7d"
inline constexpr size_t MxOutFrames = 1; // "%.7d"
inline constexpr size_t MxInTc = 2;      // timecode text
inline constexpr size_t MxOutTc = 3;     // timecode text
inline constexpr size_t Length = 4;      // duration text
inline constexpr size_t CueId = 5;       // "1M01A"
inline constexpr size_t Title = 6;
inline constexpr size_t InDescription = 7;
inline constexpr size_t OutDescription = 8;
inline constexpr size_t Usage = 9;
inline constexpr size_t Note = 10;
inline constexpr size_t SpFrames = 11;  // "%.7d", "0" without a sync point
inline constexpr size_t SpTc = 12;      // empty without a sync point
inline constexpr size_t SpAfterIn = 13; // time from Mx In; empty without a sync point
inline constexpr size_t SpDescription = 14;
inline constexpr size_t HasSp = 15;      // "yesSp" / "noSp"
inline constexpr size_t MxType = 16;     // "cU", "tU", "cS", "tS"
inline constexpr size_t EventCount = 17; // number of timing-notes events, decimal text
inline constexpr size_t CellCount = 18;
} // namespace cue

} // namespace tavrine
