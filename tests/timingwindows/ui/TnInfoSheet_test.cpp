// The event sheet through its window: a cue from 01:00:00:00 at 24 fps, every kind of entry, undo and
// redo, the refusals, and the sheet's life beside the Timing Notes window.

#include "app/ui/ShellFixture.h"
#include "platform/ui/LeaveField.h"

#include "platform/UndoManager.h"
#include "spotting/ui/SnWindow.h"
#include "state/AtfCalcs.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

constexpr int64_t kHour = 86400;

struct Stores {
    std::vector<CueRow> cues;
    TnSnapshot notes;
    size_t undoCount = 0;
    bool operator==(const Stores&) const = default;
};

class TnInfoSheetUiTest : public ShellTest {
protected:
    void openCue() {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        std::vector<CueRow> rows;
        const int64_t ins[] = {kHour - 2000, kHour, kHour + 2000};
        for (int k = 0; k < 3; ++k) {
            sNA.buildCueArray(ins[k], ins[k] + 600, "1M0" + std::to_string(k + 1), "Cue", "in", "out", "",
                              "BI", ins[k] + 48, "hit", true, "cU", 3);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        tNA.makeAllDefaultTn();
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("cue.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        document = open(path("cue.tavrine"));
        ASSERT_NE(document, nullptr);
        tn = document->tnWindow();
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->controller().slctTbleRows(5); // the middle cue
        for (QAction* a : sn->findChildren<QAction*>())
            if (a->objectName() == "showTimingNotesItem")
                a->trigger();
        ASSERT_TRUE(tn->isVisible());
    }
    const TnEventList& rows() const { return tNA.qsEvntsArraysArray[1]; }
    Stores stores() { return {sNA.spNtArray, tNA.tnSnapshot(), document->undoManager().undoCount()}; }
    void selectRows(std::vector<int> r) {
        QTableView* table = tn->table();
        table->clearSelection();
        for (int row : r)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int rowOfFrame(int64_t frame) const {
        for (size_t i = 0; i < rows().size(); ++i)
            if (text::parseInt(rows()[i][tn::Frames]) == frame)
                return static_cast<int>(i) + (tNA.pickupEvents.count(1) ? 1 : 0);
        return -1;
    }
    const TnEventRow* mAtBeat(double beat) const {
        for (const auto& r : rows()) {
            const auto b = text::parseDouble(r[tn::Beat]);
            if (r[tn::Type] == "M" && b && std::fabs(*b - beat) < 0.001)
                return &r;
        }
        return nullptr;
    }
    TnInfoSheet* openSheet(std::vector<int> selected = {}) {
        selectRows(std::move(selected));
        tn->addEditButton()->click();
        sheet = tn->findChild<TnInfoSheet*>();
        return sheet;
    }
    // Typing into a field and leaving it.
    static void type(QLineEdit* field, const QString& text) { typeAndLeave(field, text); }
    void closeSheet() {
        if (sheet)
            sheet->close();
        flushDeletes();
    }

    Document* document = nullptr;
    TnWindow* tn = nullptr;
    QPointer<TnInfoSheet> sheet;
};

TEST_F(TnInfoSheetUiTest, EveryKindOfEntryThenUndoFourLevelsAndRedo) {
    openCue();
    std::vector<Stores> states{stores()};

    // A T event at 01:00:01:12: 1.5 s after the 120 BPM start, beat 4.0; the sheet stays open.
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Event \u2014 1M02");
    type(sheet->field(tnctl::Timecode), "01:00:01:12");
    sheet->enterButton()->click();
    ASSERT_GE(rowOfFrame(kHour + 36), 0);
    EXPECT_EQ(rows()[static_cast<size_t>(rowOfFrame(kHour + 36))][tn::Beat], "4.0");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->enterButton()->isEnabled());
    states.push_back(stores());

    // An M event at beat 9, tempo 90, meter 3/4 for 2 bars.
    type(sheet->field(tnctl::Beat), "9");
    type(sheet->field(tnctl::Tempo), "90");
    type(sheet->field(tnctl::Meter), "3/4");
    EXPECT_TRUE(sheet->meterStack()->isVisible());
    type(sheet->field(tnctl::Bars), "2");
    sheet->enterButton()->click();
    ASSERT_NE(mAtBeat(9.0), nullptr);
    EXPECT_EQ((*mAtBeat(9.0))[tn::Tempo], "90");
    EXPECT_EQ((*mAtBeat(9.0))[tn::Meter], "3/4");
    ASSERT_NE(mAtBeat(15.0), nullptr);
    EXPECT_EQ((*mAtBeat(15.0))[tn::Meter], "4/4");
    EXPECT_TRUE(sheet->isVisible());
    states.push_back(stores());
    closeSheet();

    // The M event's tempo changes; the sheet closes after an edit.
    const int row9 = static_cast<int>(mAtBeat(9.0) - rows().data());
    ASSERT_NE(openSheet({row9}), nullptr);
    type(sheet->field(tnctl::Tempo), "100");
    sheet->enterButton()->click();
    flushDeletes();
    EXPECT_FALSE(sheet);
    EXPECT_EQ((*mAtBeat(9.0))[tn::Tempo], "100");
    states.push_back(stores());

    // The T event moves 10 frames earlier, the later events with it.
    const int64_t outBefore = *text::parseInt(rows().back()[tn::Frames]);
    ASSERT_NE(openSheet({rowOfFrame(kHour + 36)}), nullptr);
    type(sheet->field(tnctl::Timecode), "01:00:01:02");
    EXPECT_TRUE(sheet->conformBox()->isEnabled());
    sheet->conformBox()->click();
    sheet->enterButton()->click();
    flushDeletes();
    EXPECT_GE(rowOfFrame(kHour + 26), 0);
    EXPECT_EQ(*text::parseInt(rows().back()[tn::Frames]), outBefore - 10);
    EXPECT_EQ(sNA.spNtArray[1][cue::MxOutFrames], text::frameText(outBefore - 10));
    EXPECT_EQ(sNA.spNtArray[1][cue::SpFrames], text::frameText(kHour + 38));
    states.push_back(stores());

    // A tempo between the first event and Mx Out, with a leeway of one frame late.
    const int last = static_cast<int>(rows().size()) - 1;
    ASSERT_NE(openSheet({0, last}), nullptr);
    EXPECT_TRUE(sheet->leewayButton()->isVisible());
    sheet->leewayButton()->click();
    auto* dialog = tn->findChild<LeewayDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->buttons()->button(87)->isChecked());
    dialog->buttons()->button(88)->click();
    dialog->ok();
    queue.drain();
    EXPECT_EQ(sheet->controller().leeway(), 1);
    type(sheet->field(tnctl::Beat), "40");
    const int64_t endFrame = *text::parseInt(rows().back()[tn::Frames]);
    sheet->enterButton()->click();
    flushDeletes();
    const double seconds = static_cast<double>(endFrame + 1 - kHour) / 24.0;
    EXPECT_EQ(rows()[0][tn::Tempo], text::fixed2(text::r2(39 * 60.0 / seconds)));
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_FALSE(tNA.leewayUsed);
    states.push_back(stores());

    UndoManager& undo = document->undoManager();
    ASSERT_EQ(undo.undoCount(), 4u); // four levels
    for (size_t k = 5; k >= 2; --k) {
        undo.undo();
        queue.drain();
        EXPECT_EQ(stores().notes, states[k - 1].notes) << k;
        EXPECT_EQ(stores().cues, states[k - 1].cues) << k;
    }
    EXPECT_FALSE(undo.canUndo());
    for (size_t k = 2; k <= 5; ++k) {
        undo.redo();
        queue.drain();
        EXPECT_EQ(stores().notes, states[k].notes) << k;
        EXPECT_EQ(stores().cues, states[k].cues) << k;
    }
}

// Typed as a user types: after a T event the keyboard can enter an M event at once, and the other
// way round; no field stays locked by the event entered before.
TEST_F(TnInfoSheetUiTest, AfterAnAdditionTheKeyboardEntersAnEventOfEitherKind) {
    openCue();
    ASSERT_NE(openSheet(), nullptr);
    QApplication::setActiveWindow(sheet);
    QLineEdit* timecode = sheet->field(tnctl::Timecode);
    QLineEdit* beat = sheet->field(tnctl::Beat);
    timecode->setFocus();
    QTest::keyClicks(timecode, "01:00:01:12");
    QTest::keyClick(timecode, Qt::Key_Tab);
    EXPECT_FALSE(beat->isEnabled()) << "a timecode makes a T event";
    QTest::mouseClick(sheet->enterButton(), Qt::LeftButton);
    ASSERT_GE(rowOfFrame(kHour + 36), 0);
    EXPECT_TRUE(timecode->hasFocus()) << "the next event starts in the timecode field";

    beat->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(beat->hasFocus()) << "the beat field takes the keyboard after a T event";
    QTest::keyClicks(beat, "3");
    QTest::keyClick(beat, Qt::Key_Tab);
    EXPECT_FALSE(timecode->isEnabled()) << "a beat makes an M event";
    QTest::mouseClick(sheet->enterButton(), Qt::LeftButton);
    ASSERT_NE(mAtBeat(3.0), nullptr);

    EXPECT_TRUE(timecode->isEnabled());
    EXPECT_TRUE(timecode->hasFocus());
    QTest::keyClicks(timecode, "01:00:02:00");
    QTest::keyClick(timecode, Qt::Key_Tab);
    QTest::mouseClick(sheet->enterButton(), Qt::LeftButton);
    EXPECT_GE(rowOfFrame(kHour + 48), 0);
    closeSheet();
}

TEST_F(TnInfoSheetUiTest, RefusalsLeaveStoresAndUndoUnchanged) {
    openCue();
    // A locked tempo at beat 9, and a second version.
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 1,
                                     TnEventRow{text::frameText(kHour + 96), atfCl.backToSmpte(kHour + 96),
                                                "", "0", " \xF0\x9F\x94\x92", "9.0", "", "100.0", "0", "M"});
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 3,
                                     TnEventRow{text::frameText(kHour + 348), atfCl.backToSmpte(kHour + 348),
                                                "", "0", "bar 30", "30.0", "", "", "0", "M"});
    tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    tNA.addTnVersion(1);
    tn->controller().loadTnData();
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::vector<std::pair<size_t, QString>> typed;
        std::vector<int> answers;
        const char* alert;
    };
    const Case cases[] = {
        {"lock", {}, {{tnctl::Beat, "5"}, {tnctl::Tempo, "90"}}, {}, "Tempo Locked"},
        {"versions cancel", {}, {{tnctl::Timecode, "01:00:00:12"}}, {1}, nullptr},
        {"timing", {}, {{tnctl::Timecode, "00:59:59:00"}}, {}, "Your timing doesn't work."},
        {"beat", {}, {{tnctl::Beat, "nine"}, {tnctl::Tempo, "90"}}, {}, "The beat must be a number."},
        {"tempo",
         {},
         {{tnctl::Beat, "20"}, {tnctl::Tempo, "2"}},
         {},
         "The tempo must be a number from 4 to 999."},
        {"Mx Out",
         {},
         {{tnctl::Beat, "20"}, {tnctl::Tempo, "4"}},
         {},
         "Because of the projected tempo change, one or more of your beat events will occur after Mx Out."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(openSheet(k.selected), nullptr);
        for (const auto& [control, text] : k.typed)
            type(sheet->field(control), text);
        const Stores before = stores();
        alerts.clear();
        for (int a : k.answers)
            alerts.answer(a);
        sheet->enterButton()->click();
        EXPECT_EQ(stores(), before);
        ASSERT_FALSE(alerts.shown().empty());
        if (k.alert)
            EXPECT_EQ(alerts.shown().back().messageText, k.alert);
        closeSheet();
    }
}

