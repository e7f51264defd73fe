/*
 * Turns Qt's model calls into questions to the controller, with one class serving three tables and
 * branching on table_. Nothing is cached but the cue columns, which reload() takes afresh inside a
 * model reset; rows, texts and check states are asked for at each call. A tick in the team table
 * comes in through setData(), goes to the controller, and is then read back from it for display.
 * Task row headers come from the shared wFA arrays instead.
 */
#include "projects/ui/WfTableModel.h"

#include "platform/ui/AttributedText.h"
#include "projects/WorkFlowArrays.h"

#include <QColor>
#include <QFont>

namespace tavrine {

namespace {

constexpr int kMemberColumns = 3; // name, role, assigned

// A whole-cell style: the cell's first run decides font and background.
QFont cellFont(const AttributedString& cell) {
    QFont font;
    if (cell.runs().empty())
        return font;
    const TextAttributes& attrs = cell.runs().front().attributes;
    // There are just two weights on screen: whatever is not Regular is drawn bold.
    font.setBold(attrs.weight != FontWeight::Regular);
    font.setUnderline(attrs.underline);
    font.setItalic(attrs.obliqueness != 0);
    return font;
}

QVariant cellBackground(const AttributedString& cell) {
    // The empty variant leaves the view's own background in place, which is not the same as
    // painting a transparent or white one.
    if (cell.runs().empty() || !cell.runs().front().attributes.background)
        return {};
    const BackgroundColor& c = *cell.runs().front().attributes.background;
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

} // namespace

void WfTableModel::reload() {
    // The cue list changes between begin and end because columnCount() reads it: views must not
    // see a new column count outside a reset. The reset also makes attached views drop their
    // current cell and selection.
    beginResetModel();
    if (table_ == WfTable::Tasks)
        cues_ = controller_.cueColumns();
    endResetModel();
}

int WfTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table; columnCount() follows
    // the same rule.
    return parent.isValid() ? 0 : controller_.rowCount(table_);
}

int WfTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    switch (table_) {
    case WfTable::Team:
        return kMemberColumns;
    case WfTable::Tasks:
        return static_cast<int>(cues_.size());
    case WfTable::Globals:
        return 1;
    }
    return 0;
}

QVariant WfTableModel::data(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    if (table_ == WfTable::Team) {
        // The box column answers the check role alone. Text, font and background stay empty, so
        // only the box is drawn.
        if (column == 2) {
            if (role == Qt::CheckStateRole)
                return controller_.memberCheck(row).on ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        return role == Qt::DisplayRole ? QVariant(shownText(controller_.memberText(row, column)))
                                       : QVariant();
    }
    const AttributedString cell =
        table_ == WfTable::Tasks ? controller_.taskCellText(row, column) : controller_.globalCellText(row);
    switch (role) {
    case Qt::DisplayRole:
        return shownText(cell);
    case Qt::FontRole:
        return cellFont(cell);
    case Qt::BackgroundRole:
        return cellBackground(cell);
    default:
        return {};
    }
}

bool WfTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // False tells the view that nothing was changed; this is the answer for all but the team
    // table's box.
    if (table_ != WfTable::Team || index.column() != 2 || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked, which is 2, counts as on; 0 and the partial state 1 both count as off. The
    // value is not stored here: dataChanged makes the view ask memberCheck() again, so the box
    // shows what the controller settled on.
    controller_.doClkd(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags WfTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (table_ == WfTable::Team && index.column() == 2) {
        // Replaces the default flags instead of adding to them, so that a box starts out disabled
        // and is enabled only when the controller says so. A disabled box ignores clicks.
        flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (controller_.memberCheck(index.row()).enabled)
            flags |= Qt::ItemIsEnabled;
    }
    return flags;
}

QVariant WfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // A task row is headed by its task name where the array has one; other rows get a number
    // counted from 1, so section 0 reads 1. The sign is tested before the cast, as a negative
    // section would turn into a huge index.
    if (orientation == Qt::Vertical)
        return table_ == WfTable::Tasks && section >= 0 &&
                       static_cast<size_t>(section) < wFA.justTsksArray.size()
                   ? QVariant(shownText(wFA.justTsksArray[static_cast<size_t>(section)]))
                   : QVariant(section + 1);
    switch (table_) {
    case WfTable::Team:
        // value() gives an empty string for a section outside the list, where indexing would run
        // past its end.
        return QStringList{"Name", "Role", "Assigned"}.value(section);
    case WfTable::Tasks:
        return shownText(controller_.cueHeader(section));
    case WfTable::Globals:
        return QStringLiteral("Global Tasks");
    }
    return {};
}

} // namespace tavrine
