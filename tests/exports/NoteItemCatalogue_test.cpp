/*
 * Exercises the note items that csvA keeps inside each cue's note string: label lines ending in a
 * return, a "***" line, then the free note. A test fills sNA.spNtArray and sOTO through setNotes,
 * calls csvA and compares the notes read back with the exact text expected, returns included. The
 * cue rows and flags are program-wide, so the fixture resets before and after each test. Update
 * notices go through a hand-driven main queue and arrive when a test drains it.
 */
#include "exports/CsvArray.h"

#include <gtest/gtest.h>

#include "exports/ExportTestSupport.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TnStoreServices.h"

using namespace tavrine;

namespace {

const std::string A = "\u2192 "; // the item separator

class NoteItems : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        installCsvArrayServices();
        MainQueue::setMain(&queue_);
    }
    void TearDown() override {
        // queue_ is a member of the fixture and dies with it, so the program-wide pointer to it
        // has to be cleared first.
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }

    // Cues 1000 frames apart holding `notes`; `items` says whether the document has note items.
    static void setNotes(const std::vector<std::string>& notes, bool items) {
        sNA.spNtArray.clear();
        for (size_t i = 0; i < notes.size(); ++i) {
            // Cue numbers count from 1: i = 1 gives cue 1M2, frames 2000 to 2100.
            sNA.spNtArray.push_back(exporttest::cueRow(1000 * static_cast<int64_t>(i + 1),
                                                       1000 * static_cast<int64_t>(i + 1) + 100,
                                                       "1M" + std::to_string(i + 1)));
            sNA.spNtArray.back()[cue::Note] = notes[i];
        }
        sOTO.qsCount = static_cast<int>(notes.size());
        // Taken from the caller, not worked out from the text, so that a note which merely looks
        // like items can be set up as a plain one.
        sOTO.hasNoteItems = items;
    }

    // Returns copies, so a list taken before an operation can be compared with the state after it.
    static std::vector<std::string> notes() {
        std::vector<std::string> out;
        for (const auto& row : sNA.spNtArray)
            out.push_back(row[cue::Note]);
        return out;
    }

    ManualMainQueue queue_;
};

using Notes = std::vector<std::string>;

TEST_F(NoteItems, AddingTheFirstItemKeepsEveryOldNoteAsItsFreeNote) {
    // The second note holds "***" and an arrow as free text: it stays whole.
    setNotes({"a", "", "cut at *** then \u2192 here"}, false);
    EXPECT_TRUE(csvA.noteItemLines("x" + A + "y\r***").empty()) << "no items in the document yet";
    csvA.addNoteItemName("Source");
    // The old text moves behind the "***" line unchanged. An empty note gets the item line and the
    // separator too, so every cue carries the same labels.
    EXPECT_EQ(notes(), (Notes{"Source" + A + "\r***\ra", "Source" + A + "\r***\r",
                              "Source" + A + "\r***\rcut at *** then \u2192 here"}));
    EXPECT_TRUE(sOTO.hasNoteItems);
    // The header string holds the label lines with empty values and stops before the "***" line.
    EXPECT_EQ(csvA.cmpltNoteHdrStr, "Source" + A + "\r");
    EXPECT_EQ(csvA.noteHdrArray, (Notes{"Source"}));

    // Removing the last remaining item also takes out the "***" line, which gives back the
    // original notes, the empty one included.
    csvA.deleteNoteItem(0);
    EXPECT_EQ(notes(), (Notes{"a", "", "cut at *** then \u2192 here"}));
    EXPECT_FALSE(sOTO.hasNoteItems);
}

TEST_F(NoteItems, AddingAFurtherItem) {
    setNotes({"Source" + A + "x\r***\ra", "Source" + A + "x\r***"}, true);
    csvA.addNoteItemName("Mood");
    // The new line goes after the existing items and before "***". The second note ends at "***"
    // without a return and stays that way. setNotes does not write the catalogue, so "Source" has
    // to come from the notes.
    EXPECT_EQ(notes(),
              (Notes{"Source" + A + "x\rMood" + A + "\r***\ra", "Source" + A + "x\rMood" + A + "\r***"}));
    EXPECT_EQ(csvA.noteHdrArray, (Notes{"Source", "Mood"}));
    EXPECT_EQ(csvA.noteItemCount, 2);
}

