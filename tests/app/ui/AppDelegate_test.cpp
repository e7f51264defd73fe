/*
 * Exercises the application delegate on its real launch and exit paths: opening a named or
 * untitled document, refusing bad files, quitting through questions, ending a session, keeping the
 * menus current, and making the secondary windows late. Most tests launch with
 * applicationDidFinishLaunching, then inspect the controller's current document and the shared
 * globals sOTO and sNA. Replies to questions are queued with alerts.answer before the call that
 * asks, because the question is raised and answered inside that call. The launch tests at the end
 * first open and close a document the ordinary way, and use what it left as the expected result
 * for the launch under test.
 */
#include "ShellFixture.h"

#include "app/DocumentPrefetch.h"
#include "app/MenuTags.h"
#include "document/ui/DocumentFiles.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "platform/ui/AfterFirstPaint.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Counts termination requests instead of letting them end the test program. The count moves only
// after watchTermination() has connected it, so a test that expects 0 must connect first for that
// 0 to mean anything.
class AppDelegateTest : public ShellTest {
protected:
    int terminations() const { return terminated; }
    // Launches as the program does with `file` on its command line: the file is read while the launch
    // makes its window.
    void launchReadingAhead(const QString& file) {
        // argv points into this string's buffer, so it has to be a named variable that outlives
        // the prefetch; a temporary would leave argv dangling.
        std::string name = file.toLocal8Bit().toStdString();
        char program[] = "tavrine";
        char* argv[] = {program, name.data()};
        // Stays in scope until the launch below has returned, so what it reads is still there when
        // the launch asks for it.
        DocumentPrefetch prefetch(2, argv);
        // A failed ASSERT returns from this helper only, not from the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(DocumentPrefetch::pending(file));
        app->applicationDidFinishLaunching({file});
    }
    void watchTermination() {
        // Each call adds another connection, so calling this twice in one test would count every
        // request twice.
        QObject::connect(app.get(), &AppDelegate::terminateRequested, [this] { ++terminated; });
    }
    int terminated = 0;
};

// Compares titles without their keyboard-letter marks, so "&File" is found as "File". Gives
// nullptr when no top-level menu matches.
QMenu* menuTitled(QMenuBar& bar, const QString& title) {
    for (QAction* a : bar.actions())
        if (a->menu() && a->text().remove('&') == title)
            return a->menu();
    return nullptr;
}

TEST_F(AppDelegateTest, LaunchOpensTheNamedDocumentOrAnUntitledOne) {
    const QString file = makeDocument("Launch.tavrine", 2);
    app->applicationDidFinishLaunching({file});
    Document* document = controller().currentDocument();
    ASSERT_NE(document, nullptr);
    // Five table rows per cue: two cues give 10 here, and the three cues of the saved-frame test
    // give 15.
    EXPECT_EQ(document->snViewCntrlrDoc()->table()->model()->rowCount(), 10);
}

// A file that cannot be read costs one alert and no more: the launch still ends with a usable
// document, and its empty URL shows that it did not take over the bad file's path.
TEST_F(AppDelegateTest, ALaunchWithABadFileSaysSoAndLeavesAnUntitledDocument) {
    writeBytes(path("bad.tavrine"), "nonsense");
    app->applicationDidFinishLaunching({path("bad.tavrine")});
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be opened.");
    Document* document = controller().currentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->fileUrl().isEmpty());
}

