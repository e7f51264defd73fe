/*
 * Lets tests drive an SNViewController without a window. What the controller tells its view lands
 * in plain fields and counters that a test reads back, and fields such as popup and inWindow are
 * the answers the view gives. The fixture resets the program-wide state, installs its own alert
 * presenter and main queue, and only then loads the controller. Cues and document bodies are built
 * through the shared sNA and sOTO, as in the program itself.
 */
#pragma once
// A spotting-notes controller on a view of plain fields, with scripted alerts and a manual main queue.

#include "spotting/SNViewController.h"

#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgramWide.h"
#include "platform/UndoManager.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

#include <gtest/gtest.h>

namespace tavrine::sntest {

struct FakeSnView : SnView {
    int cueInfoOpens = 0;
    int noteItemSheets = 0;
    void openCueInfo() override { ++cueInfoOpens; }
    void openAddNoteItem() override { ++noteItemSheets; }
    int mqlOpens = 0;
    void openMasterCueList() override { ++mqlOpens; }
    bool inWindow = true;
    SnHeaderTexts header;
    std::string date;
    int popup = 0;
    bool noneEnabled = true;
    int reloads = 0;
    std::vector<size_t> selected;
    int quits = 0;
    bool closed = false;
    UndoManager undo;

    bool isInWindow() const override { return inWindow; }
    // Fills date as well as header. A later showDate changes date alone, so header.date can lag
    // behind it.
    void showHeaderTexts(const SnHeaderTexts& texts) override {
        header = texts;
        date = texts.date;
    }
    void showDate(const std::string& d) override { date = d; }
    void showWorkprint(const std::string& w) override { header.workprint = w; }
    int tcPopupIndex() const override { return popup; }
    void selectTcPopupItem(int index) override { popup = index; }
    void setTcPopupNoneEnabled(bool enabled) override { noneEnabled = enabled; }
    // A reload takes the highlight away, as the table's model reset does.
    void reloadTable() override {
        ++reloads;
        selected.clear();
    }
    void deselectAllRows() override { selected.clear(); }
    // Adds to the selection without clearing it: first 2 and count 3 append rows 2, 3 and 4.
    void selectRows(size_t first, size_t count) override {
        for (size_t i = 0; i < count; ++i)
            selected.push_back(first + i);
    }
    UndoManager* undoManager() override { return &undo; }
    void closeWindow() override { closed = true; }
    void quitTavrine() override { ++quits; }
};

// Builds the row in the shared sNA.cueArray, so each call overwrites the last one there. The sync
// point lies 24 frames after in, one second at the fixture's 24 fps: in 86400 gives 86424. Without
// a sync point 0 is passed.
inline CueRow makeCue(int64_t in, int64_t out, const std::string& id, bool hasSp = true,
                      const std::string& note = "", int events = 2) {
    sNA.buildCueArray(in, out, id, "Title " + id, "in desc", "out desc", note, "BI", hasSp ? in + 24 : 0,
                      "sync desc", hasSp, "cU", events);
    return sNA.cueArray;
}

class SNViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        sOTO.tcType = rate::Fps24;
        vc.viewDidLoad();
    }
    void TearDown() override {
        // The presenter and the queue are members of this fixture, so the global pointers are
        // cleared before they are destroyed.
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
    }

    // The document body as a file holds it: the header, then `cues`.
    void storeBody(const std::vector<CueRow>& cues) {
        sOTO.prdctnInfo = "Picture";
        sOTO.buildFileArray(cues);
    }

    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    FakeSnView view;
    // Declared after view, so the view it refers to is built before it and destroyed after it.
    SNViewController vc{view};
};

} // namespace tavrine::sntest
