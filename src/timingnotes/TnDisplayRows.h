#pragma once
// The rows of the Timing Notes table (made by `TimingNotesArrays::makeTnDsplyArray`) and of the hit
// analysis the timeline draws between beats.

#include <cstddef>
#include <vector>

#include "platform/AttributedString.h"

namespace tavrine {

using TnDisplayRow = std::vector<AttributedString>;

// Cells of a display row of the Timing Notes table.
namespace tnd {
inline constexpr size_t Timecode = 0;
inline constexpr size_t RelTime = 1;
inline constexpr size_t PicEdit = 2; // the window's own control
inline constexpr size_t Description = 3;
inline constexpr size_t Beat = 4;
inline constexpr size_t Meter = 5;
inline constexpr size_t Tempo = 6;
inline constexpr size_t Hit = 7; // the window's own control
inline constexpr size_t Type = 8;
inline constexpr size_t CellCount = 9;
} // namespace tnd

// Cells of a row of the hit analysis.
namespace showhit {
inline constexpr size_t Index = 0;    // the hit's row index in the cue, decimal text
inline constexpr size_t Beat = 1;     // the hit's beat text
inline constexpr size_t Tempo = 2;    // the tempo text in force at the hit
inline constexpr size_t Location = 3; // "1" half a beat, "2" first third, "3" second third
inline constexpr size_t Offset = 4;   // grid offset, "0.0" or "0.5"
inline constexpr size_t CellCount = 5;
} // namespace showhit

} // namespace tavrine
