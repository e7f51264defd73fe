/*
 * Drives the Tempo Search window with simulated clicks and keys on one prepared cue, and checks
 * both what the window shows and what it leaves in the program-wide objects sNA, tNA and tSA. The
 * fixture saves a document, opens it and adds hits; a test then goes from the spotting window to
 * Timing Notes and on to the search. Those objects outlive the windows, so the fixture calls
 * resetProgramWide before building and again before opening. A closed window is deleted later, not
 * at once, so a test must deliver that deletion before it expects its QPointer to be null.
 */
#include "app/ui/ShellFixture.h"

#include "app/AppDelegate.h"
#include "platform/UndoManager.h"
#include "platform/ui/AttributedText.h"
#include "spotting/ui/SnWindow.h"
#include "state/AtfCalcs.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// One cue at frame 1000 whose four checked hits come one frame before each beat of 120 BPM (12 frames
// a beat at 24 fps): a grid started a frame early lands them all and moves the cue's Mx In.
class TempoSearchWindowUi : public ShellTest {
protected:
    // Builds the cue in memory, saves it and opens the saved file, so the tests work on a loaded
    // document. The extra hits go in after the open and are not in the file. Returns null when the
    // open fails, which is why each test asserts on the result before using it.
    Document* openFixtureCue() {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        sNA.buildCueArray(1000, 1200, "1M01", "Cue", "in", "out", "", "BI", 1047, "hit", true, "cU", 3);
        sNA.sortSpNtArray({sNA.cueArray});
        sOTO.hasTimingNotes = true;
        tNA.makeAllDefaultTn();
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("search.tavrine"), *aTSL.encode().bytes);
        // Clears what was built above, so that the cue the tests see is the one read back from the
        // file.
        resetProgramWide();
        Document* document = open(path("search.tavrine"));
        if (!document)
            return nullptr;
        // The rows are edited in a local list and handed back in one piece by refreshTnCue below.
        TnEventList rows = tNA.qsEvntsArraysArray[0];
        // Row 1 is the pattern for the new hits. With the cue starting at frame 1000 and 12 frames
        // a beat, frame 1011 is beat 1 + 11/12, or 1.92, one frame short of beat 2 at frame 1012.
        for (int64_t frame : {1011, 1023, 1035}) {
            TnEventRow hit = rows[1];
            // Frame, timecode and beat name the same moment, so all three must be rewritten
            // together; the other cells stay as copied.
            hit[tn::Frames] = text::frameText(frame);
            hit[tn::Timecode] = atfCl.backToSmpte(frame);
            hit[tn::Beat] = text::fixed2(1 + static_cast<double>(frame - 1000) / 12);
            rows.push_back(hit);
        }
        // Checks the T rows before frame 1200, the cue's end, and unchecks those from there on.
        // That leaves 1011, 1023, 1035 and 1047 as the checked hits. A frame that cannot be read
        // counts as 0 and would be checked.
        for (auto& row : rows)
            if (row[tn::Type] == "T")
                row[tn::Hit] = text::parseInt(row[tn::Frames]).value_or(0) < 1200 ? "1" : "0";
        tNA.refreshTnCue(0, rows);
        return document;
    }
    // The Timing Notes window on the fixture's cue, as the spotting notes open it.
    static TnWindow* showTimingNotes(Document& document) {
        // The cue is selected before the action is triggered, because the action opens the notes
        // for the selected cue.
        document.snViewCntrlrDoc()->controller().slctTbleRows(0);
        document.snViewCntrlrDoc()->findChild<QAction*>("showTimingNotesItem")->trigger();
        return document.tnWindow();
    }
    // The Tempo Search window opened from the Timing Notes window.
    static QPointer<TempoSearchWindow> openSearch(Document& document) {
        TnWindow* tn = showTimingNotes(document);
        tn->performSegue("tmpoSrchSeg");
        // Handed back as a QPointer, so the caller reads null once the window is deleted instead
        // of holding a dangling address.
        return tn->tempoSearchWindow();
    }
    static void clickRow(QTableView& table, int row) {
        // A table view takes its mouse events on the viewport, and visualRect is in viewport
        // coordinates, so the click goes there and not to the table itself. Column 0 is hit, and
        // the row must be scrolled into view.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(row, 0)).center());
    }
    static void typeAndReturn(QLineEdit& field, const QString& text) {
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it.
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
    }
};

