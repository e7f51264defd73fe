// Scoring: how well each candidate's grid, started at `frmSrchStart`, lands on the checked hits.
//
// For one hit at frame f the grid beats are looked at in ascending order, and the first whose frame is
// in the window f - early ... f + late (a hit) or on one of the two frames just outside it (a near hit)
// decides. The grid frames never decrease, so that first beat is simply the first grid beat at or after
// the near frame before the window; its frame then says which of the four cases it is (near before,
// inside, near after, or beyond: a miss). Equal grid frames (two beats rounding to one frame) resolve to
// the earliest, as a walk over the grid would. Hits come in frame order, so each search starts from where
// the last one ended and gallops forward: the grid row is read once, front to back, per candidate.
//
// Errors: grid seconds and hit times are both rounded to 1/100, so the distance between them written
// as "%.2f" and read back is exactly their difference in whole hundredths, and so is the running sum.
// The sum is kept in hundredths and becomes seconds once per candidate, the same double the texts give.

#include <algorithm>
#include <cmath>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "temposearch/TempoSearchNumbers.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using srchnum::twoDecimalText;

namespace {

// A checked hit of one pass: its row, its frame and its time after the grid's start in hundredths.
struct PassHit {
    size_t index;
    int64_t frame;
    double hundredths;
};

std::vector<PassHit> passHits(const std::vector<TnEventRow>& rows, int64_t first, int64_t last,
                              int64_t gridStart, double fps) {
    std::vector<PassHit> hits;
    for (size_t i = 1; i < rows.size(); ++i) {
        const TnEventRow& row = rows[i];
        if (row.size() <= tn::Hit || row[tn::Hit] != "1")
            continue;
        const auto frame = text::parseInt(row[tn::Frames]);
        if (!frame || *frame < first || *frame > last)
            continue;
        const double seconds = static_cast<double>(sat::sub(*frame, gridStart)) / fps;
        hits.push_back({i, *frame, srchnum::hundredthsOf(seconds)});
    }
    return hits;
}

// The first grid beat at or after frame `target`, searched from `hint`: galloping forward when the target
// lies ahead, a plain binary search over the part behind when it does not.
size_t firstAtOrAfter(const std::vector<GridBeat>& grid, size_t hint, int64_t target) {
    const auto before = [](const GridBeat& beat, int64_t frame) { return beat.frames < frame; };
    const auto begin = grid.begin();
    if (hint > grid.size() || (hint > 0 && grid[hint - 1].frames >= target))
        return static_cast<size_t>(
            std::lower_bound(begin, begin + std::min(hint, grid.size()), target, before) - begin);
    size_t lo = hint, hi = hint, step = 1;
    while (hi < grid.size() && grid[hi].frames < target) {
        lo = hi + 1;
        hi = lo + step;
        step *= 2;
    }
    hi = std::min(hi, grid.size());
    return static_cast<size_t>(std::lower_bound(begin + lo, begin + hi, target, before) - begin);
}

// One candidate's score in one pass.
SrchScoreRow scoreCandidate(const TmpoBtFrmRow& candidate, const std::vector<PassHit>& hits,
                            int64_t gridStart, int64_t early, int64_t late, double leewayTime) {
    const std::vector<GridBeat>& grid = candidate.beats;
    SrchScoreRow score;
    score.tempo = candidate.tempo;
    score.checkedCount = static_cast<int64_t>(hits.size());
    score.markers.reserve(hits.size());
    double errorHundredths = 0;
    size_t cursor = 0;
    for (const PassHit& hit : hits) {
        // Frames after the grid's start: the hit, the near frame before its window, the window's end.
        const int64_t at = sat::sub(hit.frame, gridStart);
        const int64_t nearBefore = sat::sub(sat::sub(at, early), 1);
        const int64_t windowEnd = sat::add(at, late);
        cursor = firstAtOrAfter(grid, cursor, nearBefore);
        if (cursor == grid.size())
            continue;
        const int64_t g = grid[cursor].frames;
        const bool inWindow = g > nearBefore && g <= windowEnd;
        if (!inWindow && g != nearBefore && g != sat::add(windowEnd, 1))
            continue;
        score.markers.push_back({hit.index, !inWindow});
        ++(inWindow ? score.hits : score.near);
        if (!(inWindow && g == at))
            errorHundredths += std::fabs(static_cast<double>(grid[cursor].hundredths) - hit.hundredths);
    }
    double error = errorHundredths / 100.0;
    const int64_t misses = score.misses();
    if (misses >= 1 && grid.size() >= 2) {
        // Each miss costs half of the part of the grid interval that the leeway window does not cover.
        const double interval = static_cast<double>(grid[1].hundredths) / 100.0;
        const double perMiss = twoDecimalText(std::max(0.0, interval - leewayTime) / 2);
        error = error + twoDecimalText(static_cast<double>(misses) * perMiss);
    }
    score.score = static_cast<double>(score.hits) + static_cast<double>(score.near) * 0.5;
    // The row's error is what its text says, so ranking by the number ranks by the text's value.
    score.error = twoDecimalText(error);
    return score;
}

// An offset copy carries its offset text in cell 1 of row 0 (see makeOfstTnArrays).
std::string startText(const std::vector<TnEventRow>& rows, bool offsetPass, double startBeat) {
    constexpr size_t offsetCell = 1;
    if (offsetPass)
        return rows.empty() || rows[0].size() <= offsetCell ? std::string() : rows[0][offsetCell];
    return startBeat > 1 ? "b" + text::shortest(startBeat) : "0";
}

template <class Key>
void rankInto(std::vector<SrchScoreRow>& best, const std::vector<SrchScoreRow>& rows, Key before,
              size_t count) {
    std::vector<size_t> order(rows.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return before(rows[a], rows[b]); });
    best.clear();
    for (size_t k = 0; k < order.size() && k < count; ++k)
        best.push_back(rows[order[k]]);
}

} // namespace

