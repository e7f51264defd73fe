#include "instrumentation/MasterScroller.h"

#include <algorithm>

namespace tavrine::masterscroll {

namespace {
// Below this the tables fit: a master for half a point of travel would only flicker.
inline constexpr double minRange = 0.5;
} // namespace

double maxScrollX(double contentWidth, double visibleWidth) {
    return std::max(0.0, contentWidth - visibleWidth);
}

double masterRange(const std::vector<double>& visibleRanges) {
    double range = 0;
    for (double r : visibleRanges)
        range = std::max(range, r);
    return range;
}

bool masterShown(double range) {
    return range > minRange;
}

double fractionAt(double x, double range, double previous) {
    if (range <= 0)
        return previous;
    return std::clamp(x / range, 0.0, 1.0);
}

std::vector<double> tablePositions(double fraction, const std::vector<double>& visibleRanges) {
    std::vector<double> out;
    out.reserve(visibleRanges.size());
    for (double r : visibleRanges)
        out.push_back(fraction * r);
    return out;
}

} // namespace tavrine::masterscroll
