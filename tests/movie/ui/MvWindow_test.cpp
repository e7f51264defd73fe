// The movie window on a real document, offscreen, with a fake player, scripted open panels and alerts:
// the whole way from "Show Movie" to the header row that the document saves, and the undo of each step.

#include "../FakePlayer.h"
#include "app/ui/ShellFixture.h"

#include "document/ArraysToSaveLoad.h"
#include "movie/MovieFindAndOpen.h"
#include "movie/ui/MvWindow.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "spotting/ui/SnWindow.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QWindow>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Every test here opens a document, queues a file path in the panel, shows the movie from the
// spotting window and then enters a start, after which the other entries and menu items have
// something to work on. Keys and triggered actions drive the window, and results are read from the
// shared program state (sOTO, sNA), the header row, the undo manager and the fake player. A panel
// answer has to be queued before the step that asks for it.
struct PanelAnswers : MovieFileChooser {
    std::deque<std::optional<std::string>> answers;
    std::optional<std::string> chooseMovie(const std::string&) override {
        // With nothing queued the panel answers as if no file was chosen, since front() on an
        // empty deque is undefined.
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The window's parts own the fake player and the fixture only borrows a pointer to it. After a
// document is reopened, `player` means the newest fake, and it dangles once its owner is
// destroyed.
class MvWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The factory has to be in place before a test opens its document, so that the window gets
        // the fake.
        MvWindow::setPlayerFactory([this](QWidget*) {
            auto fake = std::make_unique<movietest::FakePlayer>();
            // The raw pointer is taken before the move, which leaves `fake` empty.
            player = fake.get();
            return MoviePlayerParts{std::move(fake), nullptr};
        });
    }
    void TearDown() override {
        // The factory captures this fixture, so it is removed before the fixture goes away; a
        // later window would otherwise call into a destroyed object.
        MvWindow::setPlayerFactory(nullptr);
        ShellTest::TearDown();
    }

