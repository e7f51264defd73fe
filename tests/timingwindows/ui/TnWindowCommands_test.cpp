// The Timing Notes window's commands on the offscreen platform: versions through the pop-up and the
// menus, deletions, pickup bars, and undo and redo of them, with the window, the Window menu's "TN
// Version" submenu and the cues' note items following each step.

#include "app/ui/ShellFixture.h"

#include "app/MenuTags.h"
#include "exports/CsvArray.h"
#include "movie/MovieFindAndOpen.h"
#include "platform/UndoManager.h"
#include "spotting/ui/SnWindow.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "timingnotes/TnTestCues.h"
#include "timingwindows/TnMenuTags.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// What a test step may change, held as one value. The defaulted comparison covers all three
// members, so an undo that brings back the events but leaves a cue's note item behind still counts
// as a difference.
struct Stores {
    std::vector<CueRow> cues;
    TnSnapshot notes;
    bool hasNoteItems = false;
    bool operator==(const Stores&) const = default;
};

// Returns copies of the program-wide stores, so a snapshot keeps its content while later commands
// edit the originals.
Stores stores() {
    return {sNA.spNtArray, tNA.tnSnapshot(), sOTO.hasNoteItems};
}

class TnCommandsUiTest : public ShellTest {
protected:
    // The Timing Notes window of the second cue, chosen in the spotting list and shown from its menu.
    static TnWindow* showSecondCue(Document& document) {
        SnWindow* sn = document.snViewCntrlrDoc();
        // A cue takes five rows of the spotting list, so row 5 is the first row of the cue with
        // index 1, the second cue.
        sn->controller().slctTbleRows(5);
        sn->findChild<QAction*>("showTimingNotesItem")->trigger();
        return document.tnWindow();
    }

    // Three cues; the second has a tempo change at beat 3 and a smooth region from beat 6 to the hit at 8.
    Document* openThreeCues() {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        std::vector<CueRow> rows;
        const int64_t ins[] = {1000, 3000, 5000};
        for (int k = 0; k < 3; ++k) {
            // buildCueArray leaves the finished row in sNA.cueArray, which has to be copied out
            // before the next turn overwrites it. The second cue runs from frame 3000 to 3600 with
            // its hit at 3048.
            sNA.buildCueArray(ins[k], ins[k] + 600, "1M0" + std::to_string(k + 1),
                              "Cue " + std::to_string(k + 1), "in", "out", "", "BI", ins[k] + 48, "hit", true,
                              "cU", 3);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        // Gives every cue its default events first; the second cue's list is then replaced by the
        // one built below.
        tNA.makeAllDefaultTn();
        // The frames follow from the tempos at 24 frames a second. At 120 a beat lasts 12 frames,
        // so beat 3 falls at 3000 + 24 = 3024. At 100 it lasts 14.4, so beat 6 falls at 3024 +
        // 43.2, about 3067, and the hit at 3048 lies 24 / 14.4 = 1.67 beats after beat 3, at 4.67.
        TnEventList cue2{tntest::event(3000, "M", "in", "1.0", "4/4", "120.0"),
                         tntest::event(3024, "M", "", "3.0", "", "100.0"),
                         tntest::event(3048, "T", "hit", "4.67"),
                         tntest::event(3067, "M", "tmpoBt 6.00", "6.0", "", "100.0")};
        const int64_t frames[] = {3071, 3074, 3078, 3082, 3085, 3089, 3092};
        // Seven quarter-beat steps carry the region on from beat 6.0: 6.25 at tempo 98 down to
        // 7.75 at 98 - 12 = 86, the end tempo entered in smoothSlopeStates below.
        for (int k = 0; k < 7; ++k) {
            const std::string beat = text::fixed2(6.25 + 0.25 * k);
            cue2.push_back(
                tntest::event(frames[k], "M", "tmpoBt " + beat, beat, "", text::shortest(98.0 - 2 * k)));
        }
        cue2.push_back(tntest::event(3096, "T", "door", "8.0", "", "", "1"));
        cue2.push_back(tntest::event(3600, "T", "out", "43.0"));
        tNA.qsEvntsArraysArray[1] = cue2;
        // The cue row carries its own count of events, 13 here, and has to agree with the list
        // just stored.
        sNA.spNtArray[1][cue::EventCount] = std::to_string(cue2.size());
        // The key joins the cue's index and the beat where the region starts. The value begins
        // with the tempos at the region's two ends.
        tNA.smoothSlopeStates["1_6.0"] = {100.0, 86.0, 1};
        // The file array is built only now, after the last change to the cue rows, because the
        // encoded file is written right after it.
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("three.tavrine"), *aTSL.encode().bytes);
        // Resets the program-wide state once more, so that the document under test is loaded from
        // the file and does not lean on the values set above.
        resetProgramWide();
        return open(path("three.tavrine"));
    }