bool TempoSearchArrays::mostHitsBefore(const SrchScoreRow& a, const SrchScoreRow& b) {
    if (a.hits != b.hits)
        return a.hits > b.hits;
    if (a.score != b.score)
        return a.score > b.score;
    return a.error < b.error;
}

bool TempoSearchArrays::leastErrBefore(const SrchScoreRow& a, const SrchScoreRow& b) {
    if (a.error != b.error)
        return a.error < b.error;
    if (a.score != b.score)
        return a.score > b.score;
    return a.hits > b.hits;
}

void TempoSearchArrays::scoreSrchTmpos(int index, const std::vector<std::vector<TnEventRow>>& lists) {
    static const std::vector<TnEventRow> noRows;
    const auto& rows = index >= 0 && static_cast<size_t>(index) < lists.size() ? lists[index] : noRows;
    // An offset pass moves the grid, not the stretch: its hits are those of the base pass.
    const PassSpec pass{&rows, startText(rows, ofstSearching, srchStrtBt), frmSrchStart};
    PassScores scores = std::move(scorePasses({pass}, ofstSearching ? baseSrchStart_ : frmSrchStart).front());
    srchScoresArray = std::move(scores.rows);
    srchdCount = scores.checkedCount;
}

std::vector<TempoSearchArrays::PassScores> TempoSearchArrays::scorePasses(const std::vector<PassSpec>& passes,
                                                                          int64_t firstHitFrame) const {
    const double fps = rtCl.frPsec;
    const double leewayTime = static_cast<double>(leewayLate) / fps + static_cast<double>(leewayEarly) / fps;
    std::vector<std::vector<PassHit>> hits;
    std::vector<PassScores> scores(passes.size());
    for (size_t p = 0; p < passes.size(); ++p) {
        hits.push_back(passHits(*passes[p].rows, firstHitFrame, frmSrchEnd, passes[p].gridStart, fps));
        scores[p].checkedCount = static_cast<int64_t>(hits[p].size());
        scores[p].rows.resize(tmpoBtFrmArray.size());
    }
    // Candidate by candidate, every pass: one candidate's grid is read from memory once for all passes.
    for (size_t t = 0; t < tmpoBtFrmArray.size(); ++t) {
        for (size_t p = 0; p < passes.size(); ++p) {
            SrchScoreRow& row = scores[p].rows[t];
            row = scoreCandidate(tmpoBtFrmArray[t], hits[p], passes[p].gridStart, leewayEarly, leewayLate,
                                 leewayTime);
            row.start = passes[p].start;
        }
    }
    return scores;
}

void TempoSearchArrays::rankSrchScores() {
    rankInto(bestMostHitsArr, srchScoresArray, mostHitsBefore, bestCount);
    mostHitsArraysArray.insert(mostHitsArraysArray.end(), bestMostHitsArr.begin(), bestMostHitsArr.end());
    rankInto(bestLeastErrArr, srchScoresArray, leastErrBefore, bestCount);
    leastErrArraysArray.insert(leastErrArraysArray.end(), bestLeastErrArr.begin(), bestLeastErrArr.end());
}

} // namespace tavrine
