/*
 * Lets the instrument window and its add sheet run in tests without a real user interface. The
 * fake views turn each call from a controller into a counter or a stored value, and hand back
 * fields that a test has set. The free functions write cue rows and plays marks straight into the
 * shared arrays sNA and inA. InstTest resets that shared state around each test and installs its
 * own alert presenter and main queue, so a test calls openWindow only after SetUp has run.
 */
#pragma once
// Instrumentation fixtures: a cue list of given IDs, the window logic on a view of plain fields with the
// document's undo manager, and scripted alerts.

#include "instrumentation/AddInstrmntViewController.h"
#include "instrumentation/InstrmntViewController.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/ProgramWide.h"
#include "platform/UndoManager.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "state/CueListFollowers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <gtest/gtest.h>
#include <memory>

namespace tavrine::insttest {

// Setters keep only the latest value, while reloads, column builds, sheets and beeps are counted.
// The per-session vectors are sized to SessionCount and indexed without a check, so a session
// number must lie in 0 to SessionCount - 1.
struct FakeInstView : InstView {
    int instReloads = 0, ssnReloads = 0, columnBuilds = 0, sheets = 0, beeps = 0;
    // Stays at -1 until the controller selects a row.
    int selectedInst = -1;
    std::string addTitle = addInstTitle;
    std::vector<std::vector<std::string>> headers = std::vector<std::vector<std::string>>(SessionCount);
    std::vector<bool> controlsEnabled = std::vector<bool>(SessionCount, false);
    std::vector<int> orderButton = std::vector<int>(SessionCount, 0);
    std::vector<std::string> names = std::vector<std::string>(SessionCount);
    std::vector<std::string> dates = std::vector<std::string>(SessionCount);
    std::vector<bool> editable = std::vector<bool>(SessionCount, false);
    // Set by a test to act as if a session name were being typed: the session number and the text
    // so far. Empty means no name field is in use.
    std::optional<std::pair<int, std::string>> editing;
    int overdubs = 0;
    bool addEnabled = true, hideEnabled = false;
    int instHeight = 0, ssnHeight = 0;
    bool visible = false;
    // Not owned. It stays null until a fixture points it at an undo manager that outlives the
    // view's use of it.
    UndoManager* undo = nullptr;

    void reloadInstTable() override { ++instReloads; }
    void reloadSsnTables() override { ++ssnReloads; }
    void rebuildSsnColumns() override { ++columnBuilds; }
    // Replaces the whole list for the session and keeps only the plain characters, so text
    // attributes cannot be checked through it.
    void setSsnHeaders(int s, const std::vector<AttributedString>& h) override {
        headers[static_cast<size_t>(s)].clear();
        for (const auto& a : h)
            headers[static_cast<size_t>(s)].push_back(a.string());
    }
    void selectInstRow(int row) override { selectedInst = row; }
    void setAddButtonTitle(const std::string& t) override { addTitle = t; }
    void setSsnControlsEnabled(int s, bool e) override { controlsEnabled[static_cast<size_t>(s)] = e; }
    void setOrderButton(int s, int o) override { orderButton[static_cast<size_t>(s)] = o; }
    void setSsnNameField(int s, const std::string& t) override { names[static_cast<size_t>(s)] = t; }
    void setSsnNameEditable(int s, bool e) override { editable[static_cast<size_t>(s)] = e; }
    void setSsnDateField(int s, const std::string& t) override { dates[static_cast<size_t>(s)] = t; }
    std::optional<std::pair<int, std::string>> editedSsnName() const override { return editing; }
    void showOverdubs(int shown, bool a, bool h) override {
        overdubs = shown;
        addEnabled = a;
        hideEnabled = h;
    }
    void setTableHeights(int i, int s) override {
        instHeight = i;
        ssnHeight = s;
    }
    void setComposerEditor(const std::string&, const std::string&) override {}
    void openInstSheet() override { ++sheets; }
    bool isVisible() const override { return visible; }
    void orderOut() override { visible = false; }
    void showAgain() override { visible = true; }
    void closeWindow() override { visible = false; }
    void saveFrame() override {}
    void beep() override { ++beeps; }
    UndoManager* undoManager() const override { return undo; }
};

struct FakeAddInstView : AddInstView {
    int faces = 0, nameFocus = 0, playersFocus = 0;
    bool closed = false;
    void showFace() override { ++faces; }
    void focusName() override { ++nameFocus; }
    void focusPlayers() override { ++playersFocus; }
    void closeSheet() override { closed = true; }
};

// Cue rows whose only cells that matter here are Mx In and the cue ID.
inline void setCues(const std::vector<std::string>& ids) {
    std::vector<CueRow> rows;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Times rise with the index, giving 1000 to 1100 for the first cue and 2000 to 2100 for
        // the second, so the sort by time keeps the given order.
        const int64_t in = 1000 * static_cast<int64_t>(i + 1);
        sNA.buildCueArray(in, in + 100, ids[i], "Title " + ids[i], "", "", "", "", 0, "", false, "cU", 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
}

// The plays marks of a session's rows as "cue:name=mark" texts, in row order.
inline std::vector<std::string> marks(const SessionRows& rows) {
    // Unmarked rows are listed too, as in 1M02:Flute=0.
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r[instssn::CueId] + ":" + r[instssn::Name] + "=" + r[instssn::Plays]);
    return out;
}

// Rows lie in blocks of one row per cue for each instrument, so with three cues instrument 1 on
// the third cue is row 1 * 3 + 2 = 5. The instrument must already have its rows. An unknown cue ID
// changes nothing, and the direct write registers no undo step.
inline void mark(int session, size_t instrument, const std::string& cueId, bool on = true) {
    const auto ids = InstrumentationArrays::cueIds();
    for (size_t q = 0; q < ids.size(); ++q)
        if (ids[q] == cueId)
            inA.mainArraysArr[static_cast<size_t>(session)][instrument * ids.size() + q][instssn::Plays] =
                on ? "1" : "0";
}

class InstTest : public ::testing::Test {
protected:
    // The reset comes first so that the follower, presenter and queue are installed on a fresh
    // state.
    void SetUp() override {
        resetProgramWide();
        installSessionCueFollower();
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        view.undo = &undo;
    }
    // The controller is destroyed while its view and the shared state still exist. The presenter
    // and queue are then unset because both are members of this fixture and would leave dangling
    // pointers behind.
    void TearDown() override {
        vc.reset();
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }
    // Runs the controller's life-cycle calls in order. The fake has no call for first opening a
    // window, so visible is set by hand before the appear steps.
    void openWindow() {
        vc = std::make_unique<InstrmntViewController>(view);
        vc->viewDidLoad();
        view.visible = true;
        vc->viewWillAppear();
        vc->viewDidAppear();
    }
    // Adds an instrument the way the sheet does.
    void addInst(const std::string& name, const std::string& players) {
        FakeAddInstView sheetView;
        AddInstrmntViewController sheet(sheetView);
        sheet.viewDidLoad();
        sheet.setName(name);
        // A count other than 1 needs the section box ticked before the players are entered; a
        // single player leaves the box untouched.
        if (players != "1") {
            sheet.sctnChkBxSet(true);
            sheet.setPlayers(players);
        }
        // A failed assertion leaves only this helper, and the calling test carries on.
        ASSERT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Added);
    }

    // Members are destroyed in reverse order, so vc goes before the view, undo manager, queue and
    // alerts it may use.
    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    UndoManager undo;
    FakeInstView view;
    std::unique_ptr<InstrmntViewController> vc;
};

} // namespace tavrine::insttest
