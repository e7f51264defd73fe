/*
 * Drives the spotting-notes window with key presses, mouse presses, menu actions and field edits,
 * then checks the list, the program-wide state and the windows it opens. The sample document is
 * built in the shared sOTO and sNA objects, written to disk and opened again after a reset, so the
 * window shows what the file holds. A cue fills five table rows, so cue n covers rows 5n to 5n +
 * 4. Selection lives in two places, the table's highlight and sOTO.slctnExsts, and the selection
 * tests check that both change together. A separate test, without the window, covers the
 * conversion of styled text to Qt documents.
 */
#include "app/ui/ShellFixture.h"

#include "cueeditor/ui/EditCueWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/ui/AttributedText.h"
#include "spotting/ui/SnCueTable.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class SnWindowTest : public ShellTest {
protected:
    // A document whose first cue has a sync point and a two-line note, the second neither.
    Document* openSample() {
        // The shared objects are cleared before the build, so nothing from an earlier test gets
        // into the file, and again before opening, so the cues seen afterwards come from that
        // file.
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        std::vector<CueRow> rows;
        // The two cues differ wherever a test needs a contrast: sync point at 1400 against none, a
        // two-line note against an empty one, and the codes "cU" against "tS".
        sNA.buildCueArray(1000, 2500, "1M1", "Opening", "in", "out", "First line\rSecond line", "BI", 1400,
                          "hit", true, "cU", 2);
        rows.push_back(sNA.cueArray);
        sNA.buildCueArray(3000, 4000, "1M2", "Chase", "in", "out", "", "BG", 0, "", false, "tS", 2);
        rows.push_back(sNA.cueArray);
        sNA.sortSpNtArray(rows);
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("sample.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        return open(path("sample.tavrine"));
    }

    static void click(QTableView& table, int row) {
        // The press lands one pixel below the row's top edge. A row only 1 high is therefore
        // overshot: aiming at row 7 of the sample hits row 8, which belongs to the same cue. A
        // negative row aims at the bottom edge of the viewport instead.
        const int y = row < 0 ? table.viewport()->height() - 1 : table.rowViewportPosition(row) + 1;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, y),
                          table.viewport()->mapToGlobal(QPointF(5, y)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(table.viewport(), &press);
    }

    // Qt lists a row here only when it is selected across all its columns, and promises no order,
    // hence the sort before comparing.
    static std::vector<int> selectedRows(QTableView& table) {
        std::vector<int> rows;
        for (const QModelIndex& i : table.selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Up, Down, Home and End in the list select a cue's whole block, as a click does, and scroll it into
// view; Space clears and selects again. The cue commands then work without a click.
TEST_F(SnWindowTest, KeysInTheListSelectWholeCuesInViewAndTheCueCommandsFollow) {
    // Forty cues, numbered 0 to 39, make 200 rows.
    Document* document = open(makeTimingNotesDocument("keys.tavrine", 40));
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    window->activateWindow();
    // Key events depend on focus, and a widget has focus only while its window is active, so the
    // test waits for activation before going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTableView* table = window->table();
    table->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(table->hasFocus());
    // Row 195 starts the last cue. If it were already visible, the checks for scrolling into view
    // would pass without any scrolling.
    ASSERT_GT(table->rowViewportPosition(39 * 5), table->viewport()->height()) << "the list must scroll";

    struct Step {
        const char* what;
        Qt::Key key;
        int cue; // -1: nothing selected
    };
    // The steps build on each other. The first Down, with nothing selected, takes cue 0; Up after
    // End gives 38; the first Space clears cue 1 and the second brings the same cue back. The last
    // End leaves cue 39 selected for the commands further down.
    const Step steps[] = {
        {"Down", Qt::Key_Down, 0},    {"Down", Qt::Key_Down, 1},   {"End", Qt::Key_End, 39},
        {"Up", Qt::Key_Up, 38},       {"Home", Qt::Key_Home, 0},   {"Down", Qt::Key_Down, 1},
        {"Space", Qt::Key_Space, -1}, {"Space", Qt::Key_Space, 1}, {"End", Qt::Key_End, 39},
    };
    for (const Step& step : steps) {
        QTest::keyClick(table, step.key);
        if (step.cue < 0) {
            EXPECT_TRUE(selectedRows(*table).empty()) << step.what;
            EXPECT_FALSE(sOTO.slctnExsts) << step.what;
            continue;
        }
        // For cue 38 the block is rows 190 to 194.
        const int first = step.cue * 5;
        EXPECT_EQ(selectedRows(*table), (std::vector<int>{first, first + 1, first + 2, first + 3, first + 4}))
            << step.what;
        EXPECT_EQ(window->controller().slctdArrRow, step.cue) << step.what;
        // The top of the first row and the bottom of the last are both tested, so a block that is
        // only partly scrolled in fails.
        EXPECT_GE(table->rowViewportPosition(first), 0) << step.what << ": the block's top in view";
        EXPECT_LE(table->rowViewportPosition(first + 4) + table->rowHeight(first + 4),
                  table->viewport()->height())
            << step.what << ": the block's bottom in view";
    }

    // Edit Cue, Timing Notes and Delete Cue from the keyboard alone.
    QTest::keyClick(table, Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(window->editCueWindow(), nullptr);
    EXPECT_TRUE(window->editCueWindow()->isVisible());
    // The editor must open on the cue reached by keys alone, the last End's cue 39.
    EXPECT_EQ(window->editCueWindow()->row(), 39);
    // The opened window is closed and the list's window made active again before the next key,
    // which would otherwise have no focused list to go to.
    window->editCueWindow()->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Up); // Edit Cue cleared the selection: back to the cue left
    ASSERT_EQ(window->controller().slctdArrRow, 39);
    // The Up before this one only took cue 39 back; this one moves on to 38, the row Timing Notes
    // must open on.
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(document->tnWindow(), nullptr);
    EXPECT_TRUE(document->tnWindow()->isVisible());
    EXPECT_EQ(document->tnWindow()->controller().mSR(), 38);
    document->tnWindow()->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    table->setFocus();
    // Timing Notes cleared the selection as well, and Delete Cue needs one, so Home selects cue 0
    // first.
    QTest::keyClick(table, Qt::Key_Home);
    ASSERT_TRUE(sOTO.slctnExsts);
    QTest::keyClick(table, Qt::Key_Backspace, Qt::ControlModifier);
    // One of forty cues is gone. The number of alerts is printed on failure, as an alert could
    // explain a refused delete.
    ASSERT_EQ(sNA.spNtArray.size(), 39u) << alerts.shown().size();
}

// The commands that open a window on the selected cue (Edit Cue, Timing Notes, Timing Notes and Timeline)
// clear the list's selection once it is open; the windows of the whole list (the cue lists) leave it. A
// keyboard user's next Down then goes on from the cue left, never from the top of the list.
TEST_F(SnWindowTest, WindowsOfTheSelectedCueClearTheSelectionAndTheNextKeyGoesOnFromIt) {
    // Each case starts with cue 2 selected. If the command clears the selection, Down takes cue 2
    // up again; if it leaves it, Down moves on to 3. A restart from the top would give 0. Commands
    // without a key here are found by their menu item's object name.
    const struct {
        const char* route;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;      // Qt::Key_unknown: the item named below
        const char* item; // the Window menu item's object name
        bool clears;
        int cueAfterDown;
    } cases[] = {
        {"Edit Cue", Qt::ControlModifier, Qt::Key_E, nullptr, true, 2},
        {"Timing Notes", Qt::ControlModifier, Qt::Key_T, nullptr, true, 2},
        {"Timing Notes and Timeline", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T, nullptr, true, 2},
        {"Super Cue List", Qt::NoModifier, Qt::Key_unknown, "showSprQListItem", false, 3},
        {"Master Cue List", Qt::NoModifier, Qt::Key_unknown, "showMqlSegItem", false, 3},
    };
    for (const auto& c : cases) {
        Document* document = open(makeTimingNotesDocument("follow.tavrine", 6));
        ASSERT_NE(document, nullptr) << c.route;
        SnWindow* window = document->snViewCntrlrDoc();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.route;
        QTableView* table = window->table();
        table->setFocus(Qt::TabFocusReason);
        // From an empty selection, three Downs go through cues 0, 1 and 2.
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(table, Qt::Key_Down);
        ASSERT_EQ(window->controller().slctdArrRow, 2) << c.route;
        ASSERT_TRUE(sOTO.slctnExsts) << c.route;

        if (c.item) {
            QAction* item = nullptr;
            for (QAction* a : window->findChildren<QAction*>())
                if (a->objectName() == c.item)
                    item = a;
            ASSERT_NE(item, nullptr) << c.route;
            item->trigger();
        } else {
            QTest::keyClick(table, c.key, c.modifiers);
        }
        // The flag and the highlight are checked separately, because a command that cleared only
        // one of them would leave the list showing a selection the commands do not see, or the
        // reverse.
        EXPECT_EQ(sOTO.slctnExsts, !c.clears) << c.route;
        EXPECT_EQ(selectedRows(*table).empty(), c.clears) << c.route;

        // The window comes forward (a key typed before it has would be its own), then the user comes back.
        QCoreApplication::processEvents();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.route;
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        EXPECT_EQ(window->controller().slctdArrRow, c.cueAfterDown) << c.route;
        EXPECT_TRUE(sOTO.slctnExsts) << c.route;
        // The document is closed so that the next case starts from a newly opened one, with no
        // selection carried over.
        controller().closeThenContinue([] {}, true);
    }
}

TEST_F(SnWindowTest, RowHeightsFollowTheDisplayLines) {
    Document* document = openSample();
    QTableView* table = document->snViewCntrlrDoc()->table();
    // Two cues of five lines each.
    ASSERT_EQ(table->model()->rowCount(), 10);
    EXPECT_EQ(table->rowHeight(0), 16) << "cue ID and title";
    EXPECT_GE(table->rowHeight(2), 16) << "a sync point";
    // Row 5 + 2 is the second cue's sync line. With no sync point it shrinks to a single pixel but
    // remains a row, which keeps the five rows per cue that the row arithmetic relies on.
    EXPECT_EQ(table->rowHeight(5 + 2), 1) << "no sync point";
    EXPECT_EQ(table->rowHeight(5 + 4), 22) << "an empty note";
    EXPECT_GT(table->rowHeight(4), table->rowHeight(1)) << "two note lines are taller than one line";

    const int before = table->rowHeight(4);
    // At 30 pixels even a short description has to wrap. At 600 the note's two lines fit
    // unwrapped, so the row must return to its earlier height; a height that could only grow would
    // fail here.
    table->horizontalHeader()->resizeSection(snColumn::Description, 30);
    EXPECT_GT(table->rowHeight(1), 16) << "a narrow column wraps";
    table->horizontalHeader()->resizeSection(snColumn::Description, 600);
    EXPECT_EQ(table->rowHeight(4), before);
}

TEST_F(SnWindowTest, AClickSelectsTheWholeCueAndTheNextClickClears) {
    Document* document = openSample();
    QTableView* table = document->snViewCntrlrDoc()->table();
    // Row 7 lies in the second cue, as 7 / 5 is 1, so rows 5 to 9 light up. The next click is on
    // the other cue and still only clears; it takes a third click to select cue 0.
    click(*table, 7);
    EXPECT_EQ(selectedRows(*table), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(sOTO.slctdArrRow, 1);
    click(*table, 0);
    EXPECT_TRUE(selectedRows(*table).empty());
    EXPECT_FALSE(sOTO.slctnExsts);
    click(*table, 0);
    EXPECT_EQ(selectedRows(*table), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Every reload of the list takes the table's highlight away; the cue still selected is highlighted
// again, so that one click deselects it, as the highlight says.
TEST_F(SnWindowTest, TheSelectedCueIsHighlightedAgainAfterEveryReload) {
    Document* document = openSample();
    SnWindow* window = document->snViewCntrlrDoc();
    QTableView* table = window->table();
    auto* production = window->findChild<QLineEdit*>("productionFld");
    // The reloads are stored as functions and run inside the loop, after the edit below has given
    // undo something to work on. Their order matters: the redo case needs the undo case before it.
    const struct {
        const char* name;
        std::function<void()> reload;
    } cases[] = {
        {"a refresh", [] { NotificationCenter::defaultCenter().post(notification::updateMe); }},
        {"an undo", [&] { document->undoManager().undo(); }},
        {"a redo", [&] { document->undoManager().redo(); }},
    };
    production->setText("Harbour Lights");
    // Setting the text from code does not emit editingFinished, so the signal that commits the
    // field is sent by hand.
    emit production->editingFinished(); // an undo step to undo and redo
    for (const auto& c : cases) {
        // This click selects only because every round ends with the selection cleared; a selection
        // left over would turn it into a deselecting click.
        click(*table, 7);
        ASSERT_EQ(selectedRows(*table), (std::vector<int>{5, 6, 7, 8, 9})) << c.name;
        c.reload();
        EXPECT_EQ(selectedRows(*table), (std::vector<int>{5, 6, 7, 8, 9})) << c.name;
        EXPECT_TRUE(sOTO.slctnExsts) << c.name;
        // The click is on row 2, in the other cue. It clears only if the program still counts cue
        // 1 as selected, which shows that highlight and state agree.
        click(*table, 2); // one click deselects
        EXPECT_TRUE(selectedRows(*table).empty()) << c.name;
        EXPECT_FALSE(sOTO.slctnExsts) << c.name;
    }
    // A sort clears the selection with its highlight: the next click selects.
    click(*table, 7);
    // The cues are already in order, so no row moves: it is the sort itself that clears the
    // selection.
    sNA.sortSpNtArray(sNA.spNtArray);
    EXPECT_TRUE(selectedRows(*table).empty());
    EXPECT_FALSE(sOTO.slctnExsts);
    // Had the flag survived the sort, this click would have cleared it and selected nothing.
    click(*table, 2);
    EXPECT_EQ(selectedRows(*table), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SnWindowTest, HeaderFieldsEnterTheirTextsOnCommit) {
    Document* document = controller().openUntitledDocument();
    auto* field = document->snViewCntrlrDoc()->findChild<QLineEdit*>("productionFld");
    field->setText("Harbour Lights");
    // Typing alone enters nothing; the commit signal does, and setText does not send it.
    emit field->editingFinished();
    EXPECT_EQ(sOTO.prdctnInfo, "Harbour Lights");
    // Row 0 of the file array is the header row. The assertion stops the test before an empty
    // array is indexed.
    ASSERT_FALSE(sOTO.fileArray.empty());
    EXPECT_EQ(sOTO.fileArray[0][header::Production], "Harbour Lights");
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->snViewCntrlrDoc()->isWindowModified()) << "the title marks unsaved changes";
}

TEST_F(SnWindowTest, TheFrameRateIsChosenBeforeTheFirstCueAndSurvivesARefresh) {
    Document* document = controller().openUntitledDocument();
    auto* popup = document->snViewCntrlrDoc()->findChild<QComboBox*>("tcFormatPopup");
    ASSERT_TRUE(popup->isEnabled());
    popup->setCurrentIndex(rate::Fps25);
    // Changing the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the test sends it. The pop-up's index is the rate code itself.
    emit popup->activated(rate::Fps25);
    EXPECT_EQ(sOTO.tcType, rate::Fps25);
    auto* items = qobject_cast<QStandardItemModel*>(popup->model());
    // The first entry is listed but cannot be chosen.
    EXPECT_FALSE(items->item(0)->isEnabled());

    // A refresh reads the header again. If the new rate had reached only sOTO.tcType and not the
    // header row, it would show here as an alert or as the pop-up going back to its old entry.
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_TRUE(alerts.shown().empty()) << "the header row carries the new code";
    EXPECT_EQ(popup->currentIndex(), rate::Fps25);

    Document* withCues = openSample();
    EXPECT_TRUE(withCues->snViewCntrlrDoc()->findChild<QComboBox*>("tcFormatPopup")->isEnabled())
        << "with cues a new format re-reads every timing";
}

TEST_F(SnWindowTest, UsageTotalsShowCountsPerMusicType) {
    Document* document = openSample();
    SnWindow* window = document->snViewCntrlrDoc();
    // The sample has one cue of each of two music types, so two start counters read 1 and the
    // third, with no cue of its type, reads 0 rather than staying blank.
    EXPECT_EQ(window->findChild<QLabel*>("uCStrtsFld")->text(), "1");
    EXPECT_EQ(window->findChild<QLabel*>("sTStrtsFld")->text(), "1");
    EXPECT_EQ(window->findChild<QLabel*>("uTStrtsFld")->text(), "0");
    EXPECT_EQ(window->findChild<QLabel*>("totUcMxFld")->text().toStdString(), sNA.totCuStr);
}

TEST(AttributedText, StylesBecomeQtFormats) {
    AttributedString text;
    TextAttributes bold;
    bold.weight = FontWeight::Bold;
    bold.underline = true;
    bold.alignment = TextAlignment::Right;
    text.append("1M1", bold);
    TextAttributes oblique;
    oblique.obliqueness = 0.2;
    oblique.fontSize = 14;
    // The carriage return opens a new paragraph, so this run spans two: " sync" ends the first and
    // "next" is the second. The plain text shows the break as a newline.
    text.append(" sync\rnext", oblique);

    QTextDocument doc;
    fillDocument(doc, text, QFont(), QPalette());
    EXPECT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.toPlainText(), "1M1 sync\nnext");
    const QTextBlock first = doc.firstBlock();
    // A paragraph has one alignment. The first run asks for right and the second, which shares the
    // paragraph, sets none; right must hold. The mask drops any vertical bits before comparing.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    auto formats = first.textFormats();
    // The first paragraph needs separate formats for "1M1" and " sync". The assertion guards the
    // two indexed reads that follow.
    ASSERT_GE(formats.size(), 2);
    EXPECT_EQ(formats[0].format.font().weight(), QFont::Bold);
    EXPECT_TRUE(formats[0].format.font().underline());
    // Qt fonts have no slant angle, so an obliqueness of 0.2 becomes plain italic.
    EXPECT_TRUE(formats[1].format.font().italic());
    // The size is taken as pixels, not points.
    EXPECT_EQ(formats[1].format.font().pixelSize(), 14);
}

// The Timing Notes items wait for a selected cue of a document with timing notes; disabled, they say
// what is missing. Choosing one that is disabled does nothing, not even clear the selection.
TEST_F(SnWindowTest, TheTimingNotesItemsSayWhatTheyWaitFor) {
    Document* document = openSample();
    SnWindow* window = document->snViewCntrlrDoc();
    QAction* notes = nullptr;
    QAction* both = nullptr;
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->objectName() == "showTimingNotesItem")
            notes = a;
        if (a->objectName() == "showTimingNotesAndTimelineItem")
            both = a;
    }
    // Both items must exist before the loop below uses the pointers.
    ASSERT_TRUE(notes && both);
    // When both things are missing, the tip names the timing notes: the first case has neither and
    // gives the same text as the second. Only once the notes exist does the tip ask for a
    // selection.
    const struct {
        bool timingNotes, selected;
        bool enabled;
        const char* tip;
    } cases[] = {
        {false, false, false, SnWindow::kAddTimingNotesFirst},
        {false, true, false, SnWindow::kAddTimingNotesFirst},
        {true, false, false, "Select a cue in the list first"},
        {true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        // slctTbleRows toggles: with a cue selected it deselects, otherwise it selects cue 0. The
        // check is needed, as a bare call would select a cue in the cases that start with none.
        if (sOTO.slctnExsts)
            window->controller().slctTbleRows(0); // deselects
        sOTO.hasTimingNotes = c.timingNotes;
        if (c.selected)
            window->controller().slctTbleRows(0);
        // The items are brought up to date when a menu is about to open, so the signal is sent to
        // each menu that holds them; without it they would keep the state of the previous case.
        for (QMenu* menu : window->findChildren<QMenu*>()) // as the menus open
            if (menu->actions().contains(notes))
                emit menu->aboutToShow();
        for (QAction* item : {notes, both}) {
            EXPECT_EQ(item->isEnabled(), c.enabled) << item->text().toStdString();
            // An enabled item falls back to Qt's default tooltip, its own text without the "&"
            // that marks the shortcut letter, and has no status tip. This also shows that the
            // reason from an earlier case is taken away again.
            EXPECT_EQ(item->toolTip(), c.tip ? QString(c.tip) : item->text().remove('&'));
            EXPECT_EQ(item->statusTip(), c.tip ? QString(c.tip) : QString());
        }
        EXPECT_TRUE(window->snContextMenu()->actions().contains(notes)) << "the cue's context menu has it";
        if (!c.enabled) {
            // Qt ignores a trigger on a disabled action. The second case matters most here, as it
            // has a selected cue that could be lost.
            notes->trigger();
            EXPECT_EQ(sOTO.slctnExsts, c.selected) << "a disabled item leaves the selection alone";
        }
    }
}

} // namespace