TEST_F(AppDelegateTest, ALaunchThatReadsTheNamedFileAheadOpensItAndSaysTheSameOfABadOne) {
    const QString good = makeDocument("Ahead.tavrine", 2);
    std::string goodBytes;
    ASSERT_TRUE(readDocumentBytes(good, goodBytes).ok);
    writeBytes(path("nonsense.tavrine"), "nonsense");
    // Three kinds of damage: bytes that were never a document, a good file cut at half its length,
    // and below, a file of the right length whose last 40 bytes are overwritten, so that its
    // beginning still reads as a good one.
    writeBytes(path("cut.tavrine"), goodBytes.substr(0, goodBytes.size() / 2));
    writeBytes(path("bad tail.tavrine"),
               goodBytes.substr(0, goodBytes.size() - 40) + std::string(40, '\xff'));
    // One launch from a clean start, with or without reading ahead. The same delegate is launched
    // repeatedly, so alerts and documents of the previous round must go first or they would be
    // counted in this one.
    auto launch = [&](const QString& file, bool ahead) {
        alerts.clear();
        for (Document* open : controller().documents())
            open->close();
        std::string name = file.toLocal8Bit().toStdString();
        char program[] = "tavrine";
        char* argv[] = {program, name.data()};
        // Optional, so that one lambda serves both cases, and declared at this level so that the
        // prefetch lives past the launch rather than ending with the if block.
        std::optional<DocumentPrefetch> prefetch;
        if (ahead) {
            prefetch.emplace(2, argv);
            EXPECT_TRUE(DocumentPrefetch::pending(file)) << name;
        }
        app->applicationDidFinishLaunching({file});
        EXPECT_FALSE(DocumentPrefetch::pending(file)) << name << ": the launch took what was read";
        // The lambda returns by value, so the caller holds a copy that the next round's
        // alerts.clear() cannot empty.
        return alerts.shown();
    };

    launch(good, true);
    ASSERT_EQ(controller().documents().size(), 1u);
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(controller().currentDocument()->fileUrl(), good);
    EXPECT_EQ(controller().currentDocument()->snViewCntrlrDoc()->table()->model()->rowCount(), 10);

    for (const QString& bad : {path("nonsense.tavrine"), path("cut.tavrine"), path("bad tail.tavrine")}) {
        // The plain launch sets the standard and the read-ahead launch must match it, so the test
        // holds whatever wording each kind of damage produces.
        const auto said = launch(bad, false);
        const auto saidAhead = launch(bad, true);
        ASSERT_EQ(said.size(), 1u) << bad.toStdString();
        ASSERT_EQ(saidAhead.size(), 1u) << bad.toStdString();
        EXPECT_EQ(saidAhead[0].messageText, said[0].messageText);
        EXPECT_EQ(saidAhead[0].informativeText, said[0].informativeText);
        // The windows made while the file was read are gone; the launch goes on with an untitled document.
        ASSERT_EQ(controller().documents().size(), 1u) << bad.toStdString();
        EXPECT_TRUE(controller().currentDocument()->fileUrl().isEmpty());
        // Closing the discarded windows must not leave this shared flag set, since the untitled
        // document that follows lives under the same globals.
        EXPECT_FALSE(sOTO.fileClosing);
    }
}

TEST_F(AppDelegateTest, QuitWithoutChangesAsksNothing) {
    watchTermination();
    app->applicationDidFinishLaunching({});
    app->quitPlease();
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(terminations(), 1);
    EXPECT_TRUE(controller().documents().empty());
}

TEST_F(AppDelegateTest, UnsavedChangesAskAndCancelQuitGoesOnWithNothingAboutToQuit) {
    watchTermination();
    const QString file = makeDocument("Q.tavrine", 2);
    app->applicationDidFinishLaunching({file});
    enterComposer(*controller().currentDocument(), "Edited");

    // Answers are button positions: 0 is "Cancel Quit" and 1 is "Quit Anyway", in the order
    // checked below.
    alerts.answer(0); // "Cancel Quit"
    app->quitPlease();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "There are unsaved changes.");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Cancel Quit", "Quit Anyway"}));
    EXPECT_FALSE(sOTO.willQuit);
    EXPECT_EQ(terminations(), 0);
    ASSERT_NE(controller().currentDocument(), nullptr);

    alerts.answer(0);
    app->QuitTavrine(); // the frame-rate guard's way out sets the flag before asking
    EXPECT_FALSE(sOTO.willQuit) << "cancelled: nothing is about to quit";
    EXPECT_EQ(terminations(), 0);

    alerts.answer(1); // "Quit Anyway"
    app->quitPlease();
    // Exactly one request in all: the two cancelled attempts above added nothing to the count.
    EXPECT_EQ(terminations(), 1);
    EXPECT_TRUE(controller().documents().empty());
    // The cue array is global rather than owned by the document, so closing the last document has
    // to empty it as well.
    EXPECT_TRUE(sNA.spNtArray.empty());
}

TEST_F(AppDelegateTest, NeverSavedDataTakePrecedenceOverUnsavedChanges) {
    watchTermination();
    app->applicationDidFinishLaunching({});
    // The edit makes the untitled document both changed and never saved, so either question could
    // apply. Only the one about data that will not be saved may be asked.
    enterComposer(*controller().currentDocument(), "Header only");
    alerts.answer(1);
    app->quitPlease();
    ASSERT_EQ(alerts.shown().size(), 1u) << "one question, not two";
    EXPECT_EQ(alerts.shown()[0].messageText, "Data will not be saved.");
    EXPECT_EQ(terminations(), 1);
}

