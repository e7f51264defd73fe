// A sheet or an alert belongs to the window the user acted in: it opens over that window, and when it
// closes that window is the active one again, with the keyboard where it was. The spotting notes, the
// document's first window, never take the keyboard from under another window.

#include "app/ui/ShellFixture.h"

#include "exports/ui/SclWindow.h"
#include "platform/ui/QtAlertPresenter.h"
#include "projects/ui/WfSheetDialogs.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/AddNoteItemSheet.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class SheetOwners : public ShellTest {
protected:
    // Acts on the modal window that is up once control is back in the event loop.
    template <class Modal> void whenUp(std::function<void(Modal&)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* modal = dynamic_cast<Modal*>(QApplication::activeModalWidget());
            if (!modal) {
                ADD_FAILURE() << "the modal window expected is not up";
                return;
            }
            ownerOfModal.push_back(modal->parentWidget() ? modal->parentWidget()->window() : nullptr);
            act(*modal);
        });
    }
    static void activate(QWidget& window) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    std::vector<QWidget*> ownerOfModal;
};

// Project Management › Add Task › Add Timing Notes, answered with Return: the question belongs to the
// sheet, and once both are gone the keyboard is back in Project Management.
TEST_F(SheetOwners, AddTimingNotesHandsTheKeyboardBackToProjectManagement) {
    Document* document = open(makeDocument("owners.tavrine", 2));
    ASSERT_NE(document, nullptr);
    document->showWfWindow();
    WfWindow* projects = document->wfWindow();
    ASSERT_NE(projects, nullptr);
    activate(*projects);
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    QtAlertPresenter real;
    AlertPresenter::setCurrent(&real);
    QWidget* sheet = nullptr;
    whenUp<AddTaskDialog>([&](AddTaskDialog& dialog) {
        sheet = &dialog;
        whenUp<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        dialog.timingNotesButton()->click();
    });
    projects->taskButton()->click();
    AlertPresenter::setCurrent(&alerts);
    ASSERT_EQ(ownerOfModal.size(), 2u);
    EXPECT_EQ(ownerOfModal[0], projects);
    EXPECT_EQ(ownerOfModal[1], sheet) << "the question is the sheet's";
    EXPECT_TRUE(sOTO.hasTimingNotes);
    EXPECT_TRUE(QTest::qWaitForWindowActive(projects));
    EXPECT_EQ(QApplication::activeWindow(), projects);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// Super Cue List › Add Note Item…, a name and Return, then Escape: the sheet is the Super Cue List's,
// and the keyboard comes back to it, not to the spotting notes behind it.
TEST_F(SheetOwners, AddNoteItemFromTheSuperCueListStaysWithIt) {
    Document* document = open(makeDocument("owners.tavrine", 2));
    ASSERT_NE(document, nullptr);
    document->showSclWindow();
    SclWindow* list = document->sclWindow();
    ASSERT_NE(list, nullptr);
    activate(*list);
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    whenUp<AddNoteItemSheet>([](AddNoteItemSheet& sheet) {
        QTest::keyClicks(sheet.nameField(), "Mood");
        QTest::keyClick(sheet.nameField(), Qt::Key_Return);
        QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    });
    auto* item = list->findChild<QAction*>("addNoteItemItem");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(ownerOfModal.size(), 1u);
    EXPECT_EQ(ownerOfModal[0], list);
    EXPECT_NE(sNA.spNtArray[0][cue::Note].find("Mood"), std::string::npos) << "Return added the item";
    EXPECT_TRUE(QTest::qWaitForWindowActive(list));
    EXPECT_EQ(QApplication::activeWindow(), list);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

} // namespace
