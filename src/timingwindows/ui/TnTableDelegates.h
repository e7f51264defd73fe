#pragma once
// The picture-edit pop-up of the Timing Notes table, drawn in each row and made a real pop-up only
// while it is edited, so that a long cue does not carry a widget per row. The hit check box is the
// table's own check-state cell.

#include <QStyledItemDelegate>

namespace tavrine {

class PicEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace tavrine
