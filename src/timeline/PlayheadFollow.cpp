/*
 * Finds the row that holds a beat and reports it only when it differs from the row last reported,
 * so staying within a row asks for no second scroll.
 */
#include "timeline/PlayheadFollow.h"

namespace tavrine::timeline {

std::optional<size_t> rowHoldingBeat(const std::vector<BeatRange>& rows, double beat) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first <= beat && beat < rows[i].second)
            return i;
    return std::nullopt;
}

std::optional<size_t> PlayheadAutoScroller::beatChanged(const std::vector<BeatRange>& rows,
                                                        std::optional<double> beat) {
    if (!beat)
        return std::nullopt;
    const auto row = rowHoldingBeat(rows, *beat);
    // A beat in no row leaves the remembered row as it is, so coming back to that row does not
    // scroll again.
    if (!row || row == lastScrolledRow_)
        return std::nullopt;
    lastScrolledRow_ = row;
    return row;
}

} // namespace tavrine::timeline
