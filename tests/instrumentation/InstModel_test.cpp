// The instrumentation model: session rows of added, edited, moved and removed instruments, the cells,
// totals and headers, the sorted and custom orders, and the check of a damaged layout.

#include "InstFixture.h"

using namespace tavrine;
using namespace tavrine::insttest;

namespace {

// Drives the shared inA model through one kind of change at a time and then reads its arrays
// directly. Cues are set first and instruments added after, since session rows come out one per
// cue, grouped by instrument. With four cues, the third cue of the second instrument is row 1 * 4
// + 2 = 6. Marks go into those rows, and refreshShownOrders then derives the headers, totals and
// custom orders from them, so it has to run after the marks. Loops that build a new model for each
// case call resetProgramWide first, because instruments would otherwise pile up from case to case.
class InstModelTest : public InstTest {};

TEST_F(InstModelTest, FreshModelHasNoSessionsButFourOfEverythingElse) {
    EXPECT_TRUE(inA.mainArraysArr.empty());
    EXPECT_EQ(inA.cstmArraysArr.size(), SessionCount);
    EXPECT_EQ(inA.whichOrderArr, std::vector<int64_t>(SessionCount, 0));
    EXPECT_EQ(inA.ssnNmDtToDelete, -1);
    // Raised by hand while no instrument exists, so the count of zero meets a flag that is already
    // true.
    sOTO.qInstPopulated = true;
    inA.countInsts();
    EXPECT_EQ(inA.instNameCount, 0);
    EXPECT_TRUE(sOTO.qInstPopulated); // countInsts never clears it
}

TEST_F(InstModelTest, ANewDocumentStartsWithInitialOrdersAndCustomTexts) {
    inA.whichOrderArr = {2, 1, 0, 2};
    inA.flatCstmHdrArrays = std::vector<HeaderTexts>{{"1M1 (03)"}, {}, {}, {}};
    (*inA.hasCstmOrderArr)[0] = true;
    resetProgramWide();
    EXPECT_EQ(inA.whichOrderArr, std::vector<int64_t>(SessionCount, 0));
    // The dereference needs a value to be present: a reset leaves empty texts for each session,
    // not an absent array.
    EXPECT_EQ(*inA.flatCstmHdrArrays, std::vector<HeaderTexts>(SessionCount));
    EXPECT_EQ(*inA.hasCstmOrderArr, std::vector<bool>(SessionCount, false));
}

// rowsPerSession is cues times instruments: 4 * 3 = 12, and no cues with 2 instruments gives 0.
struct AddCase {
    std::vector<std::string> cues;
    int instruments;
    size_t rowsPerSession;
};

TEST_F(InstModelTest, AddingInstrumentsAppendsOneUnmarkedRowPerCueToEverySession) {
    const AddCase cases[] = {
        {{"1M1", "1M2", "1M3", "1M4"}, 1, 4}, {{"1M1", "1M2", "1M3", "1M4"}, 3, 12}, {{}, 2, 0}};
    for (const AddCase& c : cases) {
        resetProgramWide();
        setCues(c.cues);
        for (int i = 0; i < c.instruments; ++i)
            addInst("Inst" + std::to_string(i), std::to_string(i + 1));
        EXPECT_EQ(inA.instNameCount, c.instruments);
        ASSERT_EQ(inA.mainArraysArr.size(), SessionCount);
        for (const SessionRows& rows : inA.mainArraysArr) {
            // Stops the test before the loop below if the size is wrong. With no cues the loop
            // must not run at all, as its modulo would divide by zero.
            ASSERT_EQ(rows.size(), c.rowsPerSession);
            for (size_t r = 0; r < rows.size(); ++r)
                EXPECT_EQ(rows[r],
                          (InstSsnRow{c.cues[r % c.cues.size()], "Inst" + std::to_string(r / c.cues.size()),
                                      std::to_string(r / c.cues.size() + 1), "0"}));
        }
    }
}

TEST_F(InstModelTest, EditingAnInstrumentRenamesItsRowsAndKeepsTheirMarks) {
    setCues({"1M1", "1M2", "1M3", "1M4"});
    addInst("Flute", "1");
    addInst("Horn", "1");
    addInst("Viola", "3");
    // Lands in row 1 * 4 + 2 = 6 of session 2, inside the block of rows 4 to 7 that the edit
    // rewrites.
    mark(2, 1, "1M3");
    inA.editInst(1, "Horns", "4");
    for (const SessionRows& rows : inA.mainArraysArr)
        for (size_t r = 4; r < 8; ++r) {
            EXPECT_EQ(rows[r][instssn::Name], "Horns");
            EXPECT_EQ(rows[r][instssn::Players], "4");
        }
    EXPECT_EQ(inA.mainArraysArr[2][6][instssn::Plays], "1");
    EXPECT_EQ(inA.mainArraysArr[2][6][instssn::CueId], "1M3");
}

// The identifier is "instrument,cue", both counted from zero.
struct ToggleCase {
    std::string identifier;
    bool acts;
};

TEST_F(InstModelTest, ASwitchWritesOneCellOfOneSessionAndRefusesIdentifiersNamingNoRow) {
    setCues({"1M1", "1M2", "1M3", "1M4"});
    addInst("Flute", "1");
    addInst("Horn", "2");
    // Each part has its own range. With 2 instruments and 4 cues, "0,4" would compute to row 4,
    // which exists but belongs to Horn's first cue, so checking only the final row number would
    // let it through. "2,0" would be row 8, one past the end.
    const ToggleCase cases[] = {{"1,2", true},  {"2,0", false}, {"0,4", false}, {"-1,0", false},
                                {"1;2", false}, {"x,1", false}, {"", false}};
    for (const ToggleCase& c : cases) {
        // A full copy, so a refused identifier is shown to leave all sessions untouched, not just
        // session 2.
        const auto before = inA.mainArraysArr;
        EXPECT_EQ(inA.instOnOff(2, c.identifier, 1), c.acts) << c.identifier;
        if (!c.acts) {
            EXPECT_EQ(inA.mainArraysArr, before) << c.identifier;
        }
    }
    EXPECT_EQ(inA.mainArraysArr[2][6][instssn::Plays], "1");
    EXPECT_EQ(inA.mainArraysArr[1][6][instssn::Plays], "0");
    inA.instOnOff(2, "1,2", 0);
    EXPECT_EQ(inA.mainArraysArr[2][6][instssn::Plays], "0");
}

struct PlayersCase {
    std::string text;
    int64_t counts;
};

TEST_F(InstModelTest, PlayersTextsCountAsWholeNumbersAndAnythingElseAsNone) {
    // Too large a number is not clamped: "999" counts in full, while "1000" counts as 0. A leading
    // blank also spoils the text. The result alone cannot tell a real "0" from a refused text.
    const PlayersCase cases[] = {{"1", 1},  {"12", 12}, {"0", 0},   {"999", 999}, {"1000", 0},
                                 {"-3", 0}, {"4.5", 0}, {"abc", 0}, {"", 0},      {" 4", 0}};
    for (const PlayersCase& c : cases)
        EXPECT_EQ(playersCount(c.text), c.counts) << c.text;
}

TEST_F(InstModelTest, HeadersCarryEachCuesPlayersTotal) {
    setCues({"1M1", "1M2"});
    addInst("Flute", "1");
    addInst("Horns", "4");
    addInst("Click", "0");
    // All three play in 1M1, giving 1 + 4 + 0 = 5, shown padded to two digits as "(05)". The click
    // is marked but adds nobody.
    for (size_t i = 0; i < 3; ++i)
        mark(0, i, "1M1");
    inA.refreshShownOrders();
    EXPECT_EQ(inA.flatChronHdrArrays[0], (HeaderTexts{"1M1 (05)", "1M2 (00)"}));
    EXPECT_EQ(inA.totPrfrmrsArr[0], 5);
    EXPECT_EQ(inA.totPrfrmrsArr[1], 0);
}

struct SortCase {
    std::vector<int> totals; // of cues A, B, C, D
    std::vector<std::string> sorted;
};

TEST_F(InstModelTest, SortedOrderComparesTotalsAsNumbersLargestFirstAndStable) {
    const SortCase cases[] = {
        {{12, 3, 12, 0}, {"A", "C", "B", "D"}},
        {{0, 0, 0, 0}, {"A", "B", "C", "D"}},
        {{11, 100, 10, 9}, {"B", "A", "C", "D"}}, // 100 above 11, not between 11 and 10
    };
    for (const SortCase& c : cases) {
        resetProgramWide();
        setCues({"A", "B", "C", "D"});
        // One instrument per cue, carrying that cue's wanted total as its players, makes each
        // total independent of the others. A zero total stays unmarked.
        for (size_t q = 0; q < 4; ++q) {
            addInst("I" + std::to_string(q), std::to_string(c.totals[q]));
            if (c.totals[q] > 0)
                mark(0, q, std::string(1, static_cast<char>('A' + q)));
        }
        inA.refreshShownOrders();
        // Session 0 still has its initial order, so the sort is called directly here instead of
        // being selected through whichOrderArr. In the first case A and C tie at 12 and A stays
        // ahead.
        inA.sortSsnQs(0);
        std::vector<std::string> keys;
        for (const auto& h : inA.flatAllSrtdHdrArrays[0])
            keys.push_back(headerKey(h));
        EXPECT_EQ(keys, c.sorted);
        // Every instrument's block follows the headers.
        for (size_t p = 0; p < 4; ++p)
            EXPECT_EQ(inA.allSrtdArraysArr[0][p][instssn::CueId], c.sorted[p]);
    }
}

struct CustomCase {
    const char* what;
    HeaderTexts saved;
    std::vector<std::string> shown;
};

// Saved texts are matched by cue, not by whole text. The first mention of a current cue keeps its
// place, repeats and unknown cues go, and cues left over follow in chronological order. So C, C, A
// becomes C, A, and then B is appended.
TEST_F(InstModelTest, ACustomOrderIsAlwaysAPermutationOfTheCurrentCues) {
    const CustomCase cases[] = {
        {"old totals are rebuilt", {"C (07)", "A (00)", "B (99)"}, {"C (01)", "A (00)", "B (00)"}},
        {"an unknown cue drops", {"C (01)", "Z (04)", "A (00)", "B (00)"}, {"C (01)", "A (00)", "B (00)"}},
        {"a missing cue appends in order", {"B (00)"}, {"B (00)", "A (00)", "C (01)"}},
        {"a doubled text counts once", {"C (01)", "C (01)", "A (00)"}, {"C (01)", "A (00)", "B (00)"}},
        {"texts beyond the cues drop", {"B", "C", "A", "B", "C"}, {"B (00)", "C (01)", "A (00)"}},
        {"no texts", {}, {"A (00)", "B (00)", "C (01)"}},
    };
    for (const CustomCase& c : cases) {
        resetProgramWide();
        setCues({"A", "B", "C"});
        addInst("Flute", "1");
        // Flute's single player makes C's total 1 and leaves A and B at 0, whatever totals the
        // saved texts claim.
        mark(0, 0, "C");
        (*inA.hasCstmOrderArr)[0] = true;
        (*inA.flatCstmHdrArrays)[0] = c.saved;
        inA.whichOrderArr[0] = instorder::Custom;
        // Repairs the saved texts in place: flatCstmHdrArrays is both the input and the result.
        inA.refreshShownOrders();
        EXPECT_EQ((*inA.flatCstmHdrArrays)[0], c.shown) << c.what;
        ASSERT_EQ(inA.cstmArraysArr[0].size(), 3u) << c.what;
        for (size_t p = 0; p < 3; ++p)
            EXPECT_EQ(inA.cstmArraysArr[0][p][instssn::CueId], headerKey(c.shown[p])) << c.what;
    }
}

TEST_F(InstModelTest, MovingAnInstrumentSwapsItsFieldsInEverySessionAndKeepsCueIds) {
    setCues({"1M1", "1M2", "1M3"});
    addInst("Flute", "1");
    addInst("Horns", "4");
    mark(1, 0, "1M2");
    const auto before = inA.mainArraysArr;
    // A move takes one call for the instrument list and one for each session. Skipping a session
    // would leave its rows in the old instrument order.
    ASSERT_TRUE(inA.swapInstRows(0, 1));
    for (int s = 0; s < 4; ++s)
        ASSERT_TRUE(inA.swapSsnInstRows(s, 0, 1));
    EXPECT_EQ(inA.mvInstArray[0][instmv::Name], "Horns");
    for (size_t s = 0; s < SessionCount; ++s)
        for (size_t q = 0; q < 3; ++q) {
            // Field 0, the cue id, stays with its row, while name, players and mark come from
            // three rows further down, the other instrument's block. The mark in session 1 thus
            // goes from row 1 to row 4.
            EXPECT_EQ(inA.mainArraysArr[s][q], (InstSsnRow{before[s][q][0], before[s][3 + q][1],
                                                           before[s][3 + q][2], before[s][3 + q][3]}));
            EXPECT_EQ(inA.mainArraysArr[s][3 + q][instssn::Plays], before[s][q][instssn::Plays]);
        }
    // Swapping a row with itself and a negative index are both refused.
    EXPECT_FALSE(inA.swapInstRows(1, 1));
    EXPECT_FALSE(inA.swapSsnInstRows(0, 0, -1));
}

TEST_F(InstModelTest, ADamagedLayoutIsRebuiltKeepingEveryMarkOnItsCue) {
    setCues({"1M1", "1M2", "1M3"});
    // Written directly, so no session rows are created by adding. This list and the three cues
    // define the sound layout of 2 * 3 = 6 rows per session.
    inA.mvInstArray = {{"Flute", "1"}, {"Horns", "4"}};
    // Session 0 lost a row and a field; session 1 lacks a whole row; sessions 2 and 3 are missing.
    inA.mainArraysArr = {
        {{"1M1", "Flute", "1", "0"},
         {"1M3", "Flute", "1", "1"},
         {"1M1", "Horns", "4", "0"},
         {"1M2", "Horns", "4"},
         {"1M3", "Horns", "4", "1"}},
        {{"1M1", "Flute", "1", "1"}, {"1M2", "Flute", "1", "0"}},
    };
    // A returned value reports that the layout had to be rebuilt; a sound one returns nothing.
    ASSERT_TRUE(inA.checkSsnLayout().has_value());
    ASSERT_EQ(inA.mainArraysArr.size(), SessionCount);
    for (const SessionRows& rows : inA.mainArraysArr)
        ASSERT_EQ(rows.size(), 6u);
    // Marks are carried over by cue and instrument, not by position: Flute's 1M3 mark sat in row 1
    // and ends up in row 2. The lost 1M2 row and the row without its last field both come back as
    // "0".
    EXPECT_EQ(marks(inA.mainArraysArr[0]),
              (std::vector<std::string>{"1M1:Flute=0", "1M2:Flute=0", "1M3:Flute=1", "1M1:Horns=0",
                                        "1M2:Horns=0", "1M3:Horns=1"}));
    EXPECT_EQ(inA.mainArraysArr[1][0][instssn::Plays], "1");
    EXPECT_FALSE(inA.checkSsnLayout().has_value()); // now sound
}

} // namespace
