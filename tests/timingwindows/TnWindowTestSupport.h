/*
 * Runs a real TimeNotesViewController against an in-memory view and services that record what it
 * asks of them, so tests can read the outcome from plain fields. The fixture fills the global
 * stores and installs a scripted alert presenter and a manual main queue, but creates no
 * controller: a test calls openFor before it uses vc. After that, show changes the cue and select
 * changes the selection. Work put on the main queue waits until the test drains it.
 */
#pragma once
// A Timing Notes window without a display, and a three-cue document whose middle cue has the usual
// three events (M at Mx In, T at the sync point, T at Mx Out).

#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TnTestCues.h"
#include "timingwindows/TimeNotesViewController.h"

#include <functional>

namespace tavrine::tnwtest {

// Setters store their argument and queries return the stored value. Nothing here calls the
// controller back when the selection changes, and no method makes the window visible; the fixture
// does both.
struct FakeTnView : TnView {
    bool inWindow = true;
    bool visible = false;
    int orderOuts = 0;
    int closes = 0;
    std::string title;
    std::string subtitle;
    std::string cueId;
    std::string cueTitle;
    int reloads = 0;
    std::vector<int> selected;
    std::string addEditTitle = "Add Event";
    bool addEditEnabled = true;
    bool tempoEnabled = true;
    std::vector<std::pair<int, std::string>> versions;
    int liveVersion = 0;
    bool option = false;
    // Kept in the view, so undo steps remain when a test destroys the controller.
    UndoManager undo;
    bool hasUndo = true;

    bool hasWindow() const override { return inWindow; }
    bool isWindowVisible() const override { return visible; }
    std::function<void()> onOrderOut; // what the window does as it disappears, where a test needs it
    void orderOut() override {
        ++orderOuts;
        // The window is already hidden when the hook runs, so code called from it sees visible as
        // false.
        visible = false;
        if (onOrderOut)
            onOrderOut();
    }
    void closeWindow() override {
        ++closes;
        visible = false;
    }
    void setTitle(const std::string& t) override { title = t; }
    void setSubtitle(const std::string& s) override { subtitle = s; }
    void saveFrame() override {}
    void showCueFields(const std::string& id, const std::string& t) override {
        cueId = id;
        cueTitle = t;
    }
    // As the Qt table does: a reload keeps the selected rows that are still there, without a word.
    std::function<size_t()> rowCount;
    void reloadTable() override {
        ++reloads;
        // The row count is read once, before any row is dropped. With three rows, a selection of 1
        // and 3 becomes 1 alone. Without a rowCount the selection is left as it is.
        if (rowCount)
            std::erase_if(selected, [n = rowCount()](int r) { return r < 0 || static_cast<size_t>(r) >= n; });
    }
    std::vector<int> selectedRows() const override { return selected; }
    void deselectAllRows() override { selected.clear(); }
    void selectOnlyRow(int row) override { selected = {row}; }
    void selectRows(const std::vector<int>& rows) override { selected = rows; }
    void setAddEditTitle(const std::string& t) override { addEditTitle = t; }
    void setAddEditEnabled(bool e) override { addEditEnabled = e; }
    void setTempoSearchEnabled(bool e) override { tempoEnabled = e; }
    bool tempoSearchEnabled() const override { return tempoEnabled; }
    void showVersions(const std::vector<std::pair<int, std::string>>& items, int live) override {
        versions = items;
        liveVersion = live;
    }
    bool optionHeld() const override { return option; }
    // Null means that the view names no document; undo itself stays readable, so a test can check
    // that nothing reached it.
    UndoManager* undoManager() override { return hasUndo ? &undo : nullptr; }
};

struct FakeServices : TnWindowServices {
    std::vector<std::string> segues;
    bool movie = false;
    std::vector<int> plays;
    std::vector<int> exports;
    void performSegue(const std::string& id) override { segues.push_back(id); }
    void exportCueSmf(int q) override { exports.push_back(q); }
    int movieResets = 0;
    void resetMovieButtons() override { ++movieResets; }
    bool hasMovieWindow() const override { return movie; }
    void startPlayHereWithPreRoll(int secs) override { plays.push_back(secs); }
};

struct FakeTempoSearch : TempoSearchStuff {
    int closes = 0;
    int offsetUpdates = 0;
    int clears = 0;
    void tmpSrchClose() override {
        ++closes;
        // Closing also clears the shared visible flag, so code that reads the flag sees the search
        // as closed.
        tSA.tempoSearchVisible = false;
    }
    void loadTmpSrchData() override {}
    void updateOfstPups() override { ++offsetUpdates; }
    void setEnterRsltEnabled(bool) override {}
    void clearSrchRslts() override { ++clears; }
};

// Events of the middle cue: Mx In at 1000, sync point at 1048, Mx Out at 1200; 120 BPM at 24 fps.
inline TnEventList threeEvents() {
    using tntest::event;
    // Beats count from 1.0 at Mx In, and 120 BPM is two beats a second. The sync point is 48
    // frames or 2 seconds later, so 1 + 4 = 5.0; Mx Out is 200 frames or 8.33 seconds later, so 1
    // + 16.67 = 17.67.
    auto m = event(1000, "M", "2M01 in", "1.0", "4/4", "120.0");
    auto sync = event(1048, "T", "2M01 sync", "5.0");
    auto out = event(1200, "T", "2M01 out", "17.67");
    return {m, sync, out};
}

class TnWindowTest : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        setCues({{100, 500, 124, "1M01"}, {1000, 1200, 1048, "2M01"}, {2000, 2400, 2048, "3M01"}});
        sOTO.prdctnInfo = "Picture";
        sOTO.qsCount = 3;
        // The default notes for all cues come first; made afterwards, they would replace the
        // middle cue's three events.
        tNA.makeAllDefaultTn();
        tNA.qsEvntsArraysArray[1] = threeEvents();
    }
    void TearDown() override {
        // The row counter calls through vc, so it is removed before vc becomes null. The presenter
        // and the queue stay installed until the controller is gone.
        view.rowCount = nullptr;
        vc.reset();
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        TnStoreTest::TearDown();
    }
    // Creates the window as the document does, then shows it for cue q as the spotting notes do.
    void openFor(int q) {
        vc = std::make_unique<TimeNotesViewController>(view, &services);
        // Set only once vc exists, because the lambda calls through it.
        view.rowCount = [this] { return vc->numberOfRows(); };
        vc->viewDidLoad();
        sOTO.instantiateTmNt = true;
        // This first appearance runs before a cue is chosen and with the view still hidden; show
        // then makes it appear again for cue q.
        vc->viewWillAppear();
        vc->viewDidAppear();
        show(q);
    }
    void show(int q) {
        sOTO.doingTimngNotes = true;
        // The cue is set before the appearance calls, so that they work on q. The closing row
        // count is what a real table would ask for.
        vc->setMSR(q);
        view.visible = true;
        vc->viewWillAppear();
        vc->viewDidAppear();
        vc->numberOfRows();
    }
    void select(std::vector<int> rows) {
        view.selected = std::move(rows);
        // The view does not report selection changes, so the controller is told here. A test that
        // only wrote view.selected would leave the buttons and the selected event as they were.
        vc->selectEvent();
    }

    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    FakeTnView view;
    FakeServices services;
    // Declared last, so it is destroyed before the view and services it was given.
    std::unique_ptr<TimeNotesViewController> vc;
};

} // namespace tavrine::tnwtest
