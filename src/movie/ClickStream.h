#pragma once
// The click track's side of the audio output: the audio thread fills blocks from whatever schedule is
// current, and the GUI thread swaps schedules in and learns how far the output has got. The two share
// three atomics and nothing else: a schedule pointer, a hazard pointer (the schedule a fill is reading,
// which the GUI thread does not free), and the count of samples filled with the time of that fill.
//
//   rendered      samples filled so far; the next fill starts there
//   heard now     the output sample being heard at a given moment: the start of the last filled block
//                 plus the time since that fill, at most one block on
//   cutover       rendered + the largest block: no fill in progress reaches it

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "movie/AudioOut.h"
#include "movie/ClickSchedule.h"

namespace tavrine {

using NanoClock = std::function<int64_t()>;
int64_t steadyNanos();

class ClickStream : public AudioSource {
public:
    explicit ClickStream(NanoClock clock = steadyNanos);
    ~ClickStream() override;
    ClickStream(const ClickStream&) = delete;
    ClickStream& operator=(const ClickStream&) = delete;

    // ---- audio thread ----
    void fill(float* out, size_t frames) override;

    // ---- GUI thread ----
    // Makes `schedule` (none: silence) the one later fills read, and frees those no fill reads any more.
    void publish(std::unique_ptr<ClickSchedule> schedule);
    const ClickSchedule* published() const { return current_.load(); }
    int64_t rendered() const;
    int64_t heardNow(size_t blockFrames) const;
    int64_t cutover(size_t blockFrames) const { return rendered() + static_cast<int64_t>(blockFrames); }
    const ClickRenderer& renderer() const { return renderer_; }

private:
    void collect();

    NanoClock clock_;
    ClickRenderer renderer_;
    std::atomic<const ClickSchedule*> current_{nullptr};
    std::atomic<const ClickSchedule*> inUse_{nullptr};
    std::atomic<uint32_t> stampSeq_{0};
    std::atomic<int64_t> rendered_{0};
    std::atomic<int64_t> filledAt_{0};
    std::atomic<int64_t> lastBlock_{0};
    std::vector<std::unique_ptr<ClickSchedule>> owned_; // GUI thread only: the current one and retired ones
};

} // namespace tavrine
