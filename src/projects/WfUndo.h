#pragma once
// The project-management undo steps. Whoever changes project data names the step in
// `sOTO.undoRedoType` and posts "wfRegUndo" (or calls `callUndo`) before the change; the document's
// registrar answers with a step holding a whole copy of the project data and of the session names and
// dates. Performing it registers the opposite step from the present data, then puts the copy back.
// The registrar belongs to the document, so steps are registered whether or not the project-management
// window was ever shown.

#include <array>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "projects/WorkFlowArrays.h"

namespace tavrine {

class UndoManager;

struct WfUndoSnapshot {
    int cueCount = 0;
    std::string name;
    std::vector<WfTeamRow> team;
    std::vector<std::string> taskNames;
    std::vector<WfTaskRow> cueTaskRows;
    std::vector<WfTaskRow> globalRows;
    bool hasTimingNotes = false;
    std::vector<std::string> sessionNames;
    std::vector<std::string> sessionDates;

    static WfUndoSnapshot take();
};

class WfUndoRegistrar {
public:
    // Observes "wfRegUndo" and becomes the current registrar until it goes.
    explicit WfUndoRegistrar(UndoManager* undo);
    ~WfUndoRegistrar();
    WfUndoRegistrar(const WfUndoRegistrar&) = delete;
    WfUndoRegistrar& operator=(const WfUndoRegistrar&) = delete;

    // The open document's registrar, or nullptr.
    static WfUndoRegistrar* current();
    UndoManager* undoManager() const { return undo_; }

    void callUndo();
    void callRedo();

private:
    void registerStep(const WfUndoSnapshot& snapshot, bool asRedo);
    void performStep(const WfUndoSnapshot& snapshot, bool isUndo);

    UndoManager* undo_;
    ObserverToken observer_;
};

// Registers a step through the current registrar; nothing without one (the change still goes ahead).
void wfCallUndo();
// The undo manager steps go to, or nullptr.
UndoManager* wfUndoManager();

} // namespace tavrine
