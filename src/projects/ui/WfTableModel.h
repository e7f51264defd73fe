#pragma once
// The project-management window's three tables (team, cue tasks, global tasks) as Qt models: every
// row, cell and header comes from WrkFloViewController; a cell's first style run gives its font and
// background. The team's "Assigned" column is a check box that hands its clicks to the controller.

#include "projects/WrkFloViewController.h"

#include <QAbstractTableModel>
#include <string>
#include <vector>

namespace tavrine {

class WfTableModel : public QAbstractTableModel {
public:
    WfTableModel(WrkFloViewController& controller, WfTable table) : controller_(controller), table_(table) {}
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    WrkFloViewController& controller_;
    WfTable table_;
    std::vector<std::string> cues_;
};

} // namespace tavrine
