#pragma once
// Frame-count arithmetic that cannot overflow. Counts read from a damaged file may be anywhere in the
// int64_t range; sums, differences and products of them stop at the range's ends instead of wrapping.

#include <cstdint>
#include <limits>

namespace tavrine::sat {

inline int64_t clampTo(bool negative) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

inline int64_t add(int64_t a, int64_t b) {
    int64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? clampTo(b < 0) : r;
}

inline int64_t sub(int64_t a, int64_t b) {
    int64_t r = 0;
    return __builtin_sub_overflow(a, b, &r) ? clampTo(b > 0) : r;
}

inline int64_t mul(int64_t a, int64_t b) {
    int64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? clampTo((a < 0) != (b < 0)) : r;
}

} // namespace tavrine::sat
