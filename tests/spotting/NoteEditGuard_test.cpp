/*
 * Checks which edits shldChngNote lets into a note in which an item label or the divider takes up
 * one character and the text after the divider is free. noteToAttrStr builds the note from its
 * stored form, and the tests then ask about a location, a length and a replacement. The text is
 * const and asking does not change it, so the cases in a table do not depend on one another.
 */
#include "state/NoteText.h"

#include <gtest/gtest.h>

using namespace tavrine;

namespace {

using F = NoteItemTextFormatter;

// "A→ xy\r B→ \r***\r free": label A 0, x 1, y 2, line end 3, label B 4, line end 5, divider 6,
// its line end 7, free note "free" 8..11.
AttributedString itemised(const NoteLabelSets& sets = {}) {
    // A stored label with its arrow and space shrinks from three characters to one, and so does
    // the divider: 18 stored characters become 12. Positions in these tests count the shrunken
    // text, not the string given here.
    return F::noteToAttrStr("A\u2192 xy\rB\u2192 \r***\rfree", 12, sets);
}

// An insertion is a change of length 0, so p names the gap before character p and may equal the
// text's length.
bool insert(const AttributedString& text, size_t p, const std::u16string& r) {
    return F::shldChngNote(text, p, 0, r);
}

} // namespace

// Positions 4 and 5 lie on either side of label B: at 4 the text would land between A's line end
// and the label, at 5 it becomes B's value.
TEST(NoteEditGuard, InsertionsByPlace) {
    const AttributedString text = itemised();
    const struct {
        size_t position;
        bool plain;
        bool withBreak;
        const char* place;
    } cases[] = {
        {0, false, false, "before the first label"},
        {1, true, false, "just after a label"},
        {2, true, false, "inside a value"},
        {3, true, false, "at the end of a value"},
        {4, false, false, "after an item's line end"},
        {5, true, false, "at the end of an empty value"},
        {6, false, false, "before the divider"},
        {7, false, false, "between the divider and its line end"},
        {8, true, true, "start of the free note"},
        {10, true, true, "inside the free note"},
        {12, true, true, "end of the free note"},
    };
    // Both insertions are tried at the same place, since a value takes plain text but not an
    // inserted line break, while the free note takes both.
    for (const auto& c : cases) {
        EXPECT_EQ(insert(text, c.position, u"z"), c.plain) << c.place;
        EXPECT_EQ(insert(text, c.position, u"z\nz"), c.withBreak) << c.place << " with a line break";
    }
}

// A range is refused as a whole if one locked character lies in it. Location 2 with length 7
// covers 2 to 8: it starts on y and ends on the f of the free note, but takes label B, the divider
// and three line ends with it.
TEST(NoteEditGuard, RangesAreRefusedWhenTheyTouchAnythingLocked) {
    const AttributedString text = itemised();
    const struct {
        size_t location, length;
        bool allowed;
        const char* what;
    } cases[] = {
        {1, 2, true, "exactly a value's characters (clearing it)"},
        {9, 3, true, "free note text"},
        {0, 1, false, "Backspace at the start of a value takes the label"},
        {3, 1, false, "Delete at the end of a value takes the line end"},
        {7, 1, false, "Backspace at the start of the free note takes the divider's line end"},
        {6, 1, false, "the divider"},
        {2, 7, false, "from a value into the free note"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F::shldChngNote(text, c.location, c.length, u""), c.allowed) << c.what;
        // Without a replacement the characters stay and just their attributes change, yet the
        // answer has to be the same as for a deletion.
        EXPECT_EQ(F::shldChngNote(text, c.location, c.length, std::nullopt), c.allowed)
            << c.what << " (attributes only)";
    }
    // Unlike a pure insertion, a replacement of value characters may hold a line break.
    EXPECT_TRUE(F::shldChngNote(text, 1, 2, u"a\nb")) << "Return or several lines over value text";
}

// The divider is character 0 and its line end 1, so the free note starts at 2, which is also the
// end of the text.
TEST(NoteEditGuard, ItemisedNoteWithoutItems) {
    const AttributedString text = F::noteToAttrStr("***\r", 12, {});
    EXPECT_FALSE(insert(text, 0, u"z"));
    EXPECT_FALSE(insert(text, 1, u"z"));
    EXPECT_TRUE(insert(text, 2, u"z\n"));
    EXPECT_EQ(F::freeNoteStrt(text), 2u);
}

// The label is 0, the value's two characters are 1 and 2, and its line end is 3. Positions 1 to 3
// would take text in an ordinary value; naming the label in the first set locks them.
TEST(NoteEditGuard, LockedValueRefusesEveryInsertionAndDeletion) {
    const AttributedString text = F::noteToAttrStr("TN Version\u2192 v1\r***\r", 12, {{"TN Version"}, {}});
    for (size_t p = 1; p <= 3; ++p)
        EXPECT_FALSE(insert(text, p, u"z")) << p;
    EXPECT_FALSE(F::shldChngNote(text, 1, 1, u""));
    EXPECT_FALSE(F::shldChngNote(text, 1, 2, u"x"));
    EXPECT_TRUE(F::isLckdValChar(text, 1));
    EXPECT_FALSE(F::isLckdValChar(text, 0)) << "the label is an attachment";
    EXPECT_FALSE(F::isLckdValChar(text, 3)) << "the line end";
}

// With no divider the whole text is the free note, so it starts at 0 and even structure characters
// may replace all of it.
TEST(NoteEditGuard, PlainNoteAcceptsEveryChange) {
    const AttributedString text = F::noteToAttrStr("a plain\rnote", 12, {});
    EXPECT_EQ(F::freeNoteStrt(text), 0u);
    EXPECT_TRUE(insert(text, 0, u"\n"));
    EXPECT_TRUE(F::shldChngNote(text, 0, text.length(), u"*** \u2192 "));
}

TEST(NoteEditGuard, ValuesNeverTakeWhatTheStoredFormUsesAsStructure) {
    const AttributedString text = itemised();
    EXPECT_FALSE(insert(text, 2, u"\u2192 ")) << "an item separator";
    EXPECT_FALSE(insert(text, 2, u"***"));
    EXPECT_FALSE(insert(text, 2, u"\r"));
    EXPECT_FALSE(F::shldChngNote(text, 1, 2, u"a***b")) << "replacing value text";
    EXPECT_TRUE(insert(text, 2, u"\u2192")) << "an arrow alone is not a separator";
    // Characters completing a separator or divider with the value's own text count too.
    const AttributedString stars = F::noteToAttrStr("A\u2192 **\r***\r", 12, {});
    // The value's stars are 1 and 2, so a third at 3 would complete a divider. Checking the
    // inserted text alone would miss this.
    EXPECT_FALSE(insert(stars, 3, u"*"));
    const AttributedString arrow = F::noteToAttrStr("A\u2192 x\u2192\r***\r", 12, {});
    EXPECT_FALSE(insert(arrow, 3, u" "));
    EXPECT_TRUE(insert(text, 10, u"*** \u2192 \r")) << "the free note takes anything";
}

TEST(NoteEditGuard, RangesOutsideTheTextAreRefused) {
    const AttributedString text = itemised();
    EXPECT_FALSE(F::shldChngNote(text, text.length() + 1, 0, u"z"));
    // The location is inside the text, but 10 + 100 runs past its length of 12.
    EXPECT_FALSE(F::shldChngNote(text, 10, 100, u""));
}