TEST_F(NoteItems, AddingWithoutCuesChangesOnlyTheCatalogue) {
    setNotes({}, false);
    csvA.addNoteItemName("Source");
    EXPECT_EQ(csvA.noteHdrArray, (Notes{"Source"}));
    EXPECT_EQ(csvA.noteItemCount, 1);
    EXPECT_EQ(csvA.cmpltNoteHdrStr, "Source" + A + "\r");
    EXPECT_TRUE(sOTO.hasNoteItems);
}

TEST_F(NoteItems, Deleting) {
    setNotes({"Source" + A + "x\r***\ra"}, true);
    // Set by hand so that the check below can see it cleared along with the last item.
    sOTO.sclHasOpnd = true;
    csvA.deleteNoteItem(0);
    EXPECT_EQ(notes(), (Notes{"a"}));
    EXPECT_FALSE(sOTO.hasNoteItems);
    EXPECT_FALSE(sOTO.sclHasOpnd);

    setNotes({"Source" + A + "x\rMood" + A + "calm\r***"}, true);
    csvA.deleteNoteItem(0);
    // With an item left the separator stays, and a note that ended at "***" now ends in a return,
    // unlike after adding an item.
    EXPECT_EQ(notes(), (Notes{"Mood" + A + "calm\r***\r"}));
    EXPECT_TRUE(sOTO.hasNoteItems);
    // One item is left, so index 5 names nothing and the notes stay as they are.
    csvA.deleteNoteItem(5);
    EXPECT_EQ(notes(), (Notes{"Mood" + A + "calm\r***\r"}));
}

TEST_F(NoteItems, DeletingAndMovingFindTheItemByLabelInEveryNote) {
    // The second note has its items in another order (damaged outside these operations).
    setNotes({"A" + A + "1\rB" + A + "2\r***\rfree", "B" + A + "b\rA" + A + "a\r***\rx *** y"}, true);
    // Index 1 means "B" in the first note's order. The second note already has B before A, so
    // moving by label leaves it alone, where swapping by position would reverse it.
    EXPECT_TRUE(csvA.moveNoteItem(1, 0));
    EXPECT_EQ(notes(),
              (Notes{"B" + A + "2\rA" + A + "1\r***\rfree", "B" + A + "b\rA" + A + "a\r***\rx *** y"}));
    csvA.deleteNoteItem(1); // "A"
    EXPECT_EQ(notes(), (Notes{"B" + A + "2\r***\rfree", "B" + A + "b\r***\rx *** y"}));
}

TEST_F(NoteItems, Moving) {
    setNotes({"A" + A + "1\rB" + A + "2\r***\rfree"}, true);
    EXPECT_TRUE(csvA.moveNoteItem(1, 0));
    EXPECT_EQ(notes(), (Notes{"B" + A + "2\rA" + A + "1\r***\rfree"}));
    const Notes before = notes();
    // Refused without a change: a move onto itself, a target equal to the item count of 2, and a
    // negative source.
    EXPECT_FALSE(csvA.moveNoteItem(0, 0));
    EXPECT_FALSE(csvA.moveNoteItem(0, 2));
    EXPECT_FALSE(csvA.moveNoteItem(-1, 0));
    EXPECT_EQ(notes(), before);
}

TEST_F(NoteItems, SettingAValue) {
    const std::string note = "Source" + A + "score\rTN Version" + A + "\r***\rhits at bar 3 *** twice";
    setNotes({note}, true);
    // The result tells whether the note changed, so setting the value it already has gives false,
    // as do an unknown item and a cue index outside the list.
    EXPECT_FALSE(csvA.setNoteItemValue(0, "Source", "score"));
    EXPECT_EQ(notes()[0], note);
    EXPECT_FALSE(csvA.setNoteItemValue(0, "Mood", "calm"));
    EXPECT_FALSE(csvA.setNoteItemValue(1, "Source", "x"));
    EXPECT_FALSE(csvA.setNoteItemValue(-1, "Source", "x"));
    EXPECT_TRUE(csvA.setNoteItemValue(0, "Source", "caf\u00E9"));
    EXPECT_EQ(notes()[0], "Source" + A + "caf\u00E9\rTN Version" + A + "\r***\rhits at bar 3 *** twice");
    EXPECT_EQ(csvA.noteItemValue(0, "Source"), "caf\u00E9");
    EXPECT_EQ(csvA.noteItemValue(0, "Mood"), std::nullopt);
}

