// The Timing Notes window asked for the selected cue, from every state of that window and of the movie
// window, by every route that asks for it: which window shows which cue, which window ends up active,
// and that nothing else opens (no Cue Info form, no movie that was not asked for). Real documents, a
// fake movie player, real key presses and real window activation on the offscreen platform.

#include "app/ui/LinkedMovie.h"
#include "app/ui/ShellFixture.h"

#include "movie/MovieFindAndOpen.h"
#include "movie/ui/MvWindow.h"
#include "platform/NotificationCenter.h"
#include "spotting/ui/SnWindow.h"
#include "state/NotificationNames.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <set>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

struct OneMovie : MovieFileChooser {
    std::string file;
    int asked = 0;
    std::optional<std::string> chooseMovie(const std::string&) override {
        ++asked;
        return file;
    }
};

// The Timing Notes window before the step: closed, open on the cue the step selects, open on another.
enum class Notes { Closed, OnSelected, OnOther };
enum class Movie { None, Visible, Hidden, Minimized };
enum class Route { CtrlT, WindowMenu, CtrlShiftT, Selection };
enum class Front { SpottingNotes, TimingNotes, Timeline };
// The movie window after the step: hidden (or never linked), on screen, still minimized.
enum class MovieAfter { Off, OnScreen, StillMinimized };

constexpr int kOther = 0;    // 1M01, the cue the window shows first
constexpr int kSelected = 2; // 1M03, the cue the step selects
constexpr int kHidden = -1;
constexpr int kEventRow = 1; // the event the user selects in an open Timing Notes window before the step

struct Case {
    Notes notes;
    Movie movie;
    Route route;
    int shows; // the cue the Timing Notes window shows after the step; kHidden when it is not on screen
    Front active;
    MovieAfter movieAfter;
    bool timeline;
    bool keepsEvent; // the window still shows the event selected before the step, else no selection
};

std::string describe(const Case& c) {
    const char* notes[] = {"notes closed", "notes on the selected cue", "notes on another cue"};
    const char* movie[] = {"no movie", "movie visible", "movie hidden", "movie minimized"};
    const char* route[] = {"Ctrl+T", "Window > Timing Notes", "Ctrl+Shift+T", "selection change"};
    return std::string(notes[static_cast<int>(c.notes)]) + ", " + movie[static_cast<int>(c.movie)] + ", " +
           route[static_cast<int>(c.route)];
}

class TnWindowSwitchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useFakeMovieAt(path("reel.mov"));
        chooser.file = path("reel.mov").toStdString();
        document = makeTimingNotesDocument("three.tavrine", 3);
    }
    void TearDown() override {
        mFAO.chooser = nullptr;
        MvWindow::setPlayerFactory(nullptr);
        ShellTest::TearDown();
    }

    Document* openDocument() {
        chooser.asked = 0;
        Document* doc = open(document);
        mFAO.chooser = &chooser;
        return doc;
    }

    static QAction* item(QWidget& window, const char* name) { return window.findChild<QAction*>(name); }

    // A click on the cue's first line, as the user selects it.
    static void clickCue(SnWindow& sn, int cue) {
        QTableView* table = sn.table();
        const QModelIndex index = table->model()->index(cue * 5, 0);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    }

    // Opens the Timing Notes window on the cue and selects one of its events, as the user does.
    static void openNotesOn(SnWindow& sn, TnWindow& tn, int cue) {
        clickCue(sn, cue);
        item(sn, "showTimingNotesItem")->trigger();
        QTableView* table = tn.table();
        const QModelIndex index = table->model()->index(kEventRow, TnTableModel::TimeCode);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    }

    // The selection the window shows is the one its button and its menu act on.
    static void expectSelection(TnWindow& tn, bool keepsEvent, const std::string& where) {
        std::vector<int> rows;
        for (const QModelIndex& index : tn.table()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        EXPECT_EQ(rows, keepsEvent ? std::vector<int>{kEventRow} : std::vector<int>{}) << where;
        EXPECT_EQ(tn.addEditButton()->text().toStdString(), keepsEvent ? "Edit Event" : "Add Event") << where;
        emit tn.tnMenu()->aboutToShow();
        EXPECT_EQ(item(tn, "addTnEvent")->isEnabled(), !keepsEvent) << where << ": Add Event";
        EXPECT_EQ(item(tn, "editTnEvent")->isEnabled(), keepsEvent) << where << ": Edit Event";
    }

    static void windowMenuItem(SnWindow& sn, const char* name) {
        for (QAction* top : sn.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == "Window") {
                emit top->menu()->aboutToShow();
                QAction* action = item(sn, name);
                ASSERT_TRUE(action && action->isEnabled()) << name;
                action->trigger();
                return;
            }
        FAIL() << "no Window menu";
    }

    static std::set<std::string> visibleWindows() {
        std::set<std::string> names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                names.insert(w->metaObject()->className());
        return names;
    }

    // Every window on screen has come there, and the one expected is active: the windows that come on
    // screen late (a movie shown again) may move the activation once more before that.
    static bool settled(QWidget* expectedActive) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() &&
                (!w->windowHandle() || !w->windowHandle()->isExposed()))
                return false;
        return QApplication::activeWindow() == expectedActive;
    }

    static std::string activeName() {
        QWidget* active = QApplication::activeWindow();
        return active ? active->metaObject()->className() : "none";
    }

    // The Timing Notes window shows `cue`: its title, its fields and its rows are that cue's.
    static void expectShows(TnWindow& tn, int cue, const std::string& where) {
        const std::string id = "1M0" + std::to_string(cue + 1);
        EXPECT_EQ(tn.windowTitle().toStdString(), "Picture: Timing Notes \u2014 " + id) << where;
        EXPECT_EQ(tn.findChild<QLineEdit*>("cueIdFld")->text().toStdString(), id) << where;
        const QAbstractItemModel& rows = *tn.table()->model();
        const auto& events = tNA.qsEvntsArraysArray[static_cast<size_t>(cue)];
        ASSERT_EQ(static_cast<size_t>(rows.rowCount()), events.size()) << where;
        for (int r = 0; r < rows.rowCount(); ++r)
            EXPECT_EQ(rows.index(r, TnTableModel::TimeCode).data().toString().toStdString(),
                      events[static_cast<size_t>(r)][tn::Timecode])
                << where << ", row " << r;
    }

    // Brings the document into the case's state, with the spotting notes active.
    void prepare(Document& doc, const Case& c) {
        SnWindow& sn = *doc.snViewCntrlrDoc();
        if (c.movie != Movie::None)
            linkMovie(doc);
        if (c.notes != Notes::Closed)
            openNotesOn(sn, *doc.tnWindow(), c.notes == Notes::OnSelected ? kSelected : kOther);
        if (c.movie == Movie::Hidden)
            doc.mvWindow()->close();
        if (c.movie == Movie::Minimized)
            doc.mvWindow()->showMinimized();
        sn.raise();
        sn.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sn)) << describe(c);
    }

    void take(SnWindow& sn, Route route) {
        clickCue(sn, kSelected);
        switch (route) {
        case Route::CtrlT:
            QTest::keyClick(sn.table(), Qt::Key_T, Qt::ControlModifier);
            break;
        case Route::WindowMenu:
            windowMenuItem(sn, "showTimingNotesItem");
            break;
        case Route::CtrlShiftT:
            QTest::keyClick(sn.table(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Route::Selection:
            break;
        }
        queue.drain(); // the steps the commands leave for the main queue
    }

    void check(Document& doc, const Case& c) {
        const std::string where = describe(c);
        SnWindow& sn = *doc.snViewCntrlrDoc();
        TnWindow& tn = *doc.tnWindow();
        MvWindow& movie = *doc.mvWindow();
        QWidget* expected = c.active == Front::SpottingNotes ? static_cast<QWidget*>(&sn)
                            : c.active == Front::TimingNotes ? static_cast<QWidget*>(&tn)
                                                             : tn.layoutWindow();
        ASSERT_NE(expected, nullptr) << where << ": no timeline window";
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled(expected); }))
            << where << ": the active window is " << activeName();

        std::set<std::string> windows = {"tavrine::SnWindow"};
        if (c.shows != kHidden)
            windows.insert("tavrine::TnWindow");
        if (c.movieAfter != MovieAfter::Off)
            windows.insert("tavrine::MvWindow");
        if (c.timeline)
            windows.insert("tavrine::timeline::TnLayoutWindow");
        EXPECT_EQ(visibleWindows(), windows) << where;
        EXPECT_EQ(chooser.asked, c.movie == Movie::None ? 0 : 1) << where << ": movie panels";
        EXPECT_EQ(movie.isMinimized(), c.movieAfter == MovieAfter::StillMinimized) << where;
        if (c.timeline && tn.layoutWindow())
            EXPECT_TRUE(tn.layoutWindow()->windowTitle().endsWith("1M03")) << where;
        if (c.shows == kHidden)
            return;
        expectShows(tn, c.shows, where);
        expectSelection(tn, c.keepsEvent, where);
        // An event entered, or any other change, reloads the window: it stays on screen with its cue.
        NotificationCenter::defaultCenter().post(notification::updateMe);
        EXPECT_TRUE(tn.isVisible()) << where << ", after a reload";
        expectShows(tn, c.shows, where + ", after a reload");
        expectSelection(tn, c.keepsEvent, where + ", after a reload");
    }

    OneMovie chooser;
    QString document;
};

