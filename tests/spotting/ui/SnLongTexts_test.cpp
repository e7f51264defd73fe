// Texts far longer than a window can show: the cue table lays each cell out once for its text and width
// and draws only what fits, the other windows stay as wide as they were, and a repaint or an idle window
// lays nothing out again. The time each takes is measured by the window benchmarks.

#include "app/ui/ShellFixture.h"

#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "platform/ShownText.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnCueTable.h"
#include "support/LongTextDocuments.h"
#include "timingwindows/ui/TnWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // A scroll area such as a table paints on its viewport, so that is the widget to pass in. Qt
    // drops the filter by itself when the counter is destroyed.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not suppress the paint.
        return false;
    }
};

class SnLongTextsTest : public ShellTest {
protected:
    // Writes the generated document to disk and opens it from there, as a user would. Moving the
    // manual queue on lets work that is due run before the test looks; when opening fails the
    // result is null and the queue stays put.
    Document* openDocument(const LongTextDocument& which) {
        writeBytes(path("long.tavrine"), longTextDocumentBytes(which));
        Document* document = open(path("long.tavrine"));
        if (document)
            queue.advance(1);
        return document;
    }
    // The cast is unchecked: it holds only as long as the table's item delegate is an
    // SnCellDelegate.
    static const SnCellDelegate& delegateOf(SnWindow& window) {
        return *static_cast<const SnCellDelegate*>(window.table()->itemDelegate());
    }
};

// Follows two separate counters. The delegate's counts the layouts made for drawing, which a
// reload drops; the measurer's counts those made for row heights, which survive a reload while
// text and width are unchanged.
TEST_F(SnLongTextsTest, EachCellIsLaidOutOnceAndARepaintOrAnIdleWindowLaysNothingOut) {
    for (const LongTextDocument* which : {&OneLongTitle, &OneHugeTitle, &ManyLongTitles}) {
        SCOPED_TRACE(which->name);
        Document* document = openDocument(*which);
        ASSERT_NE(document, nullptr);
        SnWindow& window = *document->snViewCntrlrDoc();
        QTableView& table = *window.table();
        // Grabbing renders the window at once, without waiting for the event loop, so the counter
        // can be read on the next line.
        window.grab();
        const int firstPaint = delegateOf(window).layouts().layoutsMade();
        EXPECT_GT(firstPaint, 0);
        // rowAt gives -1 when the rows end above the bottom edge, and then all rows of the model
        // count as in view. Otherwise, with row 0 at the top and row 4 at the bottom, 4 + 1 - 0
        // makes 5 rows.
        const int lastInView = table.rowAt(table.viewport()->height() - 1);
        const int rowsInView = (lastInView < 0 ? table.model()->rowCount() : lastInView + 1) - table.rowAt(0);
        EXPECT_LE(firstPaint, snColumn::Count * rowsInView) << "only the cells in view";

        window.grab();
        EXPECT_EQ(delegateOf(window).layouts().layoutsMade(), firstPaint)
            << "a repaint lays nothing out again";
        window.reloadTable(); // the row heights for the width the column has settled on
        window.grab();
        EXPECT_GT(delegateOf(window).layouts().layoutsMade(), firstPaint)
            << "the model's change notice drops the layouts, so no changed text is drawn as it was";
        // Read after the first reload, so that any measuring for the settled column width is
        // already in the baseline.
        const int measured = window.measurer().layoutsMade();
        window.reloadTable();
        window.grab();
        EXPECT_EQ(window.measurer().layoutsMade(), measured) << "a reload measures no unchanged text again";

        QTest::qWait(50); // what the reload asked to be painted
        // Installed only after the wait above, so that paints left over from the reload are not
        // taken for idle ones.
        PaintCounter paints(table.viewport());
        QTest::qWait(300);
        EXPECT_EQ(paints.paints, 0) << "an idle window paints nothing";

        QScrollBar* bar = table.verticalScrollBar();
        // The scroll bar limits the value to its range, so in a document that fits the view this
        // moves nothing and the check below still holds.
        bar->setValue(bar->value() + bar->pageStep());
        window.grab();
        // Includes the layouts made for rows that scrolling brought into view; returning to the
        // top must not add to them.
        const int scrolled = delegateOf(window).layouts().layoutsMade();
        bar->setValue(0);
        window.grab();
        EXPECT_EQ(delegateOf(window).layouts().layoutsMade(), scrolled)
            << "scrolling back finds its layouts kept";
    }
}

