// The click track's two costs: one audio block mixed on the audio thread, and the click list of a long
// cue worked out on the GUI thread when playback starts.

#include <benchmark/benchmark.h>

#include <vector>

#include "movie/ClickBuild.h"
#include "movie/ClickSchedule.h"
#include "platform/TextNumbers.h"

namespace tavrine {
namespace {

// A 512-sample block with three bursts in it: one ending, one whole-block start, one starting late.
void BM_ClickRendererBlockWithThreeClicks(benchmark::State& state) {
    const ClickRenderer renderer;
    ClickSchedule schedule;
    const int64_t blockStart = 48000;
    for (int64_t onset : {blockStart - 700, blockStart + 10, blockStart + 400})
        schedule.clicks.push_back({onset, onset == blockStart + 10, 0});
    for (int i = 0; i < 200; ++i) // the rest of a long cue, later
        schedule.clicks.push_back({blockStart + 1000 + i * 12000, i % 4 == 0, 0});
    std::vector<float> block(512);
    for (auto _ : state) {
        renderer.render(&schedule, blockStart, block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClickRendererBlockWithThreeClicks);

TnEventRow benchRow(const std::string& type, int64_t frame, double beat, const std::string& meter,
                    const std::string& tempo) {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::Beat] = text::shortest(beat);
    r[tn::Meter] = meter;
    r[tn::Tempo] = tempo;
    r[tn::Type] = type;
    return r;
}

// 300 bars of 4/4 with an M event (a tempo) on every bar's downbeat and a T event in every bar, a 6/8
// stretch in the middle.
ClickCue longCue() {
    ClickCue cue;
    cue.movieFrameRate = 24;
    int64_t frame = 0;
    double beat = 1;
    for (int bar = 0; bar < 300; ++bar) {
        const bool eighths = bar >= 100 && bar < 140;
        const double tempo = 100 + (bar % 7) * 3;
        const double length = eighths ? 3.0 : 4.0;
        cue.rows.push_back(benchRow("M", frame, beat,
                                    bar == 0 || bar == 100 || bar == 140 ? (eighths ? "6/8" : "4/4") : "",
                                    text::shortest(tempo)));
        cue.rows.push_back(benchRow("T", frame + 10, beat + 0.5, "", ""));
        frame += static_cast<int64_t>(length * 60.0 / tempo * 24.0);
        beat += length;
    }
    return cue;
}

void BM_BuildClicksThreeHundredBars(benchmark::State& state) {
    const ClickCue cue = longCue();
    size_t clicks = 0;
    for (auto _ : state) {
        const auto list = buildClicks(cue);
        clicks = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["clicks"] = static_cast<double>(clicks);
}
BENCHMARK(BM_BuildClicksThreeHundredBars)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tavrine