TEST_F(AppDelegateTest, TheMainWindowsCloseButtonQuitsThroughTheQuestions) {
    watchTermination();
    app->applicationDidFinishLaunching({});
    SnWindow* window = controller().currentDocument()->snViewCntrlrDoc();
    enterComposer(*controller().currentDocument(), "x");
    alerts.answer(0);
    // The close is refused while the answer is to cancel: the window stays visible and can be
    // closed again below, this time with consent.
    window->close();
    EXPECT_EQ(terminations(), 0);
    EXPECT_TRUE(window->isVisible());
    alerts.answer(1);
    window->close();
    EXPECT_EQ(terminations(), 1);
}

// Logout or Ctrl+C cannot wait for answers: the edits of a document with a file are saved in place,
// an untitled one asks for no save panel, and nothing is shown when all goes well.
TEST_F(AppDelegateTest, AnEndingSessionSavesTheEditedDocumentWithoutQuestions) {
    const QString file = makeDocument("Session.tavrine", 2);
    app->applicationDidFinishLaunching({file});
    enterComposer(*controller().currentDocument(), "Kept");
    // Taken after the edit but before the session ends, so a difference later on comes from the
    // save made by sessionEnding().
    const std::string before = readBytes(file);

    app->sessionEnding();
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(app->isTerminating());
    EXPECT_TRUE(controller().documents().empty());
    EXPECT_NE(readBytes(file), before);

    // Changed bytes alone would not show a good save. Opening the file again checks that it still
    // reads, with the edit and both cues in it.
    app->applicationOpenFile(file);
    EXPECT_EQ(sOTO.cmpsrInfo, "Kept");
    EXPECT_EQ(sNA.spNtArray.size(), 2u);
}

// Opening a document must not count as editing it, or each logout would rewrite files that the
// user only looked at.
TEST_F(AppDelegateTest, AnEndingSessionLeavesAnUneditedDocumentsFileAlone) {
    const QString file = makeDocument("Untouched.tavrine", 1);
    app->applicationDidFinishLaunching({file});
    const std::string before = readBytes(file);
    app->sessionEnding();
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(controller().documents().empty());
}

TEST_F(AppDelegateTest, AnEndingSessionAsksNoSavePanelForAnUntitledDocument) {
    app->applicationDidFinishLaunching({});
    enterComposer(*controller().currentDocument(), "Typed");
    app->sessionEnding();
    EXPECT_EQ(services.savePanels, 0);
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(controller().documents().empty());
}

TEST_F(AppDelegateTest, TnVersionItemGoesOnceAfterTheTimingNotesItem) {
    QMainWindow window;
    QMenu* windowMenu = window.menuBar()->addMenu("Window");
    windowMenu->addAction("Minimize");
    windowMenu->addAction("Timing Notes")->setData(menutag::TimingNotesWindow);
    windowMenu->addAction("Other");
    app->addTnVersionMenuItem(*window.menuBar());
    // The second call must find the item already there: three items plus one make 4, not 5, and
    // index 2 is the place right after Timing Notes at index 1.
    app->addTnVersionMenuItem(*window.menuBar());
    const auto items = windowMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->text().remove('&'), "TN Version");
    EXPECT_EQ(items[2]->data().toInt(), menutag::TnVersion);
    ASSERT_NE(items[2]->menu(), nullptr);

    // A leftover entry shows that refreshing rebuilds the submenu rather than adding to it. No
    // document is open in this test, so it ends empty.
    items[2]->menu()->addAction("stale");
    app->refreshTnVersionMenu(*window.menuBar());
    EXPECT_EQ(app->tnVersionMenuFingerprint, "-1|[]|0");
    EXPECT_TRUE(items[2]->menu()->actions().isEmpty());

    // A Window menu without the Timing Notes item gets no TN Version item either, so its count
    // stays at 1.
    QMainWindow without;
    without.menuBar()->addMenu("Window")->addAction("Minimize");
    app->addTnVersionMenuItem(*without.menuBar());
    EXPECT_EQ(menuTitled(*without.menuBar(), "Window")->actions().size(), 1);
}

TEST_F(AppDelegateTest, MenusOfferOnlyWhatWorks) {
    app->applicationDidFinishLaunching({});
    Document* document = controller().currentDocument();
    QMenuBar* bar = document->snViewCntrlrDoc()->menuBar();
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text().remove('&');
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Cue", "Movie", "Window", "Help"}));
    // Brings the items' enabled states up to date for this document; the checks below read those
    // states.
    app->applicationWillUpdate(*bar, document);
    QMenu* file = menuTitled(*bar, "File");
    for (QAction* a : file->actions()) {
        if (a->text() == "Send by Email\u2026")
            EXPECT_FALSE(a->isEnabled()) << "an untitled document without cues";
        if (a->text() == "Open Recent")
            EXPECT_TRUE(a->isEnabled());
    }
}

