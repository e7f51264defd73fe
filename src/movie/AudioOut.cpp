/*
 * Collects samples in memory from a source that start borrows by pointer, so it must outlive the
 * pulls.
 */
#include "movie/AudioOut.h"

#include <algorithm>

namespace tavrine {

std::optional<std::string> OfflineAudioOut::start(AudioSource& source) {
    if (failure_) {
        auto reason = std::move(failure_);
        // A moved-from optional stays engaged; without this every later start would fail too.
        failure_.reset();
        return reason;
    }
    source_ = &source;
    ++starts_;
    return std::nullopt;
}

void OfflineAudioOut::pull(size_t frames) {
    scratch_.resize(block_);
    while (frames > 0 && source_) {
        // With 512-frame blocks, 1200 frames go as 512, 512, 176.
        const size_t n = std::min(frames, block_);
        source_->fill(scratch_.data(), n);
        out_.insert(out_.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n));
        frames -= n;
    }
}

} // namespace tavrine
