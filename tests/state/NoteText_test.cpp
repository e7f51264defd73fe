/*
 * Converts a stored note into styled editor text and back. noteToAttrStr turns the lines before
 * the first "***" into label attachments with value text, the divider into an attachment of its
 * own, and leaves what follows as free text; attrStrToNote rebuilds the string. Stored items end
 * with "\r", while the editor shows a locked "\n" there, so the lock tells structure from text the
 * user may edit. Positions in the tests count UTF-16 units.
 */
#include "state/NoteText.h"

#include <gtest/gtest.h>

using namespace tavrine;

namespace {

using F = NoteItemTextFormatter;
const NoteLabelSets kNoSets;
// The same label stands in both sets, so one item shows a locked value and a dimmed label
// together.
const NoteLabelSets kTnVersion{{"TN Version"}, {"TN Version"}};

std::string roundTrip(const std::string& note, const NoteLabelSets& sets = kNoSets) {
    return F::attrStrToNote(F::noteToAttrStr(note, 12, sets));
}

NoteAttachment attachmentAt(const AttributedString& text, size_t p) {
    return text.attributesAt(p).noteAttachment;
}

} // namespace

TEST(NoteText, ItemsDividerAndFreeNoteRenderAsAttachmentsAndLockedLineEnds) {
    const std::string note = "A\u2192 x\rB\u2192 \r***\rf";
    const AttributedString text = F::noteToAttrStr(note, 12, kNoSets);
    // label A, "x", "\n", label B, "\n", divider, "\n", "f"
    ASSERT_EQ(text.utf16(), u"\uFFFCx\n\uFFFC\n\uFFFC\nf");
    EXPECT_EQ(attachmentAt(text, 0).kind, NoteAttachment::Kind::Label);
    EXPECT_EQ(attachmentAt(text, 0).labelText, "A");
    EXPECT_EQ(attachmentAt(text, 3).labelText, "B");
    EXPECT_TRUE(attachmentAt(text, 5).isDivider());
    // Only "x" at 1 and "f" at 7 may be edited. The value of B is empty, so its label at 3 is
    // followed directly by the locked line end at 4.
    const bool locked[] = {true, false, true, true, true, true, true, false};
    for (size_t i = 0; i < text.length(); ++i)
        EXPECT_EQ(text.attributesAt(i).mxNoteLock, locked[i]) << "position " << i;
    EXPECT_EQ(F::attrStrToNote(text), note);
}

TEST(NoteText, PlainNotesAreEditableTextOnly) {
    const AttributedString text = F::noteToAttrStr("one\ntwo\rthree", 12, kNoSets);
    // With neither a divider nor a separator there is no structure to protect: the note stays one
    // editable run, and both kinds of line break come back as they were.
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_FALSE(text.runs()[0].attributes.mxNoteLock);
    EXPECT_EQ(text.runs()[0].attributes.noteAttachment.kind, NoteAttachment::Kind::None);
    EXPECT_EQ(F::attrStrToNote(text), "one\ntwo\rthree");
    EXPECT_TRUE(F::noteToAttrStr("", 12, kNoSets).empty());
    EXPECT_EQ(roundTrip(""), "");
}

TEST(NoteText, OtherFormsComeBackInTheSerialisersForm) {
    // The stored column is the form the serialiser settles on: each item has a separator and ends
    // with "\r", and so does the divider. A line without a separator becomes a label with an empty
    // value, and an empty line becomes an item with an empty label.
    const struct {
        std::string note;
        std::string stored;
    } cases[] = {
        {"***", "***\r"},                          // divider alone
        {"A\u2192 x***", "A\u2192 x\r***\r"},      // last line without "\r", "***" at the end
        {"Label\r***\rf", "Label\u2192 \r***\rf"}, // a line without the separator
        {"A\u2192 1\r\rB\u2192 2\r***\r", "A\u2192 1\r\u2192 \rB\u2192 2\r***\r"}, // an empty line
        {"***\r\nfree", "***\r\nfree"},                         // free note beginning with a line break
        {"A\u2192 v\r***\rx *** y", "A\u2192 v\r***\rx *** y"}, // later "***" stay in the free note
        {"A\u2192 \U0001F3B5\r***\r\U0001F600", "A\u2192 \U0001F3B5\r***\r\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundTrip(c.note), c.stored) << c.note;
        // The stored form must map to itself, or a note would change each time it is opened and
        // saved.
        EXPECT_EQ(roundTrip(c.stored), c.stored) << "stable: " << c.stored;
    }
}

TEST(NoteText, FreeNoteStartingWithALineBreakKeepsItThroughRepeatedRoundTrips) {
    std::string note = "***\r\nfirst";
    for (int i = 0; i < 3; ++i)
        note = roundTrip(note);
    EXPECT_EQ(note, "***\r\nfirst");
    const AttributedString text = F::noteToAttrStr(note, 12, kNoSets);
    // The break at 1 ends the divider line and goes back as "\r"; the one at 2 belongs to the free
    // note and goes back as "\n". Mixing them up would add or lose a line on each trip.
    EXPECT_EQ(text.utf16(), u"\uFFFC\n\nfirst");
    EXPECT_FALSE(text.attributesAt(2).mxNoteLock) << "the free note's own line break is not a line end";
}

TEST(NoteText, ValueWithALineBreakStaysInsideItsItem) {
    AttributedString text = F::noteToAttrStr("A\u2192 ab\r***\r", 12, kNoSets);
    // Replace "b" by "\nc" as a paste over value text would.
    AttributedString edited = text.substring(0, 2);
    edited.append("\nc", F::editableAttrs(12));
    edited.append(text.substring(3, text.length() - 3));
    EXPECT_EQ(F::attrStrToNote(edited), "A\u2192 a\nc\r***\r");
    EXPECT_EQ(roundTrip("A\u2192 a\nc\r***\r"), "A\u2192 a\nc\r***\r");
}

TEST(NoteText, LockedAndDimmedLabels) {
    const std::string note = "TN Version\u2192 v2\rCue\u2192 x\r***\r";
    const AttributedString sets = F::noteToAttrStr(note, 12, kTnVersion);
    EXPECT_TRUE(attachmentAt(sets, 0).valueLocked);
    EXPECT_EQ(attachmentAt(sets, 0).labelColor, ColorRole::TertiaryLabel);
    EXPECT_TRUE(sets.attributesAt(1).mxNoteLock) << "a locked value is locked text";
    // Position 4 is the "Cue" label: the first item takes up 0 to 3 with its label, "v2" and the
    // line end.
    EXPECT_FALSE(attachmentAt(sets, 4).valueLocked);
    EXPECT_EQ(attachmentAt(sets, 4).labelColor, ColorRole::Label);

    const AttributedString plain = F::noteToAttrStr(note, 12, kNoSets);
    EXPECT_FALSE(attachmentAt(plain, 0).valueLocked);
    EXPECT_EQ(attachmentAt(plain, 0).labelColor, ColorRole::Label);
    EXPECT_FALSE(plain.attributesAt(1).mxNoteLock);
    // Locking and dimming affect only the editor text; the stored note is the same with or without
    // the sets.
    EXPECT_EQ(F::attrStrToNote(sets), note);
}

TEST(NoteText, AttachmentsOfAnotherKindPassThroughAsReplacementCharacters) {
    AttributedString text("a");
    text.appendAttachment("picture");
    text.append("b");
    EXPECT_EQ(F::attrStrToNote(text), "a\uFFFCb");
}
