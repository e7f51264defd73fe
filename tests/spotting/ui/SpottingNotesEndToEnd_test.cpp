// The spotting-notes window end to end: cues entered through the cue info window, a cue edit, a
// deletion, undo and redo through the document's undo manager, and the printout as a PDF.

#include "app/ui/ShellFixture.h"

#include "platform/NotificationCenter.h"
#include "spotting/ui/AddNoteItemSheet.h"
#include "spotting/ui/NoteTextEdit.h"
#include "spotting/ui/QInfoWindow.h"
#include "spotting/ui/QInfoWindowDriver.h"
#include "state/NotificationNames.h"
#include "timingnotes/TimingNotesArrays.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Adds helpers for driving the spotting-notes window and for reading back the result. The checks
// read the program-wide lists sNA and tNA, so they see the stored cues and events and not what the
// table paints.
class SpottingNotesEndToEnd : public ShellTest {
protected:
    // Fills the open cue info window as a user would and presses Enter.
    void enterCue(SnWindow& window, const QString& id, const QString& in, const QString& out,
                  const QString& title) {
        enterCueThroughWindow(window, id, in, out, title);
        flushDeletes();
    }
    // Returns the IDs in list order, so one comparison covers the number of cues, their IDs and
    // their order.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& row : sNA.spNtArray)
            out.push_back(row[cue::CueId]);
        return out;
    }
    // Gives the number of timing-note events per cue. The outer array runs parallel to the cue
    // list, so entry i belongs to cue i, and a deletion or an undo has to change both lists
    // together.
    std::vector<size_t> eventCounts() const {
        std::vector<size_t> out;
        for (const auto& rows : tNA.qsEvntsArraysArray)
            out.push_back(rows.size());
        return out;
    }
    static void click(QTableView& table, int row) {
        // The row position is relative to the viewport, so the event goes to the viewport and not
        // to the table. One pixel below the top edge still lies inside the row.
        const int y = table.rowViewportPosition(row) + 1;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, y),
                          table.viewport()->mapToGlobal(QPointF(5, y)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(table.viewport(), &press);
    }
    // Runs pdftotext with "-" as its output file, so the text arrives on standard output. The tool
    // ends each page with a form feed, which the tests count as pages. If it cannot be started the
    // result is empty and the text checks fail.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// The steps build on each other: three cues, a save, an edit and a deletion, then three undos and