    // Titles are compared without their mnemonic marks, so a caller passes "Window" whichever
    // letter is underlined. The result is null when no top-level menu has that title.
    static QMenu* menuTitled(QMainWindow& window, const QString& title) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == title)
                return top->menu();
        return nullptr;
    }
    // The Window menu's "TN Version" submenu of the spotting notes, as it shows: title (each version's
    // number its letter) and check mark.
    static std::vector<std::pair<std::string, bool>> windowSubmenu(SnWindow& sn) {
        QMenu* window = menuTitled(sn, "Window");
        // The menu is never popped up here. Emitting the signal by hand makes the window bring the
        // menu up to date as it would before showing it.
        emit window->aboutToShow();
        std::vector<std::pair<std::string, bool>> items;
        for (QAction* item : window->actions())
            if (item->data().toInt() == menutag::TnVersion && item->menu())
                for (QAction* version : item->menu()->actions())
                    items.emplace_back(version->text().toStdString(), version->isChecked());
        // Empty when the menu has no version item or that item has no submenu, which is how the
        // tests recognise a cue with a single version.
        return items;
    }
    static std::vector<std::string> popupItems(TnWindow& tn) {
        std::vector<std::string> items;
        for (int i = 0; i < tn.versionPopup()->count(); ++i)
            items.push_back(tn.versionPopup()->itemText(i).toStdString());
        return items;
    }
    // Returns the text after the version label up to the end of its line. "(none)" means the label
    // is missing, while an empty string means the label is there with nothing after it; the tests
    // rely on that difference.
    static std::string noteItem(int q) {
        const std::string& note = sNA.spNtArray[static_cast<size_t>(q)][cue::Note];
        const std::string label = tnVersionItemName + CsvArray::itemSprtr;
        const auto at = note.find(label);
        if (at == std::string::npos)
            return "(none)";
        const auto from = at + label.size();
        // When the label is on the last line, find_first_of gives npos. The count is then still
        // larger than what remains, and substr stops at the end of the note.
        return note.substr(from, note.find_first_of("\r\n", from) - from);
    }
    // Runs a menu command as a user would, with the menu validated first: triggering a disabled
    // QAction does nothing, so a state left from an earlier selection could swallow the command. A
    // failed assertion leaves only this helper, not the test that called it.
    static void run(TnWindow& tn, const char* name) {
        QAction* action = tn.tnMenu()->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        emit tn.tnMenu()->aboutToShow();
        action->trigger();
    }
    static void selectRow(TnWindow& tn, int r) {
        tn.table()->clearSelection();
        // The Rows flag widens the one index to its whole row. Select adds to what is selected,
        // hence the clearing beforehand.
        tn.table()->selectionModel()->select(tn.table()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The index counts the second cue's stored events, and -1 means no match. It serves as a table
    // row only while the cue has no pickup bar, which gives the table one row more than the store.
    static int rowDescribed(const std::string& description) {
        const auto& rows = tNA.qsEvntsArraysArray[1];
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k][tn::Description] == description)
                return static_cast<int>(k);
        return -1;
    }
};

