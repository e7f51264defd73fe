#pragma once
// One undo manager per document, shared by every window. An undo step is a named group of handlers;
// each handler restores a snapshot it owns and registers its inverse, which lands on the redo stack
// while undoing and on the undo stack while redoing. A normal registration clears redo.
//
// The change count marks the document edited: +1 for a registered step and for a redo, -1 for an
// undo, and 0 when the document is saved.

#include <functional>
#include <string>
#include <vector>

namespace tavrine {

class UndoManager {
public:
    using Handler = std::function<void()>;

    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const { return levels_; }

    // Explicit grouping: registrations between begin and end form one step.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return openDepth_; }
    // Names the open group, or the last closed step when none is open.
    void setActionName(const std::string& name);

    // Registers a handler into the open group; without an open group it forms a step of its own.
    void registerUndo(Handler handler);
    // Convenience: one named step holding one handler.
    void registerStep(const std::string& name, Handler handler);

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    // A group still open at the top level is closed first; inside nested groups nothing happens.
    void undo();
    void redo();
    std::string undoActionName() const;
    std::string redoActionName() const;
    // The Edit menu's items: "Undo" or "Redo" followed by the step's name, when the step has one.
    std::string undoMenuItemTitle() const;
    std::string redoMenuItemTitle() const;
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    void removeAllActions();

    size_t undoCount() const { return undoStack_.size(); }
    size_t redoCount() const { return redoStack_.size(); }

    int changeCount() const { return changeCount_; }
    bool isEdited() const { return changeCount_ != 0; }
    void markSaved() { changeCount_ = 0; }
    // A change that has no undo step of its own still marks the document edited.
    void noteChangeDone() { ++changeCount_; }

    // Called after every change of the stacks or the change count (menus, window title).
    std::function<void()> onChange;

private:
    struct Step {
        std::string name;
        std::vector<Handler> handlers;
    };
    void closeInto(Step&& step);
    bool closeTopLevelGroup();
    void trim();
    void changed();

    std::vector<Step> undoStack_;
    std::vector<Step> redoStack_;
    Step open_;
    int openDepth_ = 0;
    int levels_ = 0; // 0: unlimited
    bool undoing_ = false;
    bool redoing_ = false;
    int changeCount_ = 0;
};

} // namespace tavrine