// two redos. The save lies between the entries and the edit, so the walk crosses the saved state
// in both directions and the edited flag has to follow.
TEST_F(SpottingNotesEndToEnd, EnterEditDeleteUndoRedoAndPrint) {
    Document* document = controller().openUntitledDocument();
    SnWindow* window = document->snViewCntrlrDoc();
    auto* popup = window->findChild<QComboBox*>("tcFormatPopup");
    popup->setCurrentIndex(rate::Fps24);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit popup->activated(rate::Fps24);
    sOTO.hasTimingNotes = true; // the document keeps timing notes for its cues
    sOTO.prdctnInfo = "Harbour Lights";
    sOTO.wrkPrntInfo = "WP 4";

    window->controller().showView();
    enterCue(*window, "1M1", "00:00:10:00", "00:00:20:00", "Opening");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1"}));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->undoManager().undoActionName(), "Add Cue") << "a never saved document has undo";
    enterCue(*window, "", "00:01:00:00", "00:01:30:00", "Chase");
    // Entered last but placed second by its time. With the ID field left empty it becomes 1M2, and
    // the Chase cue, until now 1M2, moves up to 1M3.
    enterCue(*window, "", "00:00:30:00", "00:00:40:00", "Kiss");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2", "1M3"}));
    EXPECT_EQ(sNA.spNtArray[1][cue::Title], "Kiss");
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{2, 2, 2}));
    // 30 seconds at 24 frames are 720 frames, written with seven digits. Finding them at index 1
    // shows that the events were inserted at the cue's place and not appended.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Frames], "0000720") << "events follow their cue";

    // The untitled document has no path yet, so the answer to the save question is queued before
    // save() runs.
    services.savePaths.push_back(path("harbour.tavrine"));
    ASSERT_TRUE(document->save());
    EXPECT_FALSE(document->isDocumentEdited());

    // A cue edit as the cue editor makes it: the step first, then the change.
    sOTO.undoRedoType = "Edit Cue";
    // Undo later brings back the title "Opening" and the removed event, so the step has to be
    // registered while both lists still hold the old state. The step's name is set before the post
    // for the same reason.
    NotificationCenter::defaultCenter().post(notification::regUndo);
    std::vector<CueRow> rows = sNA.spNtArray;
    rows[0][cue::Title] = "Opening Titles";
    sNA.sortSpNtArray(rows);
    // Leaves the first cue with one event instead of two, so the counts below tell the state
    // before the edit from the state after it.
    tNA.qsEvntsArraysArray[0].pop_back();
    EXPECT_TRUE(document->isDocumentEdited());

    // Delete the middle cue, keeping the following IDs.
    QTableView* table = window->table();
    // Table rows are not cue indexes: row 7 belongs to the second cue, as the IDs after the
    // deletion show.
    click(*table, 7);
    ASSERT_TRUE(sOTO.slctnExsts);
    // The answer is queued first because the alert is raised and answered inside deleteSlctdCue().
    // "Stay" leaves a hole, 1M1 and 1M3.
    alerts.answer(0); // "Stay"
    window->controller().deleteSlctdCue();
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M3"}));
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{1, 2}));

    UndoManager& undo = document->undoManager();
    undo.undo(); // the deletion
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2", "1M3"}));
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{1, 2, 2}));
    EXPECT_TRUE(document->isDocumentEdited());
    undo.undo(); // the edit: back to the saved state
    EXPECT_EQ(sNA.spNtArray[0][cue::Title], "Opening");
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{2, 2, 2}));
    EXPECT_FALSE(document->isDocumentEdited());
    // This goes back past the save, so the document counts as edited again. Undoing the entry also
    // undoes its renumbering: Chase is 1M2 once more.
    undo.undo(); // the third cue entered
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2"}));
    EXPECT_EQ(sNA.spNtArray[1][cue::Title], "Chase");
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{2, 2}));
    EXPECT_TRUE(document->isDocumentEdited());

    // Brings the third cue back and with it the saved state, so the edited flag clears without
    // another save.
    undo.redo();
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2", "1M3"}));
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{2, 2, 2}));
    EXPECT_FALSE(document->isDocumentEdited());
    undo.redo();
    EXPECT_EQ(sNA.spNtArray[0][cue::Title], "Opening Titles");
    EXPECT_EQ(eventCounts(), (std::vector<size_t>{1, 2, 2}));
    EXPECT_TRUE(document->isDocumentEdited());
    // The deletion stays undone on purpose of the next part: the printout below is made from three
    // cues with the edited title.
    EXPECT_EQ(undo.redoActionName(), "Delete Cue");

    const QString pdf = path("notes.pdf");
    ASSERT_TRUE(window->exportPdf(pdf));
    const QString text = pdfText(pdf);
    // The export fills pageHeightsArr with one entry per page, so its size has to agree with the
    // form feeds found in the PDF.
    EXPECT_EQ(text.count('\f'), static_cast<int>(sOTO.pageHeightsArr.size()));
    EXPECT_EQ(sOTO.pageHeightsArr.size(), 1u);
    EXPECT_TRUE(text.contains("Harbour Lights, WP 4 p.1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Opening Titles"));
}

TEST_F(SpottingNotesEndToEnd, ALongListPrintsOnSeveralPagesWithAFooterOnEach) {
    Document* document = controller().openDocument(makeDocument("long.tavrine", 24, "Long Picture"));
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    // The folder does not exist, so the file cannot be written. The export after it shows that a
    // failed attempt does not block the next one.
    EXPECT_FALSE(window->exportPdf(path("no such folder/long.pdf"))) << "a failed write says so";
    const QString pdf = path("long.pdf");
    ASSERT_TRUE(window->exportPdf(pdf));
    const int pages = static_cast<int>(sOTO.pageHeightsArr.size());
    EXPECT_GE(pages, 3);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count('\f'), pages);
    // An empty workprint still leaves ", " and " p." (the text extraction may close up the spaces).
    EXPECT_TRUE(sOTO.wrkPrntInfo.empty());
    // Page numbers start at 1. The word boundary after the number keeps "p.1" from being found in
    // "p.10".
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QRegularExpression(QString("Long Picture,\\s+p\\.%1\\b").arg(p))))
            << "page " << p;
}

