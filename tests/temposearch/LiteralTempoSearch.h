/*
 * Ranks 201 candidate tempos by how well a beat grid at each one lands on the events marked as
 * hits. Search::run fills the shared tempos_, last_ and beats_ in that order, since each is worked
 * out from the one before, and the passes then only read them. A pass builds a grid table from its
 * start frame, scores one Row per tempo and appends its 20 best by hits and its 20 best by error
 * to Output. tempos_ and beats_ are appended to and not cleared, so a Search object serves one
 * run.
 */
#pragma once
// A slow tempo search written line by line from the description of the search, with its texts: the grid
// table is rebuilt as texts for every pass, every grid beat is read back from its texts and tested
// against every hit, errors pass through "%.2f" texts. The fast kernel must give the same rows.
//
// It carries the same mended behaviour as the kernel: ranking keys compared as numbers, offset passes
// scoring the base pass's hits, offsets that would start before frame 0 or past the next event skipped,
// each row's misses from its own pass's count.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TextNumbers.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::literal {

struct Input {
    // Row 0 gives the frame that offsets are counted from and is not scored; hits are looked for
    // from row 1 on. With an offset set, row 0 must exist and its frame must parse.
    std::vector<TnEventRow> events;
    double fps = 24;
    double idealTempo = 120;
    int gridType = 0;
    int64_t leewayEarly = 0, leewayLate = 0;
    int64_t ofstEarly = 0, ofstLate = 0;
    double srchStrtBt = 1;
    int64_t frmSrchStart = 0, frmSrchEnd = 0, myFrms = 0;
};

struct Row {
    // Tempo, start text, hits, near hits, score and error, then an "i|H" or "i|n" mark for each
    // event i that a beat matched; a miss leaves no mark.
    std::vector<std::string> texts;
    int64_t checked = 0;
};

struct Output {
    std::vector<Row> mostHits, leastErr;
};

inline double num(const std::string& t) {
    return *text::parseDouble(t);
}
inline int64_t whole(const std::string& t) {
    return *text::parseInt(t);
}
inline double twoDec(double x) {
    return num(text::fixed2(x));
}

class Search {
public:
    explicit Search(Input in) : in_(std::move(in)) {}

