#pragma once
// The instrumentation window's tables as Qt models: the instrument list, and each session's grid of
// instruments by cues with a check box in every cell. Rows, cells and headers come from
// InstrmntViewController; a click on a box goes back to it.

#include "instrumentation/InstrmntViewController.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace tavrine {

// The instrument list: name and players.
class InstListModel : public QAbstractTableModel {
public:
    explicit InstListModel(InstrmntViewController& controller) : controller_(controller) {}
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    InstrmntViewController& controller_;
};

// One session: a row per instrument, a column per cue, every cell a check box of the model.
class SsnTableModel : public QAbstractTableModel {
public:
    SsnTableModel(InstrmntViewController& controller, int session)
        : controller_(controller), session_(session) {}
    void reload();
    void setHeaders(const std::vector<AttributedString>& headers);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    InstrmntViewController& controller_;
    int session_;
    std::vector<std::string> cues_;
    std::vector<QString> headers_;
};

// Draws each session cell as a check box titled with its instrument, without a widget per cell; a click
// on the box switches it through the model.
class InstChkBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace tavrine
