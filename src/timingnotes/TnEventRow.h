#pragma once
// One timing-notes event as 10 strings. T events are picture hits fixed at a frame; M events are
// musical events fixed at a beat and carry meter and tempo.

#include <cstddef>
#include <string>
#include <vector>

namespace tavrine {

using TnEventRow = std::vector<std::string>;
using TnEventList = std::vector<TnEventRow>;

// Cells of a TnEventRow.
namespace tn {
inline constexpr size_t Frames = 0;     // absolute frame count, "%.7d"
inline constexpr size_t Timecode = 1;   // SMPTE timecode text
inline constexpr size_t RelTime = 2;    // time after the cue's Mx In
inline constexpr size_t PicEdtType = 3; // picture-edit type
inline constexpr size_t Description = 4;
inline constexpr size_t Beat = 5;
inline constexpr size_t Meter = 6; // "4/4", M events only
inline constexpr size_t Tempo = 7;
inline constexpr size_t Hit = 8;  // "1" / "0"
inline constexpr size_t Type = 9; // "T" / "M"
inline constexpr size_t CellCount = 10;
} // namespace tn

} // namespace tavrine
