/*
 * Builds the instrumentation window and stands between its widgets and the controller: clicks,
 * edits and selections go to the controller, which answers through the InstView methods further
 * down. The four sessions lie in parallel arrays indexed by session number, 0 for the main one. Qt
 * also sends signals for changes the window makes itself, so selectingInstRow_, restoringColumns_
 * and isResizingMaster_ are set around such changes and tested in the handlers. The master
 * scroller keeps its place as a fraction, which is applied to each visible session's own scroll
 * range.
 */
#include "instrumentation/ui/InstWindow.h"

#include "instrumentation/MasterScroller.h"
#include "instrumentation/ui/InstSheetDialog.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/FilePanels.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/SavePanelFolders.h"
#include "platform/ui/WindowCommands.h"
#include "platform/ui/WindowFrames.h"
#include "state/StateOfTheOnion.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {
// The position in this list is also the button's ID in its group and the order number passed to
// showSsnOrder().
const char* const orderTitles[3] = {"Chronological", "Sorted", "Custom"};
const char* const sessionTitles[4] = {"Main Session", "Overdub 1", "Overdub 2", "Overdub 3"};
} // namespace

// ---- the window ---------------------------------------------------------------------------------------

InstWindow::InstWindow(DocumentWindows& document)
    : QMainWindow(nullptr), document_(document),
      controller_(std::make_unique<InstrmntViewController>(*this)) {
    setObjectName("instrmtWindow");
    // Kept as a replaceable function that openInstSheet() calls. The namespace must be spelled
    // out, since the member of the same name hides the free function.
    runInstSheet = [this] { tavrine::runInstSheet(this); };
    // Gives an empty path when the user cancels; otherwise the chosen name in bytes with the .csv
    // extension ensured.
    chooseCsvPath = [this] {
        const QString kind = "Export Sessions";
        const QString suggested =
            QString::fromStdString(suggestedExportName(sOTO.prdctnInfo, "Sessions", ".csv"));
        const QString chosen =
            filepanel::chooseFileToSave(this, kind, savepanel::startPath(kind, suggested), "CSV (*.csv)");
        savepanel::rememberFile(kind, chosen);
        return chosen.isEmpty() ? std::string()
                                : withExportExtension(bytesOfFileName(chosen).toStdString(), ".csv");
    };
    // All widgets have to exist before viewDidLoad() at the end, because the controller reaches
    // them through the InstView methods.
    buildWindow();
    addCloseWindowCommand(*this);
    // A stored frame is used when there is one, else a default size. Either way the window is then
    // brought onto a present screen, and the corrected frame is stored back, so the setting
    // matches what is shown.
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    else
        resize(1000, 760);
    keepOnScreen(*this);
    QSettings().setValue(kFrameName, saveGeometry());
    controller_->viewDidLoad();
}

InstWindow::~InstWindow() {
    // The controller holds a reference to this window, so it goes while the window's members and
    // widgets still exist.
    controller_.reset();
}

// Null when the group has no button of that order; the session must be 0 to 3, as it is not
// checked.
QPushButton* InstWindow::orderButton(int session, int order) const {
    return qobject_cast<QPushButton*>(orderGroups_[session]->button(order));
}

