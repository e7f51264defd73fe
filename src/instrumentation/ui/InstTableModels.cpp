/*
 * Answers Qt's questions about rows, cells and headers by asking the controller each time, so the
 * instrument data is not copied here. Only a session's cue columns and header texts are kept, and
 * they change through reload() and setHeaders(). A check box change travels the other way, from
 * setData() to the controller. After the controller's data changes, reload() has to run for the
 * views to see new rows or columns.
 */
#include "instrumentation/ui/InstTableModels.h"

#include "platform/ui/AttributedText.h"

namespace tavrine {

// ---- the instrument list -------------------------------------------------------------------------------

void InstListModel::reload() {
    // An empty reset is enough: it makes attached views drop their indexes and ask for everything
    // again.
    beginResetModel();
    endResetModel();
}

int InstListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invalid root index has rows, and a cell has no children.
    return parent.isValid() ? 0 : controller_.instRowCount();
}

int InstListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant InstListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return shownText(controller_.instCellText(index.row(), index.column()));
}

QVariant InstListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QString("Instrument or Section") : QString("Players");
}

// ---- a session ------------------------------------------------------------------------------------------

void SsnTableModel::reload() {
    beginResetModel();
    // The cue list is copied inside the reset, so the column count a view sees changes only there.
    cues_ = controller_.cueColumns();
    // Headers of the same number are kept, so a reload does not wipe the texts from setHeaders().
    // When the number differs, cue IDs stand in: with three headers and four cues, all four
    // columns show their IDs until setHeaders() is called.
    if (headers_.size() != cues_.size()) {
        headers_.clear();
        for (const auto& id : cues_)
            headers_.push_back(toQString(id));
    }
    endResetModel();
}

// Never changes the number of headers, which belongs to reload(). Surplus texts are dropped, and
// columns without a new text keep the one they have. It should therefore run after a reload that
// changes the number of cues.
void SsnTableModel::setHeaders(const std::vector<AttributedString>& headers) {
    for (size_t c = 0; c < headers_.size() && c < headers.size(); ++c)
        headers_[c] = toQString(headers[c].string());
    if (!headers_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(headers_.size()) - 1);
}

int SsnTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : controller_.instRowCount();
}

int SsnTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cues_.size());
}

QVariant SsnTableModel::data(const QModelIndex& index, int role) const {
    // An empty title means there is no cell to show, so it gets neither text nor check state.
    const auto cell = controller_.ssnCell(session_, index.row(), index.column());
    if (cell.title.empty())
        return {};
    if (role == Qt::DisplayRole)
        return shownText(cell.title);
    if (role == Qt::CheckStateRole)
        return cell.on ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole)
        return shownText(cell.identifier, MaxToolTipUnits);
    return {};
}

bool SsnTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check box can be changed; the title comes from the controller and is not editable.
    if (role != Qt::CheckStateRole)
        return false;
    controller_.instOnOff(session_, index.row(), index.column(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags SsnTableModel::flags(const QModelIndex& index) const {
    const auto cell = controller_.ssnCell(session_, index.row(), index.column());
    if (cell.title.empty())
        return Qt::NoItemFlags;
    // A disabled cell stays checkable, so it still counts as a box but does not react to clicks.
    // ItemIsSelectable is left out in both cases.
    return cell.enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable;
}

QVariant SsnTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<size_t>(section) >= headers_.size())
        return {};
    return headers_[static_cast<size_t>(section)];
}

// ---- a session's cells ----------------------------------------------------------------------------------

void InstChkBoxDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call comes first, because it fills the option from the model; the flag is then
    // added to what it set.
    QStyledItemDelegate::initStyleOption(option, index);
    // The check box leads the cell; its title is the instrument, as the model gives it.
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
}

} // namespace tavrine