constexpr auto N = Notes::Closed, S = Notes::OnSelected, O = Notes::OnOther;
constexpr auto None = Movie::None, Vis = Movie::Visible, Hid = Movie::Hidden, Min = Movie::Minimized;
constexpr auto SN = Front::SpottingNotes, TN = Front::TimingNotes, TL = Front::Timeline;
constexpr auto Off = MovieAfter::Off, On = MovieAfter::OnScreen, Mini = MovieAfter::StillMinimized;
constexpr int Sel = kSelected, Oth = kOther, Hide = kHidden;
constexpr bool Kept = true, Gone = false;

// Ctrl+T and its menu item show the window for the selected cue, in front and active, whatever it
// showed before; a hidden linked movie comes back beside it, a minimized one stays so. Ctrl+Shift+T
// does the same and opens the timeline on that cue last. A selection change moves the window to the
// cue only beside a movie that is open (shown or minimized), and leaves the spotting notes active.
// An event selected in an open window stays selected, for its button and its menu, while the window
// stays on screen on its cue; a window that was hidden, or went to another cue, has nothing selected and
// its button and menu add an event.
const Case kCases[] = {
    {N, None, Route::CtrlT, Sel, TN, Off, false, Gone},
    {N, Vis, Route::CtrlT, Sel, TN, On, false, Gone},
    {N, Hid, Route::CtrlT, Sel, TN, On, false, Gone},
    {N, Min, Route::CtrlT, Sel, TN, Mini, false, Gone},
    {S, None, Route::CtrlT, Sel, TN, Off, false, Kept},
    {S, Vis, Route::CtrlT, Sel, TN, On, false, Kept},
    {S, Hid, Route::CtrlT, Sel, TN, On, false, Kept},
    {S, Min, Route::CtrlT, Sel, TN, Mini, false, Kept},
    {O, None, Route::CtrlT, Sel, TN, Off, false, Gone},
    {O, Vis, Route::CtrlT, Sel, TN, On, false, Gone},
    {O, Hid, Route::CtrlT, Sel, TN, On, false, Gone},
    {O, Min, Route::CtrlT, Sel, TN, Mini, false, Gone},

    {N, None, Route::WindowMenu, Sel, TN, Off, false, Gone},
    {N, Vis, Route::WindowMenu, Sel, TN, On, false, Gone},
    {N, Hid, Route::WindowMenu, Sel, TN, On, false, Gone},
    {N, Min, Route::WindowMenu, Sel, TN, Mini, false, Gone},
    {S, None, Route::WindowMenu, Sel, TN, Off, false, Kept},
    {S, Vis, Route::WindowMenu, Sel, TN, On, false, Kept},
    {S, Hid, Route::WindowMenu, Sel, TN, On, false, Kept},
    {S, Min, Route::WindowMenu, Sel, TN, Mini, false, Kept},
    {O, None, Route::WindowMenu, Sel, TN, Off, false, Gone},
    {O, Vis, Route::WindowMenu, Sel, TN, On, false, Gone},
    {O, Hid, Route::WindowMenu, Sel, TN, On, false, Gone},
    {O, Min, Route::WindowMenu, Sel, TN, Mini, false, Gone},

    {N, None, Route::CtrlShiftT, Sel, TL, Off, true, Gone},
    {N, Vis, Route::CtrlShiftT, Sel, TL, On, true, Gone},
    {N, Hid, Route::CtrlShiftT, Sel, TL, On, true, Gone},
    {N, Min, Route::CtrlShiftT, Sel, TL, Mini, true, Gone},
    {S, None, Route::CtrlShiftT, Sel, TL, Off, true, Kept},
    {S, Vis, Route::CtrlShiftT, Sel, TL, On, true, Kept},
    {S, Hid, Route::CtrlShiftT, Sel, TL, On, true, Kept},
    {S, Min, Route::CtrlShiftT, Sel, TL, Mini, true, Kept},
    {O, None, Route::CtrlShiftT, Sel, TL, Off, true, Gone},
    {O, Vis, Route::CtrlShiftT, Sel, TL, On, true, Gone},
    {O, Hid, Route::CtrlShiftT, Sel, TL, On, true, Gone},
    {O, Min, Route::CtrlShiftT, Sel, TL, Mini, true, Gone},

    {N, None, Route::Selection, Hide, SN, Off, false, Gone},
    {N, Vis, Route::Selection, Hide, SN, On, false, Gone},
    {N, Hid, Route::Selection, Hide, SN, Off, false, Gone},
    {N, Min, Route::Selection, Hide, SN, Mini, false, Gone},
    {S, None, Route::Selection, Sel, SN, Off, false, Kept},
    {S, Vis, Route::Selection, Sel, SN, On, false, Kept},
    {S, Hid, Route::Selection, Sel, SN, Off, false, Kept},
    {S, Min, Route::Selection, Sel, SN, Mini, false, Kept},
    {O, None, Route::Selection, Oth, SN, Off, false, Kept},
    {O, Vis, Route::Selection, Sel, SN, On, false, Gone},
    {O, Hid, Route::Selection, Oth, SN, Off, false, Kept},
    {O, Min, Route::Selection, Sel, SN, Mini, false, Gone},
};

