/*
 * Checks the building blocks of the search one at a time: candidate tempos, the beat grid, the
 * time and frame of each grid beat, and the offset lists. The methods take most of their input
 * from tSA and leave results there, so each test sets the fields a step reads before calling it. A
 * complete search is not run here.
 */
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

std::vector<std::string> texts(const std::vector<double>& numbers) {
    std::vector<std::string> out;
    for (double n : numbers)
        out.push_back(text::shortest(n));
    return out;
}

class TempoSearchGrid : public TempoSearchTest {
protected:
    // The order follows the dependency: the spacing is taken from the ideal tempo, and the
    // candidates from both.
    static void candidatesFor(double ideal) {
        tSA.idealTempo = ideal;
        tSA.tempoSpacing = tSA.giveMeTempoSpacing();
        tSA.srchTmposArr.clear();
        tSA.srchTmposArr = tSA.makeSrchTmposArr();
    }
};

TEST_F(TempoSearchGrid, CandidatesAroundTheIdealTempo) {
    struct Case {
        double ideal;
        double spacing;
        double first;
        double middle;
        double last;
    };
    // There are 100 candidates on each side of the ideal, so 120 with spacing 0.04 reaches 4 BPM
    // either way, 116 to 124. Between 15.15 and 15.16 the spacing rises from 0 to 0.01; at 0 the
    // 201 candidates are all the same tempo.
    const Case cases[] = {
        {120, 0.04, 116.0, 120.0, 124.0},   {100, 0.03, 97.0, 100.0, 103.0},
        {300, 0.1, 290.0, 300.0, 310.0},    {15.15, 0.0, 15.15, 15.15, 15.15},
        {15.16, 0.01, 14.16, 15.16, 16.16},
    };
    for (const auto& c : cases) {
        candidatesFor(c.ideal);
        EXPECT_EQ(tSA.tempoSpacing, c.spacing) << c.ideal;
        ASSERT_EQ(tSA.srchTmposArr.size(), 201u);
        EXPECT_EQ(tSA.srchTmposArr.front(), c.first) << c.ideal;
        EXPECT_EQ(tSA.srchTmposArr[100], c.middle) << c.ideal;
        EXPECT_EQ(tSA.srchTmposArr.back(), c.last) << c.ideal;
        EXPECT_TRUE(std::is_sorted(tSA.srchTmposArr.begin(), tSA.srchTmposArr.end()));
    }
    candidatesFor(120);
    EXPECT_EQ(text::shortest(tSA.srchTmposArr[1]), "116.04");
}

TEST_F(TempoSearchGrid, LastGridBeatCoversTheStretchAtTheFastestCandidate) {
    for (int code : {code24, code23976}) {
        setRate(code);
        tSA.fastestTempo = 124;
        tSA.srchStrtBt = 1;
        // 720 frames at 24 fps are 30 s, or 62 beats at 124 BPM. Counted from beat 1 that reaches
        // 63, and the expected 64 leaves one beat more. The call also has to leave this end beat
        // in tSA, because the grid below is built from it.
        EXPECT_EQ(tSA.giveMeLastSrchdBt(720), 64.0)
            << "30 s (30.03 s at 23.976) give 62 beats; code " << code;
        EXPECT_EQ(tNA.frPsec, rtCl.frPsec);
        tSA.gridType = 0;
        tSA.btSrchArray.clear();
        const auto grid = tSA.makeBtSrchArray();
        ASSERT_EQ(grid.size(), 64u);
        EXPECT_EQ(grid.front(), 1.0);
        EXPECT_EQ(grid.back(), 64.0);
    }
}

