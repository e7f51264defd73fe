// Sorting a spotting list and rebuilding its grids: what every cue edit costs.

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace tavrine;

namespace {

// Makes cues in order through the shared sNA model, shuffles them, and times sNA.sortSpNtArray on
// the result. Program-wide state is reset before the first cue, and each row is copied out of
// sNA.cueArray before the next buildCueArray call.
std::vector<CueRow> shuffledCues(size_t count) {
    resetProgramWide();
    sOTO.tcType = 5;
    const char* types[] = {"cU", "tU", "cS", "tS"};
    std::vector<CueRow> rows;
    for (size_t i = 0; i < count; ++i) {
        // Starts lie 2400 apart and each end 1500 after its start, so no two cues overlap or tie:
        // 86400 to 87900, then 88800 to 90300.
        int64_t in = 86400 + 2400 * static_cast<int64_t>(i);
        // The number after the M runs from 1 to 99 before the first one steps up: i = 98 gives
        // 1M99, i = 99 gives 2M01.
        std::string id = text::integer(1 + static_cast<int64_t>(i / 99)) + "M" +
                         text::zeroPadded(1 + static_cast<int64_t>(i % 99), 2);
        sNA.buildCueArray(in, in + 1500, id, "Cue title " + id, "cut to exterior", "dialogue ends",
                          "Composer→ draft 2\n***\nfree note", "BI", in + 240, "door slam", i % 3 != 0,
                          types[i % 4], 3);
        rows.push_back(sNA.cueArray);
    }
    // The fixed seed repeats the same shuffle in each run of a build, which keeps timings
    // comparable.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
}

void BM_SortAndRebuildGrids(benchmark::State& state) {
    std::vector<CueRow> rows = shuffledCues(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        sNA.sortSpNtArray(rows);
        benchmark::DoNotOptimize(sNA.snDsplyArray.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortAndRebuildGrids)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
