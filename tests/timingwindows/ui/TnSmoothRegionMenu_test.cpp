// Timing Notes › Smooth Tempo Region, by the keyboard alone: the form's three fields typed and Return
// pressed make the region that the timeline's Alt drag makes on the same cue, as one undo step; what is
// refused changes nothing and leaves no step.

#include "app/ui/ShellFixture.h"

#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "spotting/ui/SnWindow.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "timingnotes/TnTestCues.h"
#include "timingwindows/TnMenuTags.h"
#include "timingwindows/ui/SmoothRegionDialog.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// The second cue at 120 BPM from its Mx In (frame 3000), a hit at frame 3090 and Mx Out at 3600.
TnEventList smoothMenuCue() {
    return {tntest::event(3000, "M", "in", "1.0", "4/4", "120.0"),
            tntest::event(3090, "T", "Hit", "8.50", "", "", "1"), tntest::event(3600, "T", "out", "51.0")};
}

// The same cue with its tempo locked at beat 6.
TnEventList smoothMenuCueLocked() {
    TnEventList rows = smoothMenuCue();
    rows.insert(rows.begin() + 1, tntest::event(3060, "M", "held \U0001F512", "6.0", "", "120.0"));
    return rows;
}

struct SmoothTyped {
    const char* start;
    const char* end;
    const char* tempo;
};

class TnSmoothRegionMenuTest : public ShellTest {
protected:
    // A document whose second cue has `rows`; written before any document is open, since it starts
    // from a fresh program.
    QString writeCue(const QString& name, const TnEventList& rows) {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        std::vector<CueRow> cues;
        const int64_t ins[] = {1000, 3000, 5000};
        for (int k = 0; k < 3; ++k) {
            sNA.buildCueArray(ins[k], ins[k] + 600, "1M0" + std::to_string(k + 1), "Cue", "in", "out", "",
                              "BI", ins[k] + 48, "hit", true, "cU", 3);
            cues.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(cues);
        sOTO.hasTimingNotes = true;
        tNA.makeAllDefaultTn();
        tNA.qsEvntsArraysArray[1] = rows;
        sNA.spNtArray[1][cue::EventCount] = std::to_string(rows.size());
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path(name), *aTSL.encode().bytes);
        resetProgramWide();
        return path(name);
    }

    // The document open (the last one's edits discarded) with the second cue's Timing Notes window active.
    TnWindow* openCue(const QString& file) {
        document_ = controller().openDocument(file, true, /*discardChanges=*/true);
        flushDeletes();
        EXPECT_NE(document_, nullptr);
        SnWindow* sn = document_->snViewCntrlrDoc();
        sn->controller().slctTbleRows(5);
        sn->findChild<QAction*>("showTimingNotesItem")->trigger();
        TnWindow* tn = document_->tnWindow();
        tn->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tn));
        return tn;
    }

    // The menu item (of the Timing Notes menu unless `menu` names another), then the form filled in from
    // the keyboard: each field typed, Tab to the next, Return in the last.
    static void runFromMenu(TnWindow& tn, const SmoothTyped& typed, QMenu* menu = nullptr) {
        if (!menu)
            menu = tn.tnMenu();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == tnmenu::smoothTempoRegion)
                item = a;
        ASSERT_NE(item, nullptr) << menu->objectName().toStdString() << " › Smooth Tempo Region";
        emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled());
        bool filled = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<SmoothRegionDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            dialog->startField()->setFocus();
            for (const char* text : {typed.start, typed.end, typed.tempo}) {
                QTest::keyClicks(dialog->focusWidget(), text);
                if (text != typed.tempo)
                    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            filled = true;
            if (dialog->isVisible())
                dialog->reject();
        });
        item->trigger();
        EXPECT_TRUE(filled);
    }

    // The tempo the window's table shows on its M row at `beat` ("5.75"); empty when it has no such row.
    static std::string shownTempoAt(TnWindow& tn, const std::string& beat) {
        const QAbstractItemModel& rows = *tn.table()->model();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.index(r, TnTableModel::Type).data().toString() == "M" &&
                rows.index(r, TnTableModel::Beat).data().toString().toStdString() == beat)
                return rows.index(r, TnTableModel::Tempo).data().toString().toStdString();
        return {};
    }

    Document* document_ = nullptr;
};

