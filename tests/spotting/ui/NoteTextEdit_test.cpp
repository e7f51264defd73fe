// The note view: every way text reaches it goes through the editing guard, and what it holds is the
// note's styled text, position for position with what it shows.

#include "spotting/ui/NoteTextEdit.h"

#include "platform/ui/LockedField.h"
#include "state/NoteText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tavrine;

namespace {

using F = NoteItemTextFormatter;

// The paste and copy paths, as the view's clipboard and drag-and-drop handling call them.
struct NoteView : NoteTextEdit {
    using NoteTextEdit::createMimeDataFromSelection;
    using NoteTextEdit::insertFromMimeData;
};

class NoteTextEditTest : public ::testing::Test {
protected:
    // "Mood→ dark\r TN Version→ v1\r***\r free": label 0, "dark" 1-4, line end 5, TN label 6, "v1" 7-8,
    // line end 9, divider 10, its line end 11, free note from 12.
    void SetUp() override {
        setTypingRefusedHook([this] { ++refusals; });
        edit.setNoteText(F::noteToAttrStr("Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree", 13,
                                          {{"TN Version"}, {"TN Version"}}),
                         13);
    }
    std::string note() const { return F::attrStrToNote(edit.noteText()); }
    void placeCursor(int position, int anchor = -1) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    }
    void key(int code, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QCoreApplication::sendEvent(&edit, &press);
    }
    void type(const QString& text) {
        for (QChar c : text)
            key(0, QString(c));
    }
    // What the view shows, read back from its document in the note's terms.
    std::u16string shown() const {
        QString raw = edit.document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, QChar('\n'));
        raw.replace(QChar::LineSeparator, QChar('\r'));
        return std::u16string(reinterpret_cast<const char16_t*>(raw.utf16()),
                              static_cast<size_t>(raw.size()));
    }
    void TearDown() override { setTypingRefusedHook({}); }
    NoteView edit;
    int refusals = 0; // refused keys sound, never vanish
};

TEST_F(NoteTextEditTest, TheViewStartsInTheFirstValueAndShowsTheNotePositionForPosition) {
    EXPECT_EQ(edit.textCursor().position(), 1);
    EXPECT_EQ(shown(), edit.noteText().utf16());
}

TEST_F(NoteTextEditTest, TypingGoesThroughTheGuard) {
    placeCursor(5);
    type("er");
    EXPECT_EQ(note(), "Mood\u2192 darker\rTN Version\u2192 v1\r***\rfree");
    EXPECT_EQ(refusals, 0);
    placeCursor(0);
    type("x");
    placeCursor(8); // inside the locked TN Version value
    type("x");
    placeCursor(12); // before the divider's line end
    type("x");
    EXPECT_EQ(note(), "Mood\u2192 darker\rTN Version\u2192 v1\r***\rfree");
    key(Qt::Key_Return);
    EXPECT_EQ(note(), "Mood\u2192 darker\rTN Version\u2192 v1\r***\rfree")
        << "no line break after a line end";
    EXPECT_EQ(refusals, 4) << "each refused key sounds";
    placeCursor(static_cast<int>(edit.noteText().length()));
    key(Qt::Key_Return);
    type("more");
    EXPECT_EQ(note(), "Mood\u2192 darker\rTN Version\u2192 v1\r***\rfree\nmore");
    EXPECT_EQ(shown(), edit.noteText().utf16());
    EXPECT_EQ(refusals, 4);
}

TEST_F(NoteTextEditTest, DeletingKeepsLabelsLineEndsAndTheDivider) {
    placeCursor(1);
    key(Qt::Key_Backspace); // would take the label
    placeCursor(5);
    key(Qt::Key_Delete); // would take the line end
    placeCursor(12);
    key(Qt::Key_Backspace); // would take the divider's line end
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree");
    EXPECT_EQ(refusals, 3);
    placeCursor(5, 1); // exactly the value
    key(Qt::Key_Delete);
    EXPECT_EQ(note(), "Mood\u2192 \rTN Version\u2192 v1\r***\rfree");
}

TEST_F(NoteTextEditTest, PastingIsPlainAndValuesRefuseTheStoredFormsStructure) {
    placeCursor(5);
    QMimeData stars;
    stars.setText("***");
    edit.insertFromMimeData(&stars);
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree");

    // Copying a label and pasting it gives its text, never a label or a divider.
    placeCursor(5, 0);
    std::unique_ptr<QMimeData> copied(edit.createMimeDataFromSelection());
    EXPECT_EQ(copied->text(), "Mood: dark");
    placeCursor(static_cast<int>(edit.noteText().length()));
    edit.insertFromMimeData(copied.get());
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfreeMood: dark");
    EXPECT_EQ(F::noteToAttrStr(note(), 13, {}).length(), edit.noteText().length());

    QMimeData lines;
    lines.setText("a\r\nb");
    placeCursor(3, 1);
    edit.insertFromMimeData(&lines); // line breaks over selected value text
    EXPECT_EQ(note(), "Mood\u2192 a\nbrk\rTN Version\u2192 v1\r***\rfreeMood: dark");
}

TEST_F(NoteTextEditTest, InputMethodCommitsGoThroughTheGuard) {
    placeCursor(0);
    QInputMethodEvent refused;
    refused.setCommitString("\u00E9");
    QCoreApplication::sendEvent(&edit, &refused);
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree");
    placeCursor(1);
    QInputMethodEvent accepted;
    accepted.setCommitString("\u00E9");
    QCoreApplication::sendEvent(&edit, &accepted);
    EXPECT_EQ(note(), "Mood\u2192 \u00E9dark\rTN Version\u2192 v1\r***\rfree");
}

TEST_F(NoteTextEditTest, TheViewsOwnUndoAndRedo) {
    placeCursor(5);
    type("s");
    placeCursor(14); // the free note's "r", one further on after the typed "s"
    key(Qt::Key_Delete);
    EXPECT_EQ(note(), "Mood\u2192 darks\rTN Version\u2192 v1\r***\rfee");
    key(Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(note(), "Mood\u2192 darks\rTN Version\u2192 v1\r***\rfree");
    edit.undoNote();
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree");
    EXPECT_FALSE(edit.canUndoNote());
    edit.redoNote();
    EXPECT_EQ(note(), "Mood\u2192 darks\rTN Version\u2192 v1\r***\rfree");
    EXPECT_EQ(shown(), edit.noteText().utf16());
}

TEST_F(NoteTextEditTest, ChangesThatBypassTheGuardArePutBack) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(0);
    cursor.insertText("sneaky");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), edit.noteText().utf16());
    EXPECT_EQ(note(), "Mood\u2192 dark\rTN Version\u2192 v1\r***\rfree");
}

} // namespace
