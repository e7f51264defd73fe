#pragma once
// The logic of the task sheet and the member sheet. They keep no data of their own: their add or edit
// mode lives in `wFA` (set by the project-management window before they open), and every change asks
// for a project-management undo step ("wfRegUndo") first. The Qt sheets show `face()` and pass on the
// user's input.

#include <optional>
#include <string>

namespace tavrine {

struct WfSheetFace {
    std::string windowTitle;
    std::string name;                            // the task name / member name field
    std::string role;                            // member sheet only
    bool globalOn = false, globalEnabled = true; // task sheet only
    std::string commitTitle;
    std::string cancelTitle = "Cancel";
    std::string timingNotesTitle = "Add Timing Notes";
    bool timingNotesEnabled = true;
    bool closed = false;
    bool focusName = false; // the name field takes the focus (after an add)
};

class AddTaskSheet {
public:
    void viewDidLoad();
    void viewWillAppear();
    // Adds or applies by mode; false when nothing changed (empty or refused name).
    bool addTaskBttn(const std::string& name, bool global);
    void addTimingNotesBttn();
    void cancelBttn();
    void viewWillDisappear();
    void closeAddEdt() { face_.closed = true; }
    // A cue-based task name in use (also the reserved "*Timing Notes*"); says so in an alert.
    static bool qTskNameUsed(const std::string& name, std::optional<int> skip);
    const WfSheetFace& face() const { return face_; }

private:
    WfSheetFace face_;
};

class AddMmbrSheet {
public:
    void viewDidLoad();
    bool addMmbrBttn(const std::string& name, const std::string& role);
    void cancelBttn() { face_.closed = true; }
    void viewWillDisappear();
    void closeAddEdt() { face_.closed = true; }
    const WfSheetFace& face() const { return face_; }

private:
    WfSheetFace face_;
};

} // namespace tavrine