TEST_F(NoteItems, ValuesThatWouldBreakTheNoteAreRefused) {
    const std::string note = "Source" + A + "score\r***\rfree";
    setNotes({note}, true);
    for (const std::string& value :
         std::vector<std::string>{"two\rlines", "two\nlines", "a" + A + "b", "x***y"}) {
        // Each of these would be read back as structure: a return ends the item line, the full
        // separator starts a value, "***" ends the items.
        EXPECT_TRUE(CsvArray::noteItemValueError(value)) << value;
        EXPECT_FALSE(csvA.setNoteItemValue(0, "Source", value)) << value;
        EXPECT_EQ(notes()[0], note) << value;
    }
    for (const std::string value : {"a\u2192b", "**", "", "1 * 2"})
        EXPECT_FALSE(CsvArray::noteItemValueError(value)) << value;
}

TEST_F(NoteItems, NameChecks) {
    setNotes({"Source" + A + "x\r***"}, true);
    struct Case {
        std::string name;
        std::optional<std::string> error;
    };
    // Names are held to a stricter rule than values: a bare arrow without its space is refused
    // here too.
    const std::string forbidden = "Note item names can't contain \"\u2192\", \"***\" or line breaks.";
    const Case cases[] = {
        {"", "Enter a name for the note item."},
        {"a\u2192b", forbidden},
        {"a***b", forbidden},
        {"a\rb", forbidden},
        {"a\nb", forbidden},
        {"tn version", "\"TN Version\" is reserved. Use Add TN Versions instead."},
        {"source", "There's already a note item named \"source\"."},
        {"SOURCE", "There's already a note item named \"SOURCE\"."},
        {"Mood*", std::nullopt},
        {"Mood**", std::nullopt},
        {"a\u21D2b", std::nullopt},
    };
    // The reserved name and duplicates are matched without regard to case, yet the duplicate
    // message quotes the name as typed.
    for (const auto& c : cases)
        EXPECT_EQ(csvA.noteItemNameError(c.name), c.error) << c.name;
    // Case is ignored for accented letters as well, not just for ASCII.
    setNotes({"\u00C9t\u00E9" + A + "x\r***"}, true);
    EXPECT_TRUE(csvA.noteItemNameError("\u00E9T\u00C9"));
}

TEST_F(NoteItems, TheTnVersionItemFollowsTheLiveVersion) {
    int posted = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::updateScl,
                                                                 [&](const Notification&) { ++posted; });

    setNotes({"Source" + A + "x\r***"}, true);
    EXPECT_FALSE(csvA.hasTnVersionItem());
    EXPECT_FALSE(csvA.syncTnVersionItem(0));
    queue_.drain();
    EXPECT_EQ(posted, 0);

    // A cue without stored versions: the item is emptied, once; the list hears of it afterwards.
    setNotes({"TN Version" + A + "v.2\r***\rfree"}, true);
    EXPECT_TRUE(csvA.hasTnVersionItem());
    EXPECT_TRUE(tnStoreServices().syncTnVersionItem(0)) << "the timing-notes store reaches the catalogue";
    EXPECT_EQ(notes()[0], "TN Version" + A + "\r***\rfree");
    // The note has changed already, but the notice is still waiting in queue_ until the drain
    // below.
    EXPECT_EQ(posted, 0);
    queue_.drain();
    EXPECT_EQ(posted, 1);
    // The value is empty by now, so there is nothing to change and no second notice is queued.
    EXPECT_FALSE(csvA.syncTnVersionItem(0));
    queue_.drain();
    EXPECT_EQ(posted, 1);
}

} // namespace
