/*
 * Lays styled text out in a QTextDocument for a table cell on screen or on paper, and keeps the
 * screen layouts for later paints. layOutCell is the common path: it limits how much text is laid
 * out, then fits it to one line or wraps it. CellLayouts::layout calls it only when it holds no
 * layout made for that cell with the same font and palette. Calling watch on the table's model is
 * what drops layouts whose text has changed, since layout never compares the text.
 */
#include "platform/ui/CellLayouts.h"

#include "platform/ShownText.h"
#include "platform/ui/AttributedText.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {

void setWrapping(QTextDocument& doc, bool wrap) {
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
}

// Whether the first `units` of `text`, with "…" after them when they are not the whole text, fit one
// line of `width`; `doc` holds them afterwards.
bool fitsOneLine(QTextDocument& doc, const AttributedString& text, size_t units, double width,
                 const QFont& font, const QPalette& palette) {
    fillDocument(doc, shownPart(text, units), font, palette);
    // A width of -1 lifts any limit, so idealWidth gives the text's natural width.
    doc.setTextWidth(-1);
    return doc.idealWidth() <= width;
}

// One line: the whole text when it fits, else the longest beginning that fits with its "…". The search
// halves the candidates, so a cut costs a dozen layouts of a few hundred characters, whatever the text.
bool layOutOneLine(QTextDocument& doc, const AttributedString& text, double width, const QFont& font,
                   const QPalette& palette) {
    // No more units than one line of this width can show are ever tried, so a very long text costs
    // no more than one that just overfills the cell.
    const size_t bound = std::min(text.length(), unitsACellCanShow(width, 1));
    if (fitsOneLine(doc, text, bound, width, font, palette))
        return bound < text.length();
    size_t fits = 0,
           fails = bound; // fits: a length known to fit (0 leaves only "…"); fails: one that does not
    // Relies on a longer beginning never being narrower. With a bound of 100 and room for 37 units
    // it tries 50, 25, 37, 43, 40 and 38, and stops with fits at 37 and fails at 38.
    while (fails - fits > 1) {
        const size_t middle = fits + (fails - fits) / 2;
        if (fitsOneLine(doc, text, middle, width, font, palette))
            fits = middle;
        else
            fails = middle;
    }
    // The last length tried may be one that failed, as 38 is above, so the document is filled
    // again with the one that fits.
    fitsOneLine(doc, text, fits, width, font, palette);
    return true;
}

} // namespace

bool layOutCell(QTextDocument& doc, const AttributedString& text, CellWrap wrap, double width, double height,
                double inset, const QFont& font, const QPalette& palette) {
    // A cell narrower than its two insets would give a negative width, which Qt takes as no limit:
    // width 6 with inset 4 gives -2, raised here to 1.
    const double inner = std::max(width - 2 * inset, 1.0);
    // Margin and wrap mode belong to the document, not to its contents, so they hold through each
    // refill that follows.
    doc.setDocumentMargin(0);
    setWrapping(doc, wrap != CellWrap::OneLine);
    if (wrap == CellWrap::OneLine)
        return layOutOneLine(doc, text, inner, font, palette);
    // The height counts only for WrappedInCell; a Wrapped row grows with its text, so a fixed
    // limit bounds it instead.
    const size_t bound = wrap == CellWrap::Wrapped
                             ? MaxWrappedUnits
                             : unitsACellCanShow(inner, std::max(height - 2 * inset, 1.0));
    fillDocument(doc, shownPart(text, bound), font, palette);
    doc.setTextWidth(inner);
    return text.length() > bound;
}

void drawCellOnPaper(QPainter& painter, const QRectF& rect, const AttributedString& text, double inset,
                     bool wrap) {
    QTextDocument doc;
    QPalette palette = QApplication::palette();
    // Roles derived from the text colour become shades of black on paper; the fixed colours keep
    // their hue.
    palette.setColor(QPalette::Text, Qt::black);
    layOutCell(doc, text, wrap ? CellWrap::WrappedInCell : CellWrap::OneLine, rect.width(), rect.height(),
               inset, QApplication::font(), palette);
    painter.save();
    painter.translate(rect.topLeft() + QPointF(inset, inset));
    // The origin has already moved in by the inset, so the width is reduced once to end at the
    // cell's right edge: for width 100 and inset 4 the clip runs from 0 to 96, which is 4 to 100
    // in the cell.
    const QRectF clip(0, 0, rect.width() - inset, rect.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    context.clip = clip;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

void CellLayouts::watch(const QAbstractItemModel* model) {
    // Layouts are found by row and column number, so an insertion, removal or move can put other
    // text under a kept key; dropping them all avoids working out which ones shifted.
    const auto drop = [this] { clear(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, drop);
    QObject::connect(model, &QAbstractItemModel::dataChanged, drop);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, drop);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, drop);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, drop);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, drop);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, drop);
    QObject::connect(model, &QAbstractItemModel::columnsRemoved, drop);
    QObject::connect(model, &QAbstractItemModel::columnsMoved, drop);
}

CellLayout& CellLayouts::layout(const QModelIndex& index, const AttributedString& text, CellWrap wrap,
                                const QSizeF& cell, const QFont& font, const QPalette& palette) {
    // Widths that round to the same pixel share a layout, such as 120.3 and 120.4. The height is 0
    // unless the wrap depends on it, so a change of row height alone makes no new layout.
    const Key key{index.row(), index.column(), static_cast<int>(std::lround(cell.width())),
                  wrap == CellWrap::WrappedInCell ? static_cast<int>(std::lround(cell.height())) : 0};
    // The lookup adds an empty entry for a new key, and that entry counts in the size checked
    // below.
    std::shared_ptr<Kept>& kept = kept_[key];
    if (kept && kept->font == font && kept->paletteKey == palette.cacheKey())
        return kept->layout;
    if (kept_.size() > MaxKept) {
        // Clearing also destroys the entry that kept refers to, so the call starts over with a new
        // lookup. With 4096 layouts held, a new cell makes 4097 and empties the hash; the second
        // call finds one entry and goes on.
        kept_.clear();
        return layout(index, text, wrap, cell, font, palette);
    }
    // Held by pointer, so the returned reference survives growth of the hash, but not a clear or a
    // remake of the same cell.
    kept = std::make_shared<Kept>();
    kept->font = font;
    kept->paletteKey = palette.cacheKey();
    kept->layout.cut =
        layOutCell(kept->layout.document, text, wrap, cell.width(), cell.height(), inset_, font, palette);
    ++made_;
    return kept->layout;
}

} // namespace tavrine
