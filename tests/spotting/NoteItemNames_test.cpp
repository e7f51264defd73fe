/*
 * Checks how noteitems::addItemBttn adds a named item to the notes of a whole document, or returns
 * the text of a refusal and leaves them alone. The fixture stores two cues, one with a note and
 * one without, and counts the undo registrations that are announced, so a test can compare the
 * notes with the number of steps taken.
 */
#include "spotting/NoteItemNames.h"

#include "exports/CsvArray.h"

#include "spotting/SnFixture.h"

using namespace tavrine;
using namespace tavrine::sntest;

namespace {

class NoteItemNamesTest : public SNViewControllerTest {
protected:
    // The observer is added last, after the cues are stored and parsed, so steps counts just what
    // a test itself causes.
    void SetUp() override {
        SNViewControllerTest::SetUp();
        storeBody({makeCue(100, 500, "1M1", false, "old note"), makeCue(800, 1200, "1M2", false, "")});
        vc.parseAllData();
        token = NotificationCenter::defaultCenter().addObserver(notification::regUndo,
                                                                [this](const Notification&) { ++steps; });
    }
    // Reads the stored row anew at each call, so it shows the note as it is after an edit or an
    // undo.
    std::string noteOf(size_t i) const { return sNA.spNtArray[i][cue::Note]; }
    int steps = 0;
    ObserverToken token;
};

// The reserved name is matched without regard to case or outer spaces, as " tn VERSION " shows.
TEST_F(NoteItemNamesTest, RefusedNamesChangeNothing) {
    const struct {
        std::string typed;
        std::string refusal;
    } cases[] = {
        {"   ", "Enter a name for the note item."},
        {"a\u2192b", "Note item names can't contain \"\u2192\", \"***\" or line breaks."},
        {"x***", "Note item names can't contain \"\u2192\", \"***\" or line breaks."},
        {" tn VERSION ", "\"TN Version\" is reserved. Use Add TN Versions instead."},
    };
    for (const auto& c : cases) {
        const auto refusal = noteitems::addItemBttn(c.typed);
        ASSERT_TRUE(refusal.has_value()) << c.typed;
        EXPECT_EQ(*refusal, c.refusal);
    }
    // These checks must come before the accepted name below, which changes the notes.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(noteOf(0), "old note");
    EXPECT_FALSE(noteitems::addItemBttn("TN Versions").has_value()) << "a longer name is fine";
}

TEST_F(NoteItemNamesTest, TheFirstItemTurnsEachNoteIntoTheFreeNoteAndLaterItemsJoinTheBlock) {
    EXPECT_FALSE(noteitems::addItemBttn("  Mood\n").has_value());
    // One step covers both cues, however many notes the new item changes.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(sOTO.undoRedoType, "Add Note Item");
    EXPECT_TRUE(sOTO.hasNoteItems);
    EXPECT_EQ(noteOf(0), "Mood\u2192 \r***\rold note");
    EXPECT_EQ(noteOf(1), "Mood\u2192 \r***\r");
    EXPECT_FALSE(noteitems::addItemBttn("Tempo").has_value());
    // The second item goes in after the first and before the divider that is already there, so the
    // old text keeps its place as the free note.
    EXPECT_EQ(noteOf(0), "Mood\u2192 \rTempo\u2192 \r***\rold note");
    const auto duplicate = noteitems::addItemBttn("mood");
    // Stops the test if the name was accepted, since reading an empty optional is undefined.
    ASSERT_TRUE(duplicate.has_value());
    // Names are compared without regard to case, but the message quotes the name as typed.
    EXPECT_EQ(*duplicate, "There's already a note item named \"mood\".");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (std::vector<std::string>{"Mood", "Tempo"}));
}

// The undo has to take back the document's flag along with the notes, or it would claim items that
// the notes no longer hold.
TEST_F(NoteItemNamesTest, UndoingAnAddedItemBringsBackEveryNote) {
    ASSERT_FALSE(noteitems::addItemBttn("Mood").has_value());
    view.undo.undo();
    EXPECT_EQ(noteOf(0), "old note");
    EXPECT_FALSE(sOTO.hasNoteItems);
}

} // namespace
