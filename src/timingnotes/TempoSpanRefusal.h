#pragma once
// The checks every tempo calculation makes of the span it measures, with their texts: tempo from a
// selection and the completion after a drag or the event sheet measure the same way and refuse alike.

#include <cstdint>

namespace tavrine {

inline constexpr const char* noFrameRateTempoRefusal =
    "Cannot calculate tempo: no frame rate is set for this document. Choose one and try again.";

// Why a tempo cannot be taken from `startFrame` to `endFrame` over `seconds` and `beats`, or nullptr.
inline const char* tempoSpanRefusal(int64_t startFrame, int64_t endFrame, double seconds, double beats) {
    if (endFrame == startFrame)
        return "Cannot calculate tempo: start and end points are at the same timecode.";
    if (endFrame < startFrame)
        return "Cannot calculate tempo: the end point lies before the start point.";
    if (!(seconds > 0))
        return "Cannot calculate tempo: invalid time duration.";
    if (!(beats > 0))
        return "Cannot calculate tempo: start and end beats must be different.";
    return nullptr;
}

} // namespace tavrine