TEST_F(TempoSearchGrid, ThirdsGridWithItsSecondsAndFrames) {
    tSA.srchStrtBt = 1;
    tSA.lastSrchdBt = 3;
    tSA.gridType = 2;
    tSA.btSrchArray = tSA.makeBtSrchArray();
    // Each beat from 1 to 3 brings its .33 and .67 along, so the grid runs on to 3.67, past the
    // last searched beat.
    const std::vector<std::string> beats = {"1.0",  "1.33", "1.67", "2.0", "2.33",
                                            "2.67", "3.0",  "3.33", "3.67"};
    EXPECT_EQ(texts(tSA.btSrchArray), beats);
    tSA.srchTmposArr.assign(201, 120.0);
    // The table needs the number of grid beats as a separate field, which has to match the grid
    // just built.
    tSA.gridBts = static_cast<int64_t>(tSA.btSrchArray.size());
    tSA.frmSrchStart = 1000;
    tSA.makeTmpoBtFrmArray();
    // At 120 BPM beat 1.33 lies 0.165 s after beat 1: shown as 0.17, and 3.96 frames rounded to 4,
    // hence frame 1004.
    const std::vector<std::string> seconds = {"0.0",  "0.17", "0.34", "0.5", "0.67",
                                              "0.83", "1.0",  "1.17", "1.34"};
    const std::vector<std::string> frames = {"0001000", "0001004", "0001008", "0001012", "0001016",
                                             "0001020", "0001024", "0001028", "0001032"};
    const auto row = tSA.tmpoBtFrmTexts(0);
    // A row is the tempo followed by beat, seconds and frame for each grid beat, here 1 + 27
    // texts.
    ASSERT_EQ(row.size(), 1 + 3 * beats.size());
    EXPECT_EQ(row[0], "120.0");
    for (size_t j = 0; j < beats.size(); ++j) {
        EXPECT_EQ(row[3 * j + 1], beats[j]);
        EXPECT_EQ(row[3 * j + 2], seconds[j]) << "beat " << j;
        EXPECT_EQ(row[3 * j + 3], frames[j]) << "beat " << j;
    }
}

// Positions, not texts: 1 + 0.66 is the double 1.6600000000000001, and its text says so.
void expectBeats(const std::vector<double>& actual, const std::vector<double>& expected, int type) {
    // A failed ASSERT leaves this helper only: it guards the indexing below, while the calling
    // test goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << "grid type " << type;
    for (size_t j = 0; j < actual.size(); ++j)
        EXPECT_NEAR(actual[j], expected[j], 1e-9) << "grid type " << type << " beat " << j;
}

TEST_F(TempoSearchGrid, GridTypesAddTheirFractions) {
    struct Case {
        int type;
        double from;
        double to;
        std::vector<double> beats;
    };
    // Beats advance by 1 from the start beat, so 2.5 stays on the half. Type 1 adds 0.5 and type 3
    // adds 0.66 after each beat, the last one included; an unknown type such as 7 gives the plain
    // beats.
    const Case cases[] = {{0, 2.5, 3.5, {2.5, 3.5}},
                          {1, 2.5, 3.5, {2.5, 3.0, 3.5, 4.0}},
                          {3, 2.5, 3.5, {2.5, 3.16, 3.5, 4.16}},
                          {3, 1, 2, {1.0, 1.66, 2.0, 2.66}},
                          {7, 2.5, 3.5, {2.5, 3.5}}};
    for (const auto& c : cases) {
        tSA.srchStrtBt = c.from;
        tSA.lastSrchdBt = c.to;
        tSA.gridType = c.type;
        tSA.btSrchArray.clear();
        expectBeats(tSA.makeBtSrchArray(), c.beats, c.type);
    }
}

TEST_F(TempoSearchGrid, OffsetLists) {
    struct Case {
        int64_t early;
        int64_t late;
        std::vector<std::string> earlyTexts;
        std::vector<std::string> lateTexts;
    };
    // Both lists run upwards and neither contains 0, so an unmoved start has no entry. Each list
    // is returned and also kept in tSA.
    const Case cases[] = {{0, 0, {}, {}}, {-3, 2, {"-3", "-2", "-1"}, {"1", "2"}}, {-1, 0, {"-1"}, {}}};
    for (const auto& c : cases) {
        tSA.ofstEarly = c.early;
        tSA.ofstLate = c.late;
        EXPECT_EQ(tSA.makeEarlyOfstArray(), c.earlyTexts);
        EXPECT_EQ(tSA.makeLateOfstArray(), c.lateTexts);
        EXPECT_EQ(tSA.earlyOfstArray, c.earlyTexts);
        EXPECT_EQ(tSA.lateOfstArray, c.lateTexts);
    }
}

} // namespace
