#pragma once
// Texts and times as the exports write them.

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine {

// "The Mx In frame count of cue 1M01 can't be read (“12x”).": a refusal names the cue and its field.
std::string unreadableFrameCountText(const std::string& cueId, const std::string& field,
                                     const std::string& value);

// How a span of real time is written. Seconds are first rounded to hundredths, halves away from zero,
// and every rounding carries upwards, so 59.996 s is never written with 60 seconds.
enum class DurationForm {
    HoursMinutesSeconds, // "1:05:10": hours, "%02d" minutes, whole seconds "%02d"
    MinutesSeconds,      // "65:10.00": every minute of the span (hours included), seconds "%05.2f"
};

// The span from frame `from` to frame `to` at `fps` frames a second; a negative span is the positive
// one with "-" before it.
std::string durationText(int64_t from, int64_t to, double fps, DurationForm form);

} // namespace tavrine
