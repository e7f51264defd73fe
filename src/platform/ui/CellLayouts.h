#pragma once
// Laid-out styled cells, made once and drawn on every paint. Laying a cell's text out is the costly part
// of painting a table of styled texts: a cell is laid out again only when its text or its width
// changes. The layouts are kept by row, column and width and dropped on any change notice of the table's
// model; a cell shows only what it can (a text far longer than the cell is cut, ending in "…").

#include "platform/AttributedString.h"

#include <QFont>
#include <QHash>
#include <QPalette>
#include <QTextDocument>
#include <memory>

class QAbstractItemModel;
class QModelIndex;
class QPainter;

namespace tavrine {

struct CellLayout {
    QTextDocument document;
    bool cut = false; // the text did not fit and ends in "…"
};

// How a cell's text is laid out.
enum class CellWrap {
    OneLine,       // one line, cut with "…" where it does not fit the width
    Wrapped,       // wrapped to the width; the row's height follows the text
    WrappedInCell, // wrapped to the width and shown within the cell's height
};

// `text` laid out in `doc` for a cell `width` wide (and `height` high, for WrappedInCell), `inset`
// pixels from each edge; true when the text was cut.
bool layOutCell(QTextDocument& doc, const AttributedString& text, CellWrap wrap, double width, double height,
                double inset, const QFont& font, const QPalette& palette);

// Draws `text` on paper in the cell `rect`, wrapped to its width (or on one line, cut with "…"), `inset`
// from its edges and clipped to it, in black whatever the screen's theme; only what the cell can show is
// laid out.
void drawCellOnPaper(QPainter& painter, const QRectF& rect, const AttributedString& text, double inset,
                     bool wrap = true);

class CellLayouts {
public:
    // Layouts kept at most; past that they are all dropped and made again as the table paints.
    static constexpr int MaxKept = 4096;

    explicit CellLayouts(double inset) : inset_(inset) {}

    // Drops every layout on each change notice of `model`.
    void watch(const QAbstractItemModel* model);
    void clear() { kept_.clear(); }

    // The cell at `index` laid out for the rectangle it is drawn in, made when not yet kept.
    CellLayout& layout(const QModelIndex& index, const AttributedString& text, CellWrap wrap,
                       const QSizeF& cell, const QFont& font, const QPalette& palette);

    // Layouts made so far, for the tests that check a repaint lays nothing out again.
    int layoutsMade() const { return made_; }

private:
    struct Key {
        int row, column, width, height;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.row, key.column, key.width, key.height);
    }
    struct Kept {
        CellLayout layout;
        QFont font; // what the layout was made with: another font or theme makes it again
        qint64 paletteKey = 0;
    };

    double inset_;
    QHash<Key, std::shared_ptr<Kept>> kept_;
    int made_ = 0;
};

} // namespace tavrine
