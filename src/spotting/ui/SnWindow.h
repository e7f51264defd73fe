#pragma once
// The spotting-notes window, the document's main window: the header entries, the timecode format,
// the usage totals and the cue table. Its logic lives in SNViewController; this class only shows.

#include "spotting/SNViewController.h"
#include "spotting/SnView.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

namespace tavrine {

class DocumentWindows;
class EditCueWindow;
class SnCueTableModel;
class SnTextMeasurer;
class QInfoWindow;

class SnWindow : public QMainWindow, public SnView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "snFrame";
    static constexpr const char* kAddTimingNotesFirst = "Add timing notes to this document in Project "
                                                        "Management first";

    explicit SnWindow(DocumentWindows& document);
    ~SnWindow() override;

    SNViewController& controller() { return *controller_; }
    DocumentWindows& document() { return document_; }
    QTableView* table() const { return table_; }
    QMenu* snContextMenu() const { return snContextMenu_; }
    // What measures the row heights, for the tests that check a reload measures nothing twice.
    const SnTextMeasurer& measurer() const { return *measurer_; }

    // Makes the native window, polishes and lays out the hidden window: what showing it costs whatever
    // the document holds, done while the document is still being read.
    void prepareHidden();
    // Restores the saved frame, shows the window and loads what the document holds.
    void showAndLoad();
    // The document is closing: the window goes without asking anything.
    void closeForDocument();
    // Text typed into a header field and not yet committed with Enter or Tab is entered now, as if
    // committed (with its undo step).
    void commitEditing();

    // Opens the Edit Cue window on the selected cue; only exactly one selected cue opens it.
    EditCueWindow* showEditView();
    EditCueWindow* editCueWindow() const;

    // ---- SnView ----
    bool isInWindow() const override;
    void showHeaderTexts(const SnHeaderTexts& texts) override;
    void showDate(const std::string& date) override;
    void showWorkprint(const std::string& workprint) override;
    int tcPopupIndex() const override;
    void selectTcPopupItem(int index) override;
    void setTcPopupNoneEnabled(bool enabled) override;
    void reloadTable() override;
    void deselectAllRows() override;
    void selectRows(size_t first, size_t count) override;
    UndoManager* undoManager() override;
    void closeWindow() override;
    void showTimingNotesWindow() override;
    void quitTavrine() override;
    void openCueInfo() override;
    void openAddNoteItem() override;
    std::string documentPath() const override;
    void showMovieWindow() override;
    bool movieWindowShown() const override;
    void hideMovieWindow() override;
    void showSuperCueList() override;
    void openMasterCueList() override;
    void openProjectManagement() override;
    void openInstrumentation() override;

    // The items of the Window menu that lead to the document's windows (Timing Notes, project management,
    // instrumentation, the movie, the cue lists), for the other windows' Window menus, and their
    // enabling as this window's menu shows them.
    const QList<QAction*>& windowCommands() const { return windowCommands_; }
    void validateWindowCommands();

    // The window's commands (SnWindowCommands.cpp).
    QInfoWindow* cueInfoWindow() const;
    bool exportPdf(const QString& path);
    void exportPdfWithPanel();
    void printSpottingNotes();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The header entries, the timecode format and the usage totals (SnWindowHeader.cpp).
    QWidget* buildHeader();
    QWidget* buildUsageTotals();
    void commitField(QLineEdit* field, SnHeaderField which);
    // Ctrl+Z (Ctrl+Shift+Z) in a header field: the field's own typing while it has uncommitted typing,
    // the document's steps otherwise.
    bool routeFieldShortcut(QLineEdit* field, QEvent* event);
    void makeDisabledPopupReadable();
    void showUsageTotals();

    void buildTable();
    void followInEditCue();
    void updateRowHeights();
    // Row heights follow the Description column once a resize has settled (the stretched last column
    // gets its width after the window's own resize).
    void scheduleRowHeights();
    void fitToScreen();
    void updateTitle();
    void saveFrame();
    void installSnCommands();
    void addExportCommands(QMenu& cueMenu);
    void validateSnMenu(QMenu& menu);
    // The Cue, Window and context menus: kept current with the table and the document, so that the
    // items' keys and direct triggers see the state the menus would show.
    void validateSnMenus();
    // The action runs only while the menu validation enables it (a shortcut may fire before the menu
    // was last validated).
    void guardByValidation(QAction* action, std::function<void()> run);
    void addTimingNotesCommands();

    DocumentWindows& document_;
    std::unique_ptr<SNViewController> controller_;
    std::unique_ptr<SnTextMeasurer> measurer_;
    SnCueTableModel* model_ = nullptr;
    QLineEdit* productionFld_ = nullptr;
    QLineEdit* wrkprntFld_ = nullptr;
    QLineEdit* composerFld_ = nullptr;
    QLineEdit* editorFld_ = nullptr;
    QLineEdit* dateFld_ = nullptr;
    QComboBox* tcFormatPopup_ = nullptr;
    QLabel* countFlds_[4] = {};
    QLabel* totalFlds_[4] = {};
    QTableView* table_ = nullptr;
    bool closingForDocument_ = false;
    bool rowHeightsPending_ = false;
    QPointer<QInfoWindow> qInfoWindow_;
    QMenu* snContextMenu_ = nullptr;
    QPointer<QMenu> cueMenu_;
    QPointer<QMenu> windowMenu_;
    QList<QAction*> windowCommands_;
    QPointer<EditCueWindow> editCue_;
};

} // namespace tavrine
