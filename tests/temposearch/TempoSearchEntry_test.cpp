/*
 * Follows a chosen search result from the result table into the cue list and back out through
 * undo. SetUp puts two cues into sNA and their events into tNA under the same indexes, and choose
 * builds the result rows and their display. enterSrchRslt then writes the result into cue tSA.q,
 * which may move the cue's start, re-sort the list and so change the index. The tests check that
 * cue rows, events, sOTO.fileArray, undo steps and notifications still agree afterwards.
 */
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

// buildCueArray leaves its row in the shared sNA.cueArray, so the row is returned by value; the
// next call builds over the same place without touching the earlier result.
CueRow cueRowFor(int64_t in, int64_t out, int64_t sp, const std::string& id, size_t events) {
    sNA.buildCueArray(in, out, id, id + " title", id + " in", id + " out", id + " note", "BI", sp,
                      id + " sync", true, "cU", static_cast<int>(events));
    return sNA.cueArray;
}

// The two cues start just two frames apart so that a small early offset is enough to swap them.
class TempoSearchEntry : public TempoSearchTest {
protected:
    // The base SetUp comes first because it resets the program-wide state that the following lines
    // fill.
    void SetUp() override {
        TempoSearchTest::SetUp();
        sOTO.hasTimingNotes = true;
        // Cue "1M01" at 1998 and cue "1M02" at 2000, each with checked hits.
        first = {mRow(1998, "1", "100"), hitRow(2030), hitRow(2400, false)};
        second = {mRow(2000, "1", "100"), hitRow(2024), hitRow(2037), mRow(2300, "8", "90"),
                  hitRow(2600, false)};
        sNA.sortSpNtArray({cueRowFor(1998, 2400, 2030, "1M01", first.size()),
                           cueRowFor(2000, 2600, 2024, "1M02", second.size())});
        // Events are matched to cues by position alone, so this order has to equal the sorted cue
        // order: 1998 gives index 0 and 2000 index 1.
        tNA.qsEvntsArraysArray = {first, second};
        tSA.q = 1;
        tSA.frmSrchStart = 2000;
        tSA.frmSrchEnd = 2600;
    }
    // start is the second text of the version: 0 for the first event, a signed number for an
    // offset in frames, b and a beat for a later start. The markers give event row 1 the hit code
    // 3 and row 2 the code 4. The display is made last because it is built from the result rows.
    static void choose(const std::string& start) {
        tSA.slctdVersion = {"120.0", start, "1", "1", "1.5", "0.04", "1|H", "2|n"};
        tSA.giveMeSlctSrchRsltArray();
        tSA.makeSrDsplyArray();
    }

    std::vector<TnEventRow> first, second;
    UndoManager undo;
};

TEST_F(TempoSearchEntry, PictureEditTexts) {
    // Types 1 to 4 have a text of their own; values on either side of that range, negative ones
    // included, give the placeholder.
    const std::pair<int64_t, const char*> cases[] = {{0, "~~~"}, {1, "Cut"}, {2, "SOD"}, {3, "MOD"},
                                                     {4, "EOD"}, {7, "~~~"}, {-1, "~~~"}};
    for (const auto& [type, textValue] : cases)
        EXPECT_EQ(TempoSearchArrays::giveMePicEdtText(type), textValue) << type;
}

