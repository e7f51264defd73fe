// Every window opens inside the screen's available area, whatever frame was saved for it: off the
// screen, larger than the screen, partly below it, or none at all; and a frame saved and restored stays
// where it was.

#include "ShellFixture.h"

#include "cueeditor/ui/EditCueWindow.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "platform/ui/WindowFrames.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/QInfoWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/TimeNotesViewController.h"
#include "timingwindows/ui/TnWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A frame as the window would have saved it.
QByteArray savedFrame(const QRect& rect) {
    QWidget probe;
    probe.setGeometry(rect);
    return probe.saveGeometry();
}

class WindowFramesTest : public ShellTest {
protected:
    struct Opened {
        const char* name;
        std::function<QWidget*(Document&)> show;
    };
    // Each window, shown as the user opens it.
    static std::vector<Opened> windows() {
        return {
            {SnWindow::kFrameName, [](Document& d) { return d.snViewCntrlrDoc(); }},
            {WfWindow::kFrameName,
             [](Document& d) {
                 d.showWfWindow();
                 return d.wfWindow();
             }},
            {InstWindow::kFrameName,
             [](Document& d) {
                 d.showInstWindow();
                 return d.instWindow();
             }},
            {SclWindow::kFrameName,
             [](Document& d) {
                 d.showSclWindow();
                 return d.sclWindow();
             }},
            {MqlWindow::kFrameName,
             [](Document& d) {
                 d.showMqlWindow();
                 return d.mqlWindow();
             }},
            {TimeNotesViewController::frameName,
             [](Document& d) {
                 d.snViewCntrlrDoc()->controller().slctTbleRows(5);
                 d.snViewCntrlrDoc()->controller().showTimingNotes();
                 return d.tnWindow();
             }},
            {timeline::TnLayoutWindow::frameName,
             [](Document& d) {
                 d.tnWindow()->controller().showTnLayout();
                 return d.tnWindow()->layoutWindow();
             }},
            {EditCueWindow::kFrameName,
             [](Document& d) {
                 d.snViewCntrlrDoc()->controller().slctTbleRows(0);
                 return d.snViewCntrlrDoc()->showEditView();
             }},
            {QInfoWindow::kFrameName,
             [](Document& d) {
                 d.snViewCntrlrDoc()->controller().showView();
                 return d.snViewCntrlrDoc()->cueInfoWindow();
             }},
        };
    }
};

TEST_F(WindowFramesTest, EveryWindowOpensInsideTheScreenWhateverFrameWasSaved) {
    const QRect area = available();
    const struct {
        const char* what;
        std::optional<QRect> saved;
    } cases[] = {
        {"none saved", std::nullopt},
        {"off the screen", QRect(area.right() + 500, area.bottom() + 300, 700, 500)},
        {"larger than the screen", QRect(-40, -30, area.width() + 900, area.height() + 700)},
        {"partly below the screen", QRect(100, area.bottom() - 200, 900, 800)},
        {"partly left of the screen", QRect(-600, 200, 900, 500)},
    };
    for (const auto& c : cases) {
        QSettings settings;
        settings.clear();
        if (c.saved)
            for (const auto& window : windows())
                settings.setValue(window.name, savedFrame(*c.saved));
        Document* document = open(makeTimingNotesDocument("frames.tavrine", 2));
        ASSERT_NE(document, nullptr) << c.what;
        for (const auto& window : windows()) {
            QWidget* shown = window.show(*document);
            ASSERT_TRUE(shown && shown->isVisible()) << c.what << ": " << window.name;
            EXPECT_TRUE(area.contains(shown->frameGeometry()))
                << c.what << ": " << window.name << " at " << shown->frameGeometry().x() << ","
                << shown->frameGeometry().y() << " " << shown->frameGeometry().width() << "x"
                << shown->frameGeometry().height();
        }
        document->close();
        flushDeletes();
    }
}

// A window placed with a frame position before the window manager had drawn the frame came back one
// title bar lower at every launch; positions go to the contents now, and come back unchanged. A window
// against the top left of the screen was pushed in by a guessed frame before its real frame was known.
TEST_F(WindowFramesTest, TheMainWindowComesBackWhereItWas) {
    const QRect area = available();
    QWidget probe;
    probe.show();
    const QPoint frame(probe.geometry().left() - probe.frameGeometry().left(),
                       probe.geometry().top() - probe.frameGeometry().top());
    const struct {
        const char* what;
        QRect saved;
    } cases[] = {
        {"in the middle", QRect(300, 200, 900, 700)},
        {"framed against the top left", QRect(area.topLeft() + frame, QSize(900, 700))},
    };
    for (const auto& c : cases) {
        QSettings().setValue(SnWindow::kFrameName, savedFrame(c.saved));
        QRect first;
        for (int launch = 0; launch < 3; ++launch) {
            Document* document = open(makeDocument("again.tavrine", 1));
            ASSERT_NE(document, nullptr) << c.what;
            SnWindow* window = document->snViewCntrlrDoc();
            ASSERT_TRUE(window->isVisible()) << c.what;
            if (launch == 0)
                first = window->geometry();
            EXPECT_EQ(window->geometry(), first) << c.what << ", launch " << launch;
            document->close(); // saves the frame
            flushDeletes();
        }
        EXPECT_EQ(first, c.saved) << c.what;
    }
}

TEST_F(WindowFramesTest, FittingShrinksAndMovesOnlyWhatDoesNotFit) {
    const QRect area = available();
    QWidget probe;
    probe.show();
    const QMargins m(probe.geometry().left() - probe.frameGeometry().left(),
                     probe.geometry().top() - probe.frameGeometry().top(),
                     probe.frameGeometry().right() - probe.geometry().right(),
                     probe.frameGeometry().bottom() - probe.geometry().bottom());
    // Frames (title bar and borders included) as they end up.
    const auto frame = [&](int x, int y, int w, int h) { return QRect(x, y, w, h).marginsAdded(m); };
    const struct {
        QRect given; // the window's contents
        QRect fitted;
    } cases[] = {
        {QRect(100, 100, 800, 600), frame(100, 100, 800, 600)},
        {QRect(-50, 40, 800, 600), frame(area.left() + m.left(), 40, 800, 600)},
        {QRect(area.width() - 100, area.height() - 100, 400, 300),
         frame(area.right() - m.right() - 399, area.bottom() - m.bottom() - 299, 400, 300)},
        {QRect(10, 10, area.width() * 2, area.height() * 2), area},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setGeometry(c.given);
        window.show();
        fitOnScreen(window);
        EXPECT_EQ(window.frameGeometry(), c.fitted) << c.given.x() << "," << c.given.y();
    }
}

// Every command that shows a window brings it back from the taskbar: a minimized window shown again by
// its menu item or its command is no longer minimized, wherever it is shown from.
TEST_F(WindowFramesTest, EveryWindowComesBackFromMinimizedWhenShownAgain) {
    Document* document = open(makeTimingNotesDocument("minimized.tavrine", 2));
    ASSERT_NE(document, nullptr);
    for (const auto& window : windows()) {
        if (std::string(window.name) == SnWindow::kFrameName)
            continue; // shown once, when the document opens: no command shows it again
        QWidget* shown = window.show(*document);
        ASSERT_TRUE(shown && shown->isVisible()) << window.name;
        shown->showMinimized();
        ASSERT_TRUE(shown->isMinimized()) << window.name;
        QWidget* again = window.show(*document);
        ASSERT_NE(again, nullptr) << window.name;
        EXPECT_TRUE(again->isVisible()) << window.name;
        EXPECT_FALSE(again->isMinimized()) << window.name;
    }
}

} // namespace
