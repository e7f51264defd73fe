// Whether a text that a picture's caption names is shown whole: a column title, a cell, a field, a label
// or a button carrying it, inside the window and inside every view and scroll area around it, with room
// for the whole text.

#include "ManualTool.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>

namespace tavrine::manual {

namespace {

// Where a text was found: the rectangle it needs in `widget`'s coordinates, and whether that rectangle
// is wide enough for the text.
struct TextPlace {
    const QWidget* widget = nullptr;
    QRect rect;
    bool roomy = true;
};

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditMargin = 2;

bool fits(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

QString plain(QString text) {
    return text.remove('&').trimmed();
}

// Whether all of `rect` (in `widget`'s coordinates) shows inside `window`: every widget on the way up
// clips what lies outside it, and a widget in a window of its own (a sheet, a dialog) is not in the
// picture at all.
bool shownWhole(const QWidget* widget, const QRect& rect, const QWidget& window) {
    QRect shown = rect;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        shown &= w->rect();
        if (w == &window)
            return shown.size() == rect.size();
        if (w->isWindow())
            return false;
        shown.translate(w->pos());
    }
    return false;
}

void headerSections(const QHeaderView& header, const QString& text, std::vector<TextPlace>& out) {
    const QAbstractItemModel* model = header.model();
    if (!model)
        return;
    for (int i = 0; i < header.count(); ++i) {
        if (plain(model->headerData(i, header.orientation(), Qt::DisplayRole).toString()) != text)
            continue;
        if (header.isSectionHidden(i)) {
            out.push_back({header.viewport(), {}, false});
            continue;
        }
        const int at = header.sectionViewportPosition(i);
        const int size = header.sectionSize(i);
        const QRect rect = header.orientation() == Qt::Horizontal
                               ? QRect(at, 0, size, header.viewport()->height())
                               : QRect(0, at, header.viewport()->width(), size);
        const int room = header.orientation() == Qt::Horizontal ? size : header.viewport()->width();
        out.push_back({header.viewport(), rect, fits(header.font(), text, room)});
    }
}

void cells(const QAbstractItemView& view, const QString& text, std::vector<TextPlace>& out) {
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (plain(index.data(Qt::DisplayRole).toString()) != text)
                continue;
            const QRect rect = view.visualRect(index);
            out.push_back({view.viewport(), rect, !rect.isEmpty() && fits(view.font(), text, rect.width())});
        }
}

int lineEditRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.width() - 2 * kLineEditMargin;
}

void fields(const QWidget& window, const QString& text, std::vector<TextPlace>& out) {
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->text() == text)
            out.push_back({edit, edit->rect(), fits(edit->font(), text, lineEditRoom(*edit))});
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (plain(label->text()) == text)
            out.push_back({label, label->rect(),
                           label->wordWrap() || fits(label->font(), text, label->contentsRect().width())});
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (plain(button->text()) == text)
            out.push_back({button, button->rect(), button->minimumSizeHint().width() <= button->width()});
    for (const QComboBox* box : window.findChildren<QComboBox*>())
        if (box->currentText() == text)
            out.push_back({box, box->rect(), box->minimumSizeHint().width() <= box->width()});
    for (const QPlainTextEdit* edit : window.findChildren<QPlainTextEdit*>())
        if (edit->toPlainText() == text)
            out.push_back({edit, edit->rect(), true});
    for (const QTextEdit* edit : window.findChildren<QTextEdit*>())
        if (edit->toPlainText() == text)
            out.push_back({edit, edit->rect(), true});
}

std::vector<TextPlace> places(const QWidget& window, const QString& text) {
    std::vector<TextPlace> out;
    for (const QHeaderView* header : window.findChildren<QHeaderView*>())
        headerSections(*header, text, out);
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (!qobject_cast<const QHeaderView*>(view))
            cells(*view, text, out);
    fields(window, text, out);
    return out;
}

} // namespace

QString whyNotShown(const QWidget& window, const QString& text) {
    const std::vector<TextPlace> found = places(window, text);
    if (found.empty())
        return "is not in the window";
    QString why;
    for (const TextPlace& place : found) {
        if (!place.widget->isVisibleTo(&window) && place.widget != &window) {
            why = "is on a hidden part of the window";
            continue;
        }
        if (place.rect.isEmpty() || !shownWhole(place.widget, place.rect, window)) {
            why = "lies partly or wholly outside the picture";
            continue;
        }
        if (!place.roomy) {
            why = "has too little room and is cut";
            continue;
        }
        return {};
    }
    return why;
}

} // namespace tavrine::manual