    Output run() {
        candidates();
        lastBeat();
        grid();
        Output out;
        int64_t start = in_.frmSrchStart;
        scoreAndRank(in_.events, start, start,
                     in_.srchStrtBt > 1 ? "b" + text::shortest(in_.srchStrtBt) : "0", out);
        if (in_.ofstEarly != 0 || in_.ofstLate != 0) {
            const int64_t first = whole(in_.events[0][tn::Frames]);
            std::vector<int64_t> offsets;
            // ofstEarly is negative and 0 is in neither loop: -2 and 1 give -2, -1, 1.
            for (int64_t o = in_.ofstEarly; o < 0; ++o)
                offsets.push_back(o);
            for (int64_t o = 1; o <= in_.ofstLate; ++o)
                offsets.push_back(o);
            for (int64_t o : offsets) {
                if (first + o < 0)
                    continue;
                // Landing exactly on the next event's frame is still allowed.
                if (o > 0 && in_.events.size() > 1 && first + o > whole(in_.events[1][tn::Frames]))
                    continue;
                std::vector<TnEventRow> copy(in_.events.size(), TnEventRow(tn::CellCount));
                copy[0][tn::Frames] = text::frameText(first + o);
                for (size_t i = 1; i < in_.events.size(); ++i) {
                    copy[i][tn::Frames] = in_.events[i][tn::Frames];
                    copy[i][tn::Hit] = in_.events[i][tn::Hit];
                    copy[i][tn::Type] = in_.events[i][tn::Type];
                    copy[0][1] = text::integer(o);
                }
                // The grid starts at the shifted frame, but the hit range still starts at the
                // unshifted one, so each offset is judged on the same events.
                scoreAndRank(copy, whole(copy[0][tn::Frames]), start, copy[0][1], out);
            }
            // Each pass added its own best 20, which is enough: a row outside them cannot be in
            // the best 20 overall. The sort is stable, so on equal keys the base pass comes first.
            sortCut(out.mostHits, mostHitsBefore);
            sortCut(out.leastErr, leastErrBefore);
        }
        return out;
    }

private:
    // For an ideal tempo of 120 the spacing 0.0396 rounds to 0.04, c starts at 115.96, and the
    // candidates run from 116 to 124 with 120 in the middle.
    void candidates() {
        const double spacing = text::r2(in_.idealTempo * 0.00033);
        double c = in_.idealTempo - 101 * spacing;
        for (int t = 0; t < 201; ++t) {
            c = text::r2(c + spacing);
            tempos_.push_back(c);
        }
    }
    // The fastest tempo fits the most beats, so its count covers the others too: 1440 frames at 24
    // fps are 60 seconds, and 124 beats from start beat 1 give 126.
    void lastBeat() {
        const double seconds = text::r2(static_cast<double>(in_.myFrms) / in_.fps);
        last_ = std::round(tempos_[200] * seconds / 60) + in_.srchStrtBt + 1;
    }
    void grid() {
        for (double b = in_.srchStrtBt; b <= last_; b = b + 1) {
            beats_.push_back(b);
            if (in_.gridType == 1)
                beats_.push_back(b + 0.5);
            if (in_.gridType == 2) {
                beats_.push_back(b + 0.33);
                beats_.push_back(b + 0.67);
            }
            if (in_.gridType == 3)
                beats_.push_back(b + 0.66);
        }
    }
    // Cell 0 is the tempo, then each beat j has its number, seconds and frame at 3j+1, 3j+2 and
    // 3j+3. Seconds count from the start beat: at 120, beat 2 after start beat 1 is 0.5 seconds,
    // or 12 frames past `start` at 24 fps.
    std::vector<std::vector<std::string>> table(int64_t start) const {
        std::vector<std::vector<std::string>> rows(201, std::vector<std::string>(3 * beats_.size() + 1));
        for (size_t t = 0; t < 201; ++t) {
            rows[t][0] = text::shortest(tempos_[t]);
            const double tempo = num(rows[t][0]);
            for (size_t j = 0; j < beats_.size(); ++j) {
                rows[t][3 * j + 1] = text::shortest(beats_[j]);
                const double beat = num(rows[t][3 * j + 1]);
                const double seconds = text::r2((beat - in_.srchStrtBt) * 60 / tempo);
                rows[t][3 * j + 2] = text::shortest(seconds);
                rows[t][3 * j + 3] =
                    text::frameText(start + static_cast<int64_t>(std::round(seconds * in_.fps)));
            }
        }
        return rows;
    }
    Row score(const std::vector<std::string>& g, const std::vector<TnEventRow>& events, int64_t gridStart,
              int64_t hitStart, const std::string& startText) const {
        Row row;
        row.texts = {g[0], startText, "", "", "", ""};
        int64_t count = 0, hits = 0, near = 0;
        double error = 0;
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i][tn::Hit] != "1")
                continue;
            const int64_t f = whole(events[i][tn::Frames]);
            if (f < hitStart || f > in_.frmSrchEnd)
                continue;
            ++count;
            const double hitTime = text::r2(static_cast<double>(f - gridStart) / in_.fps);
            const int64_t lo = f - in_.leewayEarly, hi = f + in_.leewayLate;
            double e = 0;
            bool counted = false;
            for (size_t j = 0; j < beats_.size(); ++j) {
                const int64_t frame = whole(g[3 * j + 3]);
                // The earliest beat that touches the window or the frame just outside it settles
                // the event; later beats change nothing. With f = 100 and leeways of 2, frames 98
                // to 102 are hits, 97 and 103 near hits.
                if (!counted && frame >= lo && frame <= hi) {
                    counted = true;
                    row.texts.push_back(text::integer(int64_t(i)) + "|H");
                    ++hits;
                    // The same frame counts as no error, even where the two rounded times differ.
                    e = frame == f ? 0 : twoDec(std::fabs(num(g[3 * j + 2]) - hitTime));
                } else if (!counted && (frame == lo - 1 || frame == hi + 1)) {
                    counted = true;
                    row.texts.push_back(text::integer(int64_t(i)) + "|n");
                    ++near;
                    e = twoDec(std::fabs(num(g[3 * j + 2]) - hitTime));
                }
            }
            error = twoDec(error + e);
        }
        const int64_t misses = count - hits - near;
        // A miss added nothing above and is charged here. g[5] is the second grid beat's time, so
        // the grid's first step: 0.5 seconds less leeways of 2 + 2 frames at 24 fps, halved, gives
        // 0.17, and three misses add 0.51.
        if (misses >= 1) {
            const double interval = num(g[5]);
            const double leewayTime = static_cast<double>(in_.leewayLate) / in_.fps +
                                      static_cast<double>(in_.leewayEarly) / in_.fps;
            const double perMiss = twoDec(std::max(0.0, interval - leewayTime) / 2);
            error = error + twoDec(static_cast<double>(misses) * perMiss);
        }
        row.texts[2] = text::integer(hits);
        row.texts[3] = text::integer(near);
        row.texts[4] = text::shortest(num(row.texts[2]) + num(row.texts[3]) * 0.5);
        row.texts[5] = text::fixed2(error);
        row.checked = count;
        return row;
    }
    // Negated keys put larger values first: more hits, then the higher score, then the smaller
    // error.
    static bool mostHitsBefore(const Row& a, const Row& b) {
        const double ka[] = {-num(a.texts[2]), -num(a.texts[4]), num(a.texts[5])};
        const double kb[] = {-num(b.texts[2]), -num(b.texts[4]), num(b.texts[5])};
        return std::lexicographical_compare(ka, ka + 3, kb, kb + 3);
    }
    static bool leastErrBefore(const Row& a, const Row& b) {
        const double ka[] = {num(a.texts[5]), -num(a.texts[4]), -num(a.texts[2])};
        const double kb[] = {num(b.texts[5]), -num(b.texts[4]), -num(b.texts[2])};
        return std::lexicographical_compare(ka, ka + 3, kb, kb + 3);
    }
    static void sortCut(std::vector<Row>& rows, bool (*before)(const Row&, const Row&)) {
        std::stable_sort(rows.begin(), rows.end(), before);
        if (rows.size() > 20)
            rows.resize(20);
    }
    void scoreAndRank(const std::vector<TnEventRow>& events, int64_t gridStart, int64_t hitStart,
                      const std::string& startText, Output& out) const {
        const auto g = table(gridStart);
        std::vector<Row> scores;
        for (size_t t = 0; t < 201; ++t)
            scores.push_back(score(g[t], events, gridStart, hitStart, startText));
        std::vector<Row> most = scores, least = scores;
        sortCut(most, mostHitsBefore);
        sortCut(least, leastErrBefore);
        out.mostHits.insert(out.mostHits.end(), most.begin(), most.end());
        out.leastErr.insert(out.leastErr.end(), least.begin(), least.end());
    }

    Input in_;
    std::vector<double> tempos_;
    double last_ = 0;
    std::vector<double> beats_;
};

} // namespace tavrine::literal