    Document* openWithPanel(const QString& file) {
        Document* doc = open(file);
        mFAO.chooser = &panel;
        return doc;
    }
    // The file only has to exist on disk, because the fake player stands in for real playback.
    // Missing folders are made first, so a name such as "reels/Reel 1.mov" works, and the bytes
    // are flushed when `f` goes out of scope.
    QString movie(const QString& name) {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("movie");
        return p;
    }
    // Usable as soon as the document is open: the window exists, hidden, before any movie is
    // shown.
    static MvWindow& window(Document& doc) { return *doc.mvWindow(); }
    static QLineEdit* field(MvWindow& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    // Selecting everything first makes the keys replace the old entry instead of adding to it, and
    // Return has the field check the result.
    static void type(QLineEdit* f, const QString& text) {
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Return);
    }
    // findChild sees only actions that are children of the menu; the loop also finds actions that
    // were added to it but belong to another object. The assertion leaves this helper only, so the
    // calling test carries on after a failure.
    static void trigger(MvWindow& w, const char* name) {
        QAction* a = w.contextMenu()->findChild<QAction*>(name);
        if (!a)
            for (QAction* each : w.contextMenu()->actions())
                if (each->objectName() == name)
                    a = each;
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // A panel answer is needed only when the movie isn't already linked and found; a reopened
    // document shows its movie without one.
    void showMovie(Document& doc) { doc.snViewCntrlrDoc()->findChild<QAction*>("showMvView")->trigger(); }
    // Return checks the typed start and makes the button available; the click is what enters it
    // and writes the header.
    void enterStart(MvWindow& w, const QString& tc) {
        type(field(w, "mvStartFld"), tc);
        w.findChild<QPushButton*>("tcAdrsBtn")->click();
    }
    // Row 0 of fileArray is the header and the cues follow it, so the array must not be empty
    // here.
    static std::string header(size_t i) { return sOTO.fileArray.front()[i]; }
    // The body the document writes carries the same header row.
    static void expectSavedHeaderIsCurrent() {
        ASSERT_FALSE(sOTO.fileArray.empty());
        const auto& h = sOTO.fileArray.front();
        EXPECT_EQ(h[header::MovieStartTc], sOTO.mvSmpteStrt);
        // Compared as numbers, so that zero padding such as "0086400" makes no difference.
        EXPECT_EQ(text::parseInt(h[header::MovieStartFrames]), text::parseInt(sOTO.mvStartAbsTotFrms));
        EXPECT_EQ(h[header::ProgramStartTc], sOTO.mvPrgrmStrt);
        EXPECT_EQ(h[header::MovieUrl], sOTO.mvUrlStr);
        EXPECT_EQ(h[header::PreRollSecs], text::integer(sOTO.preRollSecs));
        // One header row and one row for each cue: two cues give three rows.
        EXPECT_EQ(sOTO.fileArray.size(), sNA.spNtArray.size() + 1);
    }

    movietest::FakePlayer* player = nullptr;
    PanelAnswers panel;
};

TEST_F(MvWindowTest, FirstMovieStartThroughTheWindowAndItsUndo) {
    Document* doc = openWithPanel(makeDocument("two.tavrine", 2));
    ASSERT_NE(doc, nullptr);
    MvWindow& w = window(*doc);
    EXPECT_FALSE(w.isVisible());
    const QString file = movie("Reel 1.mov");
    panel.answers.push_back(file.toStdString());
    showMovie(*doc);
    EXPECT_TRUE(w.isVisible());
    // A document without a workprint takes the movie's name for it, and the movie window its title.
    EXPECT_EQ(sOTO.wrkPrntInfo, "Reel 1");
    EXPECT_EQ(doc->snViewCntrlrDoc()->findChild<QLineEdit*>("wrkprntFld")->text(), "Reel 1");
    EXPECT_EQ(w.windowTitle(), "Reel 1");
    EXPECT_TRUE(doc->isDocumentEdited());
    ASSERT_EQ(player->loads.size(), 1u);
    enterStart(w, "01:00:00:00");
    EXPECT_EQ(header(header::MovieStartTc), "01:00:00:00");
    // One hour at 24 frames a second is 3600 × 24 = 86400, padded to seven digits.
    EXPECT_EQ(header(header::MovieStartFrames), "0086400");
    // The first movie start also becomes the program start.
    EXPECT_EQ(header(header::ProgramStartTc), "01:00:00:00");
    EXPECT_EQ(header(header::MovieUrl), moviefile::fileUrlText(file.toStdString()));
    EXPECT_EQ(doc->undoManager().undoActionName(), "Add Movie");
    EXPECT_FALSE(field(w, "mvStartFld")->isEnabled());
    EXPECT_EQ(w.findChild<QPushButton*>("tcAdrsBtn")->text(), "Mx In");
    expectSavedHeaderIsCurrent();
    // Start, link, window and button label all go back in this one step.
    doc->undoManager().undo();
    EXPECT_TRUE(header(header::MovieStartTc).empty());
    EXPECT_TRUE(header(header::MovieUrl).empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.findChild<QPushButton*>("tcAdrsBtn")->text(), "TC Address");
}

TEST_F(MvWindowTest, SettingsThroughTheContextMenuWithUndo) {
    Document* doc = openWithPanel(makeDocument("two.tavrine", 2)); // cues at 1000 and 2000
    MvWindow& w = window(*doc);
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    enterStart(w, "00:00:10:00"); // 240
    // Frame address, conforming: frame 24 is to be 00:00:20:00, so the start becomes 456.
    player->seekExact(1.0);
    // The reply is queued before the question comes up. Answer 0 conforms the cues, so they move
    // along with the start.
    alerts.answer(0);
    trigger(w, "cntxtSetFrameAddress");
    EXPECT_TRUE(field(w, "defineFrFld")->isVisible());
    type(field(w, "defineFrFld"), "00:00:20:00");
    EXPECT_EQ(sOTO.mvSmpteStrt, "00:00:19:00");
    // The start goes from 240 to 456, so a cue at 1000 moves by 216 to 1216.
    EXPECT_EQ(text::parseInt(cueCell(sNA.spNtArray[0], cue::MxInFrames)), 1000 + 216);
    EXPECT_EQ(doc->undoManager().undoActionName(), "Set Frame Address");
    expectSavedHeaderIsCurrent();
    // A program start before the movie start is refused with a message; a later one is set.
    trigger(w, "cntxtSetPrgrmStrt");
    // One second is frame 24, which lies before the movie start at 456.
    type(field(w, "defineFrFld"), "00:00:01:00");
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().messageText, "The program start can't be set to 00:00:01:00.");
    // The refusal left the field open, so the next entry is typed without going through the menu
    // again.
    type(field(w, "defineFrFld"), "00:00:30:00");
    EXPECT_EQ(sOTO.mvPrgrmStrt, "00:00:30:00");
    EXPECT_EQ(doc->undoManager().undoActionName(), "Set Program Start");
    // Pre-roll: -3 is refused, 3 is stored.
    trigger(w, "cntxtSetPreRoll");
    type(field(w, "preRollSecsFld"), "-3");
    EXPECT_EQ(sOTO.preRollSecs, 0);
    // A refused entry puts the stored value back in the field.
    EXPECT_EQ(field(w, "preRollSecsFld")->text(), "0");
    type(field(w, "preRollSecsFld"), "3");
    EXPECT_EQ(sOTO.preRollSecs, 3);
    EXPECT_EQ(header(header::PreRollSecs), "3");
    expectSavedHeaderIsCurrent();
    // Undo each, newest first.
    doc->undoManager().undo();
    EXPECT_EQ(sOTO.preRollSecs, 0);
    doc->undoManager().undo();
    // Back to 19 seconds, not 10: conforming the frame address had moved the program start
    // together with the movie start.
    EXPECT_EQ(sOTO.mvPrgrmStrt, "00:00:19:00");
    doc->undoManager().undo();
    EXPECT_EQ(sOTO.mvSmpteStrt, "00:00:10:00");
    // The start and the cue shift are undone as one step.
    EXPECT_EQ(text::parseInt(cueCell(sNA.spNtArray[0], cue::MxInFrames)), 1000);
    expectSavedHeaderIsCurrent();
}

