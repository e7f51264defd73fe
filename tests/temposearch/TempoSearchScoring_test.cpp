/*
 * Checks the scoring step below a full search: a grid of candidate tempos is built in the shared
 * tSA, cue rows are scored against it, and the scores are ranked into a most-hits and a
 * least-error list. A scored row reads as tempo, start, hits, near hits, score and error, followed
 * by one mark for each event that landed (H) or came near (n). The last test compares the numeric
 * two-decimal rounding with writing and reading the text.
 */
#include <random>

#include "temposearch/TempoSearchFixture.h"
#include "temposearch/TempoSearchNumbers.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

constexpr size_t idealRow = 100; // the candidate equal to the ideal tempo

class TempoSearchScoring : public TempoSearchTest {
protected:
    // The grid of the candidates around `ideal`, from beat 1 at frame 1000 to `lastBeat`.
    static void setUpGrid(double ideal, int type, double lastBeat, int64_t leeway = 1) {
        // These calls take no arguments and work on tSA's fields, so order matters: the ideal
        // tempo comes before the spacing, the spacing before the candidates, and the beat range
        // and grid type before the grid beats. The frame table comes last because it needs them
        // all.
        tSA.idealTempo = ideal;
        tSA.tempoSpacing = tSA.giveMeTempoSpacing();
        tSA.srchTmposArr = tSA.makeSrchTmposArr();
        tSA.srchStrtBt = 1;
        tSA.lastSrchdBt = lastBeat;
        tSA.gridType = type;
        tSA.btSrchArray = tSA.makeBtSrchArray();
        tSA.gridBts = static_cast<int64_t>(tSA.btSrchArray.size());
        tSA.frmSrchStart = 1000;
        tSA.frmSrchEnd = 5000;
        tSA.leewayEarly = tSA.leewayLate = leeway;
        tSA.makeTmpoBtFrmArray();
    }
    // Scores cue rows whose row 0 is an M event at frame 1000 followed by these events.
    static std::vector<std::string> scoreAt(size_t candidate, std::vector<TnEventRow> events) {
        TnEventRow first = mRow(1000, "1", "120");
        first[tn::Hit] = "1"; // row 0 is never scored, checked or not
        events.insert(events.begin(), first);
        tSA.scoreSrchTmpos(0, {events});
        return tSA.srchScoresArray.at(candidate).texts();
    }
};

TEST_F(TempoSearchScoring, WorkedExample) {
    setUpGrid(120, 0, 20);
    ASSERT_EQ(tSA.srchTmposArr[idealRow], 120.0);
    // Beats lie 12 frames apart. 1024 is exact, 1037 is one frame late and within the leeway, 1050
    // is two late and so near, and 1066 lies midway and misses. The score is 2 + 0.5. The errors
    // are 0, 1/24, 2/24 and, for the miss, (0.5 - 2/24) / 2, together 0.33.
    const auto row = scoreAt(idealRow, {hitRow(1024), hitRow(1037), hitRow(1050), hitRow(1066)});
    EXPECT_EQ(row, (std::vector<std::string>{"120.0", "0", "2", "1", "2.5", "0.33", "1|H", "2|H", "3|n"}));
    EXPECT_EQ(tSA.srchdCount, 4);
    EXPECT_EQ(tSA.srchScoresArray[idealRow].misses(), 1);
    EXPECT_EQ(tSA.srchScoresArray.size(), 201u);
}

TEST_F(TempoSearchScoring, FirstGridBeatDecidesEvenWhenALaterOneIsInsideTheWindow) {
    setUpGrid(240, 1, 10);
    // Half beats at 240 BPM are 3 frames apart. 1011 is two frames after 1009 and one before 1012;
    // the earlier beat settles it as near, with an error of 2/24 = 0.08.
    const auto row = scoreAt(idealRow, {hitRow(1011)});
    EXPECT_EQ(row, (std::vector<std::string>{"240.0", "0", "0", "1", "0.5", "0.08", "1|n"}));
}

