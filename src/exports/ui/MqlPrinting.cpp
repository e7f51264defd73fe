/*
 * Prints the cue list by building one tall print view in points, with the header block on top,
 * then the column titles and the cells, and showing a slice of it on each sheet. Column positions
 * and row heights come from the on-screen table, so a column resized there is resized on paper
 * too. The row heights go to layOutMqlPages first, and the slices are then read back from
 * sOTO.mqlPageRects. The page number and footer are drawn in sheet coordinates, outside the moved
 * and clipped slice.
 */
#include "exports/ui/MqlPrinting.h"

#include "exports/MasterCueList.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/CellLayouts.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>
#include <QTextDocument>

namespace tavrine {

namespace {

// The rectangle is in print view coordinates, before a page moves it. The text is borrowed from
// the controller, so the list must not be rebuilt while these cells are in use.
struct PrintCell {
    QRectF rect;
    const AttributedString* text;
};

QFont pageFurnitureFont() {
    // "Helvetica Bold": the spotting-notes printing maps the name onto the installed metric-compatible face.
    QFont font(mqlprint::headerFooterFont);
    font.setBold(true);
    // Pixel sizes serve as point sizes here, because the painter is scaled so that one unit is one
    // point. The cast drops any fraction.
    font.setPixelSize(static_cast<int>(mqlprint::headerFooterFontSize));
    return font;
}

// The header block drawn into the page from the models, so the window keeps its own.
void drawHeaderBlock(QPainter& painter) {
    // The frame is in print view coordinates; the caller has already moved the painter to the
    // page's slice.
    const PageRect f = mqlprint::headerFrame;
    const MqlHeaderTexts h = MasterCueListViewController::headerTexts();
    const MqlUsageTexts u = MasterCueListViewController::usageTexts();
    QFont label = QApplication::font();
    label.setPixelSize(11);
    QFont value = label;
    value.setBold(true);
    const std::pair<const char*, const std::string*> left[] = {{"Production", &h.production},
                                                               {"Workprint", &h.workprint},
                                                               {"Composer", &h.composer},
                                                               {"Music editor", &h.editor},
                                                               {"Date", &h.date}};
    // y is a text baseline, and each value's box starts 11 above it to line up with its label.
    // Five lines at steps of 22 run from f.y + 14 to f.y + 102, which leaves y at f.y + 124 for
    // the timecode format.
    double y = f.y + 14;
    for (const auto& [title, text] : left) {
        painter.setFont(label);
        painter.setPen(Qt::darkGray);
        painter.drawText(QPointF(f.x, y), QString(title) + ":");
        painter.setFont(value);
        painter.setPen(Qt::black);
        // The box ends at f.x + 310, so a long value is cut before the usage column that starts at
        // f.x + 320.
        painter.drawText(QRectF(f.x + 80, y - 11, 230, 15), Qt::AlignLeft | Qt::TextSingleLine,
                         shownText(*text));
        y += 22;
    }
    painter.setFont(value);
    painter.drawText(QPointF(f.x, y), toQString(h.tcFormat));
    // The order must match the indices of the counts and totals in MqlUsageTexts.
    const char* types[4] = {"Underscore, composed", "Underscore, tracked", "Source, composed",
                            "Source, tracked"};
    double uy = f.y + 14;
    for (int i = 0; i < 4; ++i) {
        painter.setFont(label);
        painter.setPen(Qt::darkGray);
        painter.drawText(QPointF(f.x + 320, uy), QString(types[i]) + ":");
        painter.setFont(value);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(f.x + 450, uy - 11, 90, 15), Qt::AlignLeft | Qt::TextSingleLine,
                         toQString(u.counts[i] + "   " + u.totals[i]));
        uy += 22;
    }
    painter.setPen(QPen(Qt::lightGray, 0.5));
    painter.drawLine(QPointF(f.x, f.y + f.height), QPointF(f.x + f.width, f.y + f.height));
}

void drawCell(QPainter& painter, const PrintCell& cell) {
    constexpr double inset = 2;
    drawCellOnPaper(painter, cell.rect, *cell.text, inset);
}

void drawPageFurniture(QPainter& painter, int page) {
    // The grey pen and the bold font stay inside this save and restore. The painter must not be
    // moved to a slice yet, since these positions are measured from the sheet's top edge.
    painter.save();
    painter.setFont(pageFurnitureFont());
    painter.setPen(QColor(128, 128, 128));
    const double width = mqlprint::pageWidth - mqlprint::marginLeft - mqlprint::marginRight;
    painter.drawText(QRectF(mqlprint::marginLeft, 0, width, mqlprint::marginTop),
                     Qt::AlignRight | Qt::AlignVCenter, toQString(mqlprint::pageHeader(page)));
    painter.drawText(QRectF(mqlprint::marginLeft, mqlprint::paperHeight - mqlprint::marginBottom, width,
                            mqlprint::marginBottom),
                     Qt::AlignRight | Qt::AlignVCenter,
                     shownText(mqlprint::pageFooter(sOTO.prdctnInfo, sOTO.wrkPrntInfo, page)));
    painter.restore();
}

} // namespace