TEST_F(TnWindowSwitchTest, EveryStateAndRouteShowsTheRightCueInTheRightWindow) {
    for (const Case& c : kCases) {
        Document* doc = openDocument();
        ASSERT_NE(doc, nullptr) << describe(c);
        prepare(*doc, c);
        take(*doc->snViewCntrlrDoc(), c.route);
        check(*doc, c);
        doc->close();
        flushDeletes();
    }
}

// Movie > Remove Movie beside an open Timing Notes window, opened for its cue or switched to it from
// another: the movie goes, and the Timing Notes window stays as it was, with its cue and its rows; no
// form opens and the spotting notes, whose menu it was, stay active.
TEST_F(TnWindowSwitchTest, RemovingTheMovieLeavesTheTimingNotesAsTheyWere) {
    struct RemoveCase {
        bool switched; // the window came to its cue from another by Ctrl+T
        Movie movie;
    };
    const RemoveCase cases[] = {{false, Vis}, {false, Hid}, {false, Min},
                                {true, Vis},  {true, Hid},  {true, Min}};
    for (const RemoveCase& r : cases) {
        const Case c{r.switched ? O : S, r.movie, Route::CtrlT, Sel, SN, Off, false, !r.switched};
        const std::string where = describe(c);
        Document* doc = openDocument();
        ASSERT_NE(doc, nullptr);
        prepare(*doc, c);
        SnWindow& sn = *doc->snViewCntrlrDoc();
        if (r.switched)
            take(sn, Route::CtrlT);
        sn.raise();
        sn.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sn)) << where;
        auto* menu = sn.menuBar()->findChild<QMenu*>("movieMenu");
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        QAction* remove = item(*menu, "menuLoseMv");
        ASSERT_TRUE(remove && remove->isEnabled()) << where;
        remove->trigger();
        queue.drain();
        EXPECT_TRUE(sOTO.mvUrlStr.empty()) << where;

        TnWindow& tn = *doc->tnWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled(&sn); }))
            << where << ": the active window is " << activeName();
        const std::set<std::string> windows = {"tavrine::SnWindow", "tavrine::TnWindow"};
        EXPECT_EQ(visibleWindows(), windows) << where;
        expectShows(tn, kSelected, where);
        NotificationCenter::defaultCenter().post(notification::updateMe);
        EXPECT_TRUE(tn.isVisible()) << where << ", after a reload";
        expectShows(tn, kSelected, where + ", after a reload");
        doc->close();
        flushDeletes();
    }
}

} // namespace
