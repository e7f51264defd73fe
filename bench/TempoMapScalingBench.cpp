// The commit and the passes on cues of 1,000 to 100,000 events, where look-ups by beat used to grow with
// the square of the events; and the meter edits a user makes by dragging bar lines, which must finish
// well inside one frame of the display.

#include <benchmark/benchmark.h>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

constexpr int code24 = 5;
constexpr int64_t mxIn = 86400;

TnEventRow row(const char* type, int64_t frame, const std::string& beat, const std::string& tempo,
               const std::string& meter, const std::string& description, const char* hit = "0") {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::PicEdtType] = "0";
    r[tn::Description] = description;
    r[tn::Beat] = beat;
    r[tn::Meter] = meter;
    r[tn::Tempo] = tempo;
    r[tn::Hit] = hit;
    r[tn::Type] = type;
    return r;
}

// 120 BPM at 24 fps: 12 frames a beat.
int64_t frameOf(double beat) {
    return mxIn + static_cast<int64_t>((beat - 1.0) * 12.0 + 0.5);
}

// Whole beats with a tempo change every eighth beat, an accent on every half beat (a quarter position that
// is no generated beat), a hit every third beat, a meter change every 32 beats.
TnEventList halfBeatAccentCue(int events) {
    TnEventList rows{row("M", mxIn, "1.0", "120", "4/4", "Mx In")};
    for (int b = 2; static_cast<int>(rows.size()) < events - 1; ++b) {
        const std::string tempo = b % 8 == 0 ? "120" : "";
        const std::string meter = b % 32 == 1 ? (b % 64 == 1 ? "4/4" : "3/4") : "";
        rows.push_back(row("M", frameOf(b), text::shortest(b), tempo, meter,
                           tempo.empty() && meter.empty() ? "beat" : ""));
        rows.push_back(row("M", frameOf(b + 0.5), text::fixed2(b + 0.5), "", "", "accent"));
        if (b % 3 == 0)
            rows.push_back(row("T", frameOf(b + 0.3), "", "", "", "hit", "1"));
    }
    rows.resize(static_cast<size_t>(events - 1));
    rows.push_back(row("T", frameOf(static_cast<double>(events)), "", "", "", "Mx Out"));
    return rows;
}

// Generated quarter beats packed 0.011 beat apart: every look-up of a quarter finds neighbours on both
// sides of the 0.01 tolerance.
TnEventList packedGeneratedCue(int events) {
    TnEventList rows{row("M", mxIn, "1.0", "120", "4/4", "Mx In")};
    for (int k = 1; static_cast<int>(rows.size()) < events - 1; ++k) {
        const double beat = 1.0 + k * 0.011;
        rows.push_back(row("M", frameOf(beat), text::fixed4(beat), k % 50 == 0 ? "118" : "", "",
                           "tmpoBt " + text::fixed2(beat)));
        if (k % 7 == 0)
            rows.push_back(row("T", frameOf(beat), "", "", "", "hit", "1"));
    }
    rows.resize(static_cast<size_t>(events - 1));
    rows.push_back(row("T", frameOf(1.0 + events * 0.011 + 1), "", "", "", "Mx Out"));
    return rows;
}

void setUp(TnEventList rows) {
    resetProgramWide();
    sOTO.tcType = code24;
    rtCl.setFrPsec();
    tNA.qsEvntsArraysArray = {std::move(rows)};
}

