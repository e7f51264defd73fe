/*
 * Gives project-management tests a known starting point and lets them read back what the code did.
 * The helpers write cue and task rows for the shared sNA and wFA objects, which the base fixture
 * resets before and after a test. Its SetUp also installs the cue followers, so a cue change made
 * through sNA and sOTO reaches the task rows. The window logic is created by openWindow() alone,
 * so model tests run without it.
 */
#pragma once
// Project-management fixtures: a cue list of given IDs, a window logic on a view of plain fields, the
// document's undo manager with its project-management registrar, and scripted alerts.

#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/ProgramWide.h"
#include "platform/UndoManager.h"
#include "projects/WfCommands.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "projects/WrkFloViewController.h"
#include "state/CueListFollowers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <gtest/gtest.h>
#include <memory>

namespace tavrine::wftest {

struct FakeWfView : WfView {
    // Both arrays are indexed by the WfTable value, so a fourth table would need a fourth slot
    // here.
    int reloads[3] = {};
    int selected[3] = {-1, -1, -1};
    std::string taskTitle = "Add Task", memberTitle = "Add Team Member", workprint;
    WfEditorFace face;
    int taskSheets = 0, memberSheets = 0, columnBuilds = 0;
    bool visible = false;
    // now() returns this field, so time stands still during a test.
    text::TimePoint clock = text::TimePoint(std::chrono::seconds(1741593600)); // 2025-03-10 08:00Z

    void reloadTable(WfTable t) override { ++reloads[static_cast<int>(t)]; }
    void rebuildCueColumns() override { ++columnBuilds; }
    void selectRow(WfTable t, int row) override { selected[static_cast<int>(t)] = row; }
    void setTaskButtonTitle(const std::string& t) override { taskTitle = t; }
    void setMemberButtonTitle(const std::string& t) override { memberTitle = t; }
    void setWorkprint(const std::string& t) override { workprint = t; }
    void showEditor(const WfEditorFace& f) override { face = f; }
    void openTaskSheet() override { ++taskSheets; }
    void openMemberSheet() override { ++memberSheets; }
    bool isVisible() const override { return visible; }
    void orderOut() override { visible = false; }
    void showAgain() override { visible = true; }
    void closeWindow() override { visible = false; }
    void saveFrame() override {}
    text::TimePoint now() const override { return clock; }
};

// Cue rows whose only cells that matter here are Mx In and the cue ID.
inline CueRow cueWithId(int64_t mxIn, const std::string& id) {
    // buildCueArray leaves its row in the shared sNA.cueArray, which the next call overwrites;
    // returning by value copies it out.
    sNA.buildCueArray(mxIn, mxIn + 100, id, "Title " + id, "", "", "", "", 0, "", false, "cU", 0);
    return sNA.cueArray;
}

// Cues start at 1000, 2000, 3000 and so on, which leaves room to place one between two others, at
// 1500 for example.
inline void setCueList(const std::vector<std::string>& ids) {
    std::vector<CueRow> rows;
    for (size_t i = 0; i < ids.size(); ++i)
        rows.push_back(cueWithId(1000 * static_cast<int64_t>(i + 1), ids[i]));
    sNA.sortSpNtArray(rows);
}

// The note is the last parameter but the fourth cell of the row, so the initializer below does not
// follow the parameter order.
inline WfTaskRow task(const std::string& cueId, const std::string& name, const std::string& assignment = "",
                      const std::string& due = "dNo", const std::string& dueDate = "",
                      const std::string& done = "cNo", const std::string& doneDate = "",
                      const std::string& note = "") {
    return {cueId, name, assignment, note, due, dueDate, done, doneDate};
}

class WfTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        installTaskCueFollower();
        installSessionCueFollower();
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
    }
    void TearDown() override {
        vc.reset();
        registrar.reset();
        // The presenter and the queue are members of this fixture, so the global pointers to them
        // must be cleared before it is destroyed.
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }
    void openWindow() {
        vc = std::make_unique<WrkFloViewController>(view);
        vc->viewDidLoad();
        view.visible = true;
        vc->viewWillAppear();
        vc->viewDidAppear();
    }
    static std::vector<std::string> names(const std::vector<WfTaskRow>& rows, size_t field) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(taskCell(row, field));
        return out;
    }

    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    UndoManager undo;
    // Takes the address of undo, which therefore has to be declared above it.
    std::unique_ptr<WfUndoRegistrar> registrar = std::make_unique<WfUndoRegistrar>(&undo);
    FakeWfView view;
    std::unique_ptr<WrkFloViewController> vc;
};

} // namespace tavrine::wftest
