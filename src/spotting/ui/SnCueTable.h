#pragma once
// The cue table's Qt side: a model over the spotting-notes grid (four styled cells per display line)
// and a delegate that draws the styled cells and measures wrapped text for the row heights.

#include "platform/AttributedString.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace tavrine {

class SNViewController;

// Column identifiers, in column order.
namespace snColumn {
inline constexpr int Id = 0;          // "idClmn"
inline constexpr int Timecode = 1;    // "tcClmn"
inline constexpr int RelTime = 2;     // "rtClmn"
inline constexpr int Description = 3; // "dscrClmn"
inline constexpr int Count = 4;
const char* identifier(int column);
} // namespace snColumn

class SnCueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The styled cell, for the delegate.
    static constexpr int StyledTextRole = Qt::UserRole + 1;

    explicit SnCueTableModel(const SNViewController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void reload();

private:
    const SNViewController& controller_;
};

class SnCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// Measures wrapped styled text with one document, made once and reused for every row.
class SnTextMeasurer {
public:
    double usedHeight(const AttributedString& text, double width);

private:
    QTextDocument document_;
};

} // namespace tavrine
