/*
 * Keeps undo and redo as two stacks of steps and moves work between them by running handlers.
 * Registrations collect in one open group; when the outermost group ends, closeInto picks the
 * stack from the undoing and redoing flags. Undo and redo run a step's handlers inside a group of
 * their own, so the inverses those handlers register become a single step on the opposite stack.
 */
#include "platform/UndoManager.h"

#include <utility>

namespace tavrine {

void UndoManager::setLevelsOfUndo(int levels) {
    levels_ = levels < 0 ? 0 : levels;
    trim();
}

void UndoManager::beginUndoGrouping() {
    if (openDepth_++ == 0)
        open_ = Step{};
}

void UndoManager::endUndoGrouping() {
    if (openDepth_ == 0)
        return;
    if (--openDepth_ == 0) {
        // The open group is emptied before closeInto, whose change callback may begin a new one. A
        // group without handlers is dropped, leaving redo and the change count alone.
        Step step = std::move(open_);
        open_ = Step{};
        if (!step.handlers.empty())
            closeInto(std::move(step));
    }
}

void UndoManager::setActionName(const std::string& name) {
    if (openDepth_ > 0) {
        open_.name = name;
        return;
    }
    auto& stack = undoing_ ? redoStack_ : undoStack_;
    if (!stack.empty())
        stack.back().name = name;
    changed();
}

void UndoManager::registerUndo(Handler handler) {
    if (openDepth_ > 0) {
        open_.handlers.push_back(std::move(handler));
        return;
    }
    Step step;
    step.handlers.push_back(std::move(handler));
    closeInto(std::move(step));
}

void UndoManager::registerStep(const std::string& name, Handler handler) {
    beginUndoGrouping();
    setActionName(name);
    registerUndo(std::move(handler));
    endUndoGrouping();
}

void UndoManager::closeInto(Step&& step) {
    if (undoing_) {
        redoStack_.push_back(std::move(step));
    } else {
        undoStack_.push_back(std::move(step));
        // A step closed during redo keeps the remaining redo steps, and redo() counts the change
        // itself.
        if (!redoing_) {
            redoStack_.clear();
            ++changeCount_;
        }
        trim();
    }
    changed();
}

void UndoManager::trim() {
    // Drops the oldest steps: with 3 levels and 5 steps, the first 2 go.
    if (levels_ > 0 && undoStack_.size() > static_cast<size_t>(levels_))
        undoStack_.erase(undoStack_.begin(), undoStack_.end() - levels_);
    if (levels_ > 0 && redoStack_.size() > static_cast<size_t>(levels_))
        redoStack_.erase(redoStack_.begin(), redoStack_.end() - levels_);
}

// A group left open at the top level is a finished step: close it before undoing, as the platform's
// undo manager does. Inside nested groups there is no step to undo yet.
bool UndoManager::closeTopLevelGroup() {
    if (openDepth_ == 1)
        endUndoGrouping();
    return openDepth_ == 0;
}

void UndoManager::undo() {
    if (undoing_ || redoing_ || !closeTopLevelGroup() || undoStack_.empty())
        return;
    Step step = std::move(undoStack_.back());
    undoStack_.pop_back();
    // The flag must stay set until the group is closed, since closeInto reads it to send the
    // inverses to the redo stack.
    undoing_ = true;
    beginUndoGrouping();
    open_.name = step.name;
    for (auto it = step.handlers.rbegin(); it != step.handlers.rend(); ++it)
        (*it)();
    endUndoGrouping();
    undoing_ = false;
    // After a save at 0, undoing an earlier step gives -1, which still counts as edited.
    --changeCount_;
    changed();
}

void UndoManager::redo() {
    // Closing an open group that holds handlers clears the redo stack, so nothing is then left to
    // redo.
    if (undoing_ || redoing_ || !closeTopLevelGroup() || redoStack_.empty())
        return;
    Step step = std::move(redoStack_.back());
    redoStack_.pop_back();
    redoing_ = true;
    beginUndoGrouping();
    open_.name = step.name;
    for (auto it = step.handlers.rbegin(); it != step.handlers.rend(); ++it)
        (*it)();
    endUndoGrouping();
    redoing_ = false;
    ++changeCount_;
    changed();
}

std::string UndoManager::undoActionName() const {
    return undoStack_.empty() ? "" : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const {
    return redoStack_.empty() ? "" : redoStack_.back().name;
}

namespace {

std::string menuItemTitle(const char* verb, const std::string& stepName) {
    return stepName.empty() ? std::string(verb) : std::string(verb) + " " + stepName;
}

} // namespace

std::string UndoManager::undoMenuItemTitle() const {
    return menuItemTitle("Undo", undoActionName());
}

std::string UndoManager::redoMenuItemTitle() const {
    return menuItemTitle("Redo", redoActionName());
}

void UndoManager::removeAllActions() {
    // The change count is kept, so an edited document remains edited.
    undoStack_.clear();
    redoStack_.clear();
    open_ = Step{};
    openDepth_ = 0;
    changed();
}

void UndoManager::changed() {
    if (onChange)
        onChange();
}

} // namespace tavrine
