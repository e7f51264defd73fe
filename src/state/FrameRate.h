#pragma once
// The document's frame-rate code (`sOTO.tcType`) and what each code means.
//
//   code      the integer stored in the header row, 0 until the user picks a frame rate
//   DF        drop-frame: labels ;00 and ;01 are skipped at the start of every minute not divisible by ten
//   ND        non-drop: every label exists
// Codes 1 and 5 count timecode alike (24 labels a second), so do 2 and 6 (30 labels); they differ only
// in how many real frames pass in a second.

#include <optional>

namespace tavrine {

namespace rate {
inline constexpr int NotSet = 0;
inline constexpr int Fps23976 = 1;  // "23.976"
inline constexpr int Fps2997Nd = 2; // "29.97 ND"
inline constexpr int Fps2997Df = 3; // "29.97 DF"
inline constexpr int Fps25 = 4;     // "25"
inline constexpr int Fps24 = 5;     // "24"
inline constexpr int Fps30 = 6;     // "30"

// Codes outside 1-6 leave whatever counting was last in force.
inline constexpr bool isKnown(int code) {
    return code >= Fps23976 && code <= Fps30;
}

// Real frames a second of a code; none for a code that names no rate. 24 / 1.001 is the quotient, not
// 24000 / 1001 (they agree here); 30 / 1.001 lies one ulp above 30000 / 1001, and every duration uses it.
inline constexpr std::optional<double> framesPerSecond(int code) {
    switch (code) {
    case Fps23976:
        return 24.0 / 1.001;
    case Fps2997Nd:
    case Fps2997Df:
        return 30.0 / 1.001;
    case Fps25:
        return 25.0;
    case Fps24:
        return 24.0;
    case Fps30:
        return 30.0;
    default:
        return std::nullopt;
    }
}
} // namespace rate

} // namespace tavrine
