#pragma once
// The Super Cue List window: the whole cue list as one wide table (fixed, status and note-item columns
// with divider lines between the groups), the note-item column selection with its yellow highlight,
// arrow-key moves and deletion of note items. The rules are SclViewController's; this window shows
// what it says and hands it clicks and keys. Made hidden with its document; closing it only hides it.

#include "exports/SclViewController.h"
#include "platform/ui/CellLayouts.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMainWindow>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QPainter;
class QTableView;

namespace tavrine {

class DocumentWindows;

// Draws a styled cell (fonts, colours, highlight) inside `option.rect`.
void paintStyledCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const AttributedString& cell, CellLayouts& layouts);
// The cell inset of the styled lists, for their layouts.
inline constexpr double StyledCellInset = 2;

class SclTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int StyledTextRole = Qt::UserRole + 1;
    explicit SclTableModel(const SclViewController& controller, QObject* parent = nullptr)
        : QAbstractTableModel(parent), controller_(controller) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload();

private:
    const SclViewController& controller_;
};

// Draws the styled cells and, in cue rows, the line at the right edge of each group's last column.
class SclCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SclCellDelegate(const SclViewController& controller, const QAbstractItemModel* model, QObject* parent)
        : QStyledItemDelegate(parent), controller_(controller), layouts_(StyledCellInset) {
        layouts_.watch(model);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const SclViewController& controller_;
    mutable CellLayouts layouts_;
};

// Column headers with the line after each group's last column.
class SclHeaderView : public QHeaderView {
    Q_OBJECT
public:
    SclHeaderView(const SclViewController& controller, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), controller_(controller) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const SclViewController& controller_;
};

class SclWindow : public QMainWindow, public SclView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "sclFrame";

    explicit SclWindow(DocumentWindows& document);
    ~SclWindow() override;

    SclViewController& controller() { return *controller_; }
    QTableView* table() const { return table_; }
    QLineEdit* productionField() const { return productionFld_; }
    QLineEdit* workprintField() const { return wrkprntFld_; }
    QMenu* contextMenu() const { return sclCntxtMenu_; }
    QMenu* sclMenu() const { return sclMenu_; }
    int beepCount() const { return beeps_; }

    // Made with the document: its hidden first appearance.
    void instantiate();
    // "showSprQList:": shows the window, rebuilt from the models.
    void showForSpottingNotes();
    // The document is closing: the window goes for good.
    void closeForDocument();

    // ---- SclView ----
    bool isVisible() const override { return QMainWindow::isVisible(); }
    void rebuildColumns() override;
    void reloadTable() override;
    void selectColumn(int k) override;
    void selectRow(int row) override;
    void beep() override;
    UndoManager* undoManager() override;
    void orderOut() override;
    void closeWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWindow();
    // The menu and the context menu (SclWindowCommands.cpp).
    void buildMenus();
    void validate(QMenu& menu);
    void columnClicked(int column);
    void appear(bool firstAppearance);
    void saveFrame();

    DocumentWindows& document_;
    std::unique_ptr<SclViewController> controller_;
    SclTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* productionFld_ = nullptr;
    QLineEdit* wrkprntFld_ = nullptr;
    QMenu* sclCntxtMenu_ = nullptr;
    QMenu* sclMenu_ = nullptr;
    int beeps_ = 0;
    bool closingForDocument_ = false;
};

} // namespace tavrine