void InstWindow::buildWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* credits = new QHBoxLayout;
    cmpsrFld_ = new QLabel(central);
    cmpsrFld_->setObjectName("cmpsrFld");
    edtrFld_ = new QLabel(central);
    edtrFld_->setObjectName("edtrFld");
    credits->addWidget(cmpsrFld_);
    credits->addWidget(edtrFld_);
    credits->addStretch();
    layout->addLayout(credits);

    // The view does not take ownership of its model, so the window keeps it. The model in turn
    // needs controller_, which the constructor's initializer list has already made.
    instModel_ = std::make_unique<InstListModel>(*controller_);
    instTableView_ = new QTableView(central);
    tabLeavesTable(*instTableView_);
    instTableView_->setObjectName("instTableView");
    instTableView_->setModel(instModel_.get());
    instTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    instTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    instTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    instTableView_->horizontalHeader()->setStretchLastSection(true);
    instTableView_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    instTableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    installListKeys(*instTableView_, {});
    connect(instTableView_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { clickInstTable(index.row()); });
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one. Setting another model later would need this connection
    // again.
    connect(instTableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (selectingInstRow_)
            return;
        const QModelIndexList rows = instTableView_->selectionModel()->selectedRows();
        // -1 tells the controller that no row is selected.
        controller_->instRowSelected(rows.isEmpty() ? -1 : rows.front().row());
    });
    connect(instTableView_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) { showContextMenu(instTableView_->viewport()->mapToGlobal(pos)); });
    layout->addWidget(instTableView_);

    auto* buttons = new QHBoxLayout;
    addInstrmnt_ = new QPushButton(QString::fromStdString(addInstTitle), central);
    addInstrmnt_->setObjectName("addInstrmnt");
    connect(addInstrmnt_, &QPushButton::clicked, this, [this] { controller_->showInstBttn(); });
    addSessionBttn_ = new QPushButton("Add Session", central);
    addSessionBttn_->setObjectName("addSessionBttn");
    connect(addSessionBttn_, &QPushButton::clicked, this, [this] { controller_->addSessionClkd(); });
    hideSessionBttn_ = new QPushButton("Hide Session", central);
    hideSessionBttn_->setObjectName("hideSessionBttn");
    connect(hideSessionBttn_, &QPushButton::clicked, this, [this] { controller_->hideSessionClkd(); });
    buttons->addWidget(addInstrmnt_);
    buttons->addStretch();
    buttons->addWidget(addSessionBttn_);
    buttons->addWidget(hideSessionBttn_);
    layout->addLayout(buttons);

    // The master scroller, above the sessions.
    auto* master = new QHBoxLayout;
    masterScrollerLabel_ = new QLabel("Scroll all sessions", central);
    masterScroller_ = new QScrollBar(Qt::Horizontal, central);
    masterScroller_->setObjectName("masterScroller");
    // valueChanged fires for the window's own setRange() and setValue() too; masterScrolled()
    // tells these apart by isResizingMaster_.
    connect(masterScroller_, &QScrollBar::valueChanged, this, [this](int v) { masterScrolled(v); });
    master->addWidget(masterScrollerLabel_);
    master->addWidget(masterScroller_, 1);
    layout->addLayout(master);

    sessionsScroll_ = new QScrollArea(central);
    sessionsScroll_->setWidgetResizable(true);
    auto* content = new QWidget(sessionsScroll_);
    auto* sessionsLayout = new QVBoxLayout(content);
    // Each call fills its session's place in the parallel arrays that the rest of the window
    // indexes without a null test.
    for (int s = 0; s < 4; ++s)
        sessionsLayout->addWidget(buildSession(s, content));
    sessionsLayout->addSpacing(20);
    sessionsLayout->addStretch();
    sessionsScroll_->setWidget(content);
    layout->addWidget(sessionsScroll_, 1);
    setCentralWidget(central);
    central->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(central, &QWidget::customContextMenuRequested, this,
            [this, central](const QPoint& pos) { showContextMenu(central->mapToGlobal(pos)); });
    // Alt+Up and Alt+Down move the chosen instrument.
    moveChosenRowByAltArrows(*this, {instTableView_},
                             [this](bool up) { return controller_->instKeyDown(up, !up, true); });
    buildMenus();
}

