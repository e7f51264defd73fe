// Task rows of a document read from a file follow every cue change made through the windows (an add
// that renumbers, a delete that renumbers, a re-sort, and the undo and redo of each) as it happens,
// with the project-management window never shown; the layout repair is left to damaged files.

#include "app/ui/ShellFixture.h"

#include "platform/NotificationCenter.h"
#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/QInfoWindowDriver.h"
#include "state/NotificationNames.h"

#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

const std::vector<std::string> kTasks{"Orchestrate", "Copy"};
constexpr const char* kRepairLine = "task rows did not fit";

class WfCueFollowUiTest : public ShellTest {
protected:
    // Five cues (Mx In 1000 frames apart, titled "Cue 1" …) and two cue-based tasks whose cells name
    // their task and the title of their cue; `keptRows` of them are written (all when negative).
    QString taskDocument(const QString& name, int keptRows = -1) {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        buildCues(5, false);
        sOTO.buildFileArray(sNA.spNtArray);
        for (const std::string& task : kTasks)
            wFA.addQsTask(task);
        for (size_t i = 0; i < wFA.allQsTsksArray.size(); ++i)
            wFA.allQsTsksArray[i][wftask::Note] = wFA.allQsTsksArray[i][wftask::Name] + "@" +
                                                  sNA.spNtArray[i % sNA.spNtArray.size()][cue::Title];
        if (keptRows >= 0)
            wFA.allQsTsksArray.resize(static_cast<size_t>(keptRows));
        const QString file = path(name);
        writeBytes(file, *aTSL.encode().bytes);
        resetProgramWide();
        return file;
    }

    // Every task has one row per cue, in cue order, carrying that cue's ID; a cell with a note still
    // names the cue it was written for.
    static void expectRowsOnTheirCues(const std::string& when) {
        const size_t n = sNA.spNtArray.size();
        ASSERT_EQ(wFA.allQsTsksArray.size(), kTasks.size() * n) << when;
        for (size_t t = 0; t < kTasks.size(); ++t)
            for (size_t c = 0; c < n; ++c) {
                const WfTaskRow& row = wFA.allQsTsksArray[t * n + c];
                EXPECT_EQ(row[wftask::CueId], sNA.spNtArray[c][cue::CueId]) << when;
                EXPECT_EQ(row[wftask::Name], kTasks[t]) << when;
                if (!row[wftask::Note].empty())
                    EXPECT_EQ(row[wftask::Note], kTasks[t] + "@" + sNA.spNtArray[c][cue::Title]) << when;
            }
    }

    static std::vector<std::string> notes() {
        std::vector<std::string> out;
        for (const WfTaskRow& row : wFA.allQsTsksArray)
            out.push_back(row[wftask::CueId] + ":" + row[wftask::Note]);
        return out;
    }

    static void clickCue(SnWindow& window, int cue) {
        QTableView* table = window.table();
        const int y = table->rowViewportPosition(cue * static_cast<int>(snGrid::LinesPerCue)) + 2;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    }
};

TEST_F(WfCueFollowUiTest, EveryCueChangeOfAReadDocumentMovesTheTaskRowsAtOnce) {
    Document* document = open(taskDocument("tasks.tavrine"));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->wfWindow()->isVisible());
    SnWindow& window = *document->snViewCntrlrDoc();
    window.show();
    UndoManager& undo = document->undoManager();
    ::testing::internal::CaptureStderr();

    std::vector<std::vector<std::string>> states{notes()};
    // A cue between the second and the third under the third's ID: the following IDs move up.
    window.controller().showView();
    alerts.answer(1); // "Adjust"
    enterCueThroughWindow(window, "1M3", "00:01:44:04", "00:01:52:12", "Cue 2a");
    flushDeletes();
    ASSERT_EQ(sNA.spNtArray.size(), 6u);
    EXPECT_EQ(sNA.spNtArray[3][cue::CueId], "1M4") << "the following IDs were renumbered";
    expectRowsOnTheirCues("after the add");
    EXPECT_EQ(wFA.allQsTsksArray[2], (WfTaskRow{"1M3", "Orchestrate", "", "", "dNo", "", "cNo", ""}));
    states.push_back(notes());

    // The first cue deleted, the following IDs closing the gap.
    clickCue(window, 0);
    ASSERT_TRUE(sOTO.slctnExsts);
    alerts.answer(1); // "Subtract 1"
    window.controller().deleteSlctdCue();
    ASSERT_EQ(sNA.spNtArray.size(), 5u);
    EXPECT_EQ(sNA.spNtArray[0][cue::CueId], "1M1");
    expectRowsOnTheirCues("after the delete");
    states.push_back(notes());

    // A cue moved past two others, as a search result or a timing change re-sorts the list.
    sOTO.undoRedoType = "Edit Cue";
    NotificationCenter::defaultCenter().post(notification::regUndo);
    std::vector<CueRow> rows = sNA.spNtArray;
    rows[0][cue::MxInFrames] = "0004800";
    rows[0][cue::MxOutFrames] = "0004900";
    sNA.sortSpNtArray(rows);
    ASSERT_EQ(sNA.spNtArray[3][cue::Title], "Cue 2");
    expectRowsOnTheirCues("after the re-sort");
    states.push_back(notes());

    for (int step = 2; step >= 0; --step) {
        undo.undo();
        expectRowsOnTheirCues("undo to state " + std::to_string(step));
        EXPECT_EQ(notes(), states[static_cast<size_t>(step)]) << "undo to state " << step;
    }
    for (int step = 1; step <= 3; ++step) {
        undo.redo();
        expectRowsOnTheirCues("redo to state " + std::to_string(step));
        EXPECT_EQ(notes(), states[static_cast<size_t>(step)]) << "redo to state " << step;
    }
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.find(kRepairLine), std::string::npos) << console;
    EXPECT_EQ(alerts.unusedAnswers(), 0u) << "both renumbering questions were asked";
}

TEST_F(WfCueFollowUiTest, RowsOfADamagedFileAreRebuiltOnceWhenItIsRead) {
    ::testing::internal::CaptureStderr();
    Document* document = open(taskDocument("damaged.tavrine", 7)); // three rows of "Copy" lost
    const std::string console = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(document, nullptr);
    EXPECT_NE(console.find(kRepairLine), std::string::npos);
    expectRowsOnTheirCues("after reading");
    EXPECT_TRUE(sOTO.qTsksPopulated);
    EXPECT_EQ(wFA.allQsTsksArray[6][wftask::Note], "Copy@Cue 2");
    EXPECT_EQ(wFA.allQsTsksArray[7][wftask::Note], "") << "a lost row comes back blank";
}

} // namespace
