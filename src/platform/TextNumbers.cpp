/*
 * Converts numbers and dates to text and back. The number parsers accept a text only when all of
 * it is used, and return nullopt otherwise. Dates pass through the local time zone in both
 * directions and are exact to the minute.
 */
#include "platform/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tavrine::text {

std::string frameText(int64_t frames) {
    char buf[32];
    // The precision counts digits without the sign: 42 gives "0000042" and -42 gives "-0000042".
    std::snprintf(buf, sizeof buf, "%.7lld", static_cast<long long>(frames));
    return buf;
}

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    // std::to_chars with a precision rounds the exact binary value, as printf does, and never looks
    // at the locale.
    char buf[400];
    // The largest double has 309 digits before the point, so the buffer has room for a sign, the
    // point and 89 decimals.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, res.ptr);
}

std::string shortest(double value) {
    if (!std::isfinite(value))
        return "0.0";
    char buf[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same value, and
    // the fixed format rules out an exponent. A whole number comes without a point, so 3 becomes
    // "3.0" below.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string out(buf, res.ptr);
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

std::string integer(int64_t value) {
    return std::to_string(value);
}

// Here the width includes the sign: -5 at width 4 gives "-005".
std::string zeroPadded(int64_t value, int width) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
    return buf;
}

// Halves round away from zero: 0.125 becomes 12.5, then 13, then 0.13.
double r2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The result is a view into `text`, so the caller's characters must outlive it.
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<int64_t> parseInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Read unsigned because the magnitude of INT64_MIN is one more than INT64_MAX. from_chars
    // takes no sign for an unsigned type, so "+-5" is refused.
    uint64_t magnitude = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    if (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1)
        return std::nullopt;
    // Subtracting in unsigned arithmetic reaches INT64_MIN without a signed overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::optional<double> parseDouble(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars would accept "inf"/"nan"; demand a digit or a point first.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return std::nullopt;
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Trailing characters, as in "1.5x", and values out of range, as in "1e400", are refused.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {
// `fmt` must take five ints in this order: month, day, year, hour, minute.
std::string formatDate(TimePoint when, const char* fmt) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                  local.tm_min);
    return buf;
}

std::optional<TimePoint> parseDate(std::string_view text, char sep) {
    // MM?dd?yyyy HH:mm, ASCII digits only.
    if (text.size() != 16 || text[2] != sep || text[5] != sep || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    // Reads a fixed run of digits; a sign or a space within it makes the whole date fail.
    auto num = [&](size_t pos, size_t len) -> std::optional<int> {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    auto mon = num(0, 2), day = num(3, 2), year = num(6, 4), hour = num(11, 2), min = num(14, 2);
    if (!mon || !day || !year || !hour || !min || *mon < 1 || *mon > 12 || *day < 1 || *day > 31 ||
        *hour > 23 || *min > 59)
        return std::nullopt;
    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *mon - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *min;
    // Leaves it to mktime to decide whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    // mktime rewrites its argument, turning 02/31 into a day in March, so the copy shows whether
    // the day or month moved.
    std::tm check = local;
    std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1) || local.tm_mday != check.tm_mday || local.tm_mon != check.tm_mon)
        return std::nullopt; // 02/31 and the like
    return std::chrono::system_clock::from_time_t(t);
}
} // namespace

std::string headerDate(TimePoint when) {
    return formatDate(when, "%02d/%02d/%04d %02d:%02d");
}
std::string taskDate(TimePoint when) {
    return formatDate(when, "%02d-%02d-%04d %02d:%02d");
}
std::optional<TimePoint> parseHeaderDate(std::string_view text) {
    return parseDate(text, '/');
}
std::optional<TimePoint> parseTaskDate(std::string_view text) {
    return parseDate(text, '-');
}

} // namespace tavrine::text
