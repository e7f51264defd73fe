#pragma once
// The instrumentation window: the instrument list over the four session tables (main session and
// overdubs 1-3), each a grid of instruments by cues with one check box per cell. The rules are
// InstrmntViewController's; this window shows what it says and hands it clicks, drags and keys.

#include "instrumentation/InstView.h"
#include "instrumentation/InstrmntViewController.h"
#include "instrumentation/ui/InstTableModels.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTableView;

namespace tavrine {

class DocumentWindows;

class InstWindow : public QMainWindow, public InstView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "instrmtFrame";

    explicit InstWindow(DocumentWindows& document);
    ~InstWindow() override;

    InstrmntViewController& controller() { return *controller_; }
    QTableView* instTable() const { return instTableView_; }
    QTableView* ssnTable(int session) const { return ssnTables_[session]; }
    QLineEdit* nameField(int session) const { return nameFlds_[session]; }
    QLabel* dateField(int session) const { return dateFlds_[session]; }
    QPushButton* orderButton(int session, int order) const;
    QPushButton* addButton() const { return addInstrmnt_; }
    QScrollBar* masterScroller() const { return masterScroller_; }
    QMenu* contextMenu() const { return instCntxtMenu_; }
    // Opens the context menu's validation as if it opened over `session` (none: outside every table).
    void prepareContextMenu(std::optional<int> session);

    // Made with the document: loaded, "shown" once while instantiating, hidden.
    void instantiate();
    // The spotting notes' "showInstrmtSeg".
    void showForSpottingNotes();
    // A click on row `row` of the instrument list as it hands it on (Alt or not, it chooses the row).
    void clickInstTable(int row);
    // The instrument sheet and the export's save dialog; a test may replace how they run (they are
    // modal). The dialog answers the chosen path, or an empty text for cancel.
    std::function<void()> runInstSheet;
    std::function<std::string()> chooseCsvPath;
    void exportSessions();
    void updateMasterScroller();

    // ---- InstView ----
    void reloadInstTable() override;
    void reloadSsnTables() override;
    void rebuildSsnColumns() override;
    void setSsnHeaders(int session, const std::vector<AttributedString>& headers) override;
    void selectInstRow(int row) override;
    void setAddButtonTitle(const std::string& title) override;
    void setSsnControlsEnabled(int session, bool enabled) override;
    void setOrderButton(int session, int order) override;
    void setSsnNameField(int session, const std::string& text) override;
    void setSsnNameEditable(int session, bool editable) override;
    void setSsnDateField(int session, const std::string& text) override;
    std::optional<std::pair<int, std::string>> editedSsnName() const override;
    void showOverdubs(int shown, bool addEnabled, bool hideEnabled) override;
    void setTableHeights(int instrumentTable, int sessionTable) override;
    void setComposerEditor(const std::string& composer, const std::string& editor) override;
    void openInstSheet() override;
    bool isVisible() const override { return QMainWindow::isVisible(); }
    void orderOut() override;
    void showAgain() override;
    void reloadInPlace() override;
    void closeWindow() override;
    void saveFrame() override;
    void beep() override;
    UndoManager* undoManager() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWindow();
    QWidget* buildSession(int session, QWidget* parent);
    void columnMoved(int session, int logical, int oldVisual, int newVisual);
    void masterScrolled(int value);
    // The menus and the context menu (InstWindowCommands.cpp).
    void buildMenus();
    std::optional<int> sessionAt(const QPoint& globalPos) const;
    void showContextMenu(const QPoint& globalPos);

    DocumentWindows& document_;
    std::unique_ptr<InstrmntViewController> controller_;
    std::unique_ptr<InstListModel> instModel_;
    std::unique_ptr<SsnTableModel> ssnModels_[4];
    QTableView* instTableView_ = nullptr;
    QTableView* ssnTables_[4] = {};
    QWidget* sessions_[4] = {};
    QLineEdit* nameFlds_[4] = {};
    QLabel* dateFlds_[4] = {};
    QButtonGroup* orderGroups_[4] = {};
    QLabel* cmpsrFld_ = nullptr;
    QLabel* edtrFld_ = nullptr;
    QPushButton* addInstrmnt_ = nullptr;
    QPushButton* addSessionBttn_ = nullptr;
    QPushButton* hideSessionBttn_ = nullptr;
    QScrollArea* sessionsScroll_ = nullptr;
    QScrollBar* masterScroller_ = nullptr;
    QLabel* masterScrollerLabel_ = nullptr;
    double masterFraction_ = 0;
    bool isResizingMaster_ = false;
    bool restoringColumns_ = false;
    bool selectingInstRow_ = false;
    QMenu* instCntxtMenu_ = nullptr;
    std::vector<QAction*> taggedActions_;
};

} // namespace tavrine