TEST_F(SnLongTextsTest, ACellDrawsOnlyWhatFitsAndTheModelKeepsTheWholeText) {
    Document* document = openDocument(OneHugeTitle);
    ASSERT_NE(document, nullptr);
    QTableView& table = *document->snViewCntrlrDoc()->table();
    const QModelIndex title = table.model()->index(0, snColumn::Description);
    // The role carries a bare address, so the cast has to name the very type the model puts there.
    // The assertion below covers a variant without a pointer, which converts to null.
    const auto* cell = static_cast<const AttributedString*>(
        table.model()->data(title, SnCueTableModel::StyledTextRole).value<const void*>());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->length(), OneHugeTitle.titleLength) << "the model keeps every character";
    EXPECT_EQ(sNA.spNtArray[0][cue::Title].size(), OneHugeTitle.titleLength);

    const int width = table.columnWidth(snColumn::Description);
    QTextDocument doc;
    // Lays the cell out directly, outside any paint, with the column's current width. True goes
    // with a text that had to be cut, which the ellipsis at its end confirms.
    EXPECT_TRUE(SnCellDelegate::layOut(doc, *cell, false, width, table.font(), QPalette()));
    EXPECT_TRUE(doc.toPlainText().endsWith(QChar(kEllipsis)));
    // The text inset is taken off on both sides, so the text has to fit the column width less
    // twice that amount.
    EXPECT_LE(doc.idealWidth(), width - 2 * SNViewController::textInset);
    // The count includes the paragraph separator that ends every QTextDocument, so the visible
    // text is one shorter still.
    EXPECT_LT(doc.characterCount(), width) << "no more characters than the cell is pixels wide";
    // The whole text of a cut cell stays reachable, as much of it as a tooltip can show.
    EXPECT_EQ(SnCellDelegate::toolTipFor(title, width, table.font()).size(),
              static_cast<qsizetype>(MaxToolTipUnits + 1));
}

// Every other window that shows the document's texts shows them cut to what fits, and stays the width it
// has with short texts.
TEST_F(SnLongTextsTest, NoWindowGrowsForALongText) {
    for (const LongTextDocument* which : {&EveryTextLong, &EveryTextHuge}) {
        SCOPED_TRACE(which->name);
        Document* document = openDocument(*which);
        ASSERT_NE(document, nullptr);
        SnWindow& sn = *document->snViewCntrlrDoc();
        document->showSclWindow();
        document->showMqlWindow();
        document->showWfWindow();
        document->showInstWindow();
        // A row is selected before the timing notes are asked for, so they open with a cue to
        // show.
        sn.controller().slctTbleRows(0);
        sn.controller().showTimingNotes();
        queue.advance(1);
        // The window pointers are read here, after the queue has moved on, so a window opened by
        // queued work is already included.
        const std::pair<const char*, QWidget*> windows[] = {
            {"spotting notes", &sn},
            {"Super Cue List", document->sclWindow()},
            {"master cue list", document->mqlWindow()},
            {"project management", document->wfWindow()},
            {"instrumentation", document->instWindow()},
            {"timing notes", document->tnWindow()},
        };
        for (const auto& [name, window] : windows) {
            ASSERT_NE(window, nullptr) << name;
            EXPECT_TRUE(window->isVisible()) << name;
            window->grab();
            // The minimum hint is checked besides the width, because a long text could demand more
            // room than the window has at present.
            EXPECT_LE(window->minimumSizeHint().width(), 1200) << name;
            EXPECT_LE(window->width(), 1200) << name;
            // One unit above the limit is allowed, which is what a single ellipsis character
            // takes.
            for (const QLabel* label : window->findChildren<QLabel*>())
                EXPECT_LE(label->text().size(), static_cast<qsizetype>(MaxOneLineUnits + 1)) << name;
            // Editable fields are exempt: a text cut there would be the text the user goes on to
            // edit.
            for (const QLineEdit* field : window->findChildren<QLineEdit*>())
                if (field->isReadOnly())
                    EXPECT_LE(field->text().size(), static_cast<qsizetype>(MaxOneLineUnits + 1)) << name;
            EXPECT_LE(window->windowTitle().size(), static_cast<qsizetype>(MaxOneLineUnits + 1)) << name;
            for (const QTableView* table : window->findChildren<QTableView*>())
                for (Qt::Orientation side : {Qt::Horizontal, Qt::Vertical}) {
                    // Horizontal headers have one section for each column and vertical ones one
                    // for each row. A section without header data gives an empty string and
                    // passes.
                    const int count =
                        side == Qt::Horizontal ? table->model()->columnCount() : table->model()->rowCount();
                    for (int section = 0; section < count; ++section)
                        EXPECT_LE(table->model()->headerData(section, side).toString().size(),
                                  static_cast<qsizetype>(MaxOneLineUnits + 1))
                            << name << " header " << section;
                }
        }
    }
}

} // namespace
