#pragma once
// The two roundings of the tempo search, both on floating-point values:
//
//   rounded to 1/100   x·100 rounded half away from zero, then ÷ 100 (text::r2)
//   two-decimal text   what printf's "%.2f" writes, read back: the exact binary value rounded to the
//                      nearest hundredth, ties to even ("%.2f" of 0.125 is 0.12, of 0.375 is 0.38)
//
// Errors pass through the two-decimal text after every hit, hundreds of thousands of times in a search;
// twoDecimalText gives the same double as writing and reading the text, without either.

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/TextNumbers.h"

namespace tavrine::srchnum {

// x·100 is exact in the extended format (53 + 7 bits); its whole part and its fraction are then exact
// too, so the fraction compared with one half rounds the exact product to the nearest, ties to even, as
// printf does. An integer below 2^53 divided by 100 is the double nearest to the decimal, which is what
// reading the text back gives. (No library rounding call: those save and restore the floating-point
// environment, which costs more than the whole scoring of a hit.)
static_assert(std::numeric_limits<long double>::digits >= 64,
              "two-decimal rounding needs a wide long double");

inline double twoDecimalText(double x) {
    constexpr double exactLimit = 9.0e13; // x·100 stays below 2^53
    if (!(std::fabs(x) < exactLimit)) {
        const auto read = text::parseDouble(text::fixed2(x));
        return read ? *read : 0.0;
    }
    const long double scaled = std::fabs(static_cast<long double>(x) * 100.0L);
    auto hundredths = static_cast<int64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(hundredths);
    if (fraction > 0.5L || (fraction == 0.5L && hundredths % 2 != 0))
        ++hundredths;
    const double magnitude = static_cast<double>(hundredths) / 100.0;
    return std::signbit(x) ? -magnitude : magnitude;
}

// std::round, inline: the nearest whole number, halves away from zero, the sign of zero kept. Below 2^52
// the whole part and the fraction of x are exact, so comparing the fraction with one half decides exactly
// as std::round does; above it x is whole already.
inline double roundHalfAway(double x) {
    const double magnitude = std::fabs(x);
    if (!(magnitude < 4503599627370496.0))
        return x;
    double whole = static_cast<double>(static_cast<int64_t>(magnitude));
    if (magnitude - whole >= 0.5)
        whole += 1;
    return std::copysign(whole, x);
}

// x rounded to 1/100 as text::r2 does it (x·100 rounded half away from zero, ÷ 100), and the whole
// number of hundredths that rounding gives.
inline double hundredthsOf(double x) {
    return roundHalfAway(x * 100.0);
}
inline double r2(double x) {
    return hundredthsOf(x) / 100.0;
}

} // namespace tavrine::srchnum
