#pragma once
// The project-management window: the member, cue-task and global-task tables over the task editor. The
// rules are WrkFloViewController's; this window shows what it says and hands it clicks and keys.

#include "projects/WfView.h"
#include "projects/WrkFloViewController.h"
#include "projects/ui/WfTableModel.h"

#include <QMainWindow>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tavrine {

class DocumentWindows;

class WfWindow : public QMainWindow, public WfView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "wfFrame";

    explicit WfWindow(DocumentWindows& document);
    ~WfWindow() override;

    WrkFloViewController& controller() { return *controller_; }
    QTableView* table(WfTable table) const;
    QPushButton* taskButton() const { return taskBttn_; }
    QPushButton* memberButton() const { return memberBttn_; }
    QPushButton* calendarButton() const { return calendarBttn_; }
    QPushButton* enterButton() const { return entrBttn_; }
    QCheckBox* dueBox() const { return dueChkBox_; }
    QCheckBox* doneBox() const { return cmpltdChkBox_; }
    QDateTimeEdit* dueEdit() const { return dueDate_; }
    QDateTimeEdit* doneEdit() const { return cmpltdDate_; }
    QPlainTextEdit* noteEdit() const { return noteFld_; }
    QMenu* contextMenu() const { return wfCntxtMenu_; }
    // The menu bar's "Project" menu: Alt- and Shift-click on the cell that has the keyboard, and the task
    // button's command.
    QMenu* projectMenu() const { return projectMenu_; }

    // Made with the document: loaded, "shown" once while instantiating, hidden.
    void instantiate();
    // The spotting notes' "showWrkFloSeg".
    void showForSpottingNotes();

    // A click as the tables hand it on, with the modifiers held.
    void clickCell(WfTable table, int row, int column, Qt::KeyboardModifiers modifiers);
    // The sheets; a test may replace how they run (they are modal).
    std::function<void()> runTaskSheet;
    std::function<void()> runMemberSheet;

    // ---- WfView ----
    void reloadTable(WfTable table) override;
    void rebuildCueColumns() override;
    void selectRow(WfTable table, int row) override;
    void setTaskButtonTitle(const std::string& title) override;
    void setMemberButtonTitle(const std::string& title) override;
    void setWorkprint(const std::string& text) override;
    void showEditor(const WfEditorFace& face) override;
    void openTaskSheet() override;
    void openMemberSheet() override;
    bool isVisible() const override { return QMainWindow::isVisible(); }
    void orderOut() override;
    void showAgain() override;
    void reloadInPlace() override;
    void closeWindow() override;
    void saveFrame() override;
    std::string documentName() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWindow();
    void buildTables(QWidget* parent);
    QWidget* buildEditor();
    void installTeamKeys();
    // The menus and the context menu (WfWindowCommands.cpp).
    void buildContextMenu();
    void buildProjectMenu();
    // The table that has the keyboard and its current cell; none when no table has it.
    std::optional<std::pair<WfTable, QModelIndex>> keyboardCell() const;
    void validateContextMenu();
    void contextAt(WfTable table, const QPoint& pos);

    DocumentWindows& document_;
    std::unique_ptr<WrkFloViewController> controller_;
    std::unique_ptr<WfTableModel> models_[3];
    QTableView* tables_[3] = {};
    QLabel* wrkprntFld_ = nullptr;
    QPushButton* memberBttn_ = nullptr;
    QPushButton* taskBttn_ = nullptr;
    QPushButton* calendarBttn_ = nullptr;
    QLabel* cueIdFld_ = nullptr;
    QLabel* titleFld_ = nullptr;
    QLabel* taskFld_ = nullptr;
    QCheckBox* dueChkBox_ = nullptr;
    QDateTimeEdit* dueDate_ = nullptr;
    QCheckBox* cmpltdChkBox_ = nullptr;
    QDateTimeEdit* cmpltdDate_ = nullptr;
    QPlainTextEdit* noteFld_ = nullptr;
    QPushButton* entrBttn_ = nullptr;
    QMenu* wfCntxtMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QAction* taskItem_ = nullptr; // the Project menu's counterpart of the task button
    WfTable contextTable_ = WfTable::Tasks;
    QModelIndex contextIndex_;
    bool showingEditor_ = false; // the editor's own updates are not user edits
};

} // namespace tavrine