TEST_F(TempoSearchEntry, ResultTableColoursHitsByHowTheGridMetThem) {
    tSA.frmSrchStart = 1000;
    auto row = [](int64_t frame, const std::string& hit, const std::string& picEdit = "0") {
        TnEventRow r = hitRow(frame);
        r[tn::Hit] = hit;
        r[tn::PicEdtType] = picEdit;
        return r;
    };
    tNA.srchRsltArray = {row(1000, "1", "7"), row(1001, "1"), row(1002, "3"), row(1003, "4"), row(1004, "0")};
    tSA.makeSrDsplyArray();
    ASSERT_EQ(tSA.srDsplyArray.size(), 5u);
    EXPECT_EQ(tSA.srDsplyArray[0][srd::PicEdit].string(), "~~~");
    // Hit code 1 gives red, 3 green and 4 yellow. The first row also has code 1 and shows the
    // check mark, yet stays in the label colour, so the code alone does not decide.
    const std::optional<ColorRole> colours[] = {std::nullopt, ColorRole::Red, ColorRole::Green,
                                                ColorRole::Yellow, std::nullopt};
    for (size_t i = 0; i < 5; ++i) {
        const auto& cells = tSA.srDsplyArray[i];
        ASSERT_EQ(cells.size(), srd::CellCount);
        EXPECT_EQ(cells[srd::Hit].string(), i == 4 ? "" : "\u221A") << i;
        for (const auto& cell : cells)
            for (const auto& run : cell.runs())
                EXPECT_EQ(run.attributes.color, colours[i].value_or(ColorRole::Label)) << "row " << i;
    }
    EXPECT_EQ(tSA.srDsplyArray[4][srd::Hit], sNA.noS);
    EXPECT_EQ(tSA.srDsplyArray[0][srd::Timecode].attributesAt(0).weight, FontWeight::Semibold);
    tNA.srchRsltArray.clear();
    tSA.makeSrDsplyArray();
    EXPECT_TRUE(tSA.srDsplyArray.empty());
}

TEST_F(TempoSearchEntry, UnmovedStartLeavesTheCueRowAndTurnsHitCodesIntoChecks) {
    const CueRow before = sNA.spNtArray[1];
    for (const char* start : {"0", "b8.0"}) {
        // Entering replaces the stored events, so the second start needs the original ones again.
        tNA.qsEvntsArraysArray = {first, second};
        tSA.q = 1;
        choose(start);
        ASSERT_EQ(tSA.enterSrchRslt(&undo), "");
        EXPECT_EQ(sNA.spNtArray[1], before) << start;
        for (const auto& event : tNA.qsEvntsArraysArray[1])
            EXPECT_TRUE(event[tn::Hit] == "0" || event[tn::Hit] == "1") << start;
        // Row 1 carried code 3 from its marker; in the store a hit is a plain 0 or 1, so entering
        // has to fold the code back to 1.
        EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Hit], "1");
        // Wrapping one side in std::string compares the characters; two char pointers would
        // compare addresses. A start at beat 8 leaves row 0 with its old tempo.
        EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], start == std::string("0") ? "120.0" : "100");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], first);
    }
}

TEST_F(TempoSearchEntry, OffsetMovesMxInAndTheCueTakesItsEventsAlongWhenItIsResorted) {
    const CueRow before = sNA.spNtArray[1];
    choose("-3");
    ASSERT_EQ(tSA.enterSrchRslt(&undo), "");
    // 1997 is before the other cue's 1998: the searched cue is now first and its events came with it.
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    const CueRow& moved = sNA.spNtArray[0];
    EXPECT_EQ(moved[cue::CueId], "1M02");
    EXPECT_EQ(moved[cue::MxInFrames], "0001997");
    EXPECT_EQ(moved[cue::MxInTc], atfCl.backToSmpte(1997));
    // These cells do not depend on the start of the music, so a moved start must leave them as
    // they were; the length is checked apart because it does.
    for (size_t cell : {cue::MxOutFrames, cue::MxOutTc, cue::CueId, cue::Title, cue::InDescription,
                        cue::OutDescription, cue::Usage, cue::Note, cue::SpFrames, cue::SpTc,
                        cue::SpDescription, cue::HasSp, cue::MxType, cue::EventCount})
        EXPECT_EQ(moved[cell], before[cell]) << "cell " << cell;
    EXPECT_EQ(moved[cue::Length], rtCl.giveMeRelT(1997, 2600)) << "three frames longer";
    EXPECT_NE(moved[cue::Length], before[cue::Length]);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Frames], "0001997");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), second.size());
    EXPECT_EQ(tNA.qsEvntsArraysArray[1], first) << "the other cue keeps its own events";
    EXPECT_EQ(sNA.spNtArray[1][cue::CueId], "1M01");
    // The searched cue went from index 1 to 0, and q has to follow it or later steps would work on
    // the other cue.
    EXPECT_EQ(tSA.q, 0);
    // Cue i is found at row i + 1 of fileArray, so two cues make three rows.
    EXPECT_EQ(sOTO.fileArray.size(), 3u);
    EXPECT_EQ(sOTO.fileArray[1][cue::CueId], "1M02");
}