// Follows one search from start to finish: refused tempos, a search, a chosen result, entering it,
// and undoing it. The order matters, since each button is enabled only by the step before it.
TEST_F(TempoSearchWindowUi, SearchChooseEnterAndUndo) {
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    SnWindow* sn = document->snViewCntrlrDoc();
    TnWindow* tn = document->tnWindow();
    sn->controller().slctTbleRows(0);
    sn->findChild<QAction*>("showTimingNotesItem")->trigger();
    ASSERT_TRUE(tn->isVisible());
    // Copies taken before the search, to be compared with the state after the undo at the end.
    const auto cuesBefore = sNA.spNtArray;
    const auto notesBefore = tNA.tnSnapshot();

    ASSERT_TRUE(tn->tempoSearchButton()->isEnabled());
    QTest::mouseClick(tn->tempoSearchButton(), Qt::LeftButton);
    QPointer<TempoSearchWindow> window = tn->tempoSearchWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tempo Search \u2014 1M01");
    // The shared object points at this window's controller while the window lives, so it must be
    // null again once the window is gone.
    EXPECT_EQ(tSA.tmpSrchDlgt, &window->controller());
    EXPECT_FALSE(window->enterButton()->isEnabled());

    // One value is a number below the range and the other is no number; both must give the same
    // message and leave Search disabled. The alerts are cleared on each pass so that the count of
    // one belongs to that value alone.
    for (const char* refused : {"0", "abc"}) {
        alerts.clear();
        typeAndReturn(*window->idealTempoField(), refused);
        ASSERT_EQ(alerts.shown().size(), 1u) << refused;
        EXPECT_EQ(alerts.shown()[0].informativeText,
                  "The ideal tempo must be a number from 10 to 400 beats per minute.");
        EXPECT_FALSE(window->searchButton()->isEnabled()) << refused;
    }
    alerts.clear();
    typeAndReturn(*window->idealTempoField(), "120");
    ASSERT_TRUE(window->searchButton()->isEnabled());
    window->earlyOffsetPopup()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to make the window take the new offset.
    emit window->earlyOffsetPopup()->activated(2);
    QTest::mouseClick(window->searchButton(), Qt::LeftButton);
    QTableView* mostHits = window->table(TsTable::MostHits);
    QTableView* leastError = window->table(TsTable::LeastError);
    QTableView* result = window->table(TsTable::Result);
    ASSERT_GT(mostHits->model()->rowCount(), 0);
    ASSERT_GT(leastError->model()->rowCount(), 0);
    EXPECT_TRUE(mostHits->isEnabled());
    EXPECT_EQ(result->model()->rowCount(), 0);
    // Started at 999, the beats fall on 1011, 1023, 1035 and 1047, exactly the four checked hits;
    // hence offset -1 and 4 hits in the first row.
    EXPECT_EQ(mostHits->model()->index(0, 1).data().toString(), "-1") << "the grid a frame early lands all";
    EXPECT_EQ(mostHits->model()->index(0, 2).data().toString(), "4");

    clickRow(*mostHits, 0);
    ASSERT_TRUE(window->enterButton()->isEnabled());
    // The result table shows one row for each entry of srchRsltArray, in the same order, which
    // lets the loop below use one index for both.
    ASSERT_EQ(result->model()->rowCount(), static_cast<int>(tNA.srchRsltArray.size()));
    const QColor green = colorFor(ColorRole::Green, QApplication::palette());
    int landed = 0;
    for (int row = 0; row < result->model()->rowCount(); ++row) {
        // A Hit cell of "3" marks a row whose hit lands in the chosen result; only such rows carry
        // the check mark and the green text tested here.
        if (tNA.srchRsltArray[row][tn::Hit] != "3")
            continue;
        ++landed;
        EXPECT_EQ(result->model()->index(row, 7).data().toString(), "\u221A");
        for (int column = 0; column < 8; ++column)
            if (!result->model()->index(row, column).data().toString().isEmpty()) // an empty cell shows no
                                                                                  // colour
                EXPECT_EQ(result->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>(),
                          green);
    }
    // Guards the loop above, which would pass without testing anything if no row were marked as
    // landed.
    EXPECT_EQ(landed, 4);

    QTest::mouseClick(window->enterButton(), Qt::LeftButton);
    // No event loop is running here, so the deferred deletion has to be delivered by hand before
    // the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the window is gone";
    EXPECT_EQ(tSA.tmpSrchDlgt, nullptr);
    EXPECT_FALSE(tSA.tempoSearchVisible);
    // Entering the result moves the cue's start by the offset: 1000 - 1 = 999, stored as seven
    // digits with leading zeros.
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], "0000999");
    ASSERT_EQ(document->undoManager().undoActionName(), "Enter Search Result");
    // A single undo must bring back both the cue and its timing notes, so entering a result has to
    // be one undo step.
    document->undoManager().undo();
    EXPECT_EQ(sNA.spNtArray, cuesBefore);
    EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
    EXPECT_TRUE(alerts.shown().empty());
}