// Builds one session's box: title, name field, date, order buttons and grid. The widgets are
// stored under s, and the signal handlers capture s, so each reports for its own session.
QWidget* InstWindow::buildSession(int s, QWidget* parent) {
    auto* box = new QWidget(parent);
    // The whole box is what showOverdubs() hides, and its hidden state decides whether the session
    // counts for the master scroller.
    sessions_[s] = box;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sessionTitles[s], box));
    nameFlds_[s] = new QLineEdit(box);
    nameFlds_[s]->setObjectName(QString("ssn%1NameFld").arg(s));
    nameFlds_[s]->setPlaceholderText("Session name");
    // editingFinished comes on Return and on losing the focus. A read-only field can lose the
    // focus as well, and its text must not be taken for a name.
    connect(nameFlds_[s], &QLineEdit::editingFinished, this, [this, s] {
        if (!nameFlds_[s]->isReadOnly())
            controller_->nameSsn(s, nameFlds_[s]->text().toStdString());
    });
    dateFlds_[s] = new QLabel(box);
    dateFlds_[s]->setObjectName(QString("ssn%1DateFld").arg(s));
    top->addWidget(nameFlds_[s]);
    top->addWidget(dateFlds_[s]);
    top->addStretch();
    orderGroups_[s] = new QButtonGroup(box);
    orderGroups_[s]->setExclusive(true);
    for (int o = 0; o < 3; ++o) {
        auto* b = new QPushButton(orderTitles[o], box);
        b->setCheckable(true);
        b->setObjectName(QString("ssn%1Order%2").arg(s).arg(o));
        orderGroups_[s]->addButton(b, o);
        top->addWidget(b);
        // clicked, unlike toggled, is not sent by setChecked(), so setOrderButton() can move the
        // mark without asking the controller for the order again.
        connect(b, &QPushButton::clicked, this, [this, s, o] { controller_->showSsnOrder(s, o); });
    }
    orderGroups_[s]->button(0)->setChecked(true);
    layout->addLayout(top);

    ssnModels_[s] = std::make_unique<SsnTableModel>(*controller_, s);
    auto* table = new QTableView(box);
    tabLeavesTable(*table);
    table->setObjectName(QString("ssnTable%1").arg(s));
    table->setModel(ssnModels_[s].get());
    // The table does not own its delegate; making the table its parent ties their lifetimes.
    table->setItemDelegate(new InstChkBoxDelegate(table));
    // Without a selection the grid still has a current cell, which is what the Space handler below
    // works on.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionsMovable(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A height for the empty grid, in force until setTableHeights() sets the real one.
    table->setFixedHeight(InstrmntViewController::ssnTableHeight(0, 0));
    connect(table->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this, s](int logical, int from, int to) { columnMoved(s, logical, from, to); });
    connect(table, &QTableView::clicked, this, [this] { controller_->inQsTblVuClkd(); });
    // Space on the current cell does what a click there does: its box turns over and the grid's click
    // handler runs. The keyboard's place stays on the cell when the grid reloads.
    const auto click = [this, table] {
        const QModelIndex index = table->currentIndex();
        if (!index.isValid())
            return;
        reloadKeepingCurrentCell(*table, [this, table, index] {
            // A cell that is disabled or has no title is not switched, but the click handler after
            // it runs all the same, as for a mouse click.
            if (index.flags().testFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)) {
                const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                table->model()->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            controller_->inQsTblVuClkd();
        });
    };
    // Only the toggle key is given an action here; moving and activating are left empty.
    installListKeys(*table, {.move = {}, .toggle = click, .activate = {}});
    connect(table, &QTableView::customContextMenuRequested, this,
            [this, table](const QPoint& pos) { showContextMenu(table->viewport()->mapToGlobal(pos)); });
    // A grid's scroll range changes with its width and its columns, so the master's range is
    // worked out again each time.
    connect(table->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { updateMasterScroller(); });
    ssnTables_[s] = table;
    layout->addWidget(table);
    return box;
}

// Turns a dragged header into an order the controller can keep. The header texts are read in their
// visual order, the drag is undone in the view, and the texts go to the controller. Dragging the
// last of A, B, C to the front reports C, A, B. The view's logical and visual order thus stay
// equal, and the order lives in the data alone.
void InstWindow::columnMoved(int session, int, int, int) {
    // moveSection() below sends sectionMoved again; without this test, putting the columns back
    // would be taken for another drag.
    if (restoringColumns_)
        return;
    QHeaderView* header = ssnTables_[session]->horizontalHeader();
    std::vector<std::string> texts;
    // Has to be read before the columns are put back, since the visual order is the only record of
    // the drag.
    for (int v = 0; v < header->count(); ++v)
        texts.push_back(ssnModels_[session]
                            ->headerData(header->logicalIndex(v), Qt::Horizontal, Qt::DisplayRole)
                            .toString()
                            .toStdString());
    // The columns go back to their places; the cells and headers then follow the order the model keeps.
    restoringColumns_ = true;
    // Places are settled from the left, so those before v are not disturbed. With logical order 2,
    // 0, 1, the first move gives 0, 2, 1 and the second 0, 1, 2.
    for (int v = 0; v < header->count(); ++v)
        if (header->logicalIndex(v) != v)
            header->moveSection(header->visualIndex(v), v);
    restoringColumns_ = false;
    // The controller takes the new order first; the reload then makes the grid fetch its cells
    // again.
    controller_->didDragColumns(session, texts);
    ssnModels_[session]->reload();
}

// Fits the master scroller to the visible sessions, and hides it with its label when there is
// nothing to scroll together. masterFraction_ is left alone, so the place survives a time in which
// the scroller is hidden.
void InstWindow::updateMasterScroller() {
    std::vector<double> ranges;
    // isHidden() tells whether the box itself was hidden, so the result is right even while the
    // window is not on screen; isVisible() would be false for every session then.
    for (int s = 0; s < 4; ++s)
        if (!sessions_[s]->isHidden())
            ranges.push_back(ssnTables_[s]->horizontalScrollBar()->maximum());
    const double range = masterscroll::masterRange(ranges);
    const bool shown = masterscroll::masterShown(range);
    masterScroller_->setVisible(shown);
    masterScrollerLabel_->setVisible(shown);
    if (!shown)
        return;
    // Both calls below can send valueChanged, and a clamped value in between would otherwise
    // overwrite the fraction and move the grids.
    isResizingMaster_ = true;
    masterScroller_->setRange(0, static_cast<int>(std::lround(range)));
    // The value is derived from the fraction, not carried over: at 0.25 a range of 400 gives 100,
    // and when the range grows to 800 it gives 200.
    masterScroller_->setValue(static_cast<int>(std::lround(masterFraction_ * range)));
    isResizingMaster_ = false;
}

