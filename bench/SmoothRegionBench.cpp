// Filling a smooth region of 64 quarter beats (16 bars of 4/4), as the slope step does at every click.

#include <benchmark/benchmark.h>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

// Times tNA.populateSmoothSectionTempos on one event list, built once and handed to tNA before the
// loop. The rows are not restored between iterations, so each call starts from what the one before
// left.
constexpr int quarters = 64;
constexpr int64_t startFrame = 86400;

TnEventRow row(const char* type, int64_t frame, const std::string& beat, const std::string& tempo,
               const std::string& description) {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::PicEdtType] = "0";
    r[tn::Description] = description;
    r[tn::Beat] = beat;
    r[tn::Tempo] = tempo;
    r[tn::Hit] = "0";
    r[tn::Type] = type;
    return r;
}

void BM_SmoothFill64Quarters(benchmark::State& state) {
    resetProgramWide();
    sOTO.tcType = 5; // 24 fps
    rtCl.setFrPsec();
    TnEventList rows{row("M", startFrame, "1.0", "120", "Mx In")};
    // Steps of a quarter of a beat, from 1.25 at k = 1 to 16.75 at k = 63. These rows share the
    // start frame and have no tempo; only the first row carries one.
    for (int k = 1; k < quarters; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(row("M", startFrame, beat, "", "tmpoBt " + beat));
        if (k % 5 == 0)
            rows.push_back(row("T", startFrame + k * 3, "", "", "door"));
    }
    // 120 slowing to about 80: the region ends 20 % later than at a steady 120.
    rows.push_back(
        row("T", startFrame + quarters * 3 * 6 / 5, text::fixed2(1.0 + quarters / 4.0), "", "End"));
    tNA.qsEvntsArraysArray = {rows};
    // With 1 opening row, 63 tempo rows, 12 door rows (k = 5 to 60) and the End row there are 77,
    // so endIdx is 76. End lies 64 * 3 * 6 / 5 = 230 frames after the start, rounded down.
    const int endIdx = static_cast<int>(rows.size()) - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tNA.populateSmoothSectionTempos(0, 0, endIdx));
    }
}
BENCHMARK(BM_SmoothFill64Quarters)->Unit(benchmark::kMicrosecond);

} // namespace