TEST_F(TempoSearchEntry, UndoBringsBackTheMxInAndTheEventsAndRedoEntersAgain) {
    const auto cuesBefore = sNA.spNtArray;
    const auto notesBefore = tNA.tnSnapshot();
    choose("-3");
    ASSERT_EQ(tSA.enterSrchRslt(&undo), "");
    const auto cuesAfter = sNA.spNtArray;
    const auto notesAfter = tNA.tnSnapshot();
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), "Enter Search Result");
    undo.undo();
    EXPECT_EQ(sNA.spNtArray, cuesBefore);
    EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
    // Undo puts the cue back at index 1, so the search index has to return with it.
    EXPECT_EQ(tSA.q, 1);
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(sNA.spNtArray, cuesAfter);
    EXPECT_EQ(tNA.tnSnapshot(), notesAfter);
    // A second undo after the redo shows that redoing registers its own way back.
    undo.undo();
    EXPECT_EQ(sNA.spNtArray, cuesBefore);
}

TEST_F(TempoSearchEntry, ResultThatLostQuarterBeatsReplacesTheEventsAndCountsThem) {
    second = {mRow(2000, "1", "100"), mRow(2012, "1.25", "100", "", "tmpoBt 1.25"), hitRow(2024),
              hitRow(2037), hitRow(2600, false)};
    tNA.qsEvntsArraysArray = {first, second};
    choose("0");
    ASSERT_EQ(tNA.srchRsltArray.size(), 4u);
    ASSERT_EQ(tSA.enterSrchRslt(&undo), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1].size(), 4u);
    // SetUp gave this cue a count of 5 events. The quarter beat at 1.25 is dropped from the
    // result, so the count has to become 4 both here and in fileArray.
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "4");
    EXPECT_EQ(sOTO.fileArray[2][cue::EventCount], "4");
}

TEST_F(TempoSearchEntry, EntryAnnouncesTheCueThreeTimesUnderItsNewIndex) {
    std::vector<int64_t> announced;
    // A notification without a cue index is recorded as -1, so it would show up in the comparison
    // instead of being lost.
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::timelineDataDidChange,
        [&](const Notification& n) { announced.push_back(n.intValue("cueIndex").value_or(-1)); });
    choose("-3");
    ASSERT_EQ(tSA.enterSrchRslt(&undo), "");
    // Two notifications arrive during the call itself. The third waits in the fixture's manual
    // main queue and is delivered when the test drains it.
    EXPECT_EQ(announced, (std::vector<int64_t>{0, 0}));
    queue.drain();
    EXPECT_EQ(announced, (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(TempoSearchEntry, NothingToEnterIsRefusedWithoutAnUndoStep) {
    tNA.srchRsltArray.clear();
    EXPECT_EQ(tSA.enterSrchRslt(&undo), "Choose a search result to enter.");
    choose("0");
    // Only indexes 0 and 1 exist. The result rows are filled by now, so this refusal comes from
    // the cue index and not from an empty result.
    tSA.q = 5;
    EXPECT_EQ(tSA.enterSrchRslt(&undo), "The searched cue is no longer in the cue list.");
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(tNA.qsEvntsArraysArray[1], second);
}

} // namespace
