/*
 * Runs whole tempo searches on small cues and checks what they leave in the shared tSA and tNA:
 * ranked rows, tried start offsets, display texts and the Mx Out. The searching tests load a cue
 * with searchCue, adjust the fields the search reads, then call searchTempos, which returns an
 * empty string when it ran and the refusal message when it did not. A stub window set as tSA's
 * delegate counts how often the tables are reloaded.
 */
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

class SearchCountingWindow : public TempoSearchStuff {
public:
    void tmpSrchClose() override {}
    void loadTmpSrchData() override { ++reloads; }
    void updateOfstPups() override {}
    void setEnterRsltEnabled(bool) override {}
    void clearSrchRslts() override {}
    int reloads = 0;
};

class TempoSearchRun : public TempoSearchTest {
protected:
    void SetUp() override {
        TempoSearchTest::SetUp();
        // The delegate is set on the state the base SetUp leaves. tSA gets the address of a
        // fixture member, so it must not be used after the fixture is gone.
        tSA.tmpSrchDlgt = &window;
    }
    // Hits one frame before every beat of 120 BPM from frame 1000: a grid started a frame early lands
    // them all; the grid at the first event only nearly lands them.
    static std::vector<TnEventRow> earlyHits() {
        return {mRow(1000, "1", "120"), hitRow(1011), hitRow(1023),
                hitRow(1035),           hitRow(1047), hitRow(1100, false)};
    }
    // One leeway serves both sides. Offsets are signed frames from the first event, so
    // settings(-2, 0) asks for grids starting two frames and one frame early.
    static TempoSearchSettings settings(int64_t early, int64_t late, int64_t leeway = 0) {
        return {"120", 0, leeway, leeway, early, late};
    }
    SearchCountingWindow window;
};

TEST_F(TempoSearchRun, WithoutOffsetsOnePassAndOneReload) {
    searchCue(earlyHits());
    ASSERT_EQ(tSA.searchTempos(settings(0, 0)), "");
    EXPECT_EQ(window.reloads, 1);
    ASSERT_EQ(tSA.mostHitsArraysArray.size(), 20u);
    ASSERT_EQ(tSA.leastErrArraysArray.size(), 20u);
    for (const auto& row : tSA.mostHitsArraysArray)
        EXPECT_EQ(row.start, "0");
    EXPECT_EQ(tSA.mostHitsDsplyArray.size(), 20u);
    EXPECT_TRUE(tNA.srchRsltArray.empty());
}

TEST_F(TempoSearchRun, EarlyOffsetFindsTheGridThatLandsEveryHitAndTheStartComesBack) {
    searchCue(earlyHits());
    ASSERT_EQ(tSA.searchTempos(settings(-2, 0)), "");
    // Two offsets are tried after the base pass, yet there are only two reloads, so reloads do not
    // count offsets.
    EXPECT_EQ(window.reloads, 2);
    EXPECT_EQ(tSA.earlyLateOfstArr, (std::vector<std::string>{"-2", "-1"}));
    EXPECT_EQ(tSA.ofstTnArraysArray.size(), 2u);
    EXPECT_EQ(tSA.frmSrchStart, 1000) << "the base start, not the last offset's";
    const SrchScoreRow& best = tSA.mostHitsArraysArray.at(0);
    // From frame 999 the 12-frame beats fall on 1011, 1023, 1035 and 1047, exactly the four
    // checked hits, so the error is zero even without leeway.
    EXPECT_EQ(best.start, "-1");
    EXPECT_EQ(best.hits, 4);
    EXPECT_EQ(best.error, 0.0);
    EXPECT_EQ(tSA.mostHitsArraysArray.size(), 20u);
}