TEST_F(TempoSearchScoring, WithoutLeewayOnlyTheHitsOwnFrameLands) {
    setUpGrid(120, 0, 20, 0);
    // 1037 and 1047 are one frame off their beats and only near; 1030 is six frames from either
    // neighbour and gets no mark. The hits need not be in frame order.
    const auto row = scoreAt(idealRow, {hitRow(1024), hitRow(1037), hitRow(1047), hitRow(1030)});
    EXPECT_EQ(std::vector<std::string>(row.begin() + 2, row.begin() + 4),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(std::vector<std::string>(row.begin() + 6, row.end()),
              (std::vector<std::string>{"1|H", "2|n", "3|n"}));
}

TEST_F(TempoSearchScoring, ErrorOfAHitComesFromTheRoundedTimesUnlessTheFramesAreEqual) {
    // At 23.976 fps beat 11 at 120 BPM lies at 5.0 s, frame 1120; a hit there is 5.01 s after the start.
    setRate(code23976);
    setUpGrid(120, 0, 20);
    struct Case {
        int64_t frame;
        const char* error;
    };
    // At 1120 the frames are equal, so the 0.01 s from rounding is not charged. At 1121 the time
    // is 121 / 23.976 = 5.05 s, which is 0.05 after the beat.
    for (const Case& c : {Case{1120, "0.00"}, Case{1121, "0.05"}}) {
        const auto row = scoreAt(idealRow, {hitRow(c.frame)});
        EXPECT_EQ(row[2], "1") << c.frame;
        EXPECT_EQ(row[5], c.error) << c.frame;
    }
}

TEST_F(TempoSearchScoring, OnlyCheckedEventsInsideTheStretchTakePart) {
    setUpGrid(120, 0, 20);
    tSA.frmSrchEnd = 1048;
    TnEventRow checkedM = mRow(1024, "3");
    checkedM[tn::Hit] = "1";
    const auto row = scoreAt(idealRow, {checkedM, hitRow(1036, false), hitRow(1048), hitRow(1049)});
    EXPECT_EQ(tSA.srchdCount, 2) << "the M event and the hit at the end count; one frame later does not";
    // A mark carries the event's position in the cue, not a running count: the skipped event 2
    // leaves a gap.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 6, row.end()), (std::vector<std::string>{"1|H", "3|H"}));
}

TEST_F(TempoSearchScoring, WithoutHitsTheFirstTwentyCandidatesAreBestInTableOrder) {
    setUpGrid(120, 0, 20);
    scoreAt(idealRow, {hitRow(1024, false)});
    for (const auto& score : tSA.srchScoresArray) {
        const auto texts = score.texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()),
                  (std::vector<std::string>{"0", "0", "0.0", "0.00"}));
    }
    tSA.rankSrchScores();
    ASSERT_EQ(tSA.bestMostHitsArr.size(), 20u);
    ASSERT_EQ(tSA.bestLeastErrArr.size(), 20u);
    for (size_t k = 0; k < 20; ++k) {
        // With every score tied, table order decides, so even the ideal tempo at index 100 is not
        // among the twenty.
        EXPECT_EQ(tSA.bestMostHitsArr[k].tempo, tSA.srchTmposArr[k]);
        EXPECT_EQ(tSA.bestLeastErrArr[k].tempo, tSA.srchTmposArr[k]);
    }
    EXPECT_EQ(tSA.mostHitsArraysArray.size(), 20u);
    EXPECT_EQ(tSA.leastErrArraysArray.size(), 20u);
}

TEST_F(TempoSearchScoring, MissCostsHalfTheIntervalTheLeewayLeavesUncovered) {
    // Half-beat grid at 120 BPM: 0.25 s between grid beats; the hit lies beyond the grid's last beat.
    struct Case {
        int64_t leeway;
        const char* error;
    };
    // The leeway covers its frames on both sides of a beat: 3 frames cover 6/24 = 0.25 s, the
    // whole interval, and 1 frame leaves (0.25 - 2/24) / 2 = 0.08.
    const Case cases[] = {{3, "0.00"}, {1, "0.08"}, {0, "0.12"}}; // (0.25 - 0) / 2 = 0.125 prints 0.12
    for (const auto& c : cases) {
        setUpGrid(120, 1, 2, c.leeway);
        const auto row = scoreAt(idealRow, {hitRow(2000)});
        EXPECT_EQ(row[2], "0");
        EXPECT_EQ(row[5], c.error) << "leeway " << c.leeway;
    }
}

SrchScoreRow scoreRow(double tempo, int64_t hits, int64_t near, double error) {
    SrchScoreRow row;
    row.tempo = tempo;
    row.start = "0";
    row.hits = hits;
    row.near = near;
    row.score = static_cast<double>(hits) + static_cast<double>(near) * 0.5;
    row.error = error;
    return row;
}

TEST_F(TempoSearchScoring, RankingComparesNumbersNotTexts) {
    // The values are picked so that text order would fail: "9" sorts after "10", and "9.80" after
    // "11.00". Tempos 106 to 108 tie on hits, so near hits and then error separate them; in the
    // other list 106 and 107 tie on error and the near hit puts 107 first. The filler rows lose in
    // both.
    tSA.srchScoresArray.assign(201, scoreRow(100, 0, 0, 20.0));
    tSA.srchScoresArray[5] = scoreRow(105, 9, 0, 9.80);
    tSA.srchScoresArray[6] = scoreRow(106, 10, 0, 12.50);
    tSA.srchScoresArray[7] = scoreRow(107, 10, 1, 12.50);
    tSA.srchScoresArray[8] = scoreRow(108, 10, 1, 11.0);
    tSA.rankSrchScores();
    const double mostHits[] = {108, 107, 106, 105};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(tSA.bestMostHitsArr[k].tempo, mostHits[k]) << k;
    const double leastErr[] = {105, 108, 107, 106};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(tSA.bestLeastErrArr[k].tempo, leastErr[k]) << k;
}

TEST(TwoDecimalText, MatchesWritingAndReadingTheText) {
    const double ties[] = {0.125, 0.375, 1.005, 2.675, 0.045, 1.115, 12.345, 0.0, -0.125, 99999.995, 0.285};
    for (double x : ties)
        EXPECT_EQ(srchnum::twoDecimalText(x), *text::parseDouble(text::fixed2(x))) << x;
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> wide(0.0, 1000.0);
    std::uniform_int_distribution<int> hundredths(0, 100000);
    for (int n = 0; n < 200000; ++n) {
        // Values near hundredths and half-hundredths, as sums of rounded errors are.
        const double x = n % 2 ? wide(random) : hundredths(random) / 200.0 + (n % 3 - 1) * 1e-12;
        ASSERT_EQ(srchnum::twoDecimalText(x), *text::parseDouble(text::fixed2(x))) << x;
    }
}

} // namespace
