// Titles made while the program runs keep a letter a user can guess, and the document's own texts never
// become letters.

#include "platform/ui/MenuLetters.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace tavrine;

namespace {

TEST(MenuLetters, ANewTitleKeepsTheItemsLetterWhereItCan) {
    const struct {
        const char* before;
        const char* title;
        const char* after;
    } cases[] = {
        {"Show &Movie", "Hide Movie", "Hide &Movie"},           // the same word, wherever it stands
        {"&Undo", "Undo Composer Info", "&Undo Composer Info"}, // the word first, a longer title
        {"M&aster Cue List", "Show Master Cue List", "Show M&aster Cue List"}, // the same place in it
        {"&Edit Event", "Find Tempo", "&Find Tempo"}, // no such word: the first letter
        {"&Undo Typing", "Undo", "&Undo"},
        {"Show Movie", "Hide Movie", "&Hide Movie"},         // none before: the first letter
        {"&Redo", "Redo Rock & Roll", "&Redo Rock && Roll"}, // an "&" of the title is shown
        {"Rock && &Roll", "Roll & Rock", "&Roll && Rock"},   // "&&" before the letter counts once
        {"&Timing", "Tempo time", "&Tempo time"},            // a word beginning with the letter
        {"&Undo", "", ""},
    };
    for (const auto& c : cases) {
        QAction item(c.before);
        retitleKeepingLetter(item, c.title);
        EXPECT_EQ(item.text(), c.after) << c.before << " -> " << c.title;
    }
}

TEST(MenuLetters, ListedTextsShowTheirAmpersandsAndTheFirstTenAreNumbered) {
    EXPECT_EQ(shownTitle("Save &As\u2026"), "Save As\u2026");
    EXPECT_EQ(shownTitle("Tom && Jerry"), "Tom & Jerry");
    EXPECT_EQ(titleOfText("Tom & Jerry"), "Tom && Jerry");
    EXPECT_EQ(numberedTitle(0, "Tom & Jerry.tavrine"), "&1 Tom && Jerry.tavrine");
    EXPECT_EQ(numberedTitle(8, "i"), "&9 i");
    EXPECT_EQ(numberedTitle(9, "j"), "1&0 j");
    EXPECT_EQ(numberedTitle(10, "k"), "k");
}

} // namespace
