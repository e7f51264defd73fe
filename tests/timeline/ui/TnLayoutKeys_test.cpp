// The timeline window by keyboard alone: the canvas takes the keyboard from Tab, the keys select beats and
// smooth regions through the click's handlers and scroll them into view, and the context menu opens from
// the Menu key or Shift+F10 at the selection, where its commands act on what the keys selected.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/ui/MenuLetters.h"
#include "temposearch/TempoSearchArrays.h"
#include "timeline/RowGestures.h"
#include "timeline/RowPainter.h"
#include "timeline/TimelineKeys.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TnStoreCells.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::timeline {
namespace {

using namespace tnwtest;
using tntest::event;

int64_t keyFrameOf(double beat) {
    return 1000 + static_cast<int64_t>(std::llround((beat - 1) * 12));
}

// 4/4 at 120, 110 from beat 5 (an M event whose tempo can be locked), a door at 9, the end at `end`.
TnEventList keyPlainCue(double end = 24) {
    return {event(keyFrameOf(1), "M", "Start", "1", "4/4", "120"),
            event(keyFrameOf(5), "M", "", "5", "", "110"), event(keyFrameOf(9), "T", "Door", "9"),
            event(keyFrameOf(end), "T", "End", text::shortest(end))};
}

// A ritardando over beats 4 to 8 onto the hit at beat 8.
TnEventList keySmoothCue() {
    TnEventList rows{event(keyFrameOf(1), "M", "", "1", "4/4", "120")};
    for (double b = 4; b <= 8; b += 0.25)
        rows.push_back(event(keyFrameOf(b), "M", "tmpoBt " + text::shortest(b), text::shortest(b), "",
                             text::shortest(120 - 2 * (b - 4))));
    rows.push_back(event(keyFrameOf(8), "T", "Hit", "8"));
    rows.push_back(event(keyFrameOf(20), "T", "End", "20"));
    return rows;
}

class LayoutKeysTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        playheadState().beat.reset();
        sOTO.hasTimingNotes = true;
        openFor(1);
        tNA.tnQ = 1;
    }
    void TearDown() override {
        QApplication::setActiveWindow(nullptr); // the next test's windows open inactive, as they expect
        window.reset();
        TnWindowTest::TearDown();
    }
    void open(TnEventList rows, QSize size = {1200, 800}, MovieLink* movie = nullptr) {
        tNA.refreshTnCue(1, std::move(rows));
        TnLayoutHost::Links links;
        links.movie = movie;
        window = std::make_unique<TnLayoutWindow>(nullptr, links);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    TimelineCanvas& canvas() { return window->canvas(); }
    // "S+" holds Shift, "C+" Ctrl.
    void press(const std::string& keys) {
        std::istringstream words(keys);
        const std::map<std::string, Qt::Key> names{
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
            {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},   {"Esc", Qt::Key_Escape}};
        for (std::string word; words >> word;) {
            Qt::KeyboardModifiers mods;
            if (word.rfind("S+", 0) == 0)
                mods = Qt::ShiftModifier;
            if (word.rfind("C+", 0) == 0)
                mods = Qt::ControlModifier;
            QTest::keyClick(&canvas(), names.at(mods ? word.substr(2) : word), mods);
        }
    }
    std::string hostSelection() {
        const auto& beats = window->host().layoutBeatSelection();
        if (window->host().currentSmoothSelection())
            return "region " + text::shortest(window->host().currentSmoothSelection()->startBeat);
        if (!beats)
            return "none";
        return text::shortest(beats->start) + (beats->end ? "-" + text::shortest(*beats->end) : "");
    }
    QAction* item(const QString& title) {
        for (QAction* a : window->contextMenu()->actions())
            if (shownTitle(a->text()) == title)
                return a;
        return nullptr;
    }
    // The open menu's item chosen as a keyboard user does: Down until it is active, then Return.
    void choose(const QString& title) {
        QMenu* menu = window->contextMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* wanted = item(title);
        ASSERT_TRUE(wanted && wanted->isEnabled()) << title.toStdString();
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != wanted; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), wanted);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
    }
    // The Menu key as the desktop delivers it: a context-menu event with the keyboard as its reason, at a
    // place Qt guesses.
    void menuKey() {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, canvas().rect().center(),
                               canvas().mapToGlobal(canvas().rect().center()));
        QApplication::sendEvent(&canvas(), &menu);
    }
    std::unique_ptr<TnLayoutWindow> window;
};

struct KeyCase {
    const char* keys;
    const char* selected; // as the host keeps it
};

TEST_F(LayoutKeysTest, KeysSelectBeatsAndRegionsThroughTheHost) {
    const KeyCase cases[] = {
        {"Right", "1.0"},
        {"Home Right Right", "3.0"},
        {"Home Right S+Right S+Right", "2.0-4.0"},
        {"Home Right S+Right S+Left", "2.0"},
        {"End", "24.0"},
        {"Home Right Esc", "none"},
        {"Home Right C+Right", "2.0"}, // Ctrl+Right is not the timeline's
        {"Home Right Right Right Right Down", "region 4.0"},
        {"Home Right Right Right Right Down Up", "4.0"},
    };
    for (const KeyCase& c : cases) {
        open(std::string(c.keys).find("Down") != std::string::npos ? keySmoothCue() : keyPlainCue());
        press(c.keys);
        EXPECT_EQ(hostSelection(), c.selected) << c.keys;
    }
}