// Opens the window twice. The leeway chosen in the first must reappear in the second, while the
// results and the chosen row must not.
TEST_F(TempoSearchWindowUi, ClosingTheWindowClearsTheDelegateAndKeepsTheLeeway) {
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    TnWindow* tn = showTimingNotes(*document);
    tn->performSegue("tmpoSrchSeg");
    QPointer<TempoSearchWindow> window = tn->tempoSearchWindow();
    ASSERT_TRUE(window);
    window->lateLeewayPopup()->setCurrentIndex(3);
    // As with the early offset, the signal is sent by hand because setting the index alone does
    // not emit it.
    emit window->lateLeewayPopup()->activated(3);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(tSA.tmpSrchDlgt, nullptr);
    EXPECT_FALSE(tSA.tempoSearchVisible);
    tn->performSegue("tmpoSrchSeg");
    // The pointer went null with the first window, so it is set again to the one that the second
    // segue made.
    window = tn->tempoSearchWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->lateLeewayPopup()->currentIndex(), 3);
    EXPECT_FALSE(window->enterButton()->isEnabled());
    // A new window has no results yet, so its list is disabled even though the leeway was kept.
    EXPECT_FALSE(window->table(TsTable::MostHits)->isEnabled());
}

TEST_F(TempoSearchWindowUi, ATypedTempoEnablesSearchAsTypedAndWhenTabLeavesTheField) {
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    QPointer<TempoSearchWindow> window = openSearch(*document);
    ASSERT_TRUE(window);
    // A widget has keyboard focus only inside the active window; without this line the hasFocus
    // checks would fail.
    QApplication::setActiveWindow(window);
    QLineEdit* field = window->idealTempoField();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    // Return is not pressed, so Search has to be enabled by the text changing, and the Tab below
    // then has to store 120 in tSA.idealTempo.
    QTest::keyClicks(field, "120");
    EXPECT_TRUE(window->searchButton()->isEnabled()) << "as typed";
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(window->searchButton()->isEnabled()) << "after Tab";
    EXPECT_DOUBLE_EQ(tSA.idealTempo, 120.0);
    EXPECT_TRUE(alerts.shown().empty());

    // Search from the keyboard: the button is in the Tab chain and Space presses it; the arrow keys
    // choose a result in a list.
    window->searchButton()->setFocus();
    QTest::keyClick(window->searchButton(), Qt::Key_Space);
    QTableView* mostHits = window->table(TsTable::MostHits);
    // At least two rows are needed, since the loop below moves down to row 1.
    ASSERT_GT(mostHits->model()->rowCount(), 1);
    // The Tab reason makes this the same as arriving from the keyboard, which gives the list a
    // current row without selecting it.
    mostHits->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(mostHits->currentIndex().row(), 0) << "entering the list chooses its first row";
    EXPECT_EQ(tSA.slctdVersion, tSA.mostHitsArraysArray[0].texts());
    // Nothing is selected yet: the first Down selects the first row, the next one the second.
    for (int row : {0, 1}) {
        QTest::keyClick(mostHits, Qt::Key_Down);
        EXPECT_EQ(mostHits->currentIndex().row(), row);
        EXPECT_TRUE(mostHits->selectionModel()->isRowSelected(row)) << row;
        // The chosen version must follow the current row at each key press, not only on a mouse
        // click.
        EXPECT_EQ(tSA.slctdVersion, tSA.mostHitsArraysArray[static_cast<size_t>(row)].texts());
    }
    EXPECT_GT(window->table(TsTable::Result)->model()->rowCount(), 0);
    EXPECT_TRUE(window->enterButton()->isEnabled());

    field->setFocus();
    field->selectAll();
    // 5 is below the lowest tempo of 10. Search goes off while typing, and typing and leaving
    // together raise exactly one alert.
    QTest::keyClicks(field, "5");
    EXPECT_FALSE(window->searchButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(alerts.shown().size(), 1u) << "a tempo the search cannot use is refused when left";
    EXPECT_EQ(alerts.shown()[0].messageText, "Ideal Tempo");
    EXPECT_FALSE(window->searchButton()->isEnabled());
    window->close();
}

// Return in Ideal Tempo runs the search once the tempo is accepted, and again at every Return, without
// the window growing; Return in a list enters the chosen result.
TEST_F(TempoSearchWindowUi, ReturnSearchesWithoutWideningAndReturnInAListEnters) {
    // Return has two meanings here: in the tempo field it searches, and in a list it enters the
    // chosen row.
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    QPointer<TempoSearchWindow> window = openSearch(*document);
    ASSERT_TRUE(window);
    window->show();
    QApplication::setActiveWindow(window);
    QLineEdit* field = window->idealTempoField();
    field->setFocus();
    QTableView* mostHits = window->table(TsTable::MostHits);

    typeAndReturn(*field, "120");
    ASSERT_GT(mostHits->model()->rowCount(), 0) << "Return searched";
    EXPECT_TRUE(field->hasFocus());
    // The layout is brought up to date before measuring, so that the widths kept below are those
    // of a window that already shows results.
    window->layout()->activate();
    const int minimum = window->minimumSizeHint().width();
    const int width = window->width();
    // Several presses are made because a small growth at each search would add up; every pass is
    // compared with the first widths, not with the pass before.
    for (int press = 1; press <= 4; ++press) {
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_GT(mostHits->model()->rowCount(), 0) << press;
        window->layout()->activate(); // what the next pass of the event loop would do to the window
        EXPECT_EQ(window->minimumSizeHint().width(), minimum) << "Return " << press;
        EXPECT_EQ(window->width(), width) << "Return " << press;
    }
    EXPECT_TRUE(alerts.shown().empty());

    // A refused tempo is refused at Return and again at the Tab that tries to leave it there.
    typeAndReturn(*field, "5");
    // The alerts are not cleared between the two refusals, so the count goes from 1 at Return to 2
    // at Tab.
    ASSERT_EQ(alerts.shown().size(), 1u);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(alerts.shown().size(), 2u) << "the leave judges the field again";
    EXPECT_TRUE(field->hasFocus()) << "a refused Tab keeps the keyboard in the field";
    // A valid tempo is needed again before the list can be used, since 5 has left the search
    // refused.
    typeAndReturn(*field, "120");
    ASSERT_GT(mostHits->model()->rowCount(), 0);

    mostHits->setFocus(Qt::TabFocusReason);
    QTest::keyClick(mostHits, Qt::Key_Down);
    ASSERT_TRUE(window->enterButton()->isEnabled());
    // Copied before Return, so the last check does not depend on what closing the window leaves in
    // tSA.
    const auto chosen = tSA.slctdVersion;
    QTest::keyClick(mostHits, Qt::Key_Return);
    flushDeletes();
    EXPECT_FALSE(window) << "Return entered the result and the window closed";
    EXPECT_EQ(document->undoManager().undoActionName(), "Enter Search Result");
    EXPECT_FALSE(chosen.empty());
}

// At the window's default size every list shows ten rows and each of its columns whole: no column
// ends past the list's edge or is narrower than its title or its widest cell.
TEST_F(TempoSearchWindowUi, AtItsDefaultSizeEachListShowsTenRowsAndEveryColumnWhole) {
    // The lists are filled first, because the widths are measured against real cell texts as well
    // as titles; the result list has rows only after a row of another list is chosen.
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    QPointer<TempoSearchWindow> window = openSearch(*document);
    ASSERT_TRUE(window);
    typeAndReturn(*window->idealTempoField(), "120");
    QTest::mouseClick(window->searchButton(), Qt::LeftButton);
    QTableView* mostHits = window->table(TsTable::MostHits);
    clickRow(*mostHits, 0);
    ASSERT_GT(window->table(TsTable::Result)->model()->rowCount(), 0);
    // Lets pending layout and resize events run, so that the sizes read below are the final ones.
    QApplication::processEvents();

    for (TsTable list : {TsTable::MostHits, TsTable::LeastError, TsTable::Result}) {
        QTableView* view = window->table(list);
        const QString name = view->objectName();
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        EXPECT_GE(view->viewport()->height(), TempoSearchWindow::shownRows * rowHeight) << name.toStdString();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << name.toStdString();
        QHeaderView* header = view->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const std::string what = name.toStdString() + " column " + std::to_string(c);
            // The column's right edge, its position plus its width, must not pass the viewport's.
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), view->viewport()->width())
                << what;
            const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
            int needed = header->fontMetrics().horizontalAdvance(title);
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex index = view->model()->index(r, c);
                const QVariant font = index.data(Qt::FontRole);
                // A cell may carry a font of its own, such as a wider one, so its text is measured
                // in that font and in the view's only when it has none.
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                needed = std::max(needed, metrics.horizontalAdvance(index.data().toString()));
            }
            // Each column needs 8 pixels beyond its widest text: a widest text of 50 asks for a
            // section of at least 58.
            EXPECT_GE(header->sectionSize(c), needed + 8) << what;
        }
    }
    window->close();
}