int printMasterCueList(QPagedPaintDevice& device, const MasterCueListViewController& controller,
                       const QTableView& table) {
    const size_t rows = controller.numberOfRows();
    std::vector<double> heights;
    heights.reserve(rows);
    for (size_t r = 0; r < rows; ++r)
        heights.push_back(table.rowHeight(static_cast<int>(r)));
    // This comes before the device is touched, so a list that gives no pages starts no print job.
    if (!mqlprint::layOutMqlPages(heights))
        return 0;

    // The print view: titles and cells where the window's table has them, moved below the header.
    const QHeaderView& header = *table.horizontalHeader();
    std::vector<std::pair<QRectF, QString>> titles;
    std::vector<PrintCell> cells;
    for (int c = 0; c < static_cast<int>(mqlGrid::CellsPerLine); ++c) {
        // sectionPosition counts from the start of the header, not from the visible part, so a
        // table scrolled sideways prints the same.
        const double x = header.sectionPosition(c), w = header.sectionSize(c);
        titles.emplace_back(QRectF(x + mqlprint::titleOffsetX, mqlprint::titleOffsetY, w, header.height()),
                            mqlprint::columnTitles[c]);
        double y = 0;
        for (size_t r = 0; r < rows; ++r) {
            const AttributedString& text = controller.cellText(r, static_cast<size_t>(c));
            if (!text.empty())
                cells.push_back(
                    {QRectF(x + mqlprint::cellOffsetX, y + mqlprint::cellOffsetY, w, heights[r]), &text});
            // Empty cells add their height as well, or the cells below would move up. With rows 20
            // high, row 3 starts at 60 whether or not the rows above have text in this column.
            y += heights[r];
        }
    }

    // Set before the painter begins, so that it holds from the first page. The margins are zero
    // because the mqlprint offsets already contain them.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // From here on all drawing is in points: at 1200 dots per inch one point becomes about 16.67
    // dots. The one factor serves both directions.
    const double dotsPerPoint = device.logicalDpiX() / 72.0;
    painter.scale(dotsPerPoint, dotsPerPoint);
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    const auto& rects = sOTO.mqlPageRects;
    for (size_t p = 0; p < rects.size(); ++p) {
        // Beginning the painter has already opened the first page, so a new one is asked for just
        // between pages.
        if (p > 0)
            device.newPage();
        drawPageFurniture(painter, static_cast<int>(p + 1));
        const PageRect& r = rects[p];
        // Each page of the print view is drawn at full size from the top margin, as wide as the sheet.
        // Page one ends at the bottom margin; a later page may reach 6 points into it, still above the
        // footer. Only a row taller than a page is cut, at a later page's room.
        const double height = std::min(r.height, mqlprint::laterPageRows);
        painter.save();
        // Moves the slice so that its top lands on the top margin. For a slice starting at 700, a
        // row at 720 prints 20 points below the margin.
        painter.translate(0, mqlprint::marginTop - r.y);
        // The clip is set after the move, so it is given in print view coordinates like the cells.
        // It also cuts a row that is taller than the page.
        painter.setClipRect(QRectF(r.x, r.y, r.width, height));
        // Just a slice that starts above the bottom of the header frame shows the block.
        if (r.y < mqlprint::headerFrame.y + mqlprint::headerFrame.height)
            drawHeaderBlock(painter);
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        for (const auto& [rect, text] : titles)
            if (rect.bottom() > r.y && rect.top() < r.y + height)
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        // Both comparisons are strict, so a cell that merely touches the slice is left out. With a
        // page starting at 700, a cell from 680 to 700 belongs to the page before and one from 700
        // to 720 to this one.
        for (const auto& cell : cells)
            if (cell.rect.bottom() > r.y && cell.rect.top() < r.y + height)
                drawCell(painter, cell);
        // Undoes the move and the clip, which would otherwise shift and cut the next page's number
        // and footer.
        painter.restore();
    }
    painter.end();
    return static_cast<int>(rects.size());
}

} // namespace tavrine
