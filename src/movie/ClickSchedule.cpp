/*
 * Turns click times into output samples and adds the matching bursts into output blocks. Three
 * builders make a new list: from nothing, from an old list under a moved anchor, or from an old
 * list followed by a new one. All three end in the same sort, because the renderer finds its first
 * burst by binary search. The renderer keeps no position between blocks, so a burst cut off by a
 * block's end is resumed by working out its place again from its onset.
 */
#include "movie/ClickSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrine {

namespace {

// Stable, so clicks raised to the same cutover stay in play order.
void sortByOnset(ClickSchedule& schedule) {
    std::stable_sort(schedule.clicks.begin(), schedule.clicks.end(),
                     [](const ScheduledClick& a, const ScheduledClick& b) { return a.onset < b.onset; });
}

} // namespace

int64_t ClickAnchor::onsetOf(double time) const {
    // With movie time 2.0 anchored at sample 96000, a click at 2.5 is 0.5 x 48000 = 24000 samples
    // on, so its onset is 120000.
    const double offset = std::round((time - movieTime) * clickSampleRate); // halves away from zero
    // Casting a double beyond the int64_t range is undefined. This bound lies inside that range
    // (about 9.2e18) and leaves room for adding the anchor's sample.
    constexpr double limit = 4.0e18;
    return sample + static_cast<int64_t>(std::clamp(offset, -limit, limit));
}

double ClickAnchor::movieTimeAt(int64_t outputSample) const {
    return movieTime + static_cast<double>(outputSample - sample) / clickSampleRate;
}

ClickSchedule scheduleClicks(const std::vector<ClickEntry>& played, const ClickAnchor& anchor,
                             int64_t cutover) {
    ClickSchedule schedule;
    schedule.clicks.reserve(played.size());
    for (size_t i = 0; i < played.size(); ++i)
        schedule.clicks.push_back(
            {std::max(anchor.onsetOf(played[i].time), cutover), played[i].downbeat, static_cast<int64_t>(i)});
    sortByOnset(schedule);
    return schedule;
}

ClickSchedule reanchorClicks(const ClickSchedule& old, const std::vector<ClickEntry>& played,
                             const ClickAnchor& anchor, int64_t cutover) {
    ClickSchedule schedule;
    schedule.clicks.reserve(old.clicks.size());
    for (const ScheduledClick& click : old.clicks) {
        ScheduledClick moved = click;
        // Before the cutover the audio thread may already have sounded it with the old onset.
        const bool settled = click.onset < cutover;
        // A click with entry -1 has no time in `played`, so it keeps its onset like a settled one.
        if (!settled && click.entry >= 0 && static_cast<size_t>(click.entry) < played.size())
            moved.onset = std::max(anchor.onsetOf(played[static_cast<size_t>(click.entry)].time), cutover);
        schedule.clicks.push_back(moved);
    }
    sortByOnset(schedule);
    return schedule;
}

ClickSchedule restartClicks(const ClickSchedule& old, const std::vector<ClickEntry>& played,
                            const ClickAnchor& anchor, int64_t cutover) {
    ClickSchedule schedule;
    // The kept clicks get entry -1 because their index belongs to the old list; a later
    // reanchorClicks would otherwise look up an unrelated time in the new one.
    for (const ScheduledClick& click : old.clicks)
        if (click.onset < cutover)
            schedule.clicks.push_back({click.onset, click.downbeat, -1});
    ClickSchedule fresh = scheduleClicks(played, anchor, cutover);
    schedule.clicks.insert(schedule.clicks.end(), fresh.clicks.begin(), fresh.clicks.end());
    sortByOnset(schedule);
    return schedule;
}

ClickRenderer::ClickRenderer()
    : ClickRenderer(makeClickBuffer(downbeatAmplitude, downbeatSeed),
                    makeClickBuffer(beatAmplitude, beatSeed)) {}

ClickRenderer::ClickRenderer(std::vector<float> downbeatBurst, std::vector<float> beatBurst)
    : downbeat_(std::move(downbeatBurst)), beat_(std::move(beatBurst)) {}

int64_t ClickRenderer::longestBurst() const {
    return static_cast<int64_t>(std::max(downbeat_.size(), beat_.size()));
}

void ClickRenderer::render(const ClickSchedule* schedule, int64_t blockStart, float* out,
                           size_t frames) const {
    std::memset(out, 0, frames * sizeof(float));
    if (!schedule || frames == 0)
        return;
    const int64_t blockEnd = blockStart + static_cast<int64_t>(frames);
    // The first burst that can still reach into the block.
    const int64_t earliest = blockStart - longestBurst();
    // A burst starting exactly at `earliest` has ended by blockStart, so equal onsets can be
    // skipped. With a longest burst of 480 and a block at 1000, onset 520 covers samples 520 to
    // 999.
    auto it =
        std::upper_bound(schedule->clicks.begin(), schedule->clicks.end(), earliest,
                         [](int64_t value, const ScheduledClick& click) { return value < click.onset; });
    for (; it != schedule->clicks.end() && it->onset < blockEnd; ++it) {
        const std::vector<float>& samples = burst(it->downbeat);
        const int64_t from = std::max(blockStart, it->onset);
        // The search allows for the longer burst, so a shorter one may already be over; then `to`
        // is not above `from` and nothing is added.
        const int64_t to = std::min(blockEnd, it->onset + static_cast<int64_t>(samples.size()));
        for (int64_t s = from; s < to; ++s)
            out[s - blockStart] += samples[static_cast<size_t>(s - it->onset)];
    }
}

} // namespace tavrine
