/*
 * Passes schedules from the GUI thread to the audio thread without a lock and estimates which
 * output sample is being heard. A fill announces the schedule it reads, renders it, then records
 * the new sample count with its time and block size. Publishing swaps the current pointer first
 * and only then frees retired schedules, sparing the one announced.
 */
#include "movie/ClickStream.h"

#include <algorithm>
#include <chrono>

namespace tavrine {

int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ClickStream::ClickStream(NanoClock clock) : clock_(std::move(clock)) {}

ClickStream::~ClickStream() {
    current_.store(nullptr);
}

void ClickStream::fill(float* out, size_t frames) {
    // Announce the schedule before reading it; if it was swapped meanwhile, announce the new one, so the
    // GUI thread never frees the one being read.
    const ClickSchedule* schedule = current_.load();
    // Once the second load matches, the announcement was made while this schedule was still
    // current. A later publish stores its pointer before collect reads inUse_, so collect sees the
    // announcement and keeps the schedule.
    for (;;) {
        inUse_.store(schedule);
        const ClickSchedule* again = current_.load();
        if (again == schedule)
            break;
        schedule = again;
    }
    const int64_t start = rendered_.load();
    renderer_.render(schedule, start, out, frames);
    inUse_.store(nullptr);
    // The count and the moment of the fill change together (odd sequence: being written).
    const int64_t now = clock_();
    stampSeq_.fetch_add(1);
    rendered_.store(start + static_cast<int64_t>(frames));
    filledAt_.store(now);
    lastBlock_.store(static_cast<int64_t>(frames));
    stampSeq_.fetch_add(1);
}

void ClickStream::publish(std::unique_ptr<ClickSchedule> schedule) {
    const ClickSchedule* next = schedule.get();
    if (schedule)
        owned_.push_back(std::move(schedule));
    current_.store(next);
    collect();
}

void ClickStream::collect() {
    const ClickSchedule* current = current_.load();
    const ClickSchedule* reading = inUse_.load();
    // A retired schedule that a fill is still reading stays owned until a later publish collects
    // it.
    std::erase_if(owned_, [&](const std::unique_ptr<ClickSchedule>& s) {
        return s.get() != current && s.get() != reading;
    });
}

int64_t ClickStream::rendered() const {
    return rendered_.load();
}

int64_t ClickStream::heardNow(size_t blockFrames) const {
    int64_t rendered = 0, at = 0, block = 0;
    // Retries while a fill is writing its record or if one wrote during the reads, so the three
    // values come from the same fill.
    for (;;) {
        const uint32_t before = stampSeq_.load();
        if (before % 2 != 0)
            continue;
        rendered = rendered_.load();
        at = filledAt_.load();
        block = lastBlock_.load();
        if (stampSeq_.load() == before)
            break;
    }
    // With 1024 samples rendered, a last block of 512 and 5 ms elapsed, 240 samples of that block
    // have passed, which gives 1024 - 512 + 240 = 752.
    const double elapsed = static_cast<double>(clock_() - at) * clickSampleRate / 1e9;
    const auto ahead = static_cast<int64_t>(std::clamp(elapsed, 0.0, static_cast<double>(blockFrames)));
    return rendered - block + ahead;
}

} // namespace tavrine