TEST_F(TnInfoSheetUiTest, SheetClosesWhenTheTimingNotesWindowHides) {
    openCue();
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_TRUE(sOTO.tnInfoVisible);
    tn->hide();
    flushDeletes();
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(sOTO.tnInfoVisible);
}

// The tap pad by keyboard alone: Tab reaches it after the tempo, each Space is a tap, and leaving it
// (by Tab) or the form's Return hands the taps' tempo to the tempo field; Return then enters the event.
TEST_F(TnInfoSheetUiTest, TapPadTakesTheKeyboard) {
    openCue();
    ASSERT_NE(openSheet(), nullptr);
    QApplication::setActiveWindow(sheet);
    TempoTapPad* pad = sheet->tapPad();
    std::chrono::steady_clock::time_point now{};
    const auto onTap = pad->tap().onTap;
    pad->tap() = TempoTap([&now] { return now; });
    pad->tap().onTap = onTap;
    const auto tapEvery = [&](std::chrono::milliseconds interval, int taps) {
        for (int k = 0; k < taps; ++k) {
            now += interval;
            QTest::keyClick(pad, Qt::Key_Space);
        }
    };
    QLineEdit* beat = sheet->field(tnctl::Beat);
    QLineEdit* tempo = sheet->field(tnctl::Tempo);
    beat->setFocus();
    QTest::keyClicks(beat, "9");
    QTest::keyClick(beat, Qt::Key_Tab);
    tempo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tempo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), pad) << "the pad follows the tempo in the Tab order";

    tapEvery(std::chrono::milliseconds(500), 4);
    QTest::keyClick(pad, Qt::Key_Tab);
    EXPECT_EQ(tempo->text(), "120.00");
    EXPECT_NE(QApplication::focusWidget(), pad);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), pad);
    tapEvery(std::chrono::milliseconds(1000), 3);
    QTest::keyClick(pad, Qt::Key_Return);
    ASSERT_NE(mAtBeat(9.0), nullptr) << "Return on the pad is the form's Return";
    EXPECT_EQ((*mAtBeat(9.0))[tn::Tempo], "60.00");
    closeSheet();
}

