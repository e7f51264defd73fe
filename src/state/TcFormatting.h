#pragma once
// Timecode text: hours, minutes, seconds and frames, each at least two digits ("%02d"), joined by ":",
// with ";" before the frames when the document's frame-rate code is drop-frame (3): "01:00:00:00",
// "00:01:00;02". The class also keeps the state of the cue ID rules, whose operations live with the
// cue list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProgramWide.h"

namespace tavrine {

// Positions in an 11-character timecode text.
namespace tctext {
inline constexpr size_t Length = 11;
inline constexpr size_t FrameSeparator = 8;
} // namespace tctext

class TcFormatting {
public:
    // Pieces of the last frmtTcStr call.
    std::string frmtH;
    std::string frmtM;
    std::string frmtS;
    std::string frmtF;
    std::string sSprtrF = ":";

    // Cue ID state.
    bool leadingZeros = true; // cue numbers are written with two digits
    std::string thisQid;
    std::vector<std::string> qIdArr;
    int duplctID = -1;
    std::vector<std::string> firstIdArr;
    std::string firstIdSeperater;
    std::string idSeperater;
    std::string firstReel;
    std::optional<std::string> oldQId;
    std::vector<std::string> oldQidArray;
    bool qIdEdited = false;
    bool newReelInsrtd = false;

    // hh:mm:ss:ff becomes hh:mm:ss;ff. A text too short to have a frame separator is returned as is.
    std::string toDfTcStr(std::string_view text) const;

    // The numeric fields of a timecode text read at frame-rate code `tcCode`. Pieces that are not an
    // optionally signed run of digits are dropped; callers check the count.
    std::vector<int64_t> splitTc(std::string_view text, int tcCode) const;

    // [hours, minutes, seconds, frames] of a drop-frame text hh:mm:ss;ff; empty when the text does
    // not have that shape. Fields are not checked against their limits here.
    std::vector<int64_t> splitDfTc(std::string_view text) const;

    // The timecode text of four fields; the frame separator follows `sOTO.tcType` at the call.
    std::string frmtTcStr(int64_t hours, int64_t minutes, int64_t seconds, int64_t frames);
};

TAVRINE_PROGRAM_WIDE(TcFormatting, tcFrmt);

} // namespace tavrine
