#include "spotting/ui/SnWindow.h"

#include "cueeditor/ui/EditCueWindow.h"

#include "movie/ui/MvMenu.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/WindowFrames.h"
#include "spotting/SnMenuTags.h"
#include "spotting/ui/SnCueTable.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrine {

namespace {

// The first window takes this share of the screen's available area at most.
constexpr double kFirstFrameShare = 0.9;

} // namespace

SnWindow::SnWindow(DocumentWindows& document)
    : document_(document), controller_(std::make_unique<SNViewController>(*this)),
      measurer_(std::make_unique<SnTextMeasurer>()) {
    setObjectName("snWindow");
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->addWidget(buildHeader(), 3);
    top->addWidget(buildUsageTotals(), 2);
    layout->addLayout(top);
    buildTable();
    layout->addWidget(table_, 1);
    setCentralWidget(central);
    resize(960, 720);
    makeDisabledPopupReadable();

    document_.installMainMenu(*this);
    installSnCommands();
    addTimingNotesCommands();
    document_.whenStateChanges(this, [this] { updateTitle(); });
    updateTitle();
    controller_->viewDidLoad();

    auto* editCue = new QAction("&Edit Cue\u2026", this);
    editCue->setObjectName("showEditViewItem");
    editCue->setData(snmenu::EditCue);
    editCue->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    editCue->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(editCue);
    // Beside "New Cue…" in the Cue menu and in the table's context menu.
    if (cueMenu_)
        cueMenu_->insertAction(cueMenu_->actions().value(1), editCue);
    snContextMenu_->insertAction(snContextMenu_->actions().value(1), editCue);
    guardByValidation(editCue, [this] { showEditView(); });
}

EditCueWindow* SnWindow::editCueWindow() const {
    return editCue_;
}

EditCueWindow* SnWindow::showEditView() {
    const bool oneCue = controller_->numberOfRows() > 0 && sOTO.slctnExsts &&
                        controller_->tblIndxSet.size() == snGrid::LinesPerCue;
    EditCueWindow* window = nullptr;
    if (oneCue) {
        if (!editCue_)
            editCue_ = new EditCueWindow(this);
        editCue_->slctCue(controller_->slctdArrRow);
        bringForward(*editCue_);
        window = editCue_;
    }
    controller_->unselectCue();
    return window;
}

SnWindow::~SnWindow() {
    // The table asks its model (and the model the controller) for rows until the very end: take the
    // widgets down while the controller is still there.
    table_->viewport()->removeEventFilter(this);
    table_->setModel(nullptr);
    delete model_;
    delete takeCentralWidget();
}

void SnWindow::buildTable() {
    table_ = new QTableView;
    tabLeavesTable(*table_);
    table_->setObjectName("snTable");
    model_ = new SnCueTableModel(*controller_, table_);
    table_->setModel(model_);
    table_->setItemDelegate(new SnCellDelegate(model_, table_));
    // Clicks are the controller's: a selection is always one cue's whole block.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setShowGrid(false);
    // The cells carry their own colours (by music type): a selected cue gets a light tint under them
    // rather than the solid highlight, so its text stays readable.
    QPalette palette = table_->palette();
    const QColor base = palette.color(QPalette::Base), highlight = palette.color(QPalette::Highlight);
    const float mix = 0.25f;
    palette.setColor(QPalette::Highlight,
                     QColor::fromRgbF(base.redF() + (highlight.redF() - base.redF()) * mix,
                                      base.greenF() + (highlight.greenF() - base.greenF()) * mix,
                                      base.blueF() + (highlight.blueF() - base.blueF()) * mix));
    table_->setPalette(palette);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(snColumn::Id, 110);
    table_->setColumnWidth(snColumn::Timecode, 120);
    table_->setColumnWidth(snColumn::RelTime, 90);
    table_->viewport()->installEventFilter(this);
    // The keyboard selects as a click does: a cue's whole block, with the windows that follow it.
    installListKeys(*table_, {.move =
                                  [this](ListMove move) {
                                      controller_->moveCueSelection(move);
                                      followInEditCue();
                                  },
                              .toggle =
                                  [this] {
                                      controller_->toggleCueSelection();
                                      followInEditCue();
                                  },
                              .activate = {}});
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == snColumn::Description)
            updateRowHeights();
    });
}

// ---- showing and closing ---------------------------------------------------------------------------

void SnWindow::prepareHidden() {
    winId(); // makes the platform window: the display server's round trips are paid now
    ensurePolished();
    if (QLayout* windowLayout = layout())
        windowLayout->activate();
}

