/*
 * Drives the undo manager through a small model and through bare handlers. A step run by undo
 * registers its own reverse, which the manager files under redo, and a redo files it back under
 * undo, so one handler serves both directions. The tests follow the stack limit, names, save point
 * and grouping that rest on this.
 */
#include "platform/UndoManager.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tavrine;

namespace {
// A tiny model whose edits register snapshot-restoring steps, as the windows do.
struct Model {
    UndoManager undo;
    int value = 0;

    void set(int v, const std::string& name) {
        // The old value must be read before the assignment, since it is what undo restores.
        int before = value;
        value = v;
        register_(before, name);
    }
    void register_(int restore, const std::string& name) {
        // Set on each registration, so the limit holds before the first step is added.
        undo.setLevelsOfUndo(4);
        undo.beginUndoGrouping();
        undo.setActionName(name);
        // The value and name are captured by copy, as they must outlive this call. The model is
        // captured by pointer, so it must stay where it is while its steps exist.
        undo.registerUndo([this, restore, name] {
            // Read before restoring, this becomes the value of the reverse step. After set(1) on
            // 0, undo notes 1, restores 0 and registers a step that restores 1, which redo then
            // runs.
            int current = value;
            value = restore;
            register_(current, name);
        });
        undo.endUndoGrouping();
    }
};
} // namespace

TEST(UndoManager, FiveRegistrationsLeaveFourUndoableSteps) {
    Model m;
    for (int i = 1; i <= 5; ++i)
        m.set(i * 10, "Edit " + std::to_string(i));
    EXPECT_EQ(m.undo.undoCount(), 4u);
    int undone = 0;
    // The loop ends because the steps registered during undo go to redo. The values run 50, 40,
    // 30, 20, 10; the dropped step was the one restoring 0.
    while (m.undo.canUndo()) {
        m.undo.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 4);
    EXPECT_EQ(m.value, 10) << "the first edit fell off the stack";
}

TEST(UndoManager, UndoRegistersIntoRedoAndRedoBackIntoUndo) {
    Model m;
    m.set(1, "Add Cue");
    m.set(2, "Edit Cue");
    EXPECT_EQ(m.undo.undoActionName(), "Edit Cue");
    m.undo.undo();
    EXPECT_EQ(m.value, 1);
    EXPECT_EQ(m.undo.redoActionName(), "Edit Cue");
    EXPECT_EQ(m.undo.undoActionName(), "Add Cue");
    m.undo.undo();
    EXPECT_EQ(m.value, 0);
    m.undo.redo();
    EXPECT_EQ(m.value, 1);
    EXPECT_TRUE(m.undo.canRedo()) << "a redo does not clear the rest of redo";
    m.undo.redo();
    EXPECT_EQ(m.value, 2);
    EXPECT_FALSE(m.undo.canRedo());
    EXPECT_EQ(m.undo.undoCount(), 2u);
}

// The Edit menu names the step it would undo or redo; a step without a name, or none, is the bare verb.
TEST(UndoManager, MenuItemTitlesNameTheStep) {
    Model m;
    EXPECT_EQ(m.undo.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(m.undo.redoMenuItemTitle(), "Redo");
    m.set(1, "Instrument On/Off");
    m.set(2, "");
    EXPECT_EQ(m.undo.undoMenuItemTitle(), "Undo") << "a step without a name";
    m.undo.undo();
    EXPECT_EQ(m.undo.undoMenuItemTitle(), "Undo Instrument On/Off");
    EXPECT_EQ(m.undo.redoMenuItemTitle(), "Redo");
    m.undo.undo();
    EXPECT_EQ(m.undo.redoMenuItemTitle(), "Redo Instrument On/Off");
}

TEST(UndoManager, NewRegistrationAfterUndoClearsRedo) {
    Model m;
    m.set(1, "A");
    m.set(2, "B");
    m.undo.undo();
    ASSERT_TRUE(m.undo.canRedo());
    // An edit made outside undo and redo starts a new branch, so the undone "B" can no longer be
    // redone.
    m.set(7, "C");
    EXPECT_FALSE(m.undo.canRedo());
    EXPECT_EQ(m.undo.undoActionName(), "C");
}

TEST(UndoManager, ChangeCountFollowsStepsAndReturnsToZeroAtTheSavedState) {
    Model m;
    m.set(1, "A");
    m.undo.markSaved();
    EXPECT_FALSE(m.undo.isEdited());
    m.set(2, "B");
    m.set(3, "C");
    EXPECT_EQ(m.undo.changeCount(), 2);
    m.undo.undo();
    m.undo.undo();
    EXPECT_EQ(m.undo.changeCount(), 0);
    EXPECT_FALSE(m.undo.isEdited());
    // The saved value is 1 and this step restores 0, so going back past the save point counts as
    // edited too; one redo returns to it.
    m.undo.undo(); // before the save point
    EXPECT_TRUE(m.undo.isEdited());
    m.undo.redo();
    EXPECT_FALSE(m.undo.isEdited());
}

TEST(UndoManager, GroupsAndFlags) {
    UndoManager u;
    std::vector<int> order;
    bool sawUndoing = false;
    u.beginUndoGrouping();
    u.setActionName("Delete Cue");
    u.registerUndo([&] { order.push_back(1); });
    // Both handlers belong to one group, hence one step. Neither registers a reverse, so redo
    // stays empty after the undo.
    u.registerUndo([&] {
        order.push_back(2);
        sawUndoing = u.isUndoing();
    });
    u.endUndoGrouping();
    EXPECT_EQ(u.undoCount(), 1u);
    u.undo();
    EXPECT_EQ(order, (std::vector<int>{2, 1})) << "handlers of a step run last-registered first";
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(u.isUndoing());
    EXPECT_FALSE(u.canRedo()) << "nothing was registered while undoing";

    u.beginUndoGrouping();
    u.endUndoGrouping();
    EXPECT_EQ(u.undoCount(), 0u) << "an empty group registers nothing";

    u.registerStep("X", [] {});
    u.removeAllActions();
    EXPECT_FALSE(u.canUndo());
    EXPECT_EQ(u.undoActionName(), "");
}

TEST(UndoManager, UndoClosesAGroupLeftOpenAtTheTopLevelOnly) {
    UndoManager u;
    int value = 0;
    u.beginUndoGrouping();
    u.setActionName("Edit Cue");
    u.registerUndo([&] { value = 1; });
    u.undo(); // the open group is the step undone
    EXPECT_EQ(value, 1);
    EXPECT_EQ(u.groupingLevel(), 0);
    EXPECT_FALSE(u.canUndo());

    // Reset so that a handler run by mistake below would show as 2 or 3.
    value = 0;
    u.registerStep("Add Cue", [&] { value = 2; });
    u.beginUndoGrouping();
    u.beginUndoGrouping();
    u.registerUndo([&] { value = 3; });
    u.undo(); // inside a nested group there is nothing finished to undo
    u.redo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(u.groupingLevel(), 2);
    // The inner group closes into the outer one, which becomes a single step on top of "Add Cue":
    // two steps, not three.
    u.endUndoGrouping();
    u.endUndoGrouping();
    EXPECT_EQ(u.undoCount(), 2u);
    u.undo();
    EXPECT_EQ(value, 3);
}
