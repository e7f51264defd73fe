#include "platform/ui/QtAlertPresenter.h"
#include "state/CueId.h"
#include "state/CueRenumber.h"
#include "timingwindows/TnInfoViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace tavrine;

namespace {

// Runs `alert` with the real message box; `interact` acts on the box once it is up.
int runWith(const Alert& alert, std::function<void(QMessageBox&)> interact) {
    QTimer::singleShot(0, [interact] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        interact(*box);
    });
    QtAlertPresenter presenter;
    return presenter.runAlert(alert);
}

QAbstractButton* buttonTitled(QMessageBox& box, const QString& title) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}

} // namespace

struct EscapeCase {
    Alert alert;
    int answer;
};

// Escape answers with the cancelling button; a question without one stays up and is answered by a
// click.
TEST(QtAlertPresenter, EscapeAnswersOnlyWithACancellingButton) {
    Alert quit{"There are unsaved changes.", "", {"Cancel Quit", "Quit Anyway"}};
    quit.cancelButton = 0;
    const EscapeCase cases[] = {
        {quit, 0},
        {Alert{"Renumber?", "", {"Stay", "Subtract 1", "Cancel"}}, 2},
        {Alert{"Done.", "", {}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert.messageText);
        EXPECT_EQ(runWith(c.alert, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }),
                  c.answer);
    }

    bool stayedAfterEscape = false;
    const int answer =
        runWith(Alert{"Save changes before going on?", "", {"Save", "Go on"}}, [&](QMessageBox& box) {
            QTest::keyClick(&box, Qt::Key_Escape);
            QCoreApplication::processEvents();
            stayedAfterEscape = box.isVisible();
            buttonTitled(box, "Save")->click();
        });
    EXPECT_TRUE(stayedAfterEscape) << "Escape is no answer to a question without Cancel";
    EXPECT_EQ(answer, 0);
}

// Escape as a keyboard user presses it: on whatever has the keyboard in the alert, a text field included.
// Every alert answers it with its non-destructive button; a question without one stays up, and a click
// then answers it.
struct EscapeRow {
    const char* what;
    Alert alert;
    std::optional<int> escapeAnswer; // none: the alert stays up after Escape
};

TEST(QtAlertPresenter, EveryAlertAnswersEscapeWithItsNonDestructiveButton) {
    Alert quit{"There are unsaved changes.", "", {"Cancel Quit", "Quit Anyway"}};
    quit.cancelButton = 0;
    Alert named{"Name Timing Notes Version", "", {"Name", "Cancel"}};
    named.textField = AlertTextField{"Name", "Version 2", 220};
    const EscapeRow rows[] = {
        {"the odd cue ID question", cueid::oddQIdQuestion(), 1},
        {"a question marked with its cancelling button", quit, 0},
        {"a question with Cancel last", Alert{"Renumber?", "", {"Stay", "Subtract 1", "Cancel"}}, 2},
        {"a replace question", Alert{"\u201Ca.mid\u201D already exists.", "", {"Replace", "Cancel"}}, 1},
        {"a question with a text field", named, 1},
        {"a notice", Alert{"Done.", "", {}}, 0},
        {"a notice with its OK", Alert{"Tempo Locked", "", {"OK"}}, 0},
        {"save before going on", Alert{"Save changes before going on?", "", {"Save", "Go on"}}, std::nullopt},
        {"the duplicate number question", cueid::duplicateQIdQuestion(), 0},
        {"the new reel question", cueid::newReelQuestion(), 0},
        {"the dotted quarter question", dottedQuarterQuestion(), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool stayedUp = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* field = box->findChild<QLineEdit*>();
            // The field takes the keyboard once the box is up: Escape goes where a user's key would.
            for (int pass = 0; field && QApplication::focusWidget() != field && pass < 1000; ++pass)
                QCoreApplication::processEvents();
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            ASSERT_TRUE(!field || target == field);
            QTest::keyClick(target, Qt::Key_Escape);
            QCoreApplication::processEvents();
            // One still up is answered with a click, so that a wrong Escape fails rather than hangs.
            stayedUp = box->isVisible();
            if (stayedUp)
                box->buttons().constLast()->click();
        });
        QtAlertPresenter presenter;
        const int answer = presenter.runTextAlert(row.alert).button;
        if (row.escapeAnswer) {
            EXPECT_FALSE(stayedUp) << "Escape answers it";
            EXPECT_EQ(answer, *row.escapeAnswer);
        } else {
            EXPECT_TRUE(stayedUp) << "Escape is no answer to a question without a non-destructive button";
        }
    }
}

// Ending the program closes a question without an answer: its cancelling button, or no answer at all,
// never one of its other buttons.
TEST(QtAlertPresenter, ADismissedQuestionAnswersCancelOrNothing) {
    Alert quit{"There are unsaved changes.", "", {"Cancel Quit", "Quit Anyway"}};
    quit.cancelButton = 0;
    EXPECT_EQ(runWith(quit, [](QMessageBox& box) { box.reject(); }), 0);
    EXPECT_EQ(runWith(Alert{"Save changes before going on?", "", {"Save", "Go on"}},
                      [](QMessageBox& box) { box.reject(); }),
              AlertPresenter::kNoAnswer);

    QtAlertPresenter::setAnswerNothing(true);
    QtAlertPresenter presenter;
    EXPECT_EQ(presenter.runAlert(quit), 0) << "shown to nobody, answered as cancelled";
    EXPECT_EQ(presenter.runAlert(Alert{"Save changes?", "", {"Save", "Go on"}}), AlertPresenter::kNoAnswer);
    QtAlertPresenter::setAnswerNothing(false);
}

// A path in an alert may break after a "/" or at a space, never inside a name.
TEST(QtAlertPresenter, PathsBreakOnlyBetweenTheirParts) {
    const QString path = "/home/editor/re-cut_reel-2/Main Title-v2.final.tavrine";
    const QString shown =
        QtAlertPresenter::withUnbrokenPaths("\u201C" + path + "\u201D: the team-list is damaged.");
    QString visible = shown;
    visible.remove(QChar(0x200B)).remove(QChar(0x2060));
    EXPECT_EQ(visible, "\u201C" + path + "\u201D: the team-list is damaged.") << "nothing visible changes";

    const qsizetype close = shown.indexOf(QChar(0x201D));
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
    int breaks = 0;
    for (qsizetype at = lines.toNextBoundary(); at > 0 && at < close; at = lines.toNextBoundary()) {
        const QString before = shown.left(at);
        QString trimmed = before;
        trimmed.remove(QChar(0x200B));
        EXPECT_TRUE(trimmed.endsWith('/') || trimmed.endsWith(' '))
            << "a break after \"" << before.toStdString() << "\"";
        ++breaks;
    }
    EXPECT_GE(breaks, 4) << "the path can still wrap between its folders";
}