TEST_F(TnCommandsUiTest, VersionsDeletionsPickupBarsUndoAndRedo) {
    Document* document = openThreeCues();
    ASSERT_NE(document, nullptr);
    SnWindow* sn = document->snViewCntrlrDoc();
    TnWindow* tn = showSecondCue(*document);
    ASSERT_TRUE(tn->isVisible());
    UndoManager& undo = document->undoManager();
    // With a single version there is nothing to choose from, so neither the pop-up nor the submenu
    // appears.
    EXPECT_FALSE(tn->versionPopup()->isVisible());
    EXPECT_TRUE(windowSubmenu(*sn).empty());

    std::vector<Stores> before;
    std::vector<std::string> names;
    // Records the stores before each command, so before[k] is what undoing step k has to restore,
    // and before[k + 1] is what redoing it has to produce as long as nothing changes the stores
    // between the two steps.
    auto step = [&](const std::string& name, const std::function<void()>& command) {
        before.push_back(stores());
        names.push_back(name);
        command();
        EXPECT_EQ(undo.undoActionName(), name);
    };

    step("Duplicate TN", [&] { run(*tn, "duplicateTN"); });
    // The first duplicate turns the single set of notes into two versions and the second adds a
    // third. The newest copy becomes the one shown.
    step("Duplicate TN", [&] { run(*tn, "duplicateTN"); });
    EXPECT_EQ(popupItems(*tn), (std::vector<std::string>{"v.1", "v.2", "v.3"}));
    EXPECT_EQ(tn->versionPopup()->currentText(), "v.3");
    EXPECT_EQ(tn->windowTitle(), "Picture: Timing Notes \u2014 1M02 - v.3");
    EXPECT_EQ(windowSubmenu(*sn), (std::vector<std::pair<std::string, bool>>{
                                      {"&1 v.1", false}, {"&2 v.2", false}, {"&3 v.3", true}}));
    EXPECT_EQ(noteItem(1), "v.3");
    // The other cues have the version label in their notes, but with no value.
    EXPECT_EQ(noteItem(0), "");
    EXPECT_EQ(noteItem(2), "");

    step("Rename TN Version", [&] {
        // Text and answer are queued before the command, which uses them up when it asks. The
        // blanks around the name are there to be trimmed.
        alerts.type("  Strings A  ");
        alerts.answer(0);
        // Renames version 2 of the cue with index 1 while v.3 is the one shown, so the command
        // must not depend on the current version.
        tn->controller().renameTnVersion(1, 2);
    });
    EXPECT_EQ(popupItems(*tn), (std::vector<std::string>{"v.1", "Strings A", "v.3"}));
    EXPECT_EQ(windowSubmenu(*sn)[1].first, "&2 Strings A");

    // The pop-up's choice: no step, the document edited.
    const size_t steps = undo.undoCount();
    const int changes = undo.changeCount();
    // No modifier held (an earlier test may have left Alt down): the choice switches.
    QTest::keyRelease(tn->versionPopup(), Qt::Key_Alt, Qt::NoModifier);
    tn->versionPopup()->setCurrentIndex(0);
    // Setting the index from code does not make a QComboBox emit activated, so the signal of a
    // user's choice is sent by hand.
    emit tn->versionPopup()->activated(0);
    EXPECT_EQ(undo.undoCount(), steps);
    EXPECT_EQ(undo.changeCount(), changes + 1);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(tn->windowTitle(), "Picture: Timing Notes \u2014 1M02 - v.1");
    EXPECT_EQ(windowSubmenu(*sn), (std::vector<std::pair<std::string, bool>>{
                                      {"&1 v.1", true}, {"&2 Strings A", false}, {"&3 v.3", false}}));
    EXPECT_EQ(noteItem(1), "v.1");

    // Deletes the version on show, v.1. The remaining ones keep their names, and v.3 takes its
    // place rather than the first in the list.
    step("Delete TN Version", [&] { run(*tn, tnmenu::cntxtDeleteTnVersion); });
    EXPECT_EQ(popupItems(*tn), (std::vector<std::string>{"Strings A", "v.3"}));
    EXPECT_EQ(tn->versionPopup()->currentText(), "v.3");
    EXPECT_EQ(noteItem(1), "v.3");

    step("Remove Event", [&] {
        alerts.answer(0); // Remove Other Versions
        selectRow(*tn, rowDescribed("hit"));
        run(*tn, "deleteTnEvent");
    });
    EXPECT_EQ(rowDescribed("hit"), -1);
    EXPECT_FALSE(tn->versionPopup()->isVisible());
    // Back to one version, the cue's note item is emptied as it was for the untouched cues.
    EXPECT_EQ(noteItem(1), "");
    EXPECT_TRUE(windowSubmenu(*sn).empty());

    step("Remove Event", [&] {
        selectRow(*tn, 1); // the tempo change at beat 3
        run(*tn, "deleteTnEvent");
    });
    // With the hit and the change at beat 3 both gone, the region's first event has moved up to
    // index 1.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Beat], "6.0");

    // A region deletion answered with Cancel leaves the undo stack as it was.
    const size_t kept = undo.undoCount();
    const Stores untouched = stores();
    alerts.answer(1);
    // After the two removals row 3 is the event described as beat 6.50, inside the smooth region
    // and not at its start. Deleting it concerns the whole region, so the command asks first.
    selectRow(*tn, 3);
    run(*tn, "deleteTnEvent");
    EXPECT_EQ(undo.undoCount(), kept);
    EXPECT_EQ(stores(), untouched);
    step("Remove Event", [&] {
        alerts.answer(0);
        selectRow(*tn, 3);
        run(*tn, "deleteTnEvent");
    });
    // Agreeing to the deletion must also drop the region's slope entry, not just its events.
    EXPECT_EQ(tNA.smoothSlopeStates.count("1_6.0"), 0u);

    step("Add Pickup Bar", [&] {
        alerts.type("2.5");
        alerts.answer(0);
        run(*tn, "addPickupBar");
    });
    // The pickup bar is not among the cue's stored events but takes a table row of its own.
    EXPECT_EQ(tn->table()->model()->rowCount(), static_cast<int>(tNA.qsEvntsArraysArray[1].size()) + 1);
    step("Remove Pickup Bar", [&] { run(*tn, "removePickupBar"); });
    // The state after the last step has no entry in before, so it is kept apart for the final
    // redo.
    const Stores last = stores();

    // The test decrements k after comparing it, so with nine steps the body runs for k = 8, 7, 6
    // and 5. These are the last four steps, and nothing may be left to undo after them.
    for (size_t k = names.size(); k-- > names.size() - 4;) {
        ASSERT_EQ(undo.undoActionName(), names[k]);
        undo.undo();
        EXPECT_EQ(stores(), before[k]) << "undo " << k;
        // pickupEvents.count(1) is 1 while the cue has a pickup bar and 0 otherwise, so the table
        // has to follow the store on each undo.
        EXPECT_EQ(tn->table()->model()->rowCount(),
                  static_cast<int>(tNA.qsEvntsArraysArray[1].size() + tNA.pickupEvents.count(1)));
    }
    EXPECT_FALSE(undo.canUndo());
    for (size_t k = names.size() - 4; k < names.size(); ++k) {
        ASSERT_EQ(undo.redoActionName(), names[k]);
        undo.redo();
        // Redoing step k leads to the state recorded before step k + 1; for the last step that is
        // the snapshot taken at the end.
        EXPECT_EQ(stores(), k + 1 < names.size() ? before[k + 1] : last) << "redo " << k;
    }
    queue.drain();
}

