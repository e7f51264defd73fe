/*
 * Draws the picture-edit column as pop-ups and supplies a real combo box while a cell is being
 * edited. The item number travels from the model's EditRole into the combo and back through
 * setData() when a choice is made. Whether a cell looks enabled follows the model's ItemIsEditable
 * flag.
 */
#include "timingwindows/ui/TnTableDelegates.h"

#include "timingwindows/ui/TnWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

namespace tavrine {

void PicEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The row's highlight first, then the pop-up on top of it.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The cell's text is drawn by the combo label below; left in, it would show twice.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionComboBox combo;
    combo.rect = option.rect.adjusted(2, 2, -2, -2);
    // The highlight is already painted, so the pop-up itself is drawn unselected.
    combo.state = option.state & ~QStyle::State_Selected;
    if (!(index.flags() & Qt::ItemIsEditable))
        combo.state &= ~QStyle::State_Enabled;
    combo.currentText = index.data(Qt::DisplayRole).toString();
    combo.palette = option.palette;
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, option.widget);
}

QWidget* PicEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    for (int item = 0; item < TnTableModel::picEditItemCount; ++item)
        combo->addItem(TnTableModel::picEditTitle(item));
    // A choice is entered as soon as it is made, as a pop-up button does.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // createEditor() is const and signals are not, hence the cast. The data must be committed
        // before closeEditor(), which lets the view discard the combo.
        emit const_cast<PicEditDelegate*>(this)->commitData(combo);
        emit const_cast<PicEditDelegate*>(this)->closeEditor(combo);
    });
    return combo;
}

void PicEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const int item = index.data(Qt::EditRole).toInt();
    // An item outside the list, such as -1, shows the first entry rather than a blank pop-up.
    combo->setCurrentIndex(item >= 0 && item < combo->count() ? item : 0);
}

void PicEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

} // namespace tavrine
