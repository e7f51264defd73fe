#include "spotting/ui/SnCueTable.h"

#include "platform/ui/AttributedText.h"
#include "spotting/SNViewController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>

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

void SnCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const auto* cell = static_cast<const AttributedString*>(
        index.data(SnCueTableModel::StyledTextRole).value<const void*>());
    if (!cell || cell->empty())
        return;
    const double inset = SNViewController::textInset;
    QTextDocument doc;
    doc.setDocumentMargin(0);
    fillDocument(doc, *cell, option.font, option.palette);
    doc.setTextWidth(std::max(option.rect.width() - 2 * inset, 1.0));
    painter->save();
    painter->translate(option.rect.topLeft() + QPointF(inset, inset));
    painter->setClipRect(QRectF(0, 0, option.rect.width() - inset, option.rect.height()));
    doc.drawContents(painter);
    painter->restore();
}

double SnTextMeasurer::usedHeight(const AttributedString& text, double width) {
    document_.setDocumentMargin(0);
    fillDocument(document_, text, QApplication::font(), QApplication::palette());
    document_.setTextWidth(width);
    return document_.documentLayout()->documentSize().height();
}

} // namespace tavrine
