/*
 * Shows a cue's timing notes as a table with its cue fields, version pop-up and buttons, and
 * carries out the view side of TimeNotesViewController. The table model keeps just a row count and
 * asks the controller for its cells, so the controller must outlive it and call for a reload when
 * the rows change. User selections go to the controller through selectEvent(), while selections
 * the controller makes are wrapped in quietSelection_ so they do not return to it. Closing only
 * hides the window, and hiding is what tells the controller it has disappeared.
 */
#include "timingwindows/ui/TnWindow.h"

#include "movie/MovieFindAndOpen.h"
#include "movie/MovieWindowLink.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/OpeningWindowKeys.h"
#include "platform/ui/WindowFrames.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnTableDelegates.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrine {

namespace {

// Header titles, in the order of TnTableModel::Column.
const char* const kColumnTitles[] = {"Timecode", "From Mx In", "Pic Edit", "Description", "Beat",
                                     "Meter",    "Tempo",      "Hit",      "Type"};
// One width for each title above, in the same order. The description's width gives way to the
// stretch mode set in the constructor.
const int kColumnWidths[] = {120, 90, 80, 260, 60, 60, 70, 40, 44};

} // namespace

// ---- the model ---------------------------------------------------------------------------------------

void TnTableModel::reload() {
    // The count is taken inside the reset, so the view never sees a new count with old rows.
    // data() tests against this stored count and not the controller's current one.
    beginResetModel();
    rows_ = static_cast<int>(controller_.numberOfRows());
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TnTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TnTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString TnTableModel::picEditTitle(int item) {
    return toQString(TempoSearchArrays::giveMePicEdtText(item));
}

QVariant TnTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const int row = index.row();
    // The two roles serve different readers: DisplayRole gives the title that paint() draws,
    // EditRole the item number that the delegate's combo box works with.
    if (index.column() == PicEdit) {
        const TnPicEditCell cell = controller_.picEditCell(row);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return role == Qt::EditRole ? QVariant(cell.item) : QVariant(picEditTitle(cell.item));
        return {};
    }
    // The cell answers only with its check state, so the view draws a box without text.
    if (index.column() == Hit) {
        if (role == Qt::CheckStateRole)
            return controller_.hitCell(row).on ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // The other columns are text, and the column number goes to the controller as it is.
    // TnTableModel::Column must therefore keep the order cellText() expects.
    const AttributedString text = controller_.cellText(row, static_cast<size_t>(index.column()));
    return styledCellData(text, role);
}

// Only the two columns that can be changed in place are handled. The rest return false, which
// tells the view that nothing was stored.
bool TnTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    if (index.column() == Hit && role == Qt::CheckStateRole) {
        // A check state arrives as an integer: 2 is Qt::Checked and turns the hit on, 0 turns it
        // off.
        controller_.chngHit(index.row(), value.toInt() == Qt::Checked);
    } else if (index.column() == PicEdit && role == Qt::EditRole) {
        controller_.chngPicEdt(index.row(), value.toInt());
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// The controller decides row by row whether the pop-up and the box may be used.
// PicEditDelegate::paint() reads the editable flag too, so a cell that cannot be edited is also
// drawn disabled.
Qt::ItemFlags TnTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == PicEdit && controller_.picEditCell(index.row()).enabled)
        flags |= Qt::ItemIsEditable;
    if (index.column() == Hit && controller_.hitCell(index.row()).enabled)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// The range test keeps the section inside kColumnTitles. Vertical headers and other roles get an
// empty value.
QVariant TnTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString(kColumnTitles[section]);
    return {};
}

// ---- the window --------------------------------------------------------------------------------------

