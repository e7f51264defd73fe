// Session rows and custom orders stay on their cues through the spotting-notes commands that change the
// cue list, and every undo and redo of them gives back the rows and custom texts of its moment.

#include "InstFixture.h"

#include "platform/NotificationCenter.h"
#include "spotting/QInfoFormDriver.h"
#include "spotting/SnFixture.h"
#include "state/NotificationNames.h"

using namespace tavrine;
using namespace tavrine::sntest;

namespace {

// Each header text is a cue ID with a total in brackets. List order and total survive, while the
// new ID is found through the cue's position. With an insertion at 1, 1M1 stays at position 0, 1M2
// moves to 2 and becomes 1M3, and 1M3 moves to 3 and becomes 1M4. The inserted cue gets no text
// from the remap.
TEST(InstRemapTexts, CustomTextsKeepTheirPlaceAndTotalAndTakeTheirCuesNewIds) {
    using Change = InstrumentationArrays::HeaderChange;
    using Kind = Change::Kind;
    const HeaderTexts custom{"1M3 (04)", "1M1 (02)", "1M2 (00)"};
    const std::vector<std::string> old{"1M1", "1M2", "1M3"};
    struct Case {
        const char* what;
        HeaderTexts texts;
        std::vector<std::string> oldIds, newIds;
        Change change;
        HeaderTexts expected;
    } cases[] = {
        {"insert at 1, renumbered",
         custom,
         old,
         {"1M1", "1M2", "1M3", "1M4"},
         {Kind::Insertion, 1},
         {"1M4 (04)", "1M1 (02)", "1M3 (00)"}},
        {"remove at 0, renumbered",
         custom,
         old,
         {"1M1", "1M2"},
         {Kind::Removal, 0},
         {"1M2 (04)", "1M1 (00)"}},
        {"remove the only cue", {"1M1 (00)"}, {"1M1"}, {}, {Kind::Removal, 0}, {}},
        {"an unknown text drops", {"9M9 (01)", "1M2 (03)"}, old, old, {Kind::Replacement, 0}, {"1M2 (03)"}},
        {"an edit renumbering by place",
         custom,
         old,
         {"2M1", "2M2", "2M3"},
         {Kind::Replacement, 0},
         {"2M3 (04)", "2M1 (02)", "2M2 (00)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentationArrays::remapHdrTexts(c.texts, c.oldIds, c.newIds, c.change), c.expected)
            << c.what;
}

// Three cues, two instruments, marks in two sessions and a custom order in the main session.
class InstCueChangesTest : public SNViewControllerTest {
protected:
    // Marks come after both cues and instruments because a mark is written into an existing row
    // for that pair. Two instruments and three cues give six rows a session.
    void SetUp() override {
        SNViewControllerTest::SetUp();
        installSessionCueFollower();
        storeBody({makeCue(1000, 1400, "1M01", false), makeCue(2000, 2400, "1M02", false),
                   makeCue(3000, 3400, "1M03", false)});
        vc.parseAllData();
        // The instrument window shares the undo manager of the spotting notes, so view.undo holds
        // the steps of both in one order.
        instView.undo = &view.undo;
        inst = std::make_unique<InstrmntViewController>(instView);
        inst->viewDidLoad();
        inA.addNewInst("Flute", "1");
        inA.addNewInst("Horns", "4");
        sOTO.qInstPopulated = true;
        insttest::mark(0, 0, "1M02");
        insttest::mark(0, 1, "1M03");
        insttest::mark(1, 0, "1M01");
        inA.whichOrderArr[0] = instorder::Custom;
        (*inA.hasCstmOrderArr)[0] = true;
        (*inA.flatCstmHdrArrays)[0] = {"1M03 (04)", "1M01 (00)", "1M02 (01)"};
        inA.refreshShownOrders();
    }
    void TearDown() override {
        // The controller goes first, since its view still points at the undo manager inside the
        // base fixture's view.
        inst.reset();
        SNViewControllerTest::TearDown();
    }

    // Every mark as "session:instrument@cue", and the custom order as cue IDs.
    static std::vector<std::string> marked() {
        // Entries come out by session, then instrument by instrument and cue by cue, and the
        // expected lists depend on that order.
        std::vector<std::string> out;
        for (size_t s = 0; s < inA.mainArraysArr.size(); ++s)
            for (const auto& row : inA.mainArraysArr[s])
                if (row[instssn::Plays] == "1")
                    out.push_back(std::to_string(s) + ":" + row[instssn::Name] + "@" + row[instssn::CueId]);
        return out;
    }
    static std::vector<std::string> customKeys() {
        std::vector<std::string> keys;
        for (const auto& t : (*inA.flatCstmHdrArrays)[0])
            keys.push_back(headerKey(t));
        return keys;
    }
    // Custom rows lie in one block per instrument, each in the order of the custom texts. With
    // four texts, the second instrument's third row is at 1 * 4 + 2 = 6 and must carry the third
    // key. The size check guards the indexing below it, and the 2 is the number of instruments
    // from SetUp.
    static void expectCustomRowsFollowTexts() {
        const auto keys = customKeys();
        const size_t c = keys.size();
        ASSERT_EQ(inA.cstmArraysArr[0].size(), 2 * c);
        for (size_t i = 0; i < 2; ++i)
            for (size_t p = 0; p < c; ++p)
                EXPECT_EQ(inA.cstmArraysArr[0][i * c + p][instssn::CueId], keys[p]);
    }
    // Holds copies, so later commands cannot change a saved moment. Custom rows are not included,
    // which is why the undo loop checks them separately.
    struct State {
        std::vector<SessionRows> rows;
        HeaderTexts custom;
        bool operator==(const State&) const = default;
    };
    static State state() { return {inA.mainArraysArr, (*inA.flatCstmHdrArrays)[0]}; }

    void addCue(const std::string& id, const std::string& in, const std::string& out) {
        ASSERT_TRUE(addCueThroughForm(id, in, out));
    }
    // The answer is queued before the delete that asks for it. Table rows count five to a cue, so
    // cue 2 is selected through row 10.
    void deleteCue(int row) {
        alerts.answer(0); // the following IDs stay as they are
        vc.slctTbleRows(row * 5);
        vc.deleteSlctdCue();
    }
    // The undo step is registered while the list still has its old order. The edit is made on a
    // copy and put back by the sort, after which the row index may belong to another cue, so the
    // operation is sent by ID.
    void moveCue(size_t row, int64_t in) {
        sOTO.undoRedoType = "Edit Cue";
        NotificationCenter::defaultCenter().post(notification::regUndo);
        const std::string id = sNA.spNtArray[row][cue::CueId];
        auto rows = sNA.spNtArray;
        rows[row] = makeCue(in, in + 400, id, false);
        sNA.sortSpNtArray(rows);
        sOTO.sendQOperation(id, cueop::Edited);
    }

    insttest::FakeInstView instView;
    std::unique_ptr<InstrmntViewController> inst;
};

TEST_F(InstCueChangesTest, MarksAndCustomPlacesStayOnTheirCuesAndEveryStepGivesItsRowsBack) {
    // states[0] is the start and states[n] the moment after the nth command, which lets the loops
    // below use the step number as index.
    std::vector<State> states{state()};
    addCue("1M01A", "00:01:02:12", "00:01:15:00"); // between 1M01 and 1M02
    EXPECT_EQ(marked(), (std::vector<std::string>{"0:Flute@1M02", "0:Horns@1M03", "1:Flute@1M01"}));
    // The new cue is second in the cue list but joins the custom order at its end, leaving the
    // existing places alone.
    EXPECT_EQ(customKeys(), (std::vector<std::string>{"1M03", "1M01", "1M02", "1M01A"}));
    EXPECT_EQ(inA.mainArraysArr[0][1], (InstSsnRow{"1M01A", "Flute", "1", "0"}));
    expectCustomRowsFollowTexts();
    states.push_back(state());

    deleteCue(0); // 1M01
    // The mark in the second session was on 1M01, so it goes with that cue.
    EXPECT_EQ(marked(), (std::vector<std::string>{"0:Flute@1M02", "0:Horns@1M03"}));
    EXPECT_EQ(customKeys(), (std::vector<std::string>{"1M03", "1M02", "1M01A"}));
    expectCustomRowsFollowTexts();
    states.push_back(state());

    moveCue(0, 2600); // 1M01A past 1M02
    EXPECT_EQ(InstrumentationArrays::cueIds(), (std::vector<std::string>{"1M02", "1M01A", "1M03"}));
    EXPECT_EQ(marked(), (std::vector<std::string>{"0:Flute@1M02", "0:Horns@1M03"}));
    EXPECT_EQ(inA.mainArraysArr[0][0][instssn::Plays], "1"); // Flute's mark moved with 1M02 to the front
    // Moving a cue reorders the main rows, but the custom order stays as it was.
    EXPECT_EQ(customKeys(), (std::vector<std::string>{"1M03", "1M02", "1M01A"}));
    expectCustomRowsFollowTexts();
    states.push_back(state());

    // Each command must leave exactly one step, and the setup none, or the undos would not line up
    // with the saved states.
    ASSERT_EQ(view.undo.undoCount(), 3u);
    for (int step = 2; step >= 0; --step) {
        view.undo.undo();
        EXPECT_EQ(state(), states[static_cast<size_t>(step)]) << "undo to state " << step;
        expectCustomRowsFollowTexts();
    }
    for (int step = 1; step <= 3; ++step) {
        view.undo.redo();
        EXPECT_EQ(state(), states[static_cast<size_t>(step)]) << "redo to state " << step;
    }
}

// The step is registered with three cues and undone with two. The undo must then leave the
// instruments alone and show a single alert.
TEST_F(InstCueChangesTest, AnInstrumentStepMetWithAnotherCueCountIsSpentAndSaysSo) {
    sOTO.undoRedoType = "Add Instrument";
    inst->callUndo();
    inA.addNewInst("Oboe", "1");
    // The cue list changes behind the step's back (a step that kept no session rows).
    auto rows = sNA.spNtArray;
    rows.pop_back();
    sNA.sortSpNtArray(rows);
    // Copied after Oboe was added, so equality after the undo means the instrument list was not
    // rolled back.
    const auto before = inA.mvInstArray;
    alerts.clear();
    view.undo.undo();
    EXPECT_EQ(inA.mvInstArray, before);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "This change can no longer be undone.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "The cue list has changed since.");
}

} // namespace
