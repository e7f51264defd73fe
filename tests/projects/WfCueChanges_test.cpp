// Task cells stay on their cues through the spotting-notes commands that change the cue list, the
// project-management steps between them, and every undo and redo of them.

#include "WfFixture.h"

#include "platform/NotificationCenter.h"
#include "spotting/QInfoFormDriver.h"
#include "spotting/SnFixture.h"
#include "state/NotificationNames.h"

using namespace tavrine;
using namespace tavrine::sntest;

namespace {

// Two tasks × three cues, each cell noting its task and cue, task A's cells due.
class WfCueChangesTest : public SNViewControllerTest {
protected:
    void SetUp() override {
        SNViewControllerTest::SetUp();
        installTaskCueFollower();
        registrar = std::make_unique<WfUndoRegistrar>(&view.undo);
        storeBody({makeCue(1000, 1400, "1M01", false), makeCue(2000, 2400, "1M02", false),
                   makeCue(3000, 3400, "1M03", false)});
        vc.parseAllData();
        wFA.addQsTask("A");
        wFA.addQsTask("B");
        for (auto& row : wFA.allQsTsksArray) {
            row[wftask::Note] = row[wftask::Name] + "@" + row[wftask::CueId];
            if (row[wftask::Name] == "A") {
                row[wftask::Due] = "dYes";
                row[wftask::DueDate] = "03-10-2025 09:00";
            }
        }
        wFA.countTsks();
        wf = std::make_unique<WrkFloViewController>(wfView);
        wf->viewDidLoad();
    }
    void TearDown() override {
        wf.reset();
        registrar.reset();
        SNViewControllerTest::TearDown();
    }

    // Each task's cells as "note" texts in cue order, with the cue each row says it belongs to.
    static std::vector<std::string> cells() {
        std::vector<std::string> out;
        for (const auto& row : wFA.allQsTsksArray)
            out.push_back(row[wftask::CueId] + ":" + row[wftask::Note] +
                          (row[wftask::Due] == "dYes" ? "!" : ""));
        return out;
    }
    static void expectOnTheirCues() {
        for (const auto& row : wFA.allQsTsksArray)
            if (!row[wftask::Note].empty())
                EXPECT_EQ(row[wftask::Note].substr(row[wftask::Note].find('@') + 1), row[wftask::CueId]);
    }

    void addCue(const std::string& id, const std::string& in, const std::string& out) {
        ASSERT_TRUE(addCueThroughForm(id, in, out));
    }
    void setDueDate(int task, int cue) {
        wf->clkdWfCell(task, cue, false, false);
        wf->dueChkBoxChngd(true);
        wf->noteChngd(wFA.justTsksArray[static_cast<size_t>(task)] + "@" +
                      wFA.cueIds()[static_cast<size_t>(cue)]);
        ASSERT_TRUE(wf->enterBttnClkd());
    }
    void deleteCue(int row) {
        alerts.answer(0); // the following IDs stay as they are
        vc.slctTbleRows(row * 5);
        vc.deleteSlctdCue();
    }
    // The cue editor's Enter: named step, the row changed in place, the sort, then the operation.
    void moveCue(size_t row, int64_t in) {
        sOTO.undoRedoType = "Edit Cue";
        NotificationCenter::defaultCenter().post(notification::regUndo);
        const std::string id = sNA.spNtArray[row][cue::CueId];
        auto rows = sNA.spNtArray;
        rows[row] = makeCue(in, in + 400, id, false);
        sNA.spNtArray = rows;
        sNA.sortSpNtArray(sNA.spNtArray);
        sOTO.sendQOperation(id, cueop::Edited);
    }

    std::unique_ptr<WfUndoRegistrar> registrar;
    wftest::FakeWfView wfView;
    std::unique_ptr<WrkFloViewController> wf;
};

TEST_F(WfCueChangesTest, EveryCellStaysOnItsCueAndEveryStepGivesItsRowsBack) {
    std::vector<std::vector<std::string>> states{cells()};
    addCue("1M01A", "00:01:02:12", "00:01:15:00"); // frames 1500-1800, between 1M01 and 1M02
    states.push_back(cells());
    EXPECT_EQ(wFA.allQsTsksArray[1][wftask::CueId], "1M01A");
    setDueDate(1, 1); // task B, the new cue
    states.push_back(cells());
    deleteCue(0);
    states.push_back(cells());
    moveCue(0, 2600); // 1M01A past 1M02
    states.push_back(cells());
    expectOnTheirCues();
    EXPECT_EQ(cells(), (std::vector<std::string>{"1M02:A@1M02!", "1M01A:", "1M03:A@1M03!", "1M02:B@1M02",
                                                 "1M01A:B@1M01A!", "1M03:B@1M03"}));
    ASSERT_EQ(view.undo.undoCount(), 4u);
    for (int step = 3; step >= 0; --step) {
        view.undo.undo();
        EXPECT_EQ(cells(), states[static_cast<size_t>(step)]) << "undo to state " << step;
    }
    for (int step = 1; step <= 4; ++step) {
        view.undo.redo();
        EXPECT_EQ(cells(), states[static_cast<size_t>(step)]) << "redo to state " << step;
    }
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].buttons.front(), "Stay");
}

TEST_F(WfCueChangesTest, AReSortMovesTheCellsAndItsUndoPutsThemBack) {
    const auto before = cells();
    // As Enter Search Result does: the cue's row changes in place and the list is re-sorted, with no
    // cue operation; the step was registered before.
    sOTO.undoRedoType = "Edit Cue";
    NotificationCenter::defaultCenter().post(notification::regUndo);
    auto rows = sNA.spNtArray;
    rows[0] = makeCue(3500, 3900, "1M01", false);
    sNA.sortSpNtArray(rows);
    expectOnTheirCues();
    EXPECT_EQ(wFA.allQsTsksArray[2][wftask::CueId], "1M01");
    EXPECT_EQ(wFA.allQsTsksArray[2][wftask::Note], "A@1M01");
    const auto moved = cells();
    view.undo.undo();
    EXPECT_EQ(cells(), before);
    view.undo.redo();
    EXPECT_EQ(cells(), moved);
    // And back by another re-sort.
    rows = sNA.spNtArray;
    rows[2] = makeCue(1000, 1400, "1M01", false);
    sNA.sortSpNtArray(rows);
    EXPECT_EQ(cells(), before);
}

} // namespace