TEST_F(TnInfoSheetUiTest, TapPadArmsOnlyInAnActiveWindow) {
    openCue();
    ASSERT_NE(openSheet(), nullptr);
    TempoTap& tap = sheet->tapPad()->tap();
    tap.mouseEntered(false);
    EXPECT_FALSE(tap.readyForTempoTap());
}

// Keys as the desktop sends them before it has activated a new window: to the window that was active,
// which hands them to its own field with the keyboard. Queued, not delivered yet.
void postTyped(QWidget& window, const QString& text) {
    for (const QChar ch : text) {
        const int key = ch == '\r' ? Qt::Key_Return : ch.unicode();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(type, key, Qt::NoModifier, ch));
    }
}

// Ctrl+Shift+E in the Timing Notes window just switched to this cue, and two hits typed at once, each
// timecode and Return, before the sheet has painted or the desktop has activated it: both hits are
// entered, as they would be had the user waited for the sheet.
TEST_F(TnInfoSheetUiTest, KeysTypedWhileTheSheetOpensReachItsTimecodeField) {
    openCue();
    SnWindow* sn = document->snViewCntrlrDoc();
    sn->controller().slctTbleRows(10); // the last cue, then back to the middle one
    sn->controller().slctTbleRows(5);
    QApplication::setActiveWindow(tn);
    ASSERT_TRUE(QTest::qWaitForWindowActive(tn));
    tn->table()->setFocus();
    const Stores before = stores();
    QAction* add = tn->findChild<QAction*>("addTnEvent");
    ASSERT_NE(add, nullptr);
    add->trigger();
    postTyped(*tn, "01:00:01:12\r01:00:03:00\r");
    sheet = tn->findChild<TnInfoSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
    QCoreApplication::processEvents();

    EXPECT_EQ(rows().size(), before.notes.qsEvntsArraysArray[1].size() + 2);
    for (int64_t frame : {kHour + 36, kHour + 72}) {
        const int row = rowOfFrame(frame);
        ASSERT_GE(row, 0) << frame;
        EXPECT_EQ(rows()[static_cast<size_t>(row)][tn::Type], "T") << frame;
        EXPECT_EQ(rows()[static_cast<size_t>(row)][tn::Description], "") << frame;
    }
    // No event the cue had took the typed text for its own.
    for (const TnEventRow& had : before.notes.qsEvntsArraysArray[1]) {
        const int row = rowOfFrame(text::parseInt(had[tn::Frames]).value_or(-1));
        ASSERT_GE(row, 0) << had[tn::Frames];
        EXPECT_EQ(rows()[static_cast<size_t>(row)], had);
    }
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible()) << "an addition leaves the sheet open for the next event";
    EXPECT_EQ(sheet->field(tnctl::Timecode)->text(), "");
    EXPECT_EQ(document->undoManager().undoCount(), before.undoCount + 2);
    closeSheet();
}

