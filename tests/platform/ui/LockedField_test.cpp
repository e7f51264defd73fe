// A locked field: out of the Tab chain, readable, and every key that would change it sounds instead.

#include "platform/ui/LockedField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tavrine;

namespace {

// Checks that a locked line edit and a locked plain text edit refuse keys that would change them,
// and that a locked field is skipped by Tab until unlocked. The fixture installs a hook that
// counts refusals, and the tests compare that count and the fields' text after simulated key
// presses. The hook captures the fixture, so it is cleared after each test, before the fixture is
// destroyed.
class LockedFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTypingRefusedHook([this] { ++refusals; });
    }
    void TearDown() override { setTypingRefusedHook({}); }
    int refusals = 0;
};

struct KeyCase {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool refused;
};

TEST_F(LockedFieldTest, KeysThatWouldChangeALockedFieldSoundAndChangeNothing) {
    const KeyCase keys[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, "a", true},
        {"a digit", Qt::Key_1, Qt::NoModifier, "1", true},
        {"a space", Qt::Key_Space, Qt::NoModifier, " ", true},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "", true},
        {"delete", Qt::Key_Delete, Qt::NoModifier, "", true},
        {"paste", Qt::Key_V, Qt::ControlModifier, "", true},
        {"an arrow", Qt::Key_Left, Qt::NoModifier, "", false},
        {"copy", Qt::Key_C, Qt::ControlModifier, "", false},
        {"select all", Qt::Key_A, Qt::ControlModifier, "", false},
    };
    QLineEdit line("01:00:00:00");
    QPlainTextEdit text("sync");
    setFieldLocked(&line, true);
    setFieldLocked(&text, true);
    // Ctrl+V needs something to paste: with an empty clipboard, a paste that got through would
    // leave the text as it was and go unnoticed.
    QApplication::clipboard()->setText("pasted");
    for (QWidget* field : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&text)}) {
        for (const KeyCase& k : keys) {
            // Reset for each key so the check means exactly one refusal; otherwise the letter and
            // then the digit would count 2.
            refusals = 0;
            QTest::keyClick(field, static_cast<Qt::Key>(k.key), k.modifiers);
            EXPECT_EQ(refusals, k.refused ? 1 : 0) << k.what;
        }
    }
    EXPECT_EQ(line.text(), "01:00:00:00");
    EXPECT_EQ(text.toPlainText(), "sync");
}

TEST_F(LockedFieldTest, ALockedFieldLeavesTheTabChainAndComesBackWhenUnlocked) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* locked = new QPlainTextEdit;
    auto* last = new QLineEdit;
    locked->setTabChangesFocus(true);
    for (QWidget* w :
         {static_cast<QWidget*>(first), static_cast<QWidget*>(locked), static_cast<QWidget*>(last)})
        layout->addWidget(w);
    window.show();
    // Qt gives keyboard focus only within the active window, so the focus checks below depend on
    // this.
    QApplication::setActiveWindow(&window);
    setFieldLocked(locked, true);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());

    setFieldLocked(locked, false);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(locked->hasFocus());
    QTest::keyClicks(locked, "x");
    EXPECT_EQ(locked->toPlainText(), "x");
    // The count is not reset in this test, so it covers both Tab presses and the typed letter.
    EXPECT_EQ(refusals, 0);
}

} // namespace
