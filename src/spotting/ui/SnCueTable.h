#pragma once
// The cue table's Qt side: a model over the spotting-notes grid (four styled cells per display line)
// and a delegate that draws the styled cells and measures wrapped text for the row heights.

#include "platform/AttributedString.h"
#include "platform/ui/CellLayouts.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <unordered_map>
#include <vector>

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

// Draws the styled cells. Only the cells whose height the row follows (the Description column below a
// cue's first line) wrap; the others keep one line and end in "…" when cut, with the whole text as the
// cell's tooltip. Each cell is laid out once for its text and width; `model`'s change notices drop the
// layouts.
class SnCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SnCellDelegate(const QAbstractItemModel* model, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static bool wraps(const QModelIndex& index);
    static bool wraps(size_t row, int column);
    // Lays `cell` out in `doc` for a cell `cellWidth` wide; true when the text had to be cut.
    static bool layOut(QTextDocument& doc, const AttributedString& cell, bool wrap, double cellWidth,
                       const QFont& font, const QPalette& palette);
    // The whole text (at most a tooltip's worth of it) when the cell at `index`, `cellWidth` wide, is
    // cut; empty otherwise.
    static QString toolTipFor(const QModelIndex& index, double cellWidth, const QFont& font);

    const CellLayouts& layouts() const { return layouts_; }

private:
    mutable CellLayouts layouts_;
};

// Measures wrapped styled text with one document, made once and reused for every row; a text measured
// before at the same width and in the same font is not laid out again.
class SnTextMeasurer {
public:
    double usedHeight(const AttributedString& text, double width, const QFont& font);
    int layoutsMade() const { return made_; }

private:
    struct Measured {
        AttributedString text;
        double width;
        QFont font;
        double height;
    };
    static constexpr size_t MaxKept = 8192;

    QTextDocument document_;
    std::unordered_map<size_t, std::vector<Measured>> measured_; // by a hash of the text and width
    size_t kept_ = 0;
    int made_ = 0;
};

} // namespace tavrine