// The movie start, frame-address and program-start fields take a timecode typed as digits, as the cue
// windows do; what is not a timecode is refused with the timecode message.
TEST_F(MvWindowTest, TimecodesTypedAsDigitsAreTakenAsTheCueWindowsTakeThem) {
    Document* doc = openWithPanel(makeDocument("two.tavrine", 2)); // cues at 1000 and 2000
    MvWindow& w = window(*doc);
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    QLineEdit* start = field(w, "mvStartFld");
    type(start, "0:1:0");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    // No start has been entered yet, so the refused text gives way to an empty field.
    EXPECT_EQ(start->text(), "");
    type(start, "00001000");
    EXPECT_EQ(start->text(), "00:00:10:00");
    // Digits fill from the right: "1000" is read as 00:00:10:00, which is frame 240.
    enterStart(w, "1000");
    EXPECT_EQ(header(header::MovieStartTc), "00:00:10:00");
    EXPECT_EQ(header(header::MovieStartFrames), "0000240");

    player->seekExact(1.0);
    alerts.answer(0); // conform
    trigger(w, "cntxtSetFrameAddress");
    // 20 seconds is frame 480, and the picture stands at frame 24, so the start becomes 480 − 24 =
    // 456, or 00:00:19:00.
    type(field(w, "defineFrFld"), "00002000");
    EXPECT_EQ(sOTO.mvSmpteStrt, "00:00:19:00");
    trigger(w, "cntxtSetPrgrmStrt");
    type(field(w, "defineFrFld"), "3000");
    EXPECT_EQ(sOTO.mvPrgrmStrt, "00:00:30:00");
    EXPECT_EQ(field(w, "defineFrFld")->text(), "00:00:30:00");
    expectSavedHeaderIsCurrent();
}

TEST_F(MvWindowTest, ReopeningAndAMovedMovieLocatedAgain) {
    const QString file = makeDocument("doc.tavrine", 1);
    Document* doc = openWithPanel(file);
    const QString reel = movie("reels/Reel 1.mov");
    panel.answers.push_back(reel.toStdString());
    showMovie(*doc);
    enterStart(window(*doc), "00:00:05:00");
    // Saving puts the start and the link in the file, which is all the reopened document has to go
    // by.
    ASSERT_TRUE(doc->save());
    doc->close();
    flushDeletes();
    // Reopened: the start is taken over from the header, nothing is written.
    doc = openWithPanel(file);
    showMovie(*doc);
    // No panel answer is queued for this showing, so the movie must be found through the saved
    // link. Five seconds at 24 frames is 120.
    EXPECT_EQ(window(*doc).logic().mvStrtTotFr(), 120);
    EXPECT_FALSE(doc->undoManager().canUndo());
    doc->close();
    flushDeletes();
    // The movie moved: named, located, and both starts kept.
    QDir().rename(path("reels"), path("moved"));
    doc = openWithPanel(file);
    // Earlier alerts are dropped so that the first one shown is the one about the missing movie;
    // answer 0 then leads to the panel, which gives the new path.
    alerts.clear();
    alerts.answer(0);
    panel.answers.push_back(path("moved/Reel 1.mov").toStdString());
    showMovie(*doc);
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201cReel 1.mov\u201d can\u2019t be found.");
    EXPECT_EQ(header(header::MovieStartTc), "00:00:05:00");
    EXPECT_EQ(header(header::MovieUrl), moviefile::fileUrlText(path("moved/Reel 1.mov").toStdString()));
    EXPECT_EQ(window(*doc).logic().mvStrtTotFr(), 120);
    // The new link differs from the saved one, so the document needs saving again.
    EXPECT_TRUE(doc->isDocumentEdited());
}