void SnWindow::showAndLoad() {
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    fitToScreen();
    keepOnScreen(*this);
    saveFrame();
    bringForward(*this);
}

void SnWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        controller_->viewDidAppear();
}

void SnWindow::fitToScreen() {
    // A first run opens on most of the screen, not all of it; any frame stays on the available area.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown && QSettings().value(kFrameName).isNull())
        resize(size().boundedTo(shown->availableGeometry().size() * kFirstFrameShare));
    fitOnScreen(*this);
}

void SnWindow::closeForDocument() {
    closingForDocument_ = true;
    controller_->stopObserving();
    if (isVisible()) {
        saveFrame();
        close();
    }
}

void SnWindow::closeEvent(QCloseEvent* event) {
    if (closingForDocument_) {
        event->accept();
        return;
    }
    // The main window's close button quits: one document, one main window.
    event->ignore();
    document_.quitPlease();
}

void SnWindow::saveFrame() {
    // Every launch saves the frame it restored: an unchanged frame is not written again, so the start
    // does not wait for the settings file to reach the disk.
    QSettings settings;
    const QByteArray frame = saveGeometry();
    if (settings.value(kFrameName).toByteArray() != frame)
        settings.setValue(kFrameName, frame);
}

void SnWindow::updateTitle() {
    setWindowTitle(document_.displayName() + "[*]");
    setWindowModified(document_.isDocumentEdited());
}

void SnWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    scheduleRowHeights();
}

void SnWindow::scheduleRowHeights() {
    if (rowHeightsPending_)
        return;
    rowHeightsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rowHeightsPending_ = false;
        updateRowHeights();
    });
}

bool SnWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride)
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field != dateFld_)
            if (routeFieldShortcut(field, event))
                return true;
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        scheduleRowHeights();
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            controller_->slctTbleRows(table_->rowAt(mouse->position().toPoint().y()),
                                      mouse->modifiers().testFlag(keys::kOption));
            followInEditCue();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void SnWindow::followInEditCue() {
    // An open Edit Cue window follows the selection to another cue.
    if (editCue_ && sOTO.slctnExsts)
        editCue_->slctCue(controller_->slctdArrRow);
}

// ---- SnView ----------------------------------------------------------------------------------------

bool SnWindow::isInWindow() const {
    return isVisible() && !closingForDocument_;
}

void SnWindow::reloadTable() {
    model_->reload();
    updateRowHeights();
    showUsageTotals();
}

void SnWindow::updateRowHeights() {
    const double width = table_->columnWidth(snColumn::Description);
    // Measured in the table's own font, the one its cells are drawn in.
    const QFont font = table_->font();
    const auto measure = [this, &font](const AttributedString& text, double w) {
        return measurer_->usedHeight(text, w, font);
    };
    // A header that draws works out every row's position again after each height it is given: five
    // rows a cue made that quadratic in the cues. It draws once, when all are set.
    QHeaderView* rowHeader = table_->verticalHeader();
    const bool drawing = rowHeader->updatesEnabled();
    rowHeader->setUpdatesEnabled(false);
    const int rows = model_->rowCount();
    for (int row = 0; row < rows; ++row)
        table_->setRowHeight(
            row, static_cast<int>(controller_->heightOfRow(static_cast<size_t>(row), width, measure)));
    rowHeader->setUpdatesEnabled(drawing);
}

void SnWindow::deselectAllRows() {
    table_->selectionModel()->clearSelection();
}

void SnWindow::selectRows(size_t first, size_t count) {
    if (count == 0 || first >= static_cast<size_t>(model_->rowCount()))
        return;
    const int last = static_cast<int>(std::min(first + count, static_cast<size_t>(model_->rowCount())) - 1);
    const QItemSelection rows(model_->index(static_cast<int>(first), 0),
                              model_->index(last, snColumn::Count - 1));
    table_->selectionModel()->select(rows, QItemSelectionModel::Select);
}

UndoManager* SnWindow::undoManager() {
    return &document_.undoManager();
}

void SnWindow::closeWindow() {
    closeForDocument();
}

void SnWindow::quitTavrine() {
    document_.quitTavrine();
}

// ---- the Timing Notes window -------------------------------------------------------------------------

