#pragma once
// The Timing Notes window: the cue's ID and title, the version pop-up, the events table and the two
// buttons. It holds no rule of its own: TimeNotesViewController decides everything.
//
// Qt windows have no subtitle: the title reads production + ": Timing Notes — " + the subtitle.

#include "timingwindows/TimeNotesViewController.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace tavrine {

namespace timeline {
class TnLayoutWindow;
}
class DocumentWindows;
class TempoSearchWindow;
class TnWindow;

// The events table's model: rows, texts and the two controls of each row come from the controller.
class TnTableModel : public QAbstractTableModel {
public:
    enum Column { TimeCode, RelTime, PicEdit, Description, Beat, Meter, Tempo, Hit, Type, ColumnCount };

    explicit TnTableModel(TimeNotesViewController& controller) : controller_(controller) {}
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString picEditTitle(int item);
    static constexpr int picEditItemCount = 5;

private:
    TimeNotesViewController& controller_;
    int rows_ = 0;
};

class TnWindow : public QMainWindow, public TnView, public TnWindowServices {
    Q_OBJECT
public:
    explicit TnWindow(DocumentWindows& document);
    ~TnWindow() override;

    TimeNotesViewController& controller() { return *controller_; }
    QTableView* table() const { return table_; }
    QMenu* contextMenu() const { return contextMenu_; }
    QMenu* tnMenu() const { return tnMenu_; }
    QComboBox* versionPopup() const { return tnVersionBttn_; }
    // Enables the menu's items (and sets the titles the window sets) as the controller says.
    void validateTnMenu(QMenu& menu);
    QPushButton* addEditButton() const { return addEditBttn_; }
    QPushButton* tempoSearchButton() const { return tempoSearchBttn_; }

    // The document's creation steps: loaded, "shown" once while the document instantiates it, hidden.
    void instantiate();
    // The spotting notes' segue: shows the window for the controller's cue.
    void showForCue();
    // The document is closing: the window goes with it.
    void closeForDocument();

    timeline::TnLayoutWindow* layoutWindow() const { return layout_.get(); }
    // The open tempo search window; none while it is closed.
    TempoSearchWindow* tempoSearchWindow() const;

    // ---- TnView ----
    bool hasWindow() const override { return true; }
    bool isWindowVisible() const override { return isVisible(); }
    void orderOut() override;
    void closeWindow() override;
    void setTitle(const std::string& title) override;
    void setSubtitle(const std::string& subtitle) override;
    void saveFrame() override;
    void showCueFields(const std::string& cueId, const std::string& title) override;
    void reloadTable() override;
    std::vector<int> selectedRows() const override;
    void deselectAllRows() override;
    void selectOnlyRow(int row) override;
    void selectRows(const std::vector<int>& rows) override;
    void setAddEditTitle(const std::string& title) override;
    void setAddEditEnabled(bool enabled) override;
    void setTempoSearchEnabled(bool enabled) override;
    bool tempoSearchEnabled() const override;
    void showVersions(const std::vector<std::pair<int, std::string>>& items, int liveNumber) override;
    bool optionHeld() const override;
    UndoManager* undoManager() override;

    // ---- TnWindowServices ----
    // "tnInfoSeg", "leewaySeg", "tmpoSrchSeg" and "showTnLayoutSeg".
    void performSegue(const std::string& identifier) override;
    // The tempo-map MIDI export of the program (its own save panel).
    void exportCueSmf(int q) override;
    // ---- TnWindowServices: the movie window ----
    bool hasMovieWindow() const override;
    void startPlayHereWithPreRoll(int preRollSeconds) override;
    void resetMovieButtons() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showLayoutWindow();
    void showTempoSearchWindow();
    void installTnCommands();
    void buildContextMenu();
    void installVersionPopup();
    TnMenuItemState itemState(const QAction& action) const;
    // Runs the command named by `item`'s object name when `item` is enabled by the controller's rule now.
    void runTnCommand(const QAction& item);
    void applyTitle();
    void restoreFrame();

    DocumentWindows& document_;
    std::unique_ptr<TimeNotesViewController> controller_;
    std::unique_ptr<timeline::TnLayoutWindow> layout_;
    QPointer<TempoSearchWindow> tempoSearch_; // deletes itself when it closes
    TnTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* cueIdFld_ = nullptr;
    QLineEdit* cueTitleFld_ = nullptr;
    QComboBox* tnVersionBttn_ = nullptr;
    QPushButton* addEditBttn_ = nullptr;
    QPushButton* tempoSearchBttn_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QMenu* tnMenu_ = nullptr;
    // The commands of both menus, by their items' object names.
    std::map<std::string, std::function<void(TimeNotesViewController&)>> tnCommands_;
    std::string title_;
    std::string subtitle_;
    bool quietSelection_ = false; // selection changes made by the controller itself
    bool disappearing_ = false;
};

} // namespace tavrine