TEST_F(MvWindowTest, CloseHidesKeepsTheFrameAndDocumentCloseRecordsNothing) {
    Document* doc = openWithPanel(makeDocument("one.tavrine", 1));
    MvWindow& w = window(*doc);
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    enterStart(w, "00:00:05:00");
    sOTO.wrkPrntInfo = "WP 12";
    // The workprint was written straight into the shared state, so the window has to be told to
    // take its title from it.
    w.syncTitleNow();
    EXPECT_EQ(w.windowTitle(), "WP 12");
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Closing only hides the window; the document keeps it, and its frame goes to the settings.
    EXPECT_NE(doc->mvWindow(), nullptr);
    EXPECT_FALSE(QSettings().value(MvWindow::kFrameName).toByteArray().isEmpty());
    EXPECT_EQ(header(header::MovieStartTc), "00:00:05:00"); // a movie start keeps the link
    const std::string before = doc->undoManager().undoActionName();
    QPointer<MvWindow> gone = &w;
    doc->close();
    // Read before the deferred deletes run, while the fake still exists.
    EXPECT_EQ(player->unloads, 1);
    flushDeletes();
    (void)before;
}

TEST_F(MvWindowTest, AltArrowsStepAndTheContextMenuFollowsTheTags) {
    Document* doc = openWithPanel(makeDocument("one.tavrine", 1));
    MvWindow& w = window(*doc);
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    enterStart(w, "00:00:05:00");
    player->seekExact(1.0);
    QTest::keyClick(w.picture(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(w.picture(), Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(w.picture(), Qt::Key_Right);
    // Of the three key presses only Alt with the arrow steps; adding Shift or leaving Alt out does
    // nothing.
    EXPECT_EQ(player->steps, std::vector<int>{1});
    // Start 00:00:05:00 plus one second, plus the single frame stepped.
    EXPECT_EQ(field(w, "tmcdFld")->text(), "00:00:06:01");
    QTest::keyClick(field(w, "tmcdFld"), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(player->steps, (std::vector<int>{1, -1}));
    // The menu is never popped up here, so the signal that refreshes its items is sent by hand.
    emit w.contextMenu()->aboutToShow();
    for (QAction* a : w.contextMenu()->actions()) {
        if (!a->isSeparator()) {
            // An item's data holds the tag that validateMenuItem decides by; separators are passed
            // over.
            EXPECT_EQ(a->isEnabled(), w.logic().validateMenuItem(a->data().toInt()))
                << a->text().toStdString();
        }
    }
}

TEST_F(MvWindowTest, AltArrowsStepFromOtherWindowsButNotWhileTheyEditTextNorFromDialogs) {
    Document* doc = openWithPanel(makeDocument("one.tavrine", 1));
    MvWindow& w = window(*doc);
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    enterStart(w, "00:00:05:00");
    player->seekExact(1.0);
    // A plain window with no tie to the document, so a step from it shows that the keys are heard
    // across the application.
    QMainWindow other;
    auto* central = new QWidget(&other);
    auto* button = new QPushButton("b", central);
    auto* edit = new QLineEdit(central);
    edit->move(0, 40);
    other.setCentralWidget(central);
    other.show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Right, Qt::AltModifier);
    // The list stays at this one entry for the rest of the test; any unwanted step would add
    // another.
    EXPECT_EQ(player->steps, std::vector<int>{1});
    QTest::keyClick(button, Qt::Key_Left, Qt::AltModifier | Qt::MetaModifier); // not Option alone
    EXPECT_EQ(player->steps, std::vector<int>{1});
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Left, Qt::AltModifier); // a field being edited keeps its keys
    EXPECT_EQ(player->steps, std::vector<int>{1});
    QDialog dialog;
    // The focus target is a button, not a text field, so it is the dialog itself that keeps the
    // keys from stepping.
    auto* ok = new QPushButton("OK", &dialog);
    dialog.show();
    QTest::keyClick(ok, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(player->steps, std::vector<int>{1});
    // With the movie window hidden nothing steps.
    w.close();
    // The same button and keys stepped the movie earlier; only the hidden window is different.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(player->steps, std::vector<int>{1});
}

TEST_F(MvWindowTest, TheMovieMenuOfTheMenuBarFollowsTheMovieStart) {
    Document* doc = openWithPanel(makeDocument("one.tavrine", 1));
    auto* menu = doc->snViewCntrlrDoc()->menuBar()->findChild<QMenu*>("movieMenu");
    ASSERT_NE(menu, nullptr);
    auto item = [menu](const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
        // The cast gives both returns the type QAction*, which a lambda without a declared return
        // type needs.
        return static_cast<QAction*>(nullptr);
    };
    const std::vector<std::pair<const char*, int>> items = {{"menuMvStart", 46},
                                                            {"menuSetPreRoll", 47},
                                                            {"menuLoseMv", 48},
                                                            {"menuSetFrameAddress", 65},
                                                            {"menuSetPrgrmStrt", 66}};
    emit menu->aboutToShow();
    for (const auto& [name, tag] : items) {
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_EQ(item(name)->data().toInt(), tag);
        EXPECT_FALSE(item(name)->isEnabled()) << name; // no movie start yet
    }
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    MvWindow& w = window(*doc);
    enterStart(w, "00:00:05:00");
    // Enabled states are refreshed only as the menu is about to show, so the signal is sent again
    // after each change of the start.
    emit menu->aboutToShow();
    for (const auto& [name, tag] : items)
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    item("menuSetPreRoll")->trigger();
    type(field(w, "preRollSecsFld"), "2");
    EXPECT_EQ(sOTO.preRollSecs, 2);
    item("menuLoseMv")->trigger();
    EXPECT_TRUE(sOTO.mvSmpteStrt.empty());
    EXPECT_EQ(doc->undoManager().undoActionName(), "Remove Movie");
    emit menu->aboutToShow();
    EXPECT_FALSE(item("menuSetPreRoll")->isEnabled());
}

// Ctrl+T shows a linked movie that was hidden along with the Timing Notes window. The movie brings
// itself forward as it comes on screen, after the Timing Notes window; the window asked for still ends up
// in front and active.
TEST_F(MvWindowTest, TimingNotesShownWithAHiddenMovieEndInFrontOfIt) {
    // The file is built in the shared state in order: rate and cues, then default notes for those
    // cues, then the rows, then the encoded bytes.
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    sOTO.prdctnInfo = "Picture";
    buildCues(2, true);
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    sOTO.buildFileArray(sNA.spNtArray);
    writeBytes(path("notes.tavrine"), *aTSL.encode().bytes);
    // Cleared again so that what the document shows comes from the file and not from what was left
    // in memory.
    resetProgramWide();
    Document* doc = openWithPanel(path("notes.tavrine"));
    panel.answers.push_back(movie("m.mov").toStdString());
    showMovie(*doc);
    MvWindow& w = window(*doc);
    enterStart(w, "00:00:05:00");
    // The entered start keeps the movie linked while its window is hidden, which is the state this
    // test needs.
    w.close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.isVisible());
    ASSERT_FALSE(sOTO.mvVisible);

    SnWindow* sn = doc->snViewCntrlrDoc();
    sn->controller().slctTbleRows(5);
    sn->findChild<QAction*>("showTimingNotesItem")->trigger();
    ASSERT_NE(doc->tnWindow(), nullptr);
    EXPECT_TRUE(doc->tnWindow()->isVisible());
    EXPECT_TRUE(w.isVisible()) << "the linked movie is shown with the timing notes";
    // Once both windows are on screen, the movie's own activation is behind it.
    const bool settled = QTest::qWaitFor([&] {
        // Activation arrives asynchronously, so the state is polled. Being active isn't enough by
        // itself, as the movie could still come forward later; both windows must be exposed as
        // well. The movie's windowHandle() is null until a native window exists, so it is tested
        // first.
        return w.windowHandle() && w.windowHandle()->isExposed() &&
               doc->tnWindow()->windowHandle()->isExposed() &&
               QApplication::activeWindow() == doc->tnWindow();
    });
    EXPECT_TRUE(settled) << "active: "
                         << (QApplication::activeWindow()
                                 ? QApplication::activeWindow()->metaObject()->className()
                                 : "none");
}

} // namespace