void SnWindow::addTimingNotesCommands() {
    QMenu* windowMenu = nullptr;
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->text().remove('&') == "Window")
            windowMenu = top->menu();
    if (!windowMenu)
        windowMenu = menuBar()->addMenu("&Window");
    // The disabled Timing Notes items say what they wait for.
    windowMenu->setToolTipsVisible(true);
    snContextMenu_->setToolTipsVisible(true);
    QAction* notes = windowMenu->addAction("&Timing Notes");
    notes->setObjectName("showTimingNotesItem");
    notes->setData(snmenu::TimingNotes);
    notes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    guardByValidation(notes, [this] { controller_->showTimingNotes(); });
    QAction* both = windowMenu->addAction("Timing Notes and Time&line");
    both->setObjectName("showTimingNotesAndTimelineItem");
    both->setData(snmenu::TimingNotesAndTimeline);
    both->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    guardByValidation(both, [this] { controller_->showTimingNotesAndTimeline(); });
    // The shown cue's versions follow the Timing Notes item.
    document_.addTnVersionMenuItem(*menuBar());
    // "showWrkFloSeg": the project-management window.
    QAction* projects =
        windowMenu->addAction("&Project Management", this, [this] { controller_->showWfView(); });
    projects->setObjectName("showWrkFloSegItem");
    // "showInstrmtSeg": the instrumentation window.
    QAction* instrumentation =
        windowMenu->addAction("&Instrumentation", this, [this] { controller_->showInstrmntView(); });
    instrumentation->setObjectName("showInstrmtSegItem");
    QAction* movie = windowMenu->addAction("Show &Movie", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), this,
                                           [this] { controller_->showOrHideMovie(); });
    movie->setObjectName("showMvView");
    installMovieMenu(*menuBar(), document_);
    // "showSprQList:" and "showMqlSeg"; the table's context menu has both too.
    QAction* scl = windowMenu->addAction("S&uper Cue List", this, [this] { controller_->showSprQList(); });
    scl->setObjectName("showSprQListItem");
    QAction* mql = windowMenu->addAction("M&aster Cue List", this, [this] { controller_->showMqlView(); });
    mql->setObjectName("showMqlSegItem");
    windowCommands_ = {notes, both, projects, instrumentation, movie, scl, mql};
    connect(windowMenu, &QMenu::aboutToShow, this, &SnWindow::validateWindowCommands);
    snContextMenu_->addSeparator();
    // The context menu opens the same windows ("cntxtTimeNts:", "cntxtShowWf:", "cntxtShowInstrmnt:",
    // "showMovie:"), enabled alike.
    for (QAction* action : {notes, projects, instrumentation, movie})
        snContextMenu_->addAction(action);
    QAction* cntxtScl =
        snContextMenu_->addAction("Show S&uper Cue List", this, [this] { controller_->showSprQList(); });
    cntxtScl->setObjectName("cntxtShowSclItem");
    QAction* cntxtMql =
        snContextMenu_->addAction("Show Master Cue &List", this, [this] { controller_->showMqlView(); });
    cntxtMql->setObjectName("cntxtShowMqlItem");
    connect(snContextMenu_, &QMenu::aboutToShow, this,
            [cntxtMql] { cntxtMql->setEnabled(!sNA.spNtArray.empty()); });
    windowMenu_ = windowMenu;
    validateSnMenus();
}

void SnWindow::validateWindowCommands() {
    if (windowMenu_)
        validateSnMenu(*windowMenu_);
    // The master cue list has nothing to show before the first cue.
    for (QAction* item : windowCommands_)
        if (item->objectName() == "showMqlSegItem")
            item->setEnabled(!sNA.spNtArray.empty());
}

void SnWindow::showSuperCueList() {
    document_.showWindow(DocumentWindow::SuperCueList);
}

void SnWindow::openMasterCueList() {
    document_.showWindow(DocumentWindow::MasterCueList);
}

void SnWindow::openProjectManagement() {
    document_.showWindow(DocumentWindow::ProjectManagement);
}

void SnWindow::openInstrumentation() {
    document_.showWindow(DocumentWindow::Instrumentation);
}

std::string SnWindow::documentPath() const {
    return document_.fileUrl().toStdString();
}

void SnWindow::showMovieWindow() {
    document_.showWindow(DocumentWindow::Movie);
}

bool SnWindow::movieWindowShown() const {
    const QWidget* movie = document_.window(DocumentWindow::Movie);
    return movie && movie->isVisible() && !movie->isMinimized();
}

void SnWindow::hideMovieWindow() {
    if (QWidget* movie = document_.window(DocumentWindow::Movie))
        movie->close();
}

void SnWindow::showTimingNotesWindow() {
    document_.showWindow(DocumentWindow::TimingNotes);
}

} // namespace tavrine