// The table's context menu holds the same commands as the Timing Notes menu: the item is there, under the
// same title and letter, a letter no other item of the context menu has.
TEST_F(TnSmoothRegionMenuTest, TheContextMenuHoldsTheItemWithALetterOfItsOwn) {
    TnWindow* tn = openCue(writeCue("letters.tavrine", smoothMenuCue()));
    QAction* inMenu = tn->tnMenu()->findChild<QAction*>(tnmenu::smoothTempoRegion);
    ASSERT_NE(inMenu, nullptr);
    QAction* inContext = nullptr;
    QString letters;
    for (QAction* a : tn->contextMenu()->actions()) {
        if (a->objectName() == tnmenu::smoothTempoRegion)
            inContext = a;
        else if (!a->isSeparator())
            letters += QKeySequence::mnemonic(a->text()).toString();
    }
    ASSERT_NE(inContext, nullptr) << "the context menu has Smooth Tempo Region";
    EXPECT_EQ(inContext->text(), inMenu->text());
    const QString letter = QKeySequence::mnemonic(inContext->text()).toString();
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_FALSE(letters.contains(letter)) << letter.toStdString() << " in " << letters.toStdString();
}

TEST_F(TnSmoothRegionMenuTest, TheMenuMakesTheRegionOfTheAltDragAsOneStep) {
    // The drag: beats 4 to 8 onto the hit, with Alt at the release.
    const QString file = writeCue("smooth.tavrine", smoothMenuCue());
    openCue(file);
    tNA.useSmooth = true;
    tNA.showLeeway = false;
    ASSERT_EQ(tNA.giveMeTempoFromDraggedBeats(1, 4, 8, 1).status,
              TimingNotesArrays::TempoCalcResult::Status::Committed);
    const TnEventList dragged = tNA.qsEvntsArraysArray[1];
    std::string endTempo;
    for (const auto& row : dragged)
        if (row[tn::Type] == "M" && row[tn::Beat] == "7.75")
            endTempo = row[tn::Tempo];
    ASSERT_FALSE(endTempo.empty());

    // The Timing Notes menu, then the table's context menu, which holds the same command.
    for (bool context : {false, true}) {
        SCOPED_TRACE(context ? "the context menu" : "the Timing Notes menu");
        TnWindow* tn = openCue(file);
        QMenu* menu = context ? tn->contextMenu() : tn->tnMenu();
        const TnEventList loaded = tNA.qsEvntsArraysArray[1];
        alerts.clear();
        UndoManager& undo = document_->undoManager();
        ASSERT_FALSE(undo.canUndo());
        runFromMenu(*tn, {"4", "8", endTempo.c_str()}, menu);
        EXPECT_EQ(tNA.qsEvntsArraysArray[1], dragged);
        EXPECT_EQ(undo.undoActionName(), "Smooth Tempo Region");
        EXPECT_TRUE(alerts.shown().empty());

        // The same region again changes nothing: no second step.
        runFromMenu(*tn, {"4", "8", endTempo.c_str()}, menu);
        EXPECT_EQ(tNA.qsEvntsArraysArray[1], dragged);
        undo.undo();
        EXPECT_EQ(tNA.qsEvntsArraysArray[1], loaded);
        EXPECT_FALSE(undo.canUndo());
    }
}

struct SmoothReach {
    const char* what;
    SmoothTyped typed;
    const char* lastQuarterBeat;
};

