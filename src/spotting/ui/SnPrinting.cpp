#include "spotting/ui/SnPrinting.h"

#include "platform/AlertPresenter.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/CellLayouts.h"
#include "platform/ui/PdfFile.h"
#include "spotting/SNViewController.h"
#include "spotting/SnPrintLayout.h"
#include "spotting/ui/SnCueTable.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace tavrine {

namespace {

// The header and footer font is "Helvetica Bold". Linux desktops rarely have Helvetica: a fontconfig
// rule reads that name as Helvetica in bold, and Helvetica as the metric-compatible sans faces that
// are commonly installed, so the page furniture keeps its look and width. Installed when a page is
// first printed: only the printout asks for the face, and the rule serves every later look-up,
// including those of a font database built before it.
bool installHelveticaBoldAlias() {
    static const char kRules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family"><string>Helvetica Bold</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Helvetica</string></edit>
    <edit name="weight" mode="assign" binding="strong"><const>bold</const></edit>
  </match>
  <alias binding="same">
    <family>Helvetica</family>
    <accept><family>Nimbus Sans</family><family>Liberation Sans</family><family>Arimo</family>
      <family>DejaVu Sans</family></accept>
  </alias>
</fontconfig>)";
    if (!FcInit())
        return false;
    return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kRules),
                                          FcTrue);
}

QFont headerFooterFont() {
    [[maybe_unused]] static const bool aliased = installHelveticaBoldAlias();
    QFont font(snprint::headerFooterFont);
    font.setBold(true);
    // The painter works in points: a pixel size of 10 is 10 points on paper.
    font.setPixelSize(static_cast<int>(snprint::headerFooterFontSize));
    return font;
}

// Cells of the print view: the table's cells moved below the header band.
struct PrintCell {
    QRectF rect;
    const AttributedString* text;
    bool wraps; // laid out as the window lays the cell out: only wrapping cells follow their width
};

// The description column as printed: as on screen, but narrowed to what the sheet holds so that no
// text is cut at the paper's edge (its rows are measured again at that width).
double printDescriptionWidth(const QTableView& table) {
    double fixed = 0;
    for (int c = 0; c < snColumn::Description; ++c)
        fixed += table.columnWidth(c);
    const double room = snprint::pageWidth - 2 * snprint::cellOffsetX - fixed;
    return std::max(1.0, std::min(static_cast<double>(table.columnWidth(snColumn::Description)), room));
}

std::vector<PrintCell> printCells(const QTableView& table, const SNViewController& controller,
                                  const SNViewController::TextMeasurer& measure) {
    std::vector<PrintCell> cells;
    const double descriptionWidth = printDescriptionWidth(table);
    double x = 0;
    std::vector<std::pair<double, double>> columns;
    for (int c = 0; c < snColumn::Count; ++c) {
        const double w = c == snColumn::Description ? descriptionWidth : table.columnWidth(c);
        columns.emplace_back(x, w);
        x += w;
    }
    double y = 0;
    const size_t rows = controller.numberOfRows();
    for (size_t r = 0; r < rows; ++r) {
        const double h = controller.heightOfRow(r, descriptionWidth, measure);
        for (int c = 0; c < snColumn::Count; ++c) {
            const AttributedString& text = controller.cellText(r, static_cast<size_t>(c));
            if (!text.empty())
                cells.push_back({QRectF(columns[c].first + snprint::cellOffsetX, y + snprint::headerBand,
                                        columns[c].second, h),
                                 &text, SnCellDelegate::wraps(r, c)});
        }
        y += h;
    }
    return cells;
}

void drawHeaderStack(QPainter& painter) {
    const PageRect frame = snprint::headerFrame;
    QFont label = QApplication::font();
    label.setPixelSize(12);
    QFont value = label;
    value.setBold(true);
    const std::vector<snprint::HeaderLine> lines = snprint::headerLines();
    // The values stand in one column after the widest label, measured in the font it is printed in.
    const QFontMetricsF labelMetrics(label, painter.device());
    double widest = 0;
    for (const snprint::HeaderLine& line : lines)
        widest = std::max(widest, labelMetrics.horizontalAdvance(shownText(line.label) + ":"));
    const double valueX = frame.x + std::ceil(widest) + labelMetrics.horizontalAdvance("  ");
    double y = frame.y + 14;
    for (const snprint::HeaderLine& line : lines) {
        painter.setFont(label);
        painter.setPen(Qt::darkGray);
        painter.drawText(QPointF(frame.x, y), shownText(line.label) + ":");
        painter.setFont(value);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(valueX, y - 12, frame.x + frame.width - valueX, 16),
                         Qt::AlignLeft | Qt::TextSingleLine, shownText(line.value));
        y += 22;
    }
    painter.setPen(QPen(Qt::lightGray, 0.5));
    painter.drawLine(QPointF(frame.x, frame.y + frame.height),
                     QPointF(frame.x + frame.width, frame.y + frame.height));
}