TEST_F(TempoSearchRun, OffsetsThatWouldMoveTheStartBeforeZeroOrPastTheNextEventAreNotTried) {
    struct Case {
        int64_t first;
        int64_t next;
        int64_t early;
        int64_t late;
        std::vector<std::string> tried;
    };
    // A start at 1 can move to 0 but no further, so of -3 to -1 only -1 remains. With the next
    // event at 1002, a start at 1000 may move to 1001 or onto 1002 itself, but not to 1003. Offset
    // 0 is not listed, as the base pass has that start.
    const Case cases[] = {
        {1, 100, -3, 0, {"-1"}},
        {1000, 1002, 0, 3, {"1", "2"}},
        {1000, 1100, -2, 2, {"-2", "-1", "1", "2"}},
    };
    for (const auto& c : cases) {
        searchCue({mRow(c.first, "1", "120"), hitRow(c.next), hitRow(c.next + 12), hitRow(c.next + 200)});
        ASSERT_EQ(tSA.searchTempos(settings(c.early, c.late)), "");
        EXPECT_EQ(tSA.earlyLateOfstArr, c.tried) << "first " << c.first;
        for (const auto& copy : tSA.ofstTnArraysArray)
            EXPECT_GE(*text::parseInt(copy[0][tn::Frames]), 0);
    }
}

TEST_F(TempoSearchRun, OffsetPassesScoreTheSameHitsAsTheBasePass) {
    // A hit one frame after the first event: a grid moved three frames later must not drop it from the
    // count, or rows of different passes would count their misses differently.
    searchCue({mRow(1000, "1", "120"), hitRow(1001), hitRow(1024), hitRow(1030), hitRow(1200)});
    ASSERT_EQ(tSA.searchTempos(settings(0, 3)), "");
    EXPECT_EQ(tSA.srchdCount, 4);
    for (const auto* list : {&tSA.mostHitsArraysArray, &tSA.leastErrArraysArray})
        for (const auto& row : *list) {
            EXPECT_EQ(row.checkedCount, 4) << row.start;
            EXPECT_GE(row.misses(), 0);
        }
}

TEST_F(TempoSearchRun, EachDisplayRowShowsItsOwnMisses) {
    SrchScoreRow row;
    row.tempo = 120;
    row.start = "0";
    row.hits = 2;
    row.near = 1;
    row.score = 2.5;
    row.error = 0.33;
    row.checkedCount = 4;
    SrchScoreRow other = row;
    other.start = "-1";
    other.checkedCount = 3;
    tSA.srchdCount = 7; // the last pass's count plays no part
    // Misses are the row's own checkedCount less its hits and near hits: 4 - 2 - 1 = 1 for the
    // first row, 3 - 2 - 1 = 0 for the other.
    tSA.mostHitsArraysArray = {row, other};
    tSA.leastErrArraysArray = {other};
    tSA.makeBestDsplyArrays();
    EXPECT_EQ(tSA.mostHitsDsplyArray, (std::vector<SrchDsplyRow>{{"120.0", "0", "2", "1", "1", "0.33"},
                                                                 {"120.0", "-1", "2", "1", "0", "0.33"}}));
    EXPECT_EQ(tSA.leastErrDsplyArray, (std::vector<SrchDsplyRow>{{"120.0", "-1", "2", "1", "0", "0.33"}}));
}

TEST_F(TempoSearchRun, SelectedStartBeat) {
    struct Case {
        std::vector<std::string> version;
        double beat;
    };
    // A start text names a beat only when a number follows the b. An offset such as -1 moves the
    // frame, not the beat, so it gives beat 1, as do an empty version and the unreadable bx.
    const Case cases[] = {{{}, 1.0},
                          {{"120.0", "b3.0", "2", "0", "2.0", "0.00"}, 3.0},
                          {{"120.0", "0", "2", "0", "2.0", "0.00"}, 1.0},
                          {{"120.0", "-1", "2", "0", "2.0", "0.00"}, 1.0},
                          {{"120.0", "bx", "2", "0", "2.0", "0.00"}, 1.0}};
    for (const auto& c : cases) {
        tSA.slctdVersion = c.version;
        EXPECT_EQ(tSA.giveMeSlctdStartBt(), c.beat) << (c.version.size() > 1 ? c.version[1] : "none");
    }
}