TEST_F(TnCommandsUiTest, MenusAreValidatedBeforeTheyShow) {
    Document* document = openThreeCues();
    TnWindow* tn = showSecondCue(*document);
    QMenu* context = tn->contextMenu();
    // Finds an item by its tag. The isValid check matters because an action without data, such as
    // a separator, would convert to 0 and could pass for a tag of that value.
    auto item = [](QMenu& menu, int tag) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->data().isValid() && a->data().toInt() == tag)
                return a;
        return nullptr;
    };
    emit context->aboutToShow();
    // With no event selected, no pickup bar and a single version, adding a pickup bar is the only
    // one of these four commands that applies.
    EXPECT_TRUE(item(*context, tnmenu::AddPickupBar)->isEnabled());
    EXPECT_FALSE(item(*context, tnmenu::RemovePickupBar)->isEnabled());
    EXPECT_FALSE(item(*context, tnmenu::CntxtDeleteEvent)->isEnabled());
    EXPECT_FALSE(context->findChild<QAction*>(tnmenu::cntxtDeleteTnVersion)->isEnabled());
    selectRow(*tn, 1);
    emit context->aboutToShow();
    EXPECT_TRUE(item(*context, tnmenu::CntxtDeleteEvent)->isEnabled());
    // A shortcut that fires while its item would be disabled does nothing.
    selectRow(*tn, 0);
    const Stores now = stores();
    // The menu is deliberately not told that it is about to show, so the action's enabled state
    // has not been refreshed for row 0 and the command has to judge the selection itself.
    tn->tnMenu()->findChild<QAction*>("deleteTnEvent")->trigger();
    EXPECT_EQ(stores(), now);

    // The menu's one "Find Tempo" is the edit item, titled so while an M-to-T pair is selected; it
    // opens the event sheet on the pair.
    QAction* findTempo = item(*tn->tnMenu(), tnmenu::EditEvent);
    ASSERT_NE(findTempo, nullptr);
    // Counts the items with this title, so the checks catch a second "Find Tempo" as well as a
    // missing one.
    const auto titled = [&](const QString& title) {
        int count = 0;
        for (QAction* a : tn->tnMenu()->actions())
            count += QString(a->text()).remove('&') == title ? 1 : 0;
        return count;
    };
    tn->table()->clearSelection();
    emit tn->tnMenu()->aboutToShow();
    EXPECT_FALSE(findTempo->isEnabled());
    findTempo->trigger();
    EXPECT_FALSE(sOTO.tnInfoVisible);
    EXPECT_EQ(titled("Find Tempo"), 0);
    selectRow(*tn, 1);
    // Adds row 2, the hit, to row 1, the tempo change at beat 3. Together they form the M-to-T
    // pair.
    tn->table()->selectionModel()->select(tn->table()->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit tn->tnMenu()->aboutToShow();
    EXPECT_TRUE(findTempo->isEnabled());
    EXPECT_EQ(findTempo->text(), "&Find Tempo") << "reached from the keyboard";
    EXPECT_EQ(titled("Find Tempo"), 1);
    emit context->aboutToShow();
    EXPECT_EQ(QString(item(*context, tnmenu::CntxtEditEvent)->text()).remove('&'), "Find Tempo");
    findTempo->trigger();
    EXPECT_TRUE(sOTO.tnInfoVisible);
    EXPECT_EQ(tNA.tnSlctdArray, (std::vector<int>{1, 2}));
    // The sheet belongs to this document's Timing Notes window and leaves it free.
    auto* sheet = tn->findChild<TnInfoSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), tn);
    EXPECT_EQ(sheet->windowModality(), Qt::NonModal);
    sheet->close();
    // With one event left selected, the same action has to take its ordinary title back.
    selectRow(*tn, 1);
    emit tn->tnMenu()->aboutToShow();
    EXPECT_EQ(findTempo->text(), "&Edit Event");
}