TEST_F(AppDelegateTest, TheUserManualOpensWithTheDesktopsViewer) {
    const QString manual = AppDelegate::resourcePath("Tavrine User Manual.pdf");
    ASSERT_FALSE(manual.isEmpty()) << "the build puts the manual next to the programs";
    app->openUserManual();
    // The fixture's services record what would be opened, so no viewer starts during the test.
    EXPECT_EQ(services.opened, QStringList{manual});
    EXPECT_TRUE(alerts.shown().empty());
}

// What the windows made hidden with a document leave behind once they are all made.
struct HiddenWindowsState {
    // The first two come from the windows themselves, the other five from flags in the global
    // sOTO. A snapshot must therefore be taken before another document is opened or closed.
    bool made, anyVisible, instantiateWf, instantiateScl, instantiateTmNt, instantiateInst, doingTimngNotes;
    bool operator==(const HiddenWindowsState&) const = default;
};

HiddenWindowsState hiddenWindowsState(Document& document) {
    QWidget* windows[] = {document.tnWindow(), document.wfWindow(), document.instWindow(),
                          document.sclWindow(), document.mvWindow()};
    // Starts true and falls to false at the first missing window, so it means that all five exist.
    // The visibility test checks for null first, because before the first paint the windows are
    // not there yet.
    bool made = true, anyVisible = false;
    for (QWidget* w : windows) {
        made = made && w;
        anyVisible = anyVisible || (w && w->isVisible());
    }
    // Filled by position, and every member is a bool, so the compiler would not notice two swapped
    // values. Keep this order the same as the struct's.
    return {made,
            anyVisible,
            sOTO.instantiateWf,
            sOTO.instantiateScl,
            sOTO.instantiateTmNt,
            sOTO.instantiateInst,
            sOTO.doingTimngNotes};
}

// Runs the event loop until `done` holds or `ms` has passed. A condition that already holds
// returns without processing any event, and the last call to `done` decides the result, so a
// timeout gives false.
bool processEventsUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The work that deferred to the first paint and ran since `before`, by what made it run.
FirstPaintTriggers triggeredSince(const FirstPaintTriggers& before) {
    // The counters are running totals, so only differences say anything about one launch: a paint
    // count going from 3 to 5 gives 2.
    const FirstPaintTriggers now = firstPaintTriggers();
    return {now.paint - before.paint, now.fallback - before.fallback};
}

// The launch's untitled document shows its main window first and makes the hidden windows once that
// window has painted, ending as a document made all at once does.
TEST_F(AppDelegateTest, TheLaunchMakesTheHiddenWindowsAfterTheFirstPaint) {
    // Opened directly, this document has all its windows at once. Its state is the reference, and
    // it is closed before the launch so that only the launch's document remains.
    Document* eager = controller().openUntitledDocument();
    ASSERT_NE(eager, nullptr);
    const HiddenWindowsState expected = hiddenWindowsState(*eager);
    ASSERT_TRUE(expected.made);
    eager->close();
    flushDeletes();

    // Read before the launch, so that work deferred and run at any point after it is counted.
    const FirstPaintTriggers before = firstPaintTriggers();
    app->applicationDidFinishLaunching({});
    Document* document = controller().currentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->snViewCntrlrDoc()->isVisible());
    // No events have been processed by the test since the launch, so the deferred work is still
    // waiting and these windows do not exist yet.
    EXPECT_EQ(document->mvWindow(), nullptr);
    EXPECT_EQ(document->tnWindow(), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return document->mvWindow() != nullptr; }));
    // Made by the paint, not by the fallback.
    const FirstPaintTriggers made = triggeredSince(before);
    EXPECT_EQ(made.paint, 1);
    EXPECT_EQ(made.fallback, 0);
    EXPECT_EQ(hiddenWindowsState(*document), expected);
}

TEST_F(AppDelegateTest, ShowingAHiddenWindowBeforeTheFirstPaintMakesThemAtOnce) {
    app->applicationDidFinishLaunching({});
    Document* document = controller().currentDocument();
    ASSERT_EQ(document->wfWindow(), nullptr);
    document->showWfWindow();
    ASSERT_NE(document->wfWindow(), nullptr);
    EXPECT_TRUE(document->wfWindow()->isVisible());
    // Asking for one hidden window makes the others too, not just the one shown.
    EXPECT_NE(document->mvWindow(), nullptr);
    // The later paint makes nothing twice.
    WfWindow* shown = document->wfWindow();
    // The condition never holds, so this simply runs events for 100 ms and gives the first paint
    // its chance. The same pointer afterwards shows that the window was not replaced.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(document->wfWindow(), shown);
}

