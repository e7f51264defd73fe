// The tempo search is the program's heaviest command: a 10-minute cue searched around 240 BPM on a
// triplet grid, 200 checked hits, start offsets -10 ... 10 (21 passes). The baseline is the
// straightforward search that rebuilds the grid for every pass and tests every grid beat against every
// hit; both must give the same best-of rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "temposearch/TempoSearchNumbers.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

// Times the kernel's tempo search against a plain one and stops with an error if their best-of
// lists differ. setUpCue puts one cue of random hits into tNA and its frame span into tSA. The
// baseline takes its candidate tempos, grid beats, leeways and offsets from tSA, so searchTempos
// has to run before baselineSearch. From there each pass builds and scores a grid for every
// candidate, keeps its best rows, and the kept rows of all passes are ranked once more.
constexpr int code24 = 5;
constexpr int64_t cueStart = 86400;
constexpr int64_t cueFrames = 10 * 60 * 24;
constexpr int checkedHits = 200;
const TempoSearchSettings settings{"240", 2, 1, 1, -10, 10};

TnEventRow event(const char* type, int64_t frame, bool hit) {
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Beat] = type[0] == 'M' ? "1" : "";
    row[tn::Tempo] = type[0] == 'M' ? "240" : "";
    row[tn::Hit] = hit ? "1" : "0";
    row[tn::Type] = type;
    return row;
}

void setUpCue() {
    resetProgramWide();
    sOTO.tcType = code24;
    rtCl.setFrPsec();
    // The seed is fixed and the range is cut with %, because the standard fixes this generator's
    // output but not how its distributions map it. The hits are thus the same on every platform.
    std::mt19937_64 random(240);
    std::vector<int64_t> frames;
    // One frame is drawn at a time, then sorted and stripped of duplicates, until 200 distinct
    // ones remain. They lie 20 to 14,379 frames after the cue start, so clear of both end events,
    // and their order gives the rows in ascending frames.
    while (frames.size() < checkedHits) {
        frames.push_back(cueStart + 20 + static_cast<int64_t>(random() % (cueFrames - 40)));
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    }
    TnEventList rows = {event("M", cueStart, false)};
    for (int64_t frame : frames)
        rows.push_back(event("T", frame, true));
    rows.push_back(event("T", cueStart + cueFrames, false));
    tNA.qsEvntsArraysArray = {rows};
    tSA.q = 0;
    tSA.qStartFrms = cueStart;
    tSA.qEndFrms = cueStart + cueFrames;
}

// ---- the straightforward search, on the grid set-up the kernel made ----

struct Pass {
    int64_t gridStart;
    std::string startText;
};

// Scores one candidate tempo on one pass's grid. Every checked hit between hitFirst and frmSrchEnd
// is compared with the whole grid, and its outcome is a hit, a near hit or neither.
SrchScoreRow baselineScore(size_t t, const std::vector<double>& seconds, const std::vector<int64_t>& frames,
                           const Pass& pass, int64_t hitFirst) {
    const double fps = rtCl.frPsec;
    SrchScoreRow row;
    row.tempo = tSA.srchTmposArr[t];
    row.start = pass.startText;
    const auto& events = tNA.qsEvntsArraysArray[0];
    double error = 0;
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i][tn::Hit] != "1")
            continue;
        const int64_t f = *text::parseInt(events[i][tn::Frames]);
        if (f < hitFirst || f > tSA.frmSrchEnd)
            continue;
        ++row.checkedCount;
        const double hitTime = text::r2(static_cast<double>(f - pass.gridStart) / fps);
        const int64_t lo = f - tSA.leewayEarly, hi = f + tSA.leewayLate;
        double e = 0;
        bool counted = false;
        // The first grid beat in array order that matches settles the hit, and counted shuts out
        // later ones. With a leeway of one frame each way, a hit at frame 100 accepts beats at 99
        // to 101 and is near for 98 or 102; a beat at 98 that comes first makes it near even if
        // another lies at 101.
        for (size_t j = 0; j < frames.size(); ++j) {
            const int64_t g = frames[j];
            if (!counted && g >= lo && g <= hi) {
                counted = true;
                row.markers.push_back({i, false});
                ++row.hits;
                e = g == f ? 0 : srchnum::twoDecimalText(std::fabs(seconds[j] - hitTime));
            } else if (!counted && (g == lo - 1 || g == hi + 1)) {
                counted = true;
                row.markers.push_back({i, true});
                ++row.near;
                e = srchnum::twoDecimalText(std::fabs(seconds[j] - hitTime));
            }
        }
        // The running sum is rounded after every hit, not once at the end. Moving the rounding
        // could change the total and break the equality with the kernel's rows.
        error = srchnum::twoDecimalText(error + e);
    }
    const int64_t misses = row.misses();
    if (misses >= 1) {
        const double leewayTime =
            static_cast<double>(tSA.leewayLate) / fps + static_cast<double>(tSA.leewayEarly) / fps;
        // A miss costs half of what the leeway leaves of the second grid beat's time. With that
        // beat at 0.5 s and one frame of leeway each way at 24 fps, this is (0.5 - 0.083) / 2,
        // about 0.21. The max stops a wide leeway from lowering the error.
        const double perMiss = srchnum::twoDecimalText(std::max(0.0, seconds[1] - leewayTime) / 2);
        error = error + srchnum::twoDecimalText(static_cast<double>(misses) * perMiss);
    }
    row.score = static_cast<double>(row.hits) + static_cast<double>(row.near) * 0.5;
    row.error = srchnum::twoDecimalText(error);
    return row;
}