TnWindow::TnWindow(DocumentWindows& document)
    : document_(document), controller_(std::make_unique<TimeNotesViewController>(*this, this)) {
    setObjectName("tnWindow");
    // The window is hidden and shown again, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    cueIdFld_ = new QLineEdit;
    cueIdFld_->setObjectName("cueIdFld");
    cueIdFld_->setReadOnly(true);
    cueIdFld_->setMaximumWidth(120);
    cueTitleFld_ = new QLineEdit;
    cueTitleFld_->setObjectName("cueTitleFld");
    cueTitleFld_->setReadOnly(true);
    tnVersionBttn_ = new QComboBox;
    tnVersionBttn_->setObjectName("tnVersionBttn");
    tnVersionBttn_->setMinimumContentsLength(12);
    auto* cueLabel = new QLabel("&Cue:");
    cueLabel->setBuddy(cueIdFld_);
    top->addWidget(cueLabel);
    top->addWidget(cueIdFld_);
    top->addWidget(cueTitleFld_, 1);
    top->addWidget(tnVersionBttn_);
    layout->addLayout(top);

    // The model has no parent and holds a reference to the controller, so the destructor deletes
    // it by hand while the controller still exists.
    model_ = new TnTableModel(*controller_);
    table_ = new QTableView;
    tabLeavesTable(*table_);
    table_->setObjectName("tnTableView");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The pop-up opens on a double click, the edit key or a click on a row already selected. A
    // first click only selects.
    table_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::DoubleClicked);
    table_->setItemDelegateForColumn(TnTableModel::PicEdit, new PicEditDelegate(table_));
    table_->verticalHeader()->setVisible(false);
    for (int c = 0; c < TnTableModel::ColumnCount; ++c)
        table_->setColumnWidth(c, kColumnWidths[c]);
    table_->horizontalHeader()->setSectionResizeMode(TnTableModel::Description, QHeaderView::Stretch);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout;
    addEditBttn_ = new QPushButton("Add Event");
    addEditBttn_->setObjectName("addEditEvntBttn");
    tempoSearchBttn_ = new QPushButton("Tempo Search\u2026");
    tempoSearchBttn_->setObjectName("tempoSearchBttn");
    buttons->addWidget(addEditBttn_);
    buttons->addStretch(1);
    buttons->addWidget(tempoSearchBttn_);
    layout->addLayout(buttons);
    setCentralWidget(central);
    resize(900, 480);

    // The selection model exists only once setModel() has run, and setting another model would
    // replace it and lose this connection.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quietSelection_)
            controller_->selectEvent();
    });
    // Up and Down by event, Home and End to the first and last; Shift with an arrow still extends, and
    // Ctrl with an arrow and Ctrl+Space pick two events apart, but never more than two.
    installListKeys(*table_, {.move = [this](ListMove move) { controller_->moveEventSelection(move); },
                              .toggle = {},
                              .activate = {}});
    limitSelectedRowsByKeys(*table_, TimeNotesViewController::mostSelectedEvents);
    connect(tempoSearchBttn_, &QPushButton::clicked, this, [this] { controller_->showTempoSearch(); });
    connect(addEditBttn_, &QPushButton::clicked, this, [this] { controller_->addOrEditEvnt(); });

    document_.installMainMenu(*this);
    installTnCommands();
    buildContextMenu();
    installVersionPopup();
    // The position arrives in the viewport's coordinates, not the table's, so the viewport must
    // map it; the table would be off by the height of the header.
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(table_->viewport()->mapToGlobal(at)); });
    restoreFrame();
    // Comes last, so that whatever the controller asks of its view finds the widgets, menus and
    // connections in place.
    controller_->viewDidLoad();
}

// The order matters: the dependent windows go first, then the observing stops, then the table lets
// go of the model before the model is deleted. controller_ is a member, so it lives until this
// body has finished.
TnWindow::~TnWindow() {
    delete tempoSearch_; // before the controller and the document it reaches
    layout_.reset();
    controller_->stopObserving();
    table_->setModel(nullptr);
    delete model_;
}

// Runs the controller's appearing steps without showing the window here. Both flags are set first,
// so they are already in place when those steps run.
void TnWindow::instantiate() {
    sOTO.instantiateTmNt = true;
    sOTO.tmNtHasOpnd = false;
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

void TnWindow::showForCue() {
    // The QPointer turns null if the movie window is destroyed during the calls below, which is
    // why it is tested again before use.
    const QPointer<QWidget> movie = document_.window(DocumentWindow::Movie);
    // Noted before viewWillAppear(), since afterwards a movie just shown could not be told from
    // one that was visible all along.
    const bool movieHidden = movie && !movie->isVisible();
    controller_->viewWillAppear();
    bringForward(*this);
    controller_->viewDidAppear();
    // A hidden movie is shown as this window appears, and brings itself forward; this window is the one
    // asked for, so it stays in front of the movie and keeps the keyboard.
    if (movieHidden && movie && movie->isVisible())
        bringForwardOver(*this, *movie);
    // Opened by its key (Ctrl+T), it is typed into at once: what comes before the desktop activates it,
    // Ctrl+Shift+E and the event sheet's timecode among it, is its own.
    takeKeysWhileOpening(*this);
}

// Observing ends before hide(), because hiding still runs the controller's disappearing calls
// through hideEvent().
void TnWindow::closeForDocument() {
    controller_->stopObserving();
    hide();
}

void TnWindow::closeEvent(QCloseEvent* event) {
    // Closing hides the window; it lives as long as its document.
    event->accept();
}

// orderOut(), close() and closeForDocument() all lead here, so the controller hears of the
// disappearance in one place. The flag stops a nested hide event, raised while the controller is
// still handling this one, from repeating the calls.
void TnWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (disappearing_)
        return;
    disappearing_ = true;
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
    disappearing_ = false;
}

// ---- TnView --------------------------------------------------------------------------------------------

void TnWindow::orderOut() {
    hide();
}

void TnWindow::closeWindow() {
    close();
}

// Title and subtitle arrive separately, so both are kept and the window title is rebuilt whenever
// either changes.
void TnWindow::applyTitle() {
    setWindowTitle(shownText(TimeNotesViewController::titleWithSubtitle(title_, subtitle_)));
}

void TnWindow::setTitle(const std::string& title) {
    title_ = title;
    applyTitle();
}

void TnWindow::setSubtitle(const std::string& subtitle) {
    subtitle_ = subtitle;
    applyTitle();
}

