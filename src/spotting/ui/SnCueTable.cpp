/*
 * Shows the controller's grid of styled cells in a Qt table and measures wrapped text for row
 * heights. The model holds no data: it asks the controller on each call and hands the delegate a
 * pointer to the styled cell through StyledTextRole, next to the plain text for display. The
 * delegate draws from that pointer with cached layouts, and wraps decides for window and printout
 * alike which cells may break lines. After the grid changes, reload must run so that views and
 * cached layouts let go of the old cells.
 */
#include "spotting/ui/SnCueTable.h"

#include "platform/ShownText.h"
#include "platform/ui/AttributedText.h"
#include "spotting/SNViewController.h"
#include "state/SpottingNotesArrays.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrine {

const char* snColumn::identifier(int column) {
    static constexpr const char* kIds[] = {"idClmn", "tcClmn", "rtClmn", "dscrClmn"};
    return column >= 0 && column < Count ? kIds[column] : "";
}

SnCueTableModel::SnCueTableModel(const SNViewController& controller, QObject* parent)
    : QAbstractTableModel(parent), controller_(controller) {}

int SnCueTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(controller_.numberOfRows());
}

int SnCueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : snColumn::Count;
}

QVariant SnCueTableModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, which the cast to size_t below would turn into a huge row
    // number.
    if (!index.isValid())
        return {};
    const AttributedString& cell =
        controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownText(cell, MaxToolTipUnits);
    // Passes the cell's address, not a copy; it is good only as long as the controller keeps that
    // cell, so use it at once and do not store it.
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
    // Nothing stands between the two calls because the data lives in the controller and has
    // already changed; the reset makes views ask for rows and cells anew.
    beginResetModel();
    endResetModel();
}

namespace {

constexpr qsizetype LongToolTip = 120; // characters

// Null when the index or its model supplies no styled text, so callers test the result first.
const AttributedString* styledCell(const QModelIndex& index) {
    return static_cast<const AttributedString*>(
        index.data(SnCueTableModel::StyledTextRole).value<const void*>());
}

} // namespace

bool SnCellDelegate::wraps(const QModelIndex& index) {
    return wraps(static_cast<size_t>(index.row()), index.column());
}

bool SnCellDelegate::wraps(size_t row, int column) {
    // Rows repeat in groups of LinesPerCue, so the remainder is the line within its cue.
    return column == snColumn::Description && row % snGrid::LinesPerCue != snGrid::HeadingLine;
}

SnCellDelegate::SnCellDelegate(const QAbstractItemModel* model, QObject* parent)
    : QStyledItemDelegate(parent), layouts_(SNViewController::textInset) {
    layouts_.watch(model);
}

bool SnCellDelegate::layOut(QTextDocument& doc, const AttributedString& cell, bool wrap, double cellWidth,
                            const QFont& font, const QPalette& palette) {
    return layOutCell(doc, cell, wrap ? CellWrap::Wrapped : CellWrap::OneLine, cellWidth, 0,
                      SNViewController::textInset, font, palette);
}

QString SnCellDelegate::toolTipFor(const QModelIndex& index, double cellWidth, const QFont& font) {
    const AttributedString* cell = styledCell(index);
    // A wrapping cell gets no tooltip, as its row grows to fit the text.
    if (!cell || cell->empty() || wraps(index))
        return {};
    QTextDocument doc;
    // The layout is made only to learn whether the text is cut, so a default palette will do.
    if (!layOut(doc, *cell, false, cellWidth, font, QPalette()))
        return {};
    return shownText(*cell, MaxToolTipUnits);
}

void SnCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const AttributedString* cell = styledCell(index);
    if (!cell || cell->empty())
        return;
    const double inset = SNViewController::textInset;
    CellLayout& laid = layouts_.layout(index, *cell, wraps(index) ? CellWrap::Wrapped : CellWrap::OneLine,
                                       option.rect.size(), option.font, option.palette);
    // The origin moves in by the inset, so the width shrinks by the same amount. With an inset of
    // 2, a cell 100 wide at x 50 draws from 52 to 150, its own right edge.
    const QRectF shown(0, 0, option.rect.width() - inset, option.rect.height());
    painter->save();
    painter->translate(option.rect.topLeft() + QPointF(inset, inset));
    painter->setClipRect(shown);
    laid.document.drawContents(painter, shown);
    painter->restore();
}

bool SnCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString whole = toolTipFor(index, option.rect.width(), option.font);
    if (whole.isEmpty()) {
        // Takes down a tip still showing from a neighbouring cell.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // A long text wraps to a readable width instead of running off the screen in one line.
    const bool wrapped = whole.size() > LongToolTip;
    // Rich text is what makes Qt wrap a tip: 120 characters stay plain, 121 are converted. The
    // cell's rectangle makes the tip vanish once the mouse leaves the cell.
    QToolTip::showText(event->globalPos(), wrapped ? Qt::convertFromPlainText(whole) : whole, view,
                       option.rect);
    return true;
}

double SnTextMeasurer::usedHeight(const AttributedString& text, double width, const QFont& font) {
    // The key only picks a bucket. Font and styling are not part of it, so the loop below compares
    // width, font and text in full before reusing a height.
    const size_t key = std::hash<std::u16string>{}(text.utf16()) ^ std::hash<double>{}(width);
    std::vector<Measured>& same = measured_[key];
    for (const Measured& m : same)
        if (m.width == width && m.font == font && m.text == text)
            return m.height;
    // A full cache is emptied as a whole. That leaves `same` dangling, so the method starts over
    // instead of going on; with kept_ at 0 it does so just once.
    if (kept_ >= MaxKept) {
        measured_.clear();
        kept_ = 0;
        return usedHeight(text, width, font);
    }
    // Laid out exactly as the cell draws it: `width` is already the width inside the cell's insets.
    layOutCell(document_, text, CellWrap::Wrapped, width, 0, 0, font, QApplication::palette());
    const double height = document_.documentLayout()->documentSize().height();
    same.push_back({text, width, font, height});
    ++kept_;
    // Counts layouts over the measurer's whole life, whereas kept_ falls back to 0 when the cache
    // is emptied.
    ++made_;
    return height;
}

} // namespace tavrine