// Moves every visible grid to the same fraction of its own range. The grids' scroll bars report
// only range changes back, not values, so this does not run in a circle.
void InstWindow::masterScrolled(int value) {
    if (isResizingMaster_)
        return;
    // The two lists are filled together, so positions[i] below belongs to bars[i].
    std::vector<QScrollBar*> bars;
    std::vector<double> ranges;
    for (int s = 0; s < 4; ++s)
        if (!sessions_[s]->isHidden()) {
            bars.push_back(ssnTables_[s]->horizontalScrollBar());
            ranges.push_back(bars.back()->maximum());
        }
    const double range = masterscroll::masterRange(ranges);
    // With no range there is no fraction to work out, and the stored one is kept.
    if (range <= 0)
        return;
    masterFraction_ = masterscroll::fractionAt(value, range, masterFraction_);
    const auto positions = masterscroll::tablePositions(masterFraction_, ranges);
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i]->setValue(static_cast<int>(std::lround(positions[i])));
}

// Takes the controller through its appearing steps without showing the window. The flag in sOTO is
// set first, so that it already stands when those steps run.
void InstWindow::instantiate() {
    sOTO.instantiateInst = true;
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

// Ends the present appearance and begins a new one, in the order of a real hide and show, while
// the window stays as it is on screen. The title is renewed in between from the document's current
// name.
void InstWindow::reloadInPlace() {
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
    setWindowTitle(shownText(InstrmntViewController::windowTitle(document_.displayName().toStdString())));
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

void InstWindow::showForSpottingNotes() {
    setWindowTitle(shownText(InstrmntViewController::windowTitle(document_.displayName().toStdString())));
    controller_->viewWillAppear();
    // Between the two calls, so the controller prepares the contents before the window comes
    // forward and finishes once it is there.
    bringForward(*this);
    controller_->viewDidAppear();
}

void InstWindow::clickInstTable(int row) {
    controller_->instTableClkd(row);
}

void InstWindow::closeEvent(QCloseEvent* event) {
    // Closing only hides: the window lives as long as its document.
    event->ignore();
    controller_->instOrderOut();
}

// orderOut() and closeWindow() only hide, so the disappearing calls are made here and not in them;
// making them there too would run them twice.
void InstWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
}

// ---- InstView -----------------------------------------------------------------------------------------

void InstWindow::reloadInstTable() {
    instModel_->reload();
}

void InstWindow::reloadSsnTables() {
    // Keeps the header texts unless the number of cues changed; putting back columns and fitting
    // widths is left to rebuildSsnColumns().
    for (auto& model : ssnModels_)
        model->reload();
}

namespace {
// In pixels, like the widths it limits.
constexpr int MaxSessionColumnWidth = 400;
} // namespace

// Puts the columns of each grid in their logical order, reloads the model and then sets the
// widths. The guard is needed because the moves would otherwise reach columnMoved() as drags.
void InstWindow::rebuildSsnColumns() {
    for (int s = 0; s < 4; ++s) {
        restoringColumns_ = true;
        QHeaderView* header = ssnTables_[s]->horizontalHeader();
        for (int v = 0; v < header->count(); ++v)
            if (header->logicalIndex(v) != v)
                header->moveSection(header->visualIndex(v), v);
        restoringColumns_ = false;
        ssnModels_[s]->reload();
        // Every column at least as wide as the widest instrument title and its header.
        int width = 0;
        // Measured in the grid's own font, as the cells are drawn in it.
        const QFontMetrics metrics(ssnTables_[s]->font());
        for (int row = 0; row < controller_->instRowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(shownText(controller_->instCellText(row, 0) +
                                                                        controller_->instCellText(row, 1))) +
                                        36);
        // A title longer than any column can usefully be is cut in its cells instead.
        width = std::min(width, MaxSessionColumnWidth);
        // The minimum also limits how far the user can narrow a column. A measured width of 76
        // gives a minimum of 76 and a default of 100; 186 gives 186 for both; 636 is cut to 400
        // for both. Without instruments the width is 0, which leaves 60 and 100.
        header->setMinimumSectionSize(std::max(width, 60));
        header->setDefaultSectionSize(std::max(width, 100));
    }
    // New columns and widths change what can be scrolled, so the master is fitted after all four
    // grids are done.
    updateMasterScroller();
}

void InstWindow::setSsnHeaders(int session, const std::vector<AttributedString>& headers) {
    ssnModels_[session]->setHeaders(headers);
}

void InstWindow::selectInstRow(int row) {
    // The controller already knows: its own selection is not reported back as the user's.
    selectingInstRow_ = true;
    instTableView_->clearSelection();
    // A row outside the list, such as -1, leaves nothing selected. The row is checked against the
    // model, so the list should be reloaded before a newly added row is selected.
    if (row >= 0 && row < instModel_->rowCount())
        instTableView_->selectionModel()->setCurrentIndex(
            instModel_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectingInstRow_ = false;
}

void InstWindow::setAddButtonTitle(const std::string& title) {
    addInstrmnt_->setText(QString::fromStdString(title));
}

// Covers the three order buttons and the name field; the grid's boxes get their enabled state cell
// by cell from the model.
void InstWindow::setSsnControlsEnabled(int session, bool enabled) {
    for (QAbstractButton* b : orderGroups_[session]->buttons())
        b->setEnabled(enabled);
    nameFlds_[session]->setEnabled(enabled);
}

void InstWindow::setOrderButton(int session, int order) {
    // An order without a button changes nothing. The group is exclusive, so checking one button
    // releases the one checked before.
    if (QAbstractButton* b = orderGroups_[session]->button(order))
        b->setChecked(true);
}

void InstWindow::setSsnNameField(int session, const std::string& text) {
    // setText() does not send editingFinished, so a name set from the data is not handed back to
    // the controller as typed.
    nameFlds_[session]->setText(toQString(text));
}

void InstWindow::setSsnNameEditable(int session, bool editable) {
    // Read-only also stops the editingFinished handler from passing the text on.
    nameFlds_[session]->setReadOnly(!editable);
}

void InstWindow::setSsnDateField(int session, const std::string& text) {
    dateFlds_[session]->setText(toQString(text));
}

// The field with the focus may hold text that editingFinished has not reported yet; this lets the
// controller fetch it. Empty when no name field has the focus.
std::optional<std::pair<int, std::string>> InstWindow::editedSsnName() const {
    for (int s = 0; s < 4; ++s)
        if (nameFlds_[s]->hasFocus())
            return std::make_pair(s, nameFlds_[s]->text().toStdString());
    return std::nullopt;
}

// shown is the number of overdubs on view: 2 leaves overdubs 1 and 2 and hides 3, and 0 hides them
// all. The main session is not touched.
void InstWindow::showOverdubs(int shown, bool addEnabled, bool hideEnabled) {
    for (int s = 1; s < 4; ++s)
        sessions_[s]->setHidden(s > shown);
    addSessionBttn_->setEnabled(addEnabled);
    hideSessionBttn_->setEnabled(hideEnabled);
    // Hiding a box does not change its grid's scroll range, so no rangeChanged can be relied on
    // here; yet hidden sessions no longer count for the master.
    updateMasterScroller();
}

void InstWindow::setTableHeights(int instrumentTable, int sessionTable) {
    // Room for the horizontal scroll bar is added to every grid, whether its bar shows or not, so
    // the bar does not cover the last row and all grids stay equally high.
    const int scroller = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    instTableView_->setFixedHeight(instrumentTable);
    for (QTableView* table : ssnTables_)
        table->setFixedHeight(sessionTable + scroller);
}

void InstWindow::setComposerEditor(const std::string& composer, const std::string& editor) {
    showInLabel(*cmpsrFld_, composer);
    showInLabel(*edtrFld_, editor);
}

void InstWindow::openInstSheet() {
    // An empty function is allowed and opens nothing; calling it would throw.
    if (runInstSheet)
        runInstSheet();
}

// Hiding leads to hideEvent(), which tells the controller that the window has gone.
void InstWindow::orderOut() {
    hide();
}

// Goes through the document's window handling instead of calling show() on this window directly.
void InstWindow::showAgain() {
    document_.showWindow(DocumentWindow::Instrumentation);
}

void InstWindow::closeWindow() {
    hide();
}

void InstWindow::saveFrame() {
    // The same key the constructor reads, so the next window opens with this frame.
    QSettings().setValue(kFrameName, saveGeometry());
}

void InstWindow::beep() {
    QApplication::beep();
}

UndoManager* InstWindow::undoManager() const {
    // The document's own undo manager, so steps made here share one history with the rest of the
    // document. It is not owned by the window.
    return &document_.undoManager();
}

} // namespace tavrine