// The table's context menu, opened from the keyboard, and one of its items chosen by its letter or by
// Return on it: the menu runs it as it does a click.
enum class MenuRoute { Letter, Return };

void chooseFromContextMenu(TnWindow& tn, const char* name, MenuRoute route) {
    QTableView* table = tn.table();
    const QPoint at = table->viewport()->rect().center();
    QContextMenuEvent opening(QContextMenuEvent::Keyboard, at, table->viewport()->mapToGlobal(at));
    // sendEvent delivers at once and returns with the menu still open, so the item can be looked
    // up and chosen from here.
    QApplication::sendEvent(table->viewport(), &opening);
    QMenu* menu = tn.contextMenu();
    ASSERT_TRUE(menu->isVisible()) << name;
    QAction* item = menu->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    if (route == MenuRoute::Letter) {
        // The mnemonic comes back as Alt plus the letter. Only the key is sent, since an open menu
        // takes the bare letter.
        const QKeySequence letter = QKeySequence::mnemonic(item->text());
        ASSERT_FALSE(letter.isEmpty()) << name;
        QTest::keyClick(menu, static_cast<Qt::Key>(letter[0].key()));
    } else {
        // Return acts on the active item, so that has to be set first.
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    EXPECT_FALSE(menu->isVisible()) << name;
}

// A cue's first duplicate gives it the versions that Rename needs; the context menu's Rename, opened
// right after it, renames, though the keys before the duplicate had judged the menu bar's Rename disabled.
TEST_F(TnCommandsUiTest, TheContextMenuRenamesRightAfterTheFirstDuplicate) {
    Document* document = openThreeCues();
    SnWindow* sn = document->snViewCntrlrDoc();
    TnWindow* tn = showSecondCue(*document);
    tn->activateWindow();
    // Key presses and pop-ups depend on the active window, so each change of window is waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tn));
    const struct {
        int row; // in the spotting list
        int cue;
        MenuRoute route;
        const char* name;
    } tries[] = {{5, 1, MenuRoute::Letter, "Strings"},
                 {5, 1, MenuRoute::Return, "Brass"},
                 {0, 0, MenuRoute::Return, "Winds"},
                 {0, 0, MenuRoute::Letter, "Choir"}};
    for (const auto& t : tries) {
        SCOPED_TRACE(t.name);
        // The cue is chosen again only when it differs from the one shown, so the second try on a
        // cue starts straight from the result of the first.
        if (tn->controller().mSR() != t.cue) {
            sn->controller().slctTbleRows(t.row);
            sn->findChild<QAction*>("showTimingNotesItem")->trigger();
            tn->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(tn));
        }
        ASSERT_EQ(tn->controller().mSR(), t.cue);
        const bool first = tNA.tnVersionNumbers(t.cue).empty();
        // A key in the table judges every menu of the window, the menu bar's too.
        tn->table()->setFocus();
        QTest::keyClick(tn->table(), Qt::Key_Down);
        chooseFromContextMenu(*tn, "duplicateTN", t.route);
        ASSERT_EQ(document->undoManager().undoActionName(), "Duplicate TN");
        const std::vector<int> versions = tNA.tnVersionNumbers(t.cue);
        // The original counts as a version too: the first duplicate of a cue makes two, the next
        // one three.
        ASSERT_EQ(versions.size(), first ? 2u : 3u);
        // Forgets the alerts of earlier tries, so that exactly one shown alert means this Rename
        // asked.
        alerts.clear();
        alerts.type(t.name);
        alerts.answer(0);
        chooseFromContextMenu(*tn, tnmenu::renameTnVersion, t.route);
        ASSERT_EQ(alerts.shown().size(), 1u) << "Rename asked for the name";
        EXPECT_EQ(alerts.shown()[0].messageText, "Name Timing Notes Version");
        // The duplicate just made is the last number and the version on show, so it is the one
        // that must carry the new name.
        EXPECT_EQ(tNA.tnVersionName(t.cue, versions.back()), t.name);
        EXPECT_EQ(tn->versionPopup()->currentText().toStdString(), t.name);
        EXPECT_EQ(document->undoManager().undoActionName(), "Rename TN Version");
    }
    queue.drain();
}

