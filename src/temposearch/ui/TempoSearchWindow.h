#pragma once
// The Tempo Search window: the ideal-tempo field with its tap pad, the grid, leeway and start-offset
// pop-ups, Search, the two best-of tables, the result table and Enter. It holds no rule of its own:
// TempoSearchViewController decides everything and the tables show `tSA`'s rows.
//
// Qt windows have no subtitle: the title reads "Tempo Search — " and the cue's ID. The window is made
// for one search and deleted when it closes, so the search never outlives it.

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>

#include "temposearch/TempoSearchViewController.h"

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavrine {

class TempoTapPad;

// One of the three tables: its rows and cells come from the controller.
class TempoSearchTableModel : public QAbstractTableModel {
public:
    TempoSearchTableModel(TempoSearchViewController& controller, TsTable table)
        : controller_(controller), table_(table) {}
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TempoSearchViewController& controller_;
    TsTable table_;
};

class TempoSearchWindow : public QWidget, public TempoSearchView {
    Q_OBJECT
public:
    // Rows each list shows at the window's default size.
    static constexpr int shownRows = 10;

    // `undo` is the document's undo manager; the window is a tool window of `parent`.
    TempoSearchWindow(UndoManager* undo, QWidget* parent);
    ~TempoSearchWindow() override;

    TempoSearchViewController& controller() { return *controller_; }
    QLineEdit* idealTempoField() const { return idealTempoFld_; }
    QComboBox* gridPopup() const { return srchGridPup_; }
    QComboBox* earlyLeewayPopup() const { return earlyLeewayPup_; }
    QComboBox* lateLeewayPopup() const { return lateLeewayPup_; }
    QComboBox* earlyOffsetPopup() const { return earlyOfstPup_; }
    QComboBox* lateOffsetPopup() const { return lateOfstPup_; }
    QPushButton* searchButton() const { return srchTmpoBttn_; }
    QPushButton* enterButton() const { return enterRsltBttn_; }
    QTableView* table(TsTable table) const;

    // ---- TempoSearchView ----
    bool hasWindow() const override { return true; }
    void controlsChanged() override;
    void reloadTable(TsTable table) override;
    void setTitle(const std::string& title) override;
    void closeWindow() override;
    void saveFrame() override;
    UndoManager* undoManager() override { return undo_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSettings();
    void buildLayout();
    QLayout* bestOfColumn(TsTable table, const char* title);
    QTableView* makeTable(TsTable table);
    void fitTable(TsTable table);
    void chooseRow(TsTable table, const QModelIndex& current);
    void connectControls();
    void buildContextMenu();
    void restoreFrame();

    UndoManager* undo_;
    std::unique_ptr<TempoSearchViewController> controller_;
    std::unique_ptr<TempoSearchTableModel> models_[3];
    QTableView* tables_[3] = {};
    QLineEdit* idealTempoFld_ = nullptr;
    TempoTapPad* srchTmpoTapVu_ = nullptr;
    QComboBox* srchGridPup_ = nullptr;
    QComboBox* earlyLeewayPup_ = nullptr;
    QComboBox* lateLeewayPup_ = nullptr;
    QComboBox* earlyOfstPup_ = nullptr;
    QComboBox* lateOfstPup_ = nullptr;
    QPushButton* srchTmpoBttn_ = nullptr;
    QPushButton* enterRsltBttn_ = nullptr;
    bool showing_ = false;  // controlsChanged() writing into the widgets
    bool appeared_ = false; // between the first show and the close
    bool choosing_ = false; // the lists' selections are being set to match the chosen result
};

} // namespace tavrine
