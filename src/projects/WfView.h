#pragma once
// What the project-management window's logic asks of the window that shows it. The Qt window
// implements it; tests implement it with plain fields.

#include <string>

#include "platform/AttributedString.h"
#include "platform/TextNumbers.h"

namespace tavrine {

enum class WfTable { Team, Tasks, Globals };

// What the task editor shows: one task row, a gathered group, or nothing.
struct WfEditorFace {
    AttributedString cueId;
    AttributedString title;
    std::string task;
    bool dueOn = false, dueEnabled = false, dueDateShown = false;
    text::TimePoint dueDate{};
    bool doneOn = false, doneEnabled = false, doneDateShown = false;
    text::TimePoint doneDate{};
    std::string note;
    bool noteShown = false, noteEditable = false;
    bool enterEnabled = false;
};

class WfView {
public:
    virtual ~WfView() = default;
    virtual void reloadTable(WfTable table) = 0;
    // The cue-task table takes one column per cue of `WrkFloViewController::cueColumns`.
    virtual void rebuildCueColumns() = 0;
    // Row `row` becomes the table's one selected row; -1 clears the selection.
    virtual void selectRow(WfTable table, int row) = 0;
    virtual void setTaskButtonTitle(const std::string& title) = 0;
    virtual void setMemberButtonTitle(const std::string& title) = 0;
    virtual void setWorkprint(const std::string& text) = 0;
    virtual void showEditor(const WfEditorFace& face) = 0;
    // The sheets ("addTaskSeg", "addMmbrSeg").
    virtual void openTaskSheet() = 0;
    virtual void openMemberSheet() = 0;
    virtual bool isVisible() const = 0;
    virtual void orderOut() = 0;
    // Shows the window again (as the spotting-notes window's "showWrkFloSeg" does).
    virtual void showAgain() = 0;
    // Shows the window's models again where it stands, as hiding and showing it would, but without bringing
    // it over the window the user works in or taking the keyboard from it.
    virtual void reloadInPlace() {
        orderOut();
        showAgain();
    }
    virtual void closeWindow() = 0;
    virtual void saveFrame() = 0;
    // The document's display name, which stands for the production when its text is empty.
    virtual std::string documentName() const { return {}; }
    virtual text::TimePoint now() const { return std::chrono::system_clock::now(); }
};

} // namespace tavrine