// Selects beats in the timeline three times: the first selection opens a limited search, the
// second re-aims it, and the third holds no checked hit and closes the window.
TEST_F(TempoSearchWindowUi, TimelineSelectionStartsAndThenSteersTheSearch) {
    Document* document = openFixtureCue();
    ASSERT_NE(document, nullptr);
    TnWindow* tn = showTimingNotes(*document);
    tn->performSegue("showTnLayoutSeg");
    timeline::TnLayoutWindow* layout = tn->layoutWindow();
    ASSERT_NE(layout, nullptr);
    // Beats 1 to 5 hold all four checked hits, the last of them, frame 1047, at beat 4.92.
    layout->host().onBeatSelected(1.0, 5.0);
    // The menu is brought up to date after the selection, since its item must be enabled by it.
    // The item is then found by its data value and not by its title.
    layout->updateContextMenu();
    QAction* item = nullptr;
    for (QAction* action : layout->contextMenu()->actions())
        if (action->data().toInt() == 101)
            item = action;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<TempoSearchWindow> window = tn->tempoSearchWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tSA.limitSearch);
    // Beat 1 is the cue's start, so the limited search begins at frame 1000.
    EXPECT_EQ(tSA.frmSrchStart, 1000);

    typeAndReturn(*window->idealTempoField(), "120");
    QTest::mouseClick(window->searchButton(), Qt::LeftButton);
    ASSERT_GT(window->table(TsTable::MostHits)->model()->rowCount(), 0);
    // Beats 2 to 5 still hold three checked hits, so the window stays open and only its results
    // are dropped.
    layout->host().onBeatSelected(2.0, 5.0); // re-aimed: the old results go
    EXPECT_EQ(window->table(TsTable::MostHits)->model()->rowCount(), 0);
    EXPECT_FALSE(window->earlyOffsetPopup()->isEnabled()) << "offsets only from the first beat";
    EXPECT_TRUE(alerts.shown().empty());
    // The last checked hit is at beat 4.92, so a selection from 5.5 has none: one alert appears
    // and the window closes itself.
    layout->host().onBeatSelected(5.5, 10.0); // no checked hit after the last one
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Not Enough Checked Hits");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(tSA.tmpSrchDlgt, nullptr);
}

} // namespace
