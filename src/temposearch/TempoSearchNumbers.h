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
#include <limits>

#include "platform/TextNumbers.h"

namespace tavrine::srchnum {

// x·100 is exact in the extended format (53 + 7 bits), so nearbyintl rounds the exact product, ties to
// even, as printf does; an integer below 2^53 divided by 100 is then the double nearest to the decimal,
// which is what reading the text back gives.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "two-decimal rounding needs a wide long double");

inline double twoDecimalText(double x) {
    constexpr double exactLimit = 9.0e13; // x·100 stays below 2^53
    if (!(std::fabs(x) < exactLimit)) {
        const auto read = text::parseDouble(text::fixed2(x));
        return read ? *read : 0.0;
    }
    const long double hundredths = std::nearbyintl(static_cast<long double>(x) * 100.0L);
    return static_cast<double>(hundredths) / 100.0;
}

} // namespace tavrine::srchnum