TEST_F(TempoSearchRun, SearchFromALaterBeatMarksEveryRow) {
    searchCue({mRow(1000, "1", "120"), mRow(1024, "3", "100"), hitRow(1050), hitRow(1080), hitRow(1200)});
    tSA.limitSearch = true;
    tSA.srchStrtBt = 3;
    tSA.frmSrchStart = 1024;
    tSA.frmSrchEnd = 1200;
    // The length of the stretch, 1200 - 1024. These range fields are set by hand after searchCue
    // and have to agree with one another.
    tSA.myFrms = 176;
    tSA.allowStartOfst = false;
    ASSERT_EQ(tSA.searchTempos(settings(-2, 2)), "");
    EXPECT_EQ(window.reloads, 1) << "no offsets without leave to search them";
    for (const auto& row : tSA.mostHitsDsplyArray)
        EXPECT_EQ(row[srch::Start], "b3.0");
    ASSERT_TRUE(tSA.slctSrchRslt(false, 0));
    EXPECT_EQ(tSA.giveMeSlctdStartBt(), 3.0);
}

TEST_F(TempoSearchRun, IdealTempoMustBeANumberFromTenToFourHundred) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Both bounds are accepted. The last text ends in the letter O: it must be refused as a whole,
    // not read as 12.
    const Case cases[] = {{"120", true},   {"10", true},      {"400", true},  {"99.5", true}, {"0", false},
                          {"-120", false}, {"abc", false},    {"", false},    {"inf", false}, {"nan", false},
                          {"9.99", false}, {"400.01", false}, {"1e9", false}, {"12O", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TempoSearchArrays::idealTempoRefusal(c.text).empty(), c.accepted) << c.text;

    searchCue(earlyHits());
    ASSERT_EQ(tSA.searchTempos(settings(0, 0)), "");
    const auto before = tSA.mostHitsArraysArray;
    TempoSearchSettings zero = settings(0, 0);
    zero.idealTempoText = "0";
    EXPECT_EQ(tSA.searchTempos(zero), "The ideal tempo must be a number from 10 to 400 beats per minute.");
    EXPECT_EQ(tSA.mostHitsArraysArray, before) << "a refused search changes nothing";
    EXPECT_EQ(tSA.idealTempo, 120.0);
}

TEST_F(TempoSearchRun, SearchesThatCannotRunAreRefused) {
    searchCue(earlyHits());
    tSA.q = 3;
    EXPECT_EQ(tSA.searchTempos(settings(0, 0)), "The cue to search has no timing notes.");
    tSA.q = 0;
    tSA.limitSearch = true;
    tSA.frmSrchStart = 1100;
    tSA.frmSrchEnd = 1000;
    EXPECT_EQ(tSA.searchTempos(settings(0, 0)), "The search range ends before it starts.");
    tSA.limitSearch = false;
    // With limitSearch off, the cue's end sets the length. Ten hours at 120 BPM hold 72,000 beats,
    // so three grid points a beat make 216,000 for one candidate tempo.
    tSA.qEndFrms = 1000 + int64_t{24} * 3600 * 10; // ten hours on a triplet grid
    TempoSearchSettings triplets = settings(0, 0);
    triplets.gridType = 2;
    EXPECT_EQ(tSA.searchTempos(triplets),
              "The searched stretch is too long for a tempo search at this tempo: choose a shorter range.");
    EXPECT_TRUE(tSA.srchTmposArr.empty()) << "refused before anything is set up";
    EXPECT_EQ(tSA.idealTempo, 0.0);
    resetProgramWide();
    searchCue(earlyHits());
    EXPECT_FALSE(tSA.searchTempos(settings(0, 0)).empty()) << "no frame rate";
    EXPECT_TRUE(tSA.mostHitsArraysArray.empty());
}

TEST_F(TempoSearchRun, EverySearchSetsTheCuesMxOutForTheBeatCheck) {
    tNA.outIndx = 0;
    tNA.mxOutFrm = 0;
    searchCue(earlyHits());
    ASSERT_EQ(tSA.searchTempos(settings(0, 0)), "");
    // Index 5 is the last row of earlyHits, the hit at 1100, which marks the Mx Out although it is
    // unchecked.
    EXPECT_EQ(tNA.outIndx, 5);
    EXPECT_EQ(tNA.mxOutFrm, 1100);
}

} // namespace