void drawCell(QPainter& painter, const PrintCell& cell) {
    // The window's own wrapping, so that every line keeps to its column as on screen.
    drawCellOnPaper(painter, cell.rect, *cell.text, SNViewController::textInset, cell.wraps);
}

void drawPageFurniture(QPainter& painter, const QRectF& paper, int page) {
    painter.save();
    painter.setFont(headerFooterFont());
    painter.setPen(QColor(128, 128, 128));
    const QRectF top(snprint::marginLeft, 0, paper.width() - snprint::marginLeft - snprint::marginRight,
                     snprint::marginTop);
    painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, toQString(snprint::pageHeader(page)));
    const QRectF bottom(snprint::marginLeft, paper.height() - snprint::marginBottom,
                        paper.width() - snprint::marginLeft - snprint::marginRight, snprint::marginBottom);
    painter.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
                     shownText(snprint::pageFooter(sOTO.prdctnInfo, sOTO.wrkPrntInfo, page)));
    painter.restore();
}

} // namespace

int printSpottingNotes(QPagedPaintDevice& device, SNViewController& controller, const QTableView& table) {
    const double width = printDescriptionWidth(table);
    SnTextMeasurer measurer;
    // Measured in the font the printed cells are drawn in.
    const QFont font = QApplication::font();
    const auto measure = [&measurer, &font](const AttributedString& text, double w) {
        return measurer.usedHeight(text, w, font);
    };
    if (!controller.preparePrint(width, measure))
        return 0;
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // Work in points on the whole sheet.
    const double dotsPerPoint = device.logicalDpiX() / 72.0;
    painter.scale(dotsPerPoint, dotsPerPoint);
    const QRectF paper(0, 0, 612, 792);
    const QRectF area(snprint::marginLeft, snprint::marginTop,
                      paper.width() - snprint::marginLeft - snprint::marginRight,
                      paper.height() - snprint::marginTop - snprint::marginBottom);
    // A page of the print view is as wide as the sheet and up to a full page of blocks high; it is
    // scaled to the printable area, centred horizontally. A taller page (one oversized block) is clipped.
    const double scale =
        std::min(area.width() / snprint::pageWidth, area.height() / snprint::laterPageBlocks);
    const std::vector<PrintCell> cells = printCells(table, controller, measure);
    const auto& rects = sOTO.pageRects;
    for (size_t p = 0; p < rects.size(); ++p) {
        if (p > 0)
            device.newPage();
        const PageRect& r = rects[p];
        drawPageFurniture(painter, paper, static_cast<int>(p + 1));
        painter.save();
        painter.setClipRect(area);
        painter.translate(area.left() + (area.width() - snprint::pageWidth * scale) / 2, area.top());
        painter.scale(scale, scale);
        painter.translate(-r.x, -r.y);
        painter.setClipRect(QRectF(r.x, r.y, r.width, r.height), Qt::IntersectClip);
        if (p == 0)
            drawHeaderStack(painter);
        for (const auto& cell : cells)
            if (cell.rect.bottom() > r.y && cell.rect.top() < r.y + r.height)
                drawCell(painter, cell);
        painter.restore();
    }
    painter.end();
    return static_cast<int>(rects.size());
}

bool exportSpottingNotesPdf(const QString& path, SNViewController& controller, const QTableView& table) {
    return writePdf(path, shownText(sOTO.prdctnInfo),
                    [&](QPdfWriter& writer) { return printSpottingNotes(writer, controller, table); });
}

void printDocument(QWidget* window, SNViewController& controller, const QTableView& table) {
    if (sNA.spNtArray.empty()) {
        const auto measure = [](const AttributedString&, double) { return 0.0; };
        controller.preparePrint(0, measure); // says there is nothing to print
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, window);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printSpottingNotes(printer, controller, table);
}

} // namespace tavrine
