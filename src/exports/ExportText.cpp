#include "exports/ExportText.h"

#include <cmath>
#include <cstdint>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/FrameRate.h"

namespace tavrine {

namespace {

std::string twoDigits(int64_t value) {
    return text::zeroPadded(value, 2);
}

} // namespace

std::string unreadableFrameCountText(const std::string& cueId, const std::string& field,
                                     const std::string& value) {
    return "The " + field + " frame count of cue " + cueId + " can't be read (“" + value + "”).";
}

std::string durationText(int64_t from, int64_t to, double fps, DurationForm form) {
    const int64_t span = sat::sub(to, from);
    if (span < 0)
        return "-" + durationText(0, span == INT64_MIN ? INT64_MAX : -span, fps, form);
    // Hundredths of a second, rounded the way the cue list rounds its durations; beyond what any
    // document holds the value stops instead of overflowing the conversion.
    const double hundredths = std::round(static_cast<double>(span) / fps * 100.0);
    const int64_t h = hundredths >= 9.0e15 || !std::isfinite(hundredths) ? int64_t{9'000'000'000'000'000}
                                                                         : static_cast<int64_t>(hundredths);
    if (form == DurationForm::MinutesSeconds)
        return text::integer(h / 6000) + ":" + twoDigits(h % 6000 / 100) + "." + twoDigits(h % 100);
    const int64_t seconds = (h + 50) / 100;
    return text::integer(seconds / 3600) + ":" + twoDigits(seconds % 3600 / 60) + ":" +
           twoDigits(seconds % 60);
}

} // namespace tavrine
