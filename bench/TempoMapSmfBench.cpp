// The tempo-map MIDI file of a long cue is written at once, also when every cue is exported in one go.

#include <benchmark/benchmark.h>

#include "exports/TempoMapSmf.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

constexpr int eventCount = 500;

TnEventRow smfRow(const char* type, int64_t frame, const std::string& beat, const std::string& tempo,
                  const std::string& meter, const std::string& description) {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::PicEdtType] = "0";
    r[tn::Description] = description;
    r[tn::Beat] = beat;
    r[tn::Meter] = meter;
    r[tn::Tempo] = tempo;
    r[tn::Hit] = "0";
    r[tn::Type] = type;
    return r;
}

// 500 events: tempo changes, meter changes, markers and hits (a third without a beat of their own).
void setUpCue() {
    resetProgramWide();
    sOTO.tcType = 5;
    sOTO.prdctnInfo = "Bench";
    rtCl.setFrPsec();
    atfCl.setTcRates();
    CueRow cue(cue::CellCount);
    cue[cue::MxInTc] = "01:00:00:00";
    cue[cue::CueId] = "1M01";
    sNA.spNtArray = {cue};
    TnEventList rows;
    for (int i = 0; i < eventCount; ++i) {
        const int64_t frame = 86400 + i * 12;
        const double beat = 1.0 + i;
        if (i % 2 == 0)
            rows.push_back(smfRow("M", frame, text::shortest(beat), text::fixed2(100 + i % 40),
                                  i % 16 == 0 ? "7/8" : "", i % 6 == 0 ? "Theme" : ""));
        else
            rows.push_back(smfRow("T", frame, i % 3 == 0 ? "" : text::fixed2(beat), "", "", "Door slam"));
    }
    tNA.qsEvntsArraysArray = {rows};
}

void BM_TempoMapSmf500Events(benchmark::State& state) {
    setUpCue();
    for (auto _ : state) {
        auto smf = tnSMF.buildCueSmf(0, false);
        benchmark::DoNotOptimize(smf.bytes);
    }
}
BENCHMARK(BM_TempoMapSmf500Events)->Unit(benchmark::kMicrosecond);

} // namespace