// The visible event sheets of the Timing Notes window.
std::vector<TnInfoSheet*> sheetsOf(TnWindow& tn) {
    std::vector<TnInfoSheet*> shown;
    for (TnInfoSheet* sheet : tn.findChildren<TnInfoSheet*>())
        if (sheet->isVisible())
            shown.push_back(sheet);
    return shown;
}

// One event sheet at a time: the command that opens it, given again from the Timing Notes window while
// it is open, brings that sheet forward with what it holds; with an event selected, Ctrl+E edits it.
TEST_F(TnInfoSheetUiTest, TheKeysOfTheEventSheetOpenOneSheetAtATime) {
    openCue();
    const auto press = [this](QKeyCombination key) {
        tn->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tn));
        tn->table()->setFocus();
        QTest::keyClick(tn->table(), key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    };
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    ASSERT_EQ(sheetsOf(*tn).size(), 1u) << "Ctrl+Shift+E opened no event sheet";
    sheet = sheetsOf(*tn).front();
    EXPECT_FALSE(sheet->controller().editing());
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClicks(sheet->field(tnctl::Timecode), "01:00:01");
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    ASSERT_EQ(sheetsOf(*tn).size(), 1u) << "a second sheet over the first";
    EXPECT_EQ(sheetsOf(*tn).front(), sheet.data());
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet)) << "the open sheet came forward";
    EXPECT_EQ(sheet->field(tnctl::Timecode)->text(), "01:00:01") << "what it held stays";
    closeSheet();

    // Add Event is off while an event is selected; Edit Event has a key of its own.
    selectRows({1});
    press(Qt::CTRL | Qt::Key_E);
    ASSERT_EQ(sheetsOf(*tn).size(), 1u) << "Ctrl+E opened no event sheet";
    sheet = sheetsOf(*tn).front();
    EXPECT_TRUE(sheet->controller().editing());
    press(Qt::CTRL | Qt::Key_E);
    EXPECT_EQ(sheetsOf(*tn).size(), 1u) << "editing again opens the sheet again, alone";
    closeSheet();
}

