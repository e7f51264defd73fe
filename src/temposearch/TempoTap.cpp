// Only the first and the last tap set the span; the taps in between count in the number of intervals.

#include "temposearch/TempoTap.h"

#include <cmath>

#include "platform/TextNumbers.h"

namespace tavrine {

void TempoTap::mouseEntered(bool windowActive) {
    if (!windowActive)
        return;
    ready_ = true;
    lastClickTime_.reset();
}

void TempoTap::mouseDown() {
    if (!ready_)
        return;
    const auto now = clock_();
    if (!lastClickTime_) {
        lastClickTime_ = now;
        return;
    }
    clicks_.push_back(std::chrono::duration<double>(now - *lastClickTime_).count());
}

void TempoTap::mouseExited() {
    ready_ = false;
    if (!clicks_.empty()) {
        lastClickTime_.reset();
        const auto tempo = tempoFromTaps();
        if (tempo && onTap)
            onTap(*tempo);
    }
    clicks_ = {};
}

std::optional<std::string> TempoTap::tempoFromTaps() const {
    if (clicks_.empty())
        return std::nullopt;
    const double span = clicks_.back();
    // Taps within one tick of the clock span nothing: there is no tempo to give.
    if (!(span > 0))
        return std::nullopt;
    const double tempo = 60.0 / (span / static_cast<double>(clicks_.size()));
    if (!std::isfinite(tempo))
        return std::nullopt;
    return text::fixed2(tempo);
}

} // namespace tavrine
