// The version commands of the Timing Notes window, and what follows each: the pop-up, the subtitle, the
// cues' "TN Version" note items, the undo stack and the document's edited mark.

#include "exports/CsvArray.h"
#include "timingwindows/TnWindowTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

using Versions = std::vector<std::pair<int, std::string>>;

// Every test starts with 2M01, cue index 1, shown and without versions; the first duplicate
// creates v.1 and v.2 together.
class TnVersionTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        sOTO.hasTimingNotes = true;
        openFor(1);
    }
    // Reads the version item out of a cue's note text, from the end of its label to the end of
    // that line. "(none)" means the item is absent, while an empty string means it is there
    // without a value.
    static std::string noteItemOf(int q) {
        const std::string& note = sNA.spNtArray[static_cast<size_t>(q)][cue::Note];
        const std::string label = tnVersionItemName + CsvArray::itemSprtr;
        const auto at = note.find(label);
        if (at == std::string::npos)
            return "(none)";
        const auto from = at + label.size();
        // When no line break follows, find_first_of gives npos; the count is then larger than what
        // remains, and substr stops at the end of the note.
        return note.substr(from, note.find_first_of("\r\n", from) - from);
    }
};

TEST_F(TnVersionTest, DuplicateRenameSwitchAndDeleteFollowedEverywhere) {
    vc->duplicateTnVersion(1);
    EXPECT_EQ(view.versions, (Versions{{1, "v.1"}, {2, "v.2"}}));
    EXPECT_EQ(view.liveVersion, 2);
    EXPECT_EQ(view.subtitle, "2M01 - v.2");
    EXPECT_EQ(noteItemOf(1), "v.2");
    // The expected value is empty rather than "(none)": the other cues carry the item too, with no
    // version in it.
    EXPECT_EQ(noteItemOf(0), "");
    EXPECT_EQ(noteItemOf(2), "");
    EXPECT_EQ(view.undo.undoActionName(), "Duplicate TN");
    vc->duplicateTnVersion(1);
    EXPECT_EQ(tNA.tnVersionNumbers(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.liveVersion, 3);

    // Renaming v.2 with blanks around the name; the same name again changes nothing.
    alerts.type("  Strings A \t");
    // Text and answer are scripted before the command, because the alert is answered while
    // renameTnVersion runs. Answer 0 is the first button, "Name", and 1 is "Cancel".
    alerts.answer(0);
    vc->renameTnVersion(1, 2);
    ASSERT_EQ(alerts.shown().size(), 1u);
    const Alert& ask = alerts.shown()[0];
    EXPECT_EQ(ask.messageText, "Name Timing Notes Version");
    EXPECT_EQ(ask.informativeText,
              "Naming replaces v.2 in the Version menu, the window title and the Spotting "
              "Notes TN Version item. Leave it empty to go back to v.2.");
    EXPECT_EQ(ask.buttons, (std::vector<std::string>{"Name", "Cancel"}));
    EXPECT_EQ(ask.textField->placeholder, "v.2");
    EXPECT_EQ(ask.textField->width, 220);
    EXPECT_EQ(view.versions, (Versions{{1, "v.1"}, {2, "Strings A"}, {3, "v.3"}}));
    EXPECT_EQ(view.undo.undoActionName(), "Rename TN Version");
    // The next name is "Strings A" with a trailing blank. Trimmed, it equals the present name, so
    // the number of steps must stay the same.
    const size_t steps = view.undo.undoCount();
    alerts.type("Strings A ");
    alerts.answer(0);
    vc->renameTnVersion(1, 2);
    // The field shows the present name, not the text typed for this alert, which ends in a blank.
    EXPECT_EQ(alerts.shown().back().textField->text, "Strings A");
    EXPECT_EQ(view.undo.undoCount(), steps);

    // Switching with the pop-up: no step, the document edited, no event selected.
    select({1});
    // The change count stands for the document's edited mark. A switch raises it by one without
    // adding an undo step, and choosing the version already live raises it no further.
    const int changes = view.undo.changeCount();
    vc->slctTnVersion(2);
    EXPECT_EQ(tNA.activeTnVersion[1], 2);
    EXPECT_EQ(view.undo.undoCount(), steps);
    EXPECT_EQ(view.undo.changeCount(), changes + 1);
    EXPECT_TRUE(view.selected.empty());
    EXPECT_FALSE(sOTO.tnSlctnExsts);
    EXPECT_EQ(view.subtitle, "2M01 - Strings A");
    EXPECT_EQ(noteItemOf(1), "Strings A");
    vc->slctTnVersion(2); // already live
    EXPECT_EQ(view.undo.changeCount(), changes + 1);

    // Deleting the live version makes the highest stored one live.
    vc->deleteTnVersion(1);
    EXPECT_EQ(tNA.tnVersionNumbers(1), (std::vector<int>{1, 3}));
    EXPECT_EQ(view.liveVersion, 3);
    EXPECT_EQ(noteItemOf(1), "v.3");
    EXPECT_EQ(view.undo.undoActionName(), "Delete TN Version");
    view.undo.undo();
    EXPECT_EQ(tNA.activeTnVersion[1], 2);
    EXPECT_EQ(view.versions, (Versions{{1, "v.1"}, {2, "Strings A"}, {3, "v.3"}}));
    queue.drain();
}

TEST_F(TnVersionTest, OptionChoiceRenamesAndCancelPutsThePopupBack) {
    vc->duplicateTnVersion(1);
    // The pop-up already shows 1 while the store still has 2 live. With Option held the choice
    // asks for a name instead of switching, so after Cancel the pop-up must return to 2.
    view.liveVersion = 1; // the user's choice moved the pop-up
    view.option = true;
    alerts.answer(1);
    vc->slctTnVersion(1);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Name Timing Notes Version");
    EXPECT_EQ(tNA.activeTnVersion[1], 2);
    EXPECT_EQ(view.liveVersion, 2);
}

TEST_F(TnVersionTest, EmptyNameBringsTheLabelBackAndTheLastDeletionEndsTheVersions) {
    vc->duplicateTnVersion(1);
    alerts.type("Brass");
    alerts.answer(0);
    vc->renameTnVersion(1, 2);
    // A name of blanks alone counts as empty, so version 2 goes back to its label v.2.
    alerts.type("   ");
    alerts.answer(0);
    vc->renameTnVersion(1, 2);
    EXPECT_EQ(view.subtitle, "2M01 - v.2");
    // Two versions exist, and deleting the live one leaves a single version. That ends versioning
    // for the cue: the list is empty, the subtitle is the bare cue id and the note item has no
    // value.
    vc->deleteTnVersion(1);
    EXPECT_TRUE(view.versions.empty());
    EXPECT_EQ(view.subtitle, "2M01");
    EXPECT_EQ(noteItemOf(1), "");
    const size_t steps = view.undo.undoCount();
    vc->deleteTnVersion(1); // no versions: nothing
    // Switching to a number that does not exist must not register a step either.
    vc->switchTnVersion(1, 7);
    EXPECT_EQ(view.undo.undoCount(), steps);
}

// Each item holds its label, its version number and whether it is live. The menu is empty for a
// cue without versions, and also for index 9, which is past the three cues.
TEST_F(TnVersionTest, MenuItemsCarryNumbersAndMarkTheLiveVersion) {
    EXPECT_TRUE(vc->buildTnVersionMenu(1).empty());
    vc->duplicateTnVersion(1);
    vc->duplicateTnVersion(1);
    vc->switchTnVersion(1, 1);
    EXPECT_EQ(vc->buildTnVersionMenu(1),
              (std::vector<TnVersionMenuItem>{{"v.1", 1, true}, {"v.2", 2, false}, {"v.3", 3, false}}));
    EXPECT_TRUE(vc->buildTnVersionMenu(9).empty());
}

TEST_F(TnVersionTest, DuplicateIsUndoneWithItsNoteItem) {
    // Both copies are taken before the duplicate, so the comparison after the undo covers the note
    // item in the cues as well as the stored versions.
    const auto cues = sNA.spNtArray;
    const TnSnapshot notes = tNA.tnSnapshot();
    vc->duplicateTnVersion(1);
    view.undo.undo();
    EXPECT_EQ(sNA.spNtArray, cues);
    EXPECT_EQ(tNA.tnSnapshot(), notes);
    EXPECT_TRUE(view.versions.empty());
    queue.drain();
}

} // namespace