// Stands in for the movie side and records each request to cue up. The other callbacks do nothing.
struct CueUpRecorder : DoMovieStuff {
    std::vector<std::pair<int, int64_t>> cueUps; // the event handed over, and the pre-roll
    void chngBttnTitle() override {}
    void resetBttnTitle() override {}
    void startPlayHereWithPreRoll(int64_t preRoll) override {
        // The selected event counts only while editingEvent is set; -1 marks a request that came
        // without one.
        cueUps.emplace_back(sOTO.editingEvent ? tNA.slctdEvent : -1, preRoll);
    }
    void showAndLoadMovie() override {}
};

// Alt-clicking an event is often the window manager's: the menu and the context menu move the movie to the
// selected event instead, reached from the keyboard by the menu's own letter.
TEST_F(TnCommandsUiTest, ShowSelectedEventInMovieFromBothMenus) {
    Document* document = openThreeCues();
    TnWindow* tn = showSecondCue(*document);
    QAction* inMenu = tn->tnMenu()->findChild<QAction*>(tnmenu::showSelectedEventInMovie);
    QAction* inContext = nullptr;
    // Searches the menu's own list of actions, because a QMenu can show an action that is not its
    // child.
    for (QAction* a : tn->contextMenu()->actions())
        if (a->objectName() == tnmenu::showSelectedEventInMovie)
            inContext = a;
    ASSERT_NE(inMenu, nullptr);
    ASSERT_NE(inContext, nullptr);
    EXPECT_EQ(inMenu->text(), "Show Selected Event in &Movie");
    EXPECT_EQ(inContext->text(), "Show Selected Event in &Movie");
    // Counts the items that use M as their letter in either case. A second one would keep the key
    // from choosing this item directly.
    int mnemonics = 0;
    for (QAction* a : tn->tnMenu()->actions())
        mnemonics += a->text().contains("&M", Qt::CaseInsensitive) ? 1 : 0;
    EXPECT_EQ(mnemonics, 1) << "its letter is its own";

    CueUpRecorder movie;
    mFAO.mvDelegate = &movie;
    // One event is selected from here on, so the missing movie is what keeps the item disabled at
    // first.
    selectRow(*tn, 2);
    emit tn->contextMenu()->aboutToShow();
    EXPECT_FALSE(inContext->isEnabled()) << "no movie shown";
    inContext->trigger();
    EXPECT_TRUE(movie.cueUps.empty());
    sOTO.mvVisible = true;
    emit tn->contextMenu()->aboutToShow();
    EXPECT_TRUE(inContext->isEnabled());
    inContext->trigger();
    // One request only, for the event at row 2 with no pre-roll: the earlier trigger on the
    // disabled item added nothing.
    EXPECT_EQ(movie.cueUps, (std::vector<std::pair<int, int64_t>>{{2, 0}}));
    selectRow(*tn, 3);
    emit tn->tnMenu()->aboutToShow();
    EXPECT_TRUE(inMenu->isEnabled());
    inMenu->trigger();
    EXPECT_EQ(movie.cueUps.back(), (std::pair<int, int64_t>{3, 0}));
    // Row 4 joins row 3, and with two events there is no single place to move the movie to.
    tn->table()->selectionModel()->select(tn->table()->model()->index(4, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit tn->tnMenu()->aboutToShow();
    EXPECT_FALSE(inMenu->isEnabled()) << "two events selected";
    sOTO.mvVisible = false;
    // The recorder is a local of this test, so the program-wide pointer to it has to be cleared
    // before it goes out of scope.
    mFAO.mvDelegate = nullptr;
}

} // namespace
