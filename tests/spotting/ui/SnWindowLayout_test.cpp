// The spotting-notes window's layout: every note line whole at any width, cut one-line cells marked
// and explained, a readable disabled frame-rate pop-up, a first window that fits the screen.

#include "app/ui/ShellFixture.h"

#include "platform/ui/AttributedText.h"
#include "spotting/ui/SnCueTable.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <cmath>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Only the second cue gets this title. It has to overflow a 200 pixel cell and still fit one of
// 2000, the two widths the tooltip test tries.
const std::string kLongTitle = "A very long cue title that cannot fit a narrow column at all";

class SnWindowLayoutTest : public ShellTest {
protected:
    // Three cues whose notes run over several lines; the second has a long title.
    Document* openLongNotes() {
        // The cues are built in the program-wide objects that an open document also uses.
        // Resetting before the build drops what an earlier test left; the reset after writing
        // leaves the opened file as the source of what the window shows.
        resetProgramWide();
        sOTO.tcType = rate::Fps2997Df;
        std::vector<CueRow> rows;
        for (int i = 0; i < 3; ++i) {
            // The cues follow each other without overlap: 1000 to 2500, 4000 to 5500 and 7000 to
            // 8500, with sync points at 1400, 4400 and 7400, each inside its own cue. The "\r" in
            // the note text starts a new line, so each note has three lines before any wrapping.
            sNA.buildCueArray(1000 + 3000 * i, 2500 + 3000 * i, "1M" + std::to_string(i + 1),
                              i == 1 ? kLongTitle : "Cue " + std::to_string(i + 1),
                              "Mx in on the door slam as she turns away from the window", "out on the cut",
                              "Strings enter softly under the dialogue, building as the boat leaves\r"
                              "Second line: brass swell on the cut to the lighthouse exterior\rThird line",
                              "BI", 1400 + 3000 * i, "hit on the kiss", true, "cU", 2);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("long.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        return open(path("long.tavrine"));
    }

    // The height `text` needs, wrapped in a cell `cellWidth` wide, measured here on its own.
    static double neededHeight(const AttributedString& text, int cellWidth, const QFont& font) {
        // The document margin is zeroed because the inset is counted by hand: taken off both sides
        // of the width before wrapping, then added above and below the height. With an inset of 2,
        // for example, a cell 300 wide would wrap at 296 and need 4 more than its text. The result
        // is rounded up, as row heights are whole pixels.
        QTextDocument doc;
        doc.setDocumentMargin(0);
        fillDocument(doc, text, font, QPalette());
        doc.setTextWidth(cellWidth - 2 * SNViewController::textInset);
        return std::ceil(doc.size().height()) + 2 * SNViewController::textInset;
    }

    // Relative luminance as WCAG defines it: each channel is made linear, then weighted. Black
    // gives 0 and white 1.
    static double luminance(const QColor& c) {
        const auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    }
};

TEST_F(SnWindowLayoutTest, EveryNoteLineIsWholeAfterEveryResize) {
    Document* document = openLongNotes();
    SnWindow* window = document->snViewCntrlrDoc();
    QTableView* table = window->table();
    window->show();
    // The widths shrink and then grow again, so a row that gets taller but does not come back down
    // fails too.
    for (int width : {960, 700, 560, 700, 960}) {
        SCOPED_TRACE(width);
        window->resize(width, 600);
        QTest::qWait(20);
        const int column = table->columnWidth(snColumn::Description);
        ASSERT_GT(column, 40);
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            // Each cue takes LinesPerCue rows in turn, so the remainder is the line's place within
            // its cue.
            const size_t line = static_cast<size_t>(row) % snGrid::LinesPerCue;
            const AttributedString& text = window->controller().cellText(static_cast<size_t>(row), 3);
            // These rows do not take their height from wrapped text: the heading stays on one
            // line, and the others have no text of their own to measure.
            if (line == snGrid::HeadingLine || text.empty() || text == sNA.noS)
                continue;
            const double needed = neededHeight(text, column, table->font());
            // The usage note row is higher than its text by a fixed amount, so that amount goes
            // into both bounds below.
            const double extra = line == snGrid::UsageNoteLine ? SNViewController::usageLineExtraHeight : 0;
            EXPECT_GE(table->rowHeight(row), needed + extra) << "row " << row << " is cut";
            // A short text may stand in a row of the minimum height; beyond that, extra height
            // counts as a gap.
            EXPECT_LE(table->rowHeight(row), std::max(needed, SNViewController::minHeight) + extra)
                << "row " << row << " leaves a gap";
        }
        // The rows lie one under the other at those heights, and the row header draws again.
        EXPECT_TRUE(table->verticalHeader()->updatesEnabled());
        // Positions are compared as well as heights, because a header that kept its old offsets
        // would draw rows over each other even with the right heights.
        for (int row = 0; row + 1 < table->model()->rowCount(); ++row)
            EXPECT_EQ(table->rowViewportPosition(row + 1) - table->rowViewportPosition(row),
                      table->rowHeight(row))
                << "row " << row;
    }
}

TEST_F(SnWindowLayoutTest, ACutOneLineCellEndsInAnEllipsisAndShowsItsWholeTextAsTooltip) {
    Document* document = openLongNotes();
    QTableView* table = document->snViewCntrlrDoc()->table();
    // Row LinesPerCue is the heading of the second cue, the one with the long title; row 0 is the
    // heading of the first.
    const QModelIndex longTitle = table->model()->index(snGrid::LinesPerCue, snColumn::Description);
    const QModelIndex shortTitle = table->model()->index(0, snColumn::Description);
    const QFont font = table->font();
    const int narrow = 200;

    EXPECT_EQ(SnCellDelegate::toolTipFor(longTitle, narrow, font).toStdString(),
              table->model()->data(longTitle).toString().toStdString());
    // The tooltip was compared with the model's own text, so this makes sure that text holds the
    // full title and the two are not merely cut alike.
    EXPECT_NE(table->model()->data(longTitle).toString().indexOf(QString::fromStdString(kLongTitle)), -1);
    EXPECT_TRUE(SnCellDelegate::toolTipFor(shortTitle, narrow, font).isEmpty()) << "nothing cut, no tooltip";
    EXPECT_TRUE(SnCellDelegate::toolTipFor(longTitle, 2000, font).isEmpty());

    QTextDocument doc;
    // The model passes the styled text as an untyped pointer inside the variant. The cast must
    // name the type behind it, and the test only borrows the object.
    const auto* cell = static_cast<const AttributedString*>(
        table->model()->data(longTitle, SnCueTableModel::StyledTextRole).value<const void*>());
    ASSERT_NE(cell, nullptr);
    // A true result means the text had to be cut to fit.
    EXPECT_TRUE(SnCellDelegate::layOut(doc, *cell, false, narrow, font, QPalette()));
    EXPECT_TRUE(doc.toPlainText().endsWith(QChar(0x2026))) << doc.toPlainText().toStdString();
    EXPECT_LE(doc.idealWidth(), narrow - 2 * SNViewController::textInset);
    EXPECT_EQ(doc.blockCount(), 1);
}

TEST_F(SnWindowLayoutTest, TheDisabledFrameRatePopUpStaysReadable) {
    Document* document = openLongNotes();
    auto* popup = document->snViewCntrlrDoc()->findChild<QComboBox*>("tcFormatPopup");
    EXPECT_TRUE(popup->isEnabled()) << "a document with cues may change its frame rate";
    popup->setEnabled(false); // whenever it is disabled, its text stays readable
    const QPalette palette = popup->palette();
    // Both colour pairs are checked, button and text field, since a combo box may be drawn with
    // either.
    for (auto [text, back] :
         {std::pair{QPalette::ButtonText, QPalette::Button}, {QPalette::Text, QPalette::Base}}) {
        const double a = luminance(palette.color(QPalette::Disabled, text));
        const double b = luminance(palette.color(QPalette::Disabled, back));
        // The WCAG contrast ratio, with 4.5 as the minimum for normal text. On white, a luminance
        // of 0.18 gives 1.05 / 0.23, about 4.57, and passes; 0.20 gives 4.2 and fails. Taking the
        // larger value first makes it work for light and dark themes.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5);
    }
}

TEST_F(SnWindowLayoutTest, TheFirstWindowFitsTheScreen) {
    Document* document = controller().openUntitledDocument();
    SnWindow* window = document->snViewCntrlrDoc();
    // The available area leaves out panels and docks, and the frame geometry includes the title
    // bar, so both size and position have to be right.
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << area.width() << "x" << area.height() << " holds " << window->frameGeometry().width() << "x"
        << window->frameGeometry().height();
}

} // namespace
