/*
 * Computes a bar's length in beats; the text overload parses the meter, then leaves the arithmetic
 * to the numeric one.
 */
#include "timingnotes/BeatsPerBar.h"

#include <string>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

double beatsPerBar(int numerator, int denominator, bool tripletCue) {
    if (denominator == 8)
        return tripletCue ? numerator / 3.0 : numerator * 0.5;
    // The triplet flag changes nothing here: 3/4 gives 3 beats either way.
    return numerator;
}

std::optional<double> beatsPerBar(std::string_view meter, bool tripletCue) {
    const auto parts = TimingNotesArrays::meterParts(std::string(meter));
    if (!parts)
        return std::nullopt;
    return beatsPerBar(parts->numerator, parts->denominator, tripletCue);
}

} // namespace tavrine