// The last quarter beat of the region shows the tempo typed, to the hundredth, in the window's own table,
// wherever the end beat then falls: between frames (the top tempo over two beats, rather than a whole
// frame that would have asked 1440 BPM of it and been refused), further than a drag may reach, or on a
// frame whose beat a drag would have judged at another tempo.
TEST_F(TnSmoothRegionMenuTest, TheRegionsLastQuarterBeatShowsTheTempoTyped) {
    const SmoothReach cases[] = {
        {"the top tempo over two beats", {"4", "6", "999"}, "5.75"},
        {"the top tempo over two quarter beats", {"4", "4.5", "999"}, "4.25"},
        {"a quarter of the tempo in force", {"4", "8", "30"}, "7.75"},
        {"a tempo between two whole frames", {"4", "8", "97.37"}, "7.75"},
        {"a long accelerando", {"2", "20", "641.5"}, "19.75"},
        {"a short ritardando", {"3", "5", "61.13"}, "4.75"},
    };
    std::vector<QString> files;
    for (size_t k = 0; k < std::size(cases); ++k)
        files.push_back(writeCue("reach" + QString::number(k) + ".tavrine", smoothMenuCue()));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.what);
        TnWindow* tn = openCue(files[k]);
        alerts.clear();
        runFromMenu(*tn, c.typed);
        EXPECT_TRUE(alerts.shown().empty());
        EXPECT_EQ(document_->undoManager().undoActionName(), "Smooth Tempo Region");
        EXPECT_EQ(shownTempoAt(*tn, c.lastQuarterBeat), text::fixed2(*text::parseDouble(c.typed.tempo)));
    }
}

struct SmoothMenuRefusal {
    const char* what;
    TnEventList rows;
    SmoothTyped typed;
    std::string alert;
};

TEST_F(TnSmoothRegionMenuTest, WhatIsRefusedChangesNothingAndLeavesNoStep) {
    const SmoothMenuRefusal cases[] = {
        {"a locked tempo inside the region", smoothMenuCueLocked(), {"4", "8", "100"}, "Tempo Locked"},
        {"a beat that is no number", smoothMenuCue(), {"four", "8", "100"}, "The beat must be a number."},
        {"a tempo out of range",
         smoothMenuCue(),
         {"4", "8", "1200"},
         "The tempo must be a number from 4 to 999."},
        {"a region past Mx Out", smoothMenuCue(), {"4", "60", "100"}, "Tempo Calculation Error"},
        {"an end beat between two quarter beats",
         smoothMenuCue(),
         {"4", "8.1", "100"},
         "Tempo Calculation Error"},
    };
    std::vector<QString> files;
    for (const auto& c : cases)
        files.push_back(writeCue("refused" + QString::number(files.size()) + ".tavrine", c.rows));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.what);
        TnWindow* tn = openCue(files[k]);
        const TnEventList loaded = tNA.qsEvntsArraysArray[1];
        alerts.clear();
        runFromMenu(*tn, c.typed);
        EXPECT_EQ(tNA.qsEvntsArraysArray[1], loaded);
        EXPECT_FALSE(document_->undoManager().canUndo());
        ASSERT_FALSE(alerts.shown().empty());
        EXPECT_EQ(alerts.shown().front().messageText, c.alert);
        // The form alerts as each field is left; what the region itself refuses is one alert.
        if (c.alert == "Tempo Calculation Error")
            EXPECT_EQ(alerts.shown().size(), 1u);
    }
}

// The window manager draws the title beside the window's icon and three buttons; a dialog as narrow as
// its three fields elided "Smooth Tempo Region". The room follows the title's font, whatever its size.
TEST(SmoothRegionDialogTitle, TheDialogIsWideEnoughForItsWholeTitleInAnyApplicationFont) {
    const QFont original = QApplication::font();
    for (int points : {original.pointSize(), 14, 22}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        QWidget parent;
        SmoothRegionDialog dialog(&parent);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << points;
        QFont titleFont = font;
        titleFont.setBold(true);
        const int text = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle());
        const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
        EXPECT_GE(dialog.width(), text + buttons) << "at " << points << " points";
        EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width()) << "the fields keep their room";
        dialog.hide();
    }
    QApplication::setFont(original);
}

} // namespace
