#pragma once
// A cue's stepwise tempo map: every M event that carries a tempo holds it until the next one. The host's
// playhead and the click track convert through this one pair, with the same anchor before the first tempo
// (the frame and beat of the first row that has a beat, at 120 beats per minute; the first row's frame at
// beat 1 when none has), so beat -> frame -> beat comes back within half a frame.
//
//   rows   the cue's event rows, the pickup row first when it has one, in frame order
//   fps    frames per second; 24 when it is not above 0

#include <cstdint>
#include <optional>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine::timeline {

// The absolute frame of a beat: from the last M row with a tempo whose beat is at most beat + 0.001,
// rounded half away from zero (saturating at the ends of the frame range).
int64_t beatToFrame(const std::vector<TnEventRow>& rows, double beat, double fps);

// The beat at an absolute frame: from the last M row with a tempo whose frame is at most the frame.
// Absent without rows.
std::optional<double> beatForAbsFrame(const std::vector<TnEventRow>& rows, int64_t frame, double fps);

} // namespace tavrine::timeline
