// The two passes run after nearly every edit of a tempo map; a long cue must still resynchronise at once.

#include <benchmark/benchmark.h>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

// Times the two passes, alone and together, and the commit that follows them, on one synthetic cue
// held in the global tNA. Each benchmark first calls setUpCue, which resets the program-wide state
// and installs longCue's events as cue 0; the timed rounds then work on that live array without
// restoring it. The beat-pass and commit benchmarks run the steps that come before theirs once,
// untimed, so they do not start from the raw rows.
constexpr int eventCount = 1000;
constexpr int code23976 = 1;

TnEventRow event(const char* type, int64_t frame, double beat, const std::string& tempo,
                 const std::string& meter, const std::string& description) {
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Description] = description;
    row[tn::Beat] = text::shortest(beat);
    row[tn::Meter] = meter;
    row[tn::Tempo] = tempo;
    row[tn::Hit] = "0";
    row[tn::Type] = type;
    return row;
}

// A cue of 1,000 events: a tempo change every other beat, a hit between them, a smooth region of
// quarter beats every 50 events, meter changes along the way.
TnEventList longCue() {
    TnEventList rows;
    int64_t frame = 86400;
    double beat = 1.0;
    while (static_cast<int>(rows.size()) < eventCount) {
        // The row count at the start of a round picks the branch. Counts 10, 60 and so on to 960
        // add a region of five rows, so 10 jumps to 15; other rounds add one row. After the last
        // region the count climbs from 965 to exactly 1,000, the number SetItemsProcessed relies
        // on.
        const size_t n = rows.size();
        if (n % 50 == 10) {
            rows.push_back(event("M", frame, beat, "100.0", "", "Accel"));
            for (double q : {0.25, 0.5, 0.75}) {
                const std::string b = text::fixed2(beat + q);
                rows.push_back(event("M", frame, beat + q, "104.0", "", "tmpoBt " + b));
            }
            beat += 1.0;
            rows.push_back(event("T", frame + 12, beat, "", "", "Region end"));
            frame += 24;
        } else if (n % 2 == 0) {
            const std::string tempo = text::fixed2(90.0 + static_cast<double>(n % 37));
            // The region test comes first, so the multiples of 16 at 160, 560 and 960 start a
            // region and bring no 7/8.
            rows.push_back(event("M", frame, beat, tempo, n % 16 == 0 ? "7/8" : "", ""));
        } else {
            rows.push_back(event("T", frame + 5, beat + 0.5, "", "", "Hit"));
        }
        beat += 2.0;
        // Two beats advance the frame by 30 whatever the tempo is. At 90 BPM and 24 fps they would
        // take 32, so the stored frames fit the beats only roughly.
        frame += 30;
    }
    return rows;
}

void setUpCue() {
    resetProgramWide();
    sOTO.tcType = code23976;
    rtCl.setFrPsec();
    tNA.qsEvntsArraysArray = {longCue()};
}

void BM_FramePass(benchmark::State& state) {
    setUpCue();
    for (auto _ : state) {
        auto refusal = tNA.giveMeAllFrmSyncsFromBt(0, false);
        benchmark::DoNotOptimize(refusal);
    }
    state.SetItemsProcessed(state.iterations() * eventCount);
}
BENCHMARK(BM_FramePass)->Unit(benchmark::kMicrosecond);

void BM_BeatPass(benchmark::State& state) {
    setUpCue();
    tNA.giveMeAllFrmSyncsFromBt(0, false);
    for (auto _ : state) {
        auto refusal = tNA.giveMeAllBtSyncsFromFrame(0, false);
        benchmark::DoNotOptimize(refusal);
    }
    state.SetItemsProcessed(state.iterations() * eventCount);
}
BENCHMARK(BM_BeatPass)->Unit(benchmark::kMicrosecond);

void BM_BothPasses(benchmark::State& state) {
    setUpCue();
    for (auto _ : state) {
        auto frames = tNA.giveMeAllFrmSyncsFromBt(0, false);
        auto beats = tNA.giveMeAllBtSyncsFromFrame(0, false);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(beats);
    }
    state.SetItemsProcessed(state.iterations() * eventCount);
}
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMicrosecond);

// The commit that follows the passes: sort, pickup row, display rows and the change notice.
void BM_Commit(benchmark::State& state) {
    setUpCue();
    tNA.giveMeAllFrmSyncsFromBt(0, false);
    tNA.giveMeAllBtSyncsFromFrame(0, false);
    // A copy, not a reference, so that every round hands in the same rows whatever the commit does
    // to the live array.
    const TnEventList rows = tNA.qsEvntsArraysArray[0];
    for (auto _ : state) {
        tNA.refreshTnCue(0, rows);
        benchmark::DoNotOptimize(tNA.tnDsplyArray);
    }
    state.SetItemsProcessed(state.iterations() * eventCount);
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond);

} // namespace