TEST_F(SpottingNotesEndToEnd, TheFrameRatePopupChangesTheFormatOfADocumentWithCues) {
    Document* document = controller().openDocument(makeDocument("rate.tavrine", 2));
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    auto* popup = window->findChild<QComboBox*>("tcFormatPopup");
    ASSERT_TRUE(popup->isEnabled());
    popup->setCurrentIndex(rate::Fps25);
    // Queued before the signal, because the alert is answered while activated is being handled.
    // After "Cancel" the popup, already set to 25, has to return to the document's rate.
    alerts.answer(1); // "Cancel"
    emit popup->activated(rate::Fps25);
    EXPECT_EQ(popup->currentIndex(), rate::Fps24);
    EXPECT_EQ(sOTO.tcType, rate::Fps24);

    popup->setCurrentIndex(rate::Fps25);
    alerts.answer(0); // "Change Format"
    emit popup->activated(rate::Fps25);
    EXPECT_EQ(sOTO.tcType, rate::Fps25);
    EXPECT_EQ(popup->currentIndex(), rate::Fps25);
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInTc], "00:00:41:16") << "the text stays, read at the new rate";
    // The same text gives another count: 41 x 25 + 16 = 1041 frames, where 24 frames a second gave
    // 41 x 24 + 16 = 1000.
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], "0001041");
    EXPECT_TRUE(document->isDocumentEdited());
    // The change of format marks the document as edited but leaves no undo step.
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(SpottingNotesEndToEnd, TheNoteItemSheetAddsNamesAndSaysWhyItRefusesOne) {
    Document* document = controller().openDocument(makeDocument("items.tavrine", 2));
    ASSERT_NE(document, nullptr);
    AddNoteItemSheet sheet(document->snViewCntrlrDoc());
    sheet.nameField()->setText(" Mood ");
    sheet.addItemBttn();
    EXPECT_TRUE(sheet.nameField()->text().isEmpty());
    // The spaces around the typed name are gone, and the item is found in the second cue, so it
    // does not go to the first cue alone.
    EXPECT_EQ(sNA.spNtArray[1][cue::Note], "Mood\u2192 \r***\r");
    EXPECT_EQ(document->undoManager().undoActionName(), "Add Note Item");
    // Differs from the existing item in case only, which is enough to be refused. The refusal
    // clears the field as well and adds no undo step, so the count stays at 1.
    sheet.nameField()->setText("mood");
    sheet.addItemBttn();
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().messageText, "Can\u2019t add that note item");
    EXPECT_TRUE(sheet.nameField()->text().isEmpty());
    EXPECT_EQ(document->undoManager().undoCount(), 1u);
}

TEST_F(SpottingNotesEndToEnd, OptionSpaceBringsTheMovieForwardFromTheCueInfoWindowOnly) {
    Document* document = controller().openDocument(makeDocument("keys.tavrine", 1));
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    int toFront = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::MovieToFront,
                                                                 [&](const Notification&) { ++toFront; });
    // sendEvent delivers the key before it returns, so the counter and the field can be checked
    // straight after the call.
    const auto press = [](QWidget* target, Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, modifiers, " ");
        QCoreApplication::sendEvent(target, &key);
    };
    // Alt+Space as the manual gives it, and Ctrl+Alt+Space for the desktops that keep Alt+Space for
    // their window menu.
    const Qt::KeyboardModifiers movieKeys[] = {Qt::AltModifier, Qt::AltModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::AltModifier};
    for (const Qt::KeyboardModifiers modifiers : movieKeys) { // each opening has its own filter
        SCOPED_TRACE(QKeySequence(int(modifiers) | Qt::Key_Space).toString().toStdString());
        toFront = 0;
        window->controller().showView();
        QInfoWindow* info = window->cueInfoWindow();
        ASSERT_NE(info, nullptr);
        press(info->field(QInfoField::Title), modifiers);
        EXPECT_TRUE(info->field(QInfoField::Title)->text().isEmpty()) << "no space typed";
        EXPECT_EQ(toFront, 1);
        press(info->field(QInfoField::Title), Qt::ControlModifier);
        EXPECT_EQ(toFront, 1) << "Ctrl+Space without Alt is not the movie's key";
        info->controller().closeQinfWnd();
        flushDeletes();
        // The cue info window is closed by now. The same keys sent to the table must leave the
        // count at 1, which they would not if the filter outlived its window or covered the whole
        // program.
        press(window->table(), modifiers);
        EXPECT_EQ(toFront, 1) << "other windows keep the key";
    }
}

} // namespace