template <TnEventList (*Make)(int)> void BM_Commit(benchmark::State& state) {
    setUp(Make(static_cast<int>(state.range(0))));
    const TnEventList rows = tNA.qsEvntsArraysArray[0];
    // A user commits the cue whose table is on screen: its table was built when the cue was opened. The
    // first commit after loading, which takes the table's memory from the system, is BM_FirstCommit.
    tNA.refreshTnCue(0, rows);
    for (auto _ : state) {
        tNA.refreshTnCue(0, rows);
        benchmark::DoNotOptimize(tNA.tnDsplyArray);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(BM_Commit, halfBeatAccentCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_TEMPLATE(BM_Commit, packedGeneratedCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The first commit after loading: the table's rows and cells are new, their memory comes from the system.
template <TnEventList (*Make)(int)> void BM_FirstCommit(benchmark::State& state) {
    const TnEventList rows = Make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        setUp(rows);
        state.ResumeTiming();
        tNA.refreshTnCue(0, rows);
        benchmark::DoNotOptimize(tNA.tnDsplyArray);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(BM_FirstCommit, halfBeatAccentCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_TEMPLATE(BM_FirstCommit, packedGeneratedCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

template <TnEventList (*Make)(int)> void BM_Passes(benchmark::State& state) {
    setUp(Make(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto frames = tNA.giveMeAllFrmSyncsFromBt(0, false);
        auto beats = tNA.giveMeAllBtSyncsFromFrame(0, false);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(beats);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(BM_Passes, halfBeatAccentCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_TEMPLATE(BM_Passes, packedGeneratedCue)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// An edit as the user makes one: a tempo change halfway through the cue, the passes, then the settle step
// and the commit every edit ends in. The tempo goes back and forth, so every round moves the rows after it.
template <TnEventList (*Make)(int)> void BM_EditAndSettle(benchmark::State& state) {
    setUp(Make(static_cast<int>(state.range(0))));
    static_cast<void>(tNA.commitEdit(0, TimingNotesArrays::EditLocks{}));
    auto& rows = tNA.qsEvntsArraysArray[0];
    size_t edited = rows.size() / 2;
    while (edited > 0 && rows[edited][tn::Type] != "M")
        --edited;
    bool faster = false;
    for (auto _ : state) {
        faster = !faster;
        // An edit measures itself against the locks the cue had before it, as every edit path does.
        const auto locks = TimingNotesArrays::lockedEventsOf(rows);
        rows[edited][tn::Tempo] = faster ? "121" : "120";
        tNA.giveMeAllFrmSyncsFromBt(0, false);
        tNA.giveMeAllBtSyncsFromFrame(0, false);
        benchmark::DoNotOptimize(tNA.commitEdit(0, locks));
        benchmark::DoNotOptimize(tNA.tnDsplyArray);
    }
}
BENCHMARK_TEMPLATE(BM_EditAndSettle, halfBeatAccentCue)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A 2,000-event cue of about 680 bars: an M event on every beat (a tempo change every eighth), a hit
// every fifth beat, the meter switching between 2/4 and 3/4 every 32 beats.
constexpr double meterCueBeats = 1700.0;

TnEventList meterCue() {
    TnEventList rows{row("M", mxIn, "1.0", "120", "2/4", "Mx In")};
    for (int b = 2; b < static_cast<int>(meterCueBeats); ++b) {
        const std::string tempo = b % 8 == 0 ? "120" : "";
        const std::string meter = b % 32 == 1 ? (b % 64 == 1 ? "2/4" : "3/4") : "";
        rows.push_back(row("M", frameOf(b), text::shortest(b), tempo, meter, "beat"));
        if (b % 5 == 0)
            rows.push_back(row("T", frameOf(b + 0.3), "", "", "", "hit", "1"));
    }
    rows.push_back(row("T", frameOf(meterCueBeats + 100), "", "", "", "Mx Out"));
    return rows;
}

void BM_ApplyMeterChange500Bars(benchmark::State& state) {
    setUp(meterCue());
    tNA.giveMeAllBtSyncsFromFrame(0, false);
    const TnEventList rows = tNA.qsEvntsArraysArray[0];
    for (auto _ : state) {
        state.PauseTiming();
        tNA.qsEvntsArraysArray[0] = rows;
        state.ResumeTiming();
        benchmark::DoNotOptimize(tNA.applyMeterChange(0, 9, "5/4", 500));
    }
}
BENCHMARK(BM_ApplyMeterChange500Bars)->Unit(benchmark::kMillisecond);

void BM_FullBarWalk(benchmark::State& state) {
    setUp(meterCue());
    tNA.giveMeAllBtSyncsFromFrame(0, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(tNA.prevBarLineBt(0, meterCueBeats));
}
BENCHMARK(BM_FullBarWalk)->Unit(benchmark::kMicrosecond);

void BM_DragBarLine(benchmark::State& state) {
    setUp(meterCue());
    tNA.giveMeAllBtSyncsFromFrame(0, false);
    const TnEventList rows = tNA.qsEvntsArraysArray[0];
    for (auto _ : state) {
        state.PauseTiming();
        tNA.qsEvntsArraysArray[0] = rows;
        state.ResumeTiming();
        benchmark::DoNotOptimize(tNA.dragBarLine(0, 5, 6));
    }
}
BENCHMARK(BM_DragBarLine)->Unit(benchmark::kMillisecond);

} // namespace