TEST_F(LayoutKeysTest, TabReachesTheCanvasWhichHasTheKeyboardFirst) {
    open(keyPlainCue());
    EXPECT_EQ(QApplication::focusWidget(), &canvas()) << "the window opens with the keyboard on the timeline";
    auto* triplets = window->findChild<QCheckBox*>("showTripletHits");
    triplets->setFocus();
    QTest::keyClick(triplets, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &canvas());
}

// A movie on screen, for the items that seek it.
struct ShownMovie : MovieLink {
    bool visible() const override { return true; }
    double frameRate() const override { return 24; }
};

TEST_F(LayoutKeysTest, MenuKeyAndShiftF10OpenTheMenuAtTheSelectionAndItsCommandsAct) {
    ShownMovie movie;
    open(keyPlainCue(), {1200, 800}, &movie);
    sOTO.mvVisible = true;
    press("Home Right Right Right Right"); // beat 5, the M event at 110
    const auto ring = canvas().keyboardBeatRect();
    ASSERT_TRUE(ring);
    for (bool shiftF10 : {false, true}) {
        QSignalSpy asked(&canvas(), &QWidget::customContextMenuRequested);
        if (shiftF10)
            QTest::keyClick(&canvas(), Qt::Key_F10, Qt::ShiftModifier);
        else
            menuKey();
        QMenu* menu = window->contextMenu();
        ASSERT_TRUE(menu->isVisible()) << (shiftF10 ? "Shift+F10" : "Menu");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0][0].toPoint(), QPoint(ring->center().x(), ring->bottom()))
            << "the menu stands under the selected beat";
        for (const char* title :
             {"Toggle Tempo/Beat Lock", "Play Movie from Selected Beat", "Show Selected Beat in Movie"})
            EXPECT_TRUE(item(title)->isEnabled()) << title;
        if (!shiftF10)
            menu->hide();
    }
    choose("Toggle Tempo/Beat Lock");
    EXPECT_NE(tNA.qsEvntsArraysArray[1][1][tn::Description].find("\xF0\x9F\x94\x92"), std::string::npos);
    EXPECT_EQ(view.undo.undoActionName(), "Toggle Tempo/Beat Lock");
    sOTO.mvVisible = false;
}

// The commands that need no selection are reached as well: the menu then opens in the middle of what the
// view shows, however far the timeline is scrolled.
TEST_F(LayoutKeysTest, WithNothingSelectedTheMenuKeyOpensTheMenuInTheView) {
    open(keyPlainCue(200), {1200, 500});
    QScrollArea* area = window->findChild<QScrollArea*>("timelineScroll");
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QSignalSpy asked(&canvas(), &QWidget::customContextMenuRequested);
    menuKey();
    ASSERT_EQ(asked.size(), 1);
    const QPoint inView = canvas().mapTo(area->viewport(), asked[0][0].toPoint());
    EXPECT_TRUE(area->viewport()->rect().contains(inView));
    EXPECT_TRUE(item("Add Pickup Bar...")->isEnabled());
    EXPECT_FALSE(item("Toggle Tempo/Beat Lock")->isEnabled());
    window->contextMenu()->hide();
}

TEST_F(LayoutKeysTest, DownTakesTheRegionForTheSlopeCommands) {
    open(keySmoothCue());
    press("Home Right Right Right Right Right Down"); // beat 6, inside the ritardando
    menuKey();
    EXPECT_TRUE(item("Remove Sloped Tempo Region")->isEnabled());
    EXPECT_FALSE(item("Toggle Tempo/Beat Lock")->isEnabled());
    choose("Less Slope");
    EXPECT_EQ(view.undo.undoActionName(), "Less Slope");
}

// Checked hits at 4, 5 and 9 in the range from beat 3 to beat 9 that Shift and the arrows select.
TEST_F(LayoutKeysTest, TempoSearchSearchesTheRangeTheKeysSelected) {
    TnEventList rows{event(keyFrameOf(1), "M", "", "1", "4/4", "120"), event(keyFrameOf(3), "M", "", "3")};
    for (double beat : {4.0, 5.0, 9.0}) {
        rows.push_back(event(keyFrameOf(beat), "T", "hit", text::shortest(beat)));
        rows.back()[tn::Hit] = "1";
    }
    rows.push_back(event(keyFrameOf(12), "T", "End", "12"));
    open(rows);
    press("Home Right Right S+Right S+Right S+Right S+Right S+Right S+Right");
    EXPECT_EQ(hostSelection(), "3.0-9.0");
    menuKey();
    choose("Tempo Search...");
    EXPECT_EQ(std::count(services.segues.begin(), services.segues.end(), "tmpoSrchSeg"), 1);
    EXPECT_EQ(tSA.frmSrchStart, keyFrameOf(3));
    EXPECT_EQ(tSA.frmSrchEnd, keyFrameOf(9));
}

TEST_F(LayoutKeysTest, TheSelectionScrollsIntoView) {
    open(keyPlainCue(200), {1200, 500});
    QScrollArea* area = window->findChild<QScrollArea*>("timelineScroll");
    const auto shown = [&] {
        const QRect ring = *canvas().keyboardBeatRect();
        const QRect inView(canvas().mapTo(area->viewport(), ring.topLeft()), ring.size());
        return area->viewport()->rect().contains(inView);
    };
    ASSERT_FALSE(
        area->viewport()->rect().contains(canvas().mapTo(area->viewport(), QPoint(0, canvas().height() - 1))))
        << "the cue is longer than the view";
    press("End");
    const int down = area->verticalScrollBar()->value();
    EXPECT_GT(down, 0);
    EXPECT_TRUE(shown());
    press("Home");
    EXPECT_LT(area->verticalScrollBar()->value(), down);
    EXPECT_TRUE(shown());
}

} // namespace
} // namespace tavrine::timeline
