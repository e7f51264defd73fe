#pragma once
// The document header as one row of 17 strings: element 0 of the archived document body, before the
// cue rows. Frame counts are "%.7d" texts; compare them as numbers.

#include <cstddef>
#include <string>
#include <vector>

namespace tavrine {

using HeaderRow = std::vector<std::string>;

// Cells of a HeaderRow.
namespace header {
inline constexpr size_t Production = 0;
inline constexpr size_t Workprint = 1;
inline constexpr size_t Composer = 2;
inline constexpr size_t Editor = 3;
inline constexpr size_t TcType = 4;              // frame-rate code, "0" to "6"
inline constexpr size_t Date = 5;                // "MM/dd/yyyy HH:mm", local time
inline constexpr size_t MovieUrl = 6;            // empty when no movie is linked
inline constexpr size_t MovieStartTc = 7;        // timecode text, may be empty
inline constexpr size_t MovieStartFrames = 8;    // "%.7d"
inline constexpr size_t PreRollSecs = 9;         // decimal integer
inline constexpr size_t ProgramStartTc = 10;     // timecode text, empty when none is set
inline constexpr size_t ProgramStartFrames = 11; // "%.7d", the movie start's when none is set
inline constexpr size_t TnYes = 12;              // "TnYes" when the document has timing notes
inline constexpr size_t Spare1 = 13;             // 13-16 are always empty
inline constexpr size_t Spare2 = 14;
inline constexpr size_t Spare3 = 15;
inline constexpr size_t Spare4 = 16;
inline constexpr size_t CellCount = 17;

// The cells a stored header must have for it to be read back; the spare ones may be missing.
inline constexpr size_t ReadableCellCount = TnYes + 1;
} // namespace header

inline constexpr const char* tnYesText = "TnYes";

} // namespace tavrine
