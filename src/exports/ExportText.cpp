#include "exports/ExportText.h"

#include <cmath>
#include <cstdint>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/FrameRate.h"

namespace tavrine {

namespace {

struct Scalar {
    char32_t value;
    size_t length; // bytes
};

// One scalar at `at`; a malformed sequence is read as one byte of its own.
Scalar decode(std::string_view s, size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || at + length > s.size())
        return {0xFFFD, 1};
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next & 0xC0) != 0x80)
            return {0xFFFD, 1};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

bool in(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// Scalars that belong to the character before them.
bool extends(char32_t c) {
    return in(c, 0x0300, 0x036F) || in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) || in(c, 0x20D0, 0x20FF) ||
           in(c, 0xFE20, 0xFE2F) || in(c, 0xFE00, 0xFE0F) || in(c, 0xE0100, 0xE01EF) ||
           in(c, 0x1F3FB, 0x1F3FF) || in(c, 0xE0020, 0xE007F) || c == 0x200D;
}

bool regionalIndicator(char32_t c) {
    return in(c, 0x1F1E6, 0x1F1FF);
}

// Byte length of the character that starts at `at`.
size_t characterLength(std::string_view s, size_t at) {
    const Scalar first = decode(s, at);
    size_t end = at + first.length;
    if (first.value == U'\r' && end < s.size() && s[end] == '\n')
        return end + 1 - at;
    if (regionalIndicator(first.value) && end < s.size()) {
        const Scalar second = decode(s, end);
        if (regionalIndicator(second.value))
            end += second.length;
    }
    bool joined = false;
    while (end < s.size()) {
        const Scalar next = decode(s, end);
        if (!extends(next.value) && !joined)
            break;
        joined = next.value == 0x200D;
        end += next.length;
    }
    return end - at;
}

std::string twoDigits(int64_t value) {
    return text::zeroPadded(value, 2);
}

} // namespace

std::string firstCharacters(std::string_view utf8, size_t count) {
    size_t at = 0;
    for (size_t n = 0; n < count && at < utf8.size(); ++n)
        at += characterLength(utf8, at);
    return std::string(utf8.substr(0, at));
}

std::optional<double> framesPerSecond(int tcCode) {
    switch (tcCode) {
    case rate::Fps23976:
        return 24.0 / 1.001;
    case rate::Fps2997Nd:
    case rate::Fps2997Df:
        return 30.0 / 1.001; // the quotient the duration texts of the cue list use
    case rate::Fps25:
        return 25.0;
    case rate::Fps24:
        return 24.0;
    case rate::Fps30:
        return 30.0;
    default:
        return std::nullopt;
    }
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
