#pragma once
// Every number written into or read from a row goes through here, so that rows read the same on every
// machine whatever its locale: no decimal commas, no exponent forms, no "inf" or "nan".
//
//   frame text   "%.7d" of a frame count: "0001234", "-0000012"
//   fixed        "%.2f"/"%.4f" exactly as C's printf rounds the binary value ("%.2f" of 0.125 is "0.12")
//   shortest     the shortest text that reads back to the same double, ".0" added to whole numbers
//   R2           round half away from zero of x·100, divided by 100 (2.675 -> 2.68, 1.005 -> 1.0)

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine::text {

std::string frameText(int64_t frames);         // "%.7d"
std::string fixed(double value, int decimals); // "%.Nf" in the "C" locale; non-finite gives "0.00..."
inline std::string fixed2(double value) {
    return fixed(value, 2);
}
inline std::string fixed4(double value) {
    return fixed(value, 4);
}
std::string shortest(double value);               // "9.0", "17.25", "0.1"; never exponent form
std::string integer(int64_t value);               // "%d"
std::string zeroPadded(int64_t value, int width); // "%0Nd"

double r2(double value);

// Optional sign, then one or more ASCII digits, nothing else.
std::optional<int64_t> parseInt(std::string_view text);
// Optional sign, digits with at most one '.', optional exponent; nothing else; finite only.
std::optional<double> parseDouble(std::string_view text);

// `text` without the blanks (by default spaces and tabs) at either end: a view into `text`.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");

// Dates in local time with the Gregorian calendar and ASCII digits.
using TimePoint = std::chrono::system_clock::time_point;
std::string headerDate(TimePoint when); // "MM/dd/yyyy HH:mm"
std::string taskDate(TimePoint when);   // "MM-dd-yyyy HH:mm"
std::optional<TimePoint> parseHeaderDate(std::string_view text);
std::optional<TimePoint> parseTaskDate(std::string_view text);

} // namespace tavrine::text
