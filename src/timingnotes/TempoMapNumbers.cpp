// Number helpers of the tempo map: hundredths, beats at thirds, and meter texts.
//
//   meter text      numerator "/" denominator, both decimal integers above 0 ("6/8", "12/8")
//   triplet meter   an x/8 meter whose numerator is divisible by 3: counted in dotted quarters
//   thirds          1.33 and 1.67 are how two decimals write a beat a third or two thirds after a whole one

#include <climits>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {
constexpr double snapTolerance = 0.005;
} // namespace

double TimingNotesArrays::roundTo100th(double x) {
    return text::r2(x);
}

double TimingNotesArrays::snapToThirds(double beat) {
    const double whole = std::floor(beat);
    const double fraction = beat - whole;
    if (std::fabs(fraction - 0.33) < snapTolerance)
        return whole + 1.0 / 3.0;
    if (std::fabs(fraction - 0.67) < snapTolerance)
        return whole + 2.0 / 3.0;
    return beat;
}

std::optional<TimingNotesArrays::MeterParts> TimingNotesArrays::meterParts(const std::string& meter) {
    std::vector<std::string_view> pieces;
    std::string_view rest(meter);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        if (!piece.empty())
            pieces.push_back(piece);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (pieces.size() != 2)
        return std::nullopt;
    const auto numerator = text::parseInt(pieces[0]);
    const auto denominator = text::parseInt(pieces[1]);
    // A bar of no beats, of negative beats or of a zero-length note is no meter: bar walks over it would
    // never advance, and it would count as a triplet meter.
    if (!numerator || !denominator || *numerator <= 0 || *denominator <= 0 || *numerator > INT_MAX ||
        *denominator > INT_MAX)
        return std::nullopt;
    return MeterParts{static_cast<int>(*numerator), static_cast<int>(*denominator)};
}

bool TimingNotesArrays::isTripletMeter(const std::string& meter) {
    const auto parts = meterParts(meter);
    return parts && parts->denominator == 8 && parts->numerator % 3 == 0;
}

bool isKeyOfOtherCue(std::string_view key, int q) {
    const std::string prefix = text::integer(q) + "_";
    return !key.starts_with(prefix);
}

} // namespace tavrine