// Ctrl+T in the spotting notes, with the last cue chosen there and the Timing Notes window on the middle
// one, then at once Ctrl+Shift+E, a timecode and Return: every key is typed before the event loop has shown
// the window or the desktop has activated it, so each goes where the desktop sends it, to the spotting
// list, or to the Timing Notes window when the desktop activates that one while the timecode is typed.
// The window switches to the last cue, Ctrl+Shift+E opens its event sheet, and the timecode enters a hit
// there; neither list's type-ahead takes anything.
TEST_F(TnInfoSheetUiTest, KeysTypedAsTheTimingNotesWindowComesForwardReachIt) {
    for (bool windowActivatedFirst : {false, true}) {
        SCOPED_TRACE(windowActivatedFirst ? "the Timing Notes window activated before the timecode"
                                          : "no window activated before the sheet");
        openCue();
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->controller().slctTbleRows(10); // the last cue; the window stays on the middle one
        sn->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sn));
        sn->table()->setFocus();
        ASSERT_EQ(tn->controller().mSR(), 1);
        const Stores before = stores();
        const auto rowsOf = [](QTableView& table) {
            std::vector<int> rows;
            for (const QModelIndex& index : table.selectionModel()->selectedRows())
                rows.push_back(index.row());
            return rows;
        };
        // Each key goes to the focus widget of the window the desktop has made active.
        const auto typed = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key, modifiers);
        };
        typed(Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(tn->isVisible());
        ASSERT_EQ(tn->controller().mSR(), 2);
        ASSERT_EQ(QApplication::activeWindow(), sn) << "the desktop has not activated the window yet";
        const std::vector<int> listSelection = rowsOf(*sn->table()); // the list lets its cue go
        typed(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        if (windowActivatedFirst) {
            QApplication::setActiveWindow(tn);
            tn->table()->setFocus();
        }
        const std::vector<int> tableSelection = rowsOf(*tn->table());
        QTest::keyClicks(QApplication::focusWidget(), "01:01:30:00");
        typed(Qt::Key_Return);

        sheet = tn->findChild<TnInfoSheet*>();
        ASSERT_NE(sheet, nullptr) << "Ctrl+Shift+E opened no event sheet";
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        QCoreApplication::processEvents();
        const TnEventList& last = tNA.qsEvntsArraysArray[2];
        ASSERT_EQ(last.size(), before.notes.qsEvntsArraysArray[2].size() + 1);
        const auto hit = std::find_if(last.begin(), last.end(), [](const TnEventRow& row) {
            return text::parseInt(row[tn::Frames]) == kHour + 90 * 24;
        });
        ASSERT_NE(hit, last.end()) << "a hit at 01:01:30:00";
        EXPECT_EQ((*hit)[tn::Type], "T");
        EXPECT_EQ(tNA.qsEvntsArraysArray[1], before.notes.qsEvntsArraysArray[1]);
        EXPECT_EQ(document->undoManager().undoCount(), before.undoCount + 1);
        EXPECT_EQ(rowsOf(*sn->table()), listSelection) << "the list's type-ahead took the digits";
        EXPECT_EQ(rowsOf(*tn->table()), tableSelection) << "the table's type-ahead took the digits";
        closeSheet();
        controller().closeThenContinue([] {}, true);
        flushDeletes();
    }
}

} // namespace