void keepBest(std::vector<SrchScoreRow>& rows, bool (*before)(const SrchScoreRow&, const SrchScoreRow&)) {
    // The sort is stable, so equal rows keep the order they were added in; the min stops resize
    // from padding a short list with blank rows.
    std::stable_sort(rows.begin(), rows.end(), before);
    rows.resize(std::min(rows.size(), TempoSearchArrays::bestCount));
}

std::pair<std::vector<SrchScoreRow>, std::vector<SrchScoreRow>> baselineSearch() {
    const double fps = rtCl.frPsec;
    // The unshifted pass comes first and therefore wins ties in the final ranking. The loop leaves
    // out offset 0, which would repeat it: 20 offsets and this one make 21 passes.
    std::vector<Pass> passes = {{tSA.frmSrchStart, "0"}};
    for (int64_t offset = tSA.ofstEarly; offset <= tSA.ofstLate; ++offset)
        if (offset != 0)
            passes.push_back({cueStart + offset, text::integer(offset)});
    std::vector<SrchScoreRow> most, least;
    for (const Pass& pass : passes) {
        std::vector<SrchScoreRow> scores;
        for (size_t t = 0; t < tSA.srchTmposArr.size(); ++t) {
            // The grid of this candidate, rebuilt for this pass's start.
            std::vector<double> seconds(tSA.btSrchArray.size());
            std::vector<int64_t> frames(tSA.btSrchArray.size());
            for (size_t j = 0; j < seconds.size(); ++j) {
                seconds[j] = text::r2((tSA.btSrchArray[j] - tSA.srchStrtBt) * 60.0 / tSA.srchTmposArr[t]);
                frames[j] = pass.gridStart + static_cast<int64_t>(std::round(seconds[j] * fps));
            }
            // Every pass gets the same first frame for its hits, whatever its grid start, so a
            // shifted grid is judged on the same hits.
            scores.push_back(baselineScore(t, seconds, frames, pass, tSA.frmSrchStart));
        }
        auto bestMost = scores, bestLeast = scores;
        // Trimming each pass early loses nothing: a row dropped here already has bestCount rows
        // ahead of it, and they stay ahead in the merged list.
        keepBest(bestMost, TempoSearchArrays::mostHitsBefore);
        keepBest(bestLeast, TempoSearchArrays::leastErrBefore);
        most.insert(most.end(), bestMost.begin(), bestMost.end());
        least.insert(least.end(), bestLeast.begin(), bestLeast.end());
    }
    keepBest(most, TempoSearchArrays::mostHitsBefore);
    keepBest(least, TempoSearchArrays::leastErrBefore);
    return {most, least};
}

void BM_TempoSearch(benchmark::State& state) {
    setUpCue();
    for (auto _ : state) {
        auto refusal = tSA.searchTempos(settings);
        benchmark::DoNotOptimize(refusal);
    }
    state.counters["gridBeats"] = static_cast<double>(tSA.gridBts);
    state.counters["passes"] = static_cast<double>(1 + tSA.earlyLateOfstArr.size());
}
BENCHMARK(BM_TempoSearch)->Unit(benchmark::kMillisecond);

void BM_TempoSearchBaseline(benchmark::State& state) {
    setUpCue();
    // This untimed run fills the tSA fields the baseline reads and supplies the expected rows.
    tSA.searchTempos(settings);
    const auto expectedMost = tSA.mostHitsArraysArray;
    const auto expectedLeast = tSA.leastErrArraysArray;
    for (auto _ : state) {
        auto [most, least] = baselineSearch();
        if (most != expectedMost || least != expectedLeast) {
            state.SkipWithError("the baseline and the kernel disagree");
            break;
        }
        benchmark::DoNotOptimize(most);
    }
}
BENCHMARK(BM_TempoSearchBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