// A launch that reads the named file ahead shows its main window with the cues, then makes the hidden
// windows over the read document (they end as those of the same file opened all at once) and notes the
// file among the recent documents.
TEST_F(AppDelegateTest, ALaunchThatReadsAheadMakesTheHiddenWindowsAfterTheFirstPaint) {
    const QString file = makeDocument("Later.tavrine", 2);
    // Shows the window before counting its rows and hides it again. Call it only after
    // hiddenWindowsState() has been taken, since showing a window may alter the state being
    // compared.
    auto shownSclRows = [](Document& document) {
        document.showSclWindow();
        const int rows = document.sclWindow()->table()->verticalHeader()->count();
        document.sclWindow()->hide();
        return rows;
    };
    Document* eager = controller().openDocument(file, true, false);
    ASSERT_NE(eager, nullptr);
    const HiddenWindowsState expected = hiddenWindowsState(*eager);
    ASSERT_TRUE(expected.made);
    const int expectedSclRows = shownSclRows(*eager);
    ASSERT_GT(expectedSclRows, 0);
    eager->close();
    flushDeletes();
    // The direct opening above may have noted the file already; with the list emptied, an entry
    // found later can only come from the launch.
    controller().clearRecentDocuments();

    const FirstPaintTriggers before = firstPaintTriggers();
    ASSERT_NO_FATAL_FAILURE(launchReadingAhead(file));
    Document* document = controller().currentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fileUrl(), file);
    EXPECT_TRUE(document->snViewCntrlrDoc()->isVisible());
    EXPECT_EQ(document->snViewCntrlrDoc()->table()->model()->rowCount(), 10);
    EXPECT_EQ(document->tnWindow(), nullptr);
    // The recent documents are written to the settings once the window is on screen.
    EXPECT_TRUE(controller().recentDocumentPaths().isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return document->mvWindow() != nullptr; }));
    // Noting the recent file is a separate piece of deferred work from making the windows, so it
    // gets a wait of its own.
    ASSERT_TRUE(processEventsUntil([&] { return !controller().recentDocumentPaths().isEmpty(); }));
    EXPECT_EQ(controller().recentDocumentPaths(), QStringList{file});
    // Both done by the paint, not by the fallback.
    const FirstPaintTriggers made = triggeredSince(before);
    // Two pieces of work here, the hidden windows and the recent documents, against one for the
    // untitled launch, which has no file to note.
    EXPECT_EQ(made.paint, 2);
    EXPECT_EQ(made.fallback, 0);
    EXPECT_EQ(hiddenWindowsState(*document), expected);
    EXPECT_EQ(shownSclRows(*document), expectedSclRows);
    // Making the windows over a document that is already read must not mark it as edited, or
    // quitting straight after a launch would raise a question.
    EXPECT_FALSE(document->isDocumentEdited());
}

// The launch's window is made, polished and laid out while the file is read; it still opens in the frame
// saved last, laid out for it as when the file is opened later.
TEST_F(AppDelegateTest, ALaunchThatReadsAheadOpensInTheSavedFrame) {
    const QString file = makeDocument("Framed.tavrine", 3);
    Document* eager = controller().openDocument(file, true, false);
    ASSERT_NE(eager, nullptr);
    eager->snViewCntrlrDoc()->setGeometry(140, 120, 720, 540);
    // A window system may apply a new geometry later than the call, so wait for the width and then
    // read the frame back, rather than assume the numbers asked for.
    ASSERT_TRUE(processEventsUntil([&] { return eager->snViewCntrlrDoc()->geometry().width() == 720; }));
    const QRect frame = eager->snViewCntrlrDoc()->geometry();
    eager->close(); // saves the frame
    flushDeletes();
    // The second opening restores the saved frame the ordinary way and supplies the table size
    // that belongs to it. The frame is checked first, because the size means nothing in another
    // one.
    eager = controller().openDocument(file, true, false);
    ASSERT_NE(eager, nullptr);
    const QSize table = eager->snViewCntrlrDoc()->table()->viewport()->size();
    ASSERT_EQ(eager->snViewCntrlrDoc()->geometry(), frame);
    eager->close();
    flushDeletes();

    ASSERT_NO_FATAL_FAILURE(launchReadingAhead(file));
    ASSERT_NE(controller().currentDocument(), nullptr);
    SnWindow* window = controller().currentDocument()->snViewCntrlrDoc();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), frame);
    // The right outer frame is not enough: a table laid out before the frame was applied, and not
    // again after it, would differ here.
    EXPECT_EQ(window->table()->viewport()->size(), table);
    EXPECT_EQ(window->table()->model()->rowCount(), 15);
}

} // namespace
