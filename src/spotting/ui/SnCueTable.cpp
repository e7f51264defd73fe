#include "spotting/ui/SnCueTable.h"

#include "platform/ui/AttributedText.h"
#include "spotting/SNViewController.h"
#include "state/SpottingNotesArrays.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextCursor>
#include <QToolTip>

namespace tavrine {

const char* snColumn::identifier(int column) {
    static constexpr const char* kIds[] = {"idClmn", "tcClmn", "rtClmn", "dscrClmn"};
    return column >= 0 && column < Count ? kIds[column] : "";
}

SnCueTableModel::SnCueTableModel(const SNViewController& controller, QObject* parent)
    : QAbstractTableModel(parent), controller_(controller) {}

int SnCueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(controller_.numberOfRows());
}

int SnCueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : snColumn::Count;
}

QVariant SnCueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const AttributedString& cell =
        controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return toQString(cell.utf16());
    if (role == StyledTextRole)
        return QVariant::fromValue(static_cast<const void*>(&cell));
    return {};
}

QVariant SnCueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char* kTitles[] = {"Cue", "Timecode", "Time", "Description"};
    return section >= 0 && section < snColumn::Count ? QString(kTitles[section]) : QString();
}

void SnCueTableModel::reload() {
    beginResetModel();
    endResetModel();
}

namespace {

const AttributedString* styledCell(const QModelIndex& index) {
    return static_cast<const AttributedString*>(
        index.data(SnCueTableModel::StyledTextRole).value<const void*>());
}

} // namespace

bool SnCellDelegate::wraps(const QModelIndex& index) {
    return wraps(static_cast<size_t>(index.row()), index.column());
}

bool SnCellDelegate::wraps(size_t row, int column) {
    return column == snColumn::Description && row % snGrid::LinesPerCue != snGrid::HeadingLine;
}

bool SnCellDelegate::layOut(QTextDocument& doc, const AttributedString& cell, bool wrap, double cellWidth,
                            const QFont& font, const QPalette& palette) {
    const double inset = SNViewController::textInset;
    const double width = std::max(cellWidth - 2 * inset, 1.0);
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    fillDocument(doc, cell, font, palette);
    if (wrap) {
        doc.setTextWidth(width);
        return false;
    }
    doc.setTextWidth(-1);
    if (doc.idealWidth() <= width)
        return false;
    // Cut from the end, keeping the styles of what stays, until the text and its "…" fit.
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar(0x2026)));
    cursor.movePosition(QTextCursor::Left);
    while (doc.idealWidth() > width && cursor.position() > 0)
        cursor.deletePreviousChar();
    return true;
}

QString SnCellDelegate::toolTipFor(const QModelIndex& index, double cellWidth, const QFont& font) {
    const AttributedString* cell = styledCell(index);
    if (!cell || cell->empty() || wraps(index))
        return {};
    QTextDocument doc;
    if (!layOut(doc, *cell, false, cellWidth, font, QPalette()))
        return {};
    return toQString(cell->utf16());
}

void SnCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const AttributedString* cell = styledCell(index);
    if (!cell || cell->empty())
        return;
    const double inset = SNViewController::textInset;
    QTextDocument doc;
    layOut(doc, *cell, wraps(index), option.rect.width(), option.font, option.palette);
    painter->save();
    painter->translate(option.rect.topLeft() + QPointF(inset, inset));
    painter->setClipRect(QRectF(0, 0, option.rect.width() - inset, option.rect.height()));
    doc.drawContents(painter);
    painter->restore();
}

bool SnCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString whole = toolTipFor(index, option.rect.width(), option.font);
    if (whole.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), whole, view, option.rect);
    return true;
}

double SnTextMeasurer::usedHeight(const AttributedString& text, double width, const QFont& font) {
    document_.setDocumentMargin(0);
    fillDocument(document_, text, font, QApplication::palette());
    document_.setTextWidth(width);
    return document_.documentLayout()->documentSize().height();
}

} // namespace tavrine
