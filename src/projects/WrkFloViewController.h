#pragma once
// The project-management window's logic: the member, cue-task and global-task tables, the task editor
// below them, the keyboard moves, the removals and the refresh. It holds every rule; the Qt window
// (projects/ui/WfWindow) only shows what it says and hands it the user's clicks and keys.
//
//   plain click  loads a task cell or global task into the editor
//   Shift-click  gathers one more cue-task cell into the group being edited
//   Alt-click    picks a whole member, task or global-task row for the sheets and the removals

#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "projects/PrjctMngmntStuff.h"
#include "projects/WfView.h"

namespace tavrine {

class WrkFloViewController : public PrjctMngmntStuff {
public:
    explicit WrkFloViewController(WfView& view);
    ~WrkFloViewController() override;
    WrkFloViewController(const WrkFloViewController&) = delete;
    WrkFloViewController& operator=(const WrkFloViewController&) = delete;

    // ---- lifecycle ----
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void updateWfVc(); // "updateMe"
    void wfOrderOut();
    void wfClose(); // "closingFile"
    // The production text, or the document's display name, then ": Project Management".
    static std::string windowTitle(const std::string& displayName);

    // ---- table data ----
    int rowCount(WfTable table) const;
    std::string memberText(int row, int column) const; // column 0 name, 1 role
    struct CheckCell {
        bool on = false;
        bool enabled = false;
    };
    CheckCell memberCheck(int row) const;
    AttributedString taskCellText(int row, int cue) const;
    AttributedString globalCellText(int row) const;
    std::vector<std::string> cueColumns() const;
    AttributedString cueHeader(int cue) const;
    bool shouldSelectRow(WfTable table, int row, bool altHeld) const;
    bool isTimingNotesRow(int row) const;

    // ---- clicks and the editor ----
    void teamTableClkd(int row, bool altHeld);
    void clkdWfCell(int row, int column, bool altHeld, bool shiftHeld);
    void clkdGlblCell(int row, bool altHeld);
    void dueChkBoxChngd(bool on);
    void cmpltdChkBoxChngd(bool on);
    void dueDateChngd(text::TimePoint date);
    void cmpltdDateChngd(text::TimePoint date);
    void noteChngd(const std::string& note);
    void doClkd(int memberRow, bool on);
    // Commits the editor as one undo step; false when there was nothing to write.
    bool enterBttnClkd();
    // A plain arrow (or Home, End, a page key) moved the keyboard's cell of a task table: the editor
    // follows it as a click would, unless it holds work the user would lose; the keys then move the
    // keyboard only, and Return on the cell (the click's own route) or Enter decides.
    void keyboardMovedTo(WfTable table, int row, int column);
    // A change Enter has not written yet, or a group gathered cell by cell.
    bool holdsUnenteredWork() const;
    // Space on a member's row ticks or unticks its box, while a task is loaded; false when the box is off.
    bool toggleMember(int row);
    // Return on a member's row. While a task is loaded the member boxes are the editor's, and Return
    // there enters the editor as it does anywhere in a form; otherwise it is the plain click.
    void teamTableReturn(int row);
    // The name of the step Enter would register, or the empty text when Enter would change nothing.
    std::string editUndoName() const;
    void clearWfSlctn();
    void clearGlblSlctn();
    void blankEditor();
    void deselectAllTbls();
    const WfEditorFace& editor() const { return editor_; }

    // ---- keys, commands, sheets ----
    // Alt+Up / Alt+Down on the picked task row; true when it moved one.
    bool wfKeyDown(bool upArrow, bool downArrow, bool altHeld);
    void moveTaskRow(WfTable table, int row, int step);
    bool validateMenuItem(int tag) const;
    void dltSlctdMmbr();
    void dltSlctdTsk();
    void dltSlctdGlbl();
    void addTeamBttn();
    void addTaskBttn();
    void cntxtEditTask() { addTaskBttn(); }
    // The due tasks of the member picked with Alt-click into Tavrine's calendar file; nothing without
    // a picked member. There is no access to ask for, so the export runs at once, for the member
    // picked when the command runs.
    void tsksToCalendar() { rqstClndrAccess(); }
    void rqstClndrAccess();

    // ---- PrjctMngmntStuff ----
    void loadTeamData() override;
    void loadWfData() override;
    void loadGlblData() override;
    void changeTmBttnTitle() override;
    void changeTskBttnTitle() override;
    void wfCleanUp() override;
    int slctdGlbTblRow() const override { return slctdGlbTblRow_; }
    void setSlctdGlbTblRow(int row) override { slctdGlbTblRow_ = row; }

    // ---- state the window and the calendar export read ----
    int tmClkdRow = -1;
    int tmClkdClmn = -1;
    int clkdRow = -1;
    int clkdClmn = -1;
    int rowForClkd = 0;
    int glbClkdRow = -1;
    bool wfSlct = false;
    bool globSel = false;
    std::string dueStrng;
    std::string cmpltdStrng;
    int slctdTmTblRow = -1;
    int slctdWfTblRow = -1;

private:
    // What the user set in the editor since the cells were gathered; only that is written to a group.
    struct Touched {
        bool assignment = false, note = false, due = false, done = false;
    };
    void loadTaskRow(const std::vector<std::string>& row);
    void showEditor() { view_.showEditor(editor_); }
    std::vector<std::vector<std::string>> committedRows(const std::vector<std::string>& stored) const;
    std::vector<std::string> committedRow(const std::vector<std::string>& stored) const;
    std::vector<size_t> workingIndexes() const;
    void pickMember(int row);
    void reloadAll();

    WfView& view_;
    std::vector<ObserverToken> observers_;
    WfEditorFace editor_;
    Touched touched_;
    int slctdGlbTblRow_ = -1;
};

} // namespace tavrine