void TnWindow::restoreFrame() {
    QSettings settings;
    const QByteArray frame = settings.value(TimeNotesViewController::frameName).toByteArray();
    // The free function needs its namespace here, because the member of the same name hides it.
    // With no frame saved, the size set in the constructor stands.
    if (!frame.isEmpty())
        tavrine::restoreFrame(*this, frame);
    keepOnScreen(*this);
}

void TnWindow::saveFrame() {
    QSettings settings;
    settings.setValue(TimeNotesViewController::frameName, saveGeometry());
}

void TnWindow::showCueFields(const std::string& cueId, const std::string& title) {
    cueIdFld_->setText(toQString(cueId));
    cueTitleFld_->setText(shownText(title)); // read-only: the editors keep the whole title
    cueTitleFld_->setCursorPosition(0);      // a title too long for the field shows its beginning
}

void TnWindow::reloadTable() {
    // A reload keeps the selected rows, as the controller's selection state expects; the model's reset
    // alone would drop them without telling it.
    const std::vector<int> rows = selectedRows();
    quietSelection_ = true;
    model_->reload();
    // Rows past the new end are dropped: with rows 2 and 5 selected and 4 rows left, only row 2 is
    // selected again.
    for (int r : rows)
        if (r < model_->rowCount())
            table_->selectionModel()->select(model_->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    quietSelection_ = false;
}

// Qt promises no order for the selected rows, so they are sorted and callers get them from top to
// bottom.
std::vector<int> TnWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The controller asked for this change itself, so it must not come back to it as a selection by
// the user.
void TnWindow::deselectAllRows() {
    quietSelection_ = true;
    table_->clearSelection();
    quietSelection_ = false;
}

// A row outside the table leaves the current selection as it was. ClearAndSelect swaps the
// selection in one step, with no empty state between.
void TnWindow::selectOnlyRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    quietSelection_ = true;
    table_->selectionModel()->select(model_->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    quietSelection_ = false;
}

// Replaces the selection. Rows outside the table are skipped, so an empty list, or one with no
// valid row, leaves nothing selected.
void TnWindow::selectRows(const std::vector<int>& rows) {
    quietSelection_ = true;
    table_->clearSelection();
    for (int r : rows)
        if (r >= 0 && r < model_->rowCount())
            table_->selectionModel()->select(model_->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    quietSelection_ = false;
}

void TnWindow::setAddEditTitle(const std::string& title) {
    addEditBttn_->setText(toQString(title));
}

void TnWindow::setAddEditEnabled(bool enabled) {
    addEditBttn_->setEnabled(enabled);
}

void TnWindow::setTempoSearchEnabled(bool enabled) {
    tempoSearchBttn_->setEnabled(enabled);
}

bool TnWindow::tempoSearchEnabled() const {
    return tempoSearchBttn_->isEnabled();
}

void TnWindow::showVersions(const std::vector<std::pair<int, std::string>>& items, int liveNumber) {
    tnVersionBttn_->clear();
    // The version number is stored as the item's data, since the position in the list need not
    // match it. With versions 3 and 7 and a live number of 7, the second item, index 1, becomes
    // current. If no number matches, the first item stays current.
    for (const auto& [number, name] : items) {
        tnVersionBttn_->addItem(toQString(name), number);
        if (number == liveNumber)
            tnVersionBttn_->setCurrentIndex(tnVersionBttn_->count() - 1);
    }
    tnVersionBttn_->setVisible(!items.empty());
    tnVersionBttn_->setEnabled(!items.empty());
}

// Asks the system for the keys held at this moment; keyboardModifiers() would give the state at
// the last event Qt handled.
bool TnWindow::optionHeld() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(keys::kOption);
}

// "showTnLayoutSeg" opens the timeline window for the shown cue.
void TnWindow::showLayoutWindow() {
    // Set on each call, also when the timeline window already exists, so that it opens for the cue
    // shown now.
    tNA.tnQ = controller_->mSR();
    // Made on first use and then kept for later calls, until the destructor resets it.
    if (!layout_) {
        timeline::TnLayoutHost::Links links;
        links.movie = &movieWindowLink();
        layout_ = std::make_unique<timeline::TnLayoutWindow>(&document_, links);
    }
    layout_->showForOpenCue();
}

// The pointer refers to the document's own undo manager; the caller must not delete it.
UndoManager* TnWindow::undoManager() {
    return &document_.undoManager();
}

// ---- the movie window ---------------------------------------------------------------------------------

bool TnWindow::hasMovieWindow() const {
    return mFAO.mvDelegate != nullptr;
}

// Without a movie window there is no delegate and the request is dropped, so callers need not ask
// hasMovieWindow() first. resetMovieButtons() works the same way.
void TnWindow::startPlayHereWithPreRoll(int preRollSeconds) {
    if (mFAO.mvDelegate)
        mFAO.mvDelegate->startPlayHereWithPreRoll(preRollSeconds);
}

void TnWindow::resetMovieButtons() {
    if (mFAO.mvDelegate)
        mFAO.mvDelegate->resetBttnTitle();
}

} // namespace tavrine
