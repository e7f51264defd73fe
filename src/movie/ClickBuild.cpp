#include "movie/ClickBuild.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "timeline/CueMeters.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TimelineValues.h"

namespace tavrine {

namespace {

constexpr double lastBeatTolerance = 0.001; // as the timeline's measure walk
constexpr double defaultFps = 24.0;

// The cue as the timeline reads it: its events, its meters under the one bar rule, and the beats its
// measure walk runs between.
struct CueBars {
    std::vector<timeline::BeatEvent> events;
    std::unique_ptr<timeline::CueMeters> meters;
    double firstBeat = 1.0;
    double lastBeat = 1.0;
};

CueBars readBars(const ClickCue& cue) {
    CueBars bars;
    bars.events = timeline::beatLineEvents(cue.rows);
    // Before any meter event the timeline counts the first meter's numerator over 4.
    int beatsPerMeasure = 4;
    for (const auto& event : bars.events) {
        if (!event.meterChange)
            continue;
        if (const auto meter = timeline::readMeter(*event.meterChange))
            beatsPerMeasure = meter->numerator;
        break;
    }
    bars.meters = std::make_unique<timeline::CueMeters>(bars.events, beatsPerMeasure, cue.tripletCue);
    const timeline::MeasureWalkSpan span = timeline::measureWalkSpan(bars.events, *bars.meters);
    bars.firstBeat = span.first;
    bars.lastBeat = span.last;
    return bars;
}

// Measure starts from the first beat while they lie at or before the last beat, then the end of the
// last measure: the walk the timeline lays its rows out by.
std::vector<double> measureStarts(const CueBars& bars) {
    std::vector<double> starts{bars.firstBeat};
    for (double b = bars.firstBeat;
         b <= bars.lastBeat + lastBeatTolerance && starts.size() <= timeline::maxMeasureWalk;) {
        const double next = b + bars.meters->measureLength(b, timeline::meterLookupTolerance);
        if (!(next > b))
            break;
        starts.push_back(next);
        b = next;
    }
    return starts;
}

std::optional<double> clickTime(const ClickCue& cue, double beat, double fps) {
    const int64_t frame = timeline::beatToFrame(cue.rows, beat, fps);
    if (frame < cue.movieStartFrames)
        return std::nullopt; // before the movie's first frame
    return static_cast<double>(frame - cue.movieStartFrames) / cue.movieFrameRate;
}

} // namespace

std::vector<float> makeClickBuffer(float amplitude, uint32_t seed) {
    const auto n = static_cast<uint32_t>(0.02 * clickSampleRate);
    const float decay = static_cast<float>(clickSampleRate) * 0.008f;
    std::mt19937 noise(seed);
    std::vector<float> burst(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Uniform over [-1, 1] with both ends reachable, the same on every library.
        const float r = static_cast<float>(static_cast<double>(noise()) / 4294967295.0 * 2.0 - 1.0);
        burst[i] = r * std::exp(-static_cast<float>(i) / decay) * amplitude;
    }
    return burst;
}

std::vector<double> clickDownbeats(const ClickCue& cue) {
    if (cue.rows.empty())
        return {};
    const CueBars bars = readBars(cue);
    std::vector<double> starts = measureStarts(bars);
    starts.erase(std::remove_if(starts.begin(), starts.end(),
                                [&](double b) { return b > bars.lastBeat + lastBeatTolerance; }),
                 starts.end());
    return starts;
}

std::vector<ClickEntry> buildClicks(const ClickCue& cue) {
    std::vector<ClickEntry> clicks;
    if (cue.rows.empty() || !(cue.movieFrameRate > 0) || !std::isfinite(cue.movieFrameRate))
        return clicks;
    const double fps = cue.fps > 0 && std::isfinite(cue.fps) ? cue.fps : defaultFps;
    const CueBars bars = readBars(cue);
    const std::vector<double> starts = measureStarts(bars);
    const double end = bars.lastBeat + lastBeatTolerance;
    for (size_t m = 0; m + 1 < starts.size() && starts[m] <= end; ++m) {
        const double step = bars.meters->beatStep(starts[m], timeline::meterLookupTolerance);
        // Each beat from its measure's start, so that no rounding piles up over a long cue.
        for (int k = 0;; ++k) {
            const double beat = starts[m] + k * step;
            if (!(beat < starts[m + 1]) || beat > end)
                break;
            if (const auto time = clickTime(cue, beat, fps))
                clicks.push_back({*time, k == 0});
        }
    }
    return clicks;
}

std::vector<ClickEntry> clicksToPlay(const std::vector<ClickEntry>& clicks, double start, double lead) {
    std::vector<ClickEntry> played;
    const ClickEntry* first = nullptr;
    for (const ClickEntry& click : clicks)
        if (click.time >= start - firstClickBefore && click.time <= start + firstClickAfter)
            first = &click;
    if (first)
        played.push_back({start + lead, first->downbeat});
    for (const ClickEntry& click : clicks)
        if (click.time > start + firstClickAfter)
            played.push_back(click);
    return played;
}

double clickLead(double fps) {
    return 1.5 / (fps > 0 && std::isfinite(fps) ? fps : defaultFps);
}

} // namespace tavrine
