#pragma once
// The timeline follows the playhead: the list scrolls once when the playhead enters another row, and the
// row that holds the playhead's beat draws a thin bar there. A row holds [start, end).

#include <optional>
#include <utility>
#include <vector>

namespace tavrine::timeline {

using BeatRange = std::pair<double, double>;

// The first row whose range holds the beat.
std::optional<size_t> rowHoldingBeat(const std::vector<BeatRange>& rows, double beat);

class PlayheadAutoScroller {
public:
    // The row to scroll to (top edge to the top of the visible area), absent when the list stays.
    std::optional<size_t> beatChanged(const std::vector<BeatRange>& rows, std::optional<double> beat);
    std::optional<size_t> lastScrolledRow() const { return lastScrolledRow_; }

private:
    std::optional<size_t> lastScrolledRow_;
};

struct CursorRect {
    double x = 0;
    double y = 0;
    double width = 2;
    double height = 285;
};

// The playhead bar of a row: 2 points wide, centred on the beat's x, from the top of the row's stack.
template <typename XForBeat>
std::optional<CursorRect> playheadCursor(std::optional<double> beat, double rowStart, double rowEnd,
                                         XForBeat xForBeat) {
    if (!beat || !(rowStart <= *beat && *beat < rowEnd))
        return std::nullopt;
    return CursorRect{xForBeat(*beat) - 1, 0, 2, 285};
}

} // namespace tavrine::timeline
