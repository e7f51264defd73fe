/*
 * Builds the window's widgets and carries traffic both ways between them and the controller.
 * Clicks, keys and edits go to the controller as plain rows, columns, flags and dates; its answers
 * come back through the WfView methods, which reload tables, set titles and fill the editor. The
 * models ask the same controller for their contents, so it must exist before the tables are built.
 * The showing and hiding steps are reported to it in pairs, will before did. While showEditor()
 * fills the fields, showingEditor_ keeps those changes from being reported as the user's.
 */
#include "projects/ui/WfWindow.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/MenuLetters.h"
#include "platform/ui/WindowCommands.h"
#include "platform/ui/WindowFrames.h"
#include "projects/ui/WfSheetDialogs.h"
#include "state/StateOfTheOnion.h"

#include <QApplication>
#include <QCalendar>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrine {

namespace {

QDateTime toQDateTime(text::TimePoint when) {
    // Fractions of a second are dropped: 90.7 seconds after the epoch becomes 90. fromQDateTime()
    // is the way back and yields whole seconds, so a time sent through the editor loses its
    // fraction.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(secs);
}

text::TimePoint fromQDateTime(const QDateTime& when) {
    return text::TimePoint(std::chrono::seconds(when.toSecsSinceEpoch()));
}

// Task dates: Gregorian, ASCII digits, whatever the desktop's locale.
void setUpDateEdit(QDateTimeEdit* edit) {
    // Case matters in the format: MM is the month and mm the minutes, with HH on the 24-hour
    // clock. Five past three in the afternoon on 7 March 2024 reads 03-07-2024 15:05.
    edit->setDisplayFormat("MM-dd-yyyy HH:mm");
    edit->setCalendar(QCalendar(QCalendar::System::Gregorian));
    edit->setLocale(QLocale::c());
}

} // namespace

// ---- the window ---------------------------------------------------------------------------------------

WfWindow::WfWindow(DocumentWindows& document)
    : QMainWindow(nullptr), document_(document), controller_(std::make_unique<WrkFloViewController>(*this)) {
    setObjectName("wfWindow");
    // Set as replaceable callables, so the modal run can be swapped after construction;
    // openTaskSheet() and openMemberSheet() go through them.
    runTaskSheet = [this] { runAddTaskSheet(this); };
    runMemberSheet = [this] { runAddMmbrSheet(this); };
    buildWindow();
    document_.installMainMenu(*this);
    addCloseWindowCommand(*this);
    // An unset key gives an empty array, and the window then starts at its default size.
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    else
        resize(980, 640);
    keepOnScreen(*this);
    // Stored again after keepOnScreen(), so the setting holds the place where the window really
    // starts, not the one it was read with.
    QSettings().setValue(kFrameName, saveGeometry());
    // Comes last because the controller answers through WfView, and the tables, labels and buttons
    // those methods use are null until buildWindow() has run.
    controller_->viewDidLoad();
}

WfWindow::~WfWindow() {
    // The controller goes first, while the widgets and models it works on through WfView still
    // exist; left to member order, the models would be destroyed before it. They keep a plain
    // reference to it, so nothing may ask them for data after this.
    controller_.reset();
}

QTableView* WfWindow::table(WfTable which) const {
    // The enum's value is the array index. buildTables() and keyboardCell() cast the other way,
    // from index to enum, so the three values have to stay 0 to 2 and in step with the object
    // names.
    return tables_[static_cast<int>(which)];
}

void WfWindow::buildWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    wrkprntFld_ = new QLabel(central);
    wrkprntFld_->setObjectName("wrkprntFld");
    layout->addWidget(wrkprntFld_);

    // Has to come before the boxes below, which fetch the tables with table() and would get null.
    // Adding a table to a box's layout then moves it from this parent to that box.
    buildTables(central);

    auto* buttons = new QHBoxLayout;
    memberBttn_ = new QPushButton("Add Team Member", central);
    memberBttn_->setObjectName("addMmbrBttn");
    taskBttn_ = new QPushButton("Add Task", central);
    taskBttn_->setObjectName("addEdtTskBttn");
    connect(memberBttn_, &QPushButton::clicked, this, [this] { controller_->addTeamBttn(); });
    connect(taskBttn_, &QPushButton::clicked, this, [this] { controller_->addTaskBttn(); });
    // The due tasks of the member picked with Alt-click (or "Pick Row") go to Tavrine's calendar file.
    calendarBttn_ = new QPushButton("Tasks to &Calendar", central);
    calendarBttn_->setObjectName("tsksToCalendarBttn");
    calendarBttn_->setToolTip("Writes the due tasks of the picked team member into Tavrine's calendar file");
    connect(calendarBttn_, &QPushButton::clicked, this, [this] { controller_->tsksToCalendar(); });
    buttons->addWidget(memberBttn_);
    buttons->addWidget(taskBttn_);
    buttons->addStretch();
    buttons->addWidget(calendarBttn_);

    auto* upper = new QSplitter(Qt::Horizontal, central);
    auto* teamBox = new QWidget(upper);
    auto* teamLayout = new QVBoxLayout(teamBox);
    teamLayout->setContentsMargins(0, 0, 0, 0);
    teamLayout->addWidget(new QLabel("Team", teamBox));
    teamLayout->addWidget(table(WfTable::Team));
    auto* globalBox = new QWidget(upper);
    auto* globalLayout = new QVBoxLayout(globalBox);
    globalLayout->setContentsMargins(0, 0, 0, 0);
    globalLayout->addWidget(new QLabel("Global Tasks", globalBox));
    globalLayout->addWidget(table(WfTable::Globals));
    upper->addWidget(teamBox);
    upper->addWidget(globalBox);

    // Stretch 2 here against 3 for the cue tasks: of 500 pixels shared between them, about 200 go
    // to the upper tables and 300 to the lower, as far as minimum sizes allow.
    layout->addWidget(upper, 2);
    layout->addWidget(new QLabel("Cue Tasks", central));
    layout->addWidget(table(WfTable::Tasks), 3);
    layout->addLayout(buttons);
    layout->addWidget(buildEditor());
    setCentralWidget(central);
    orderTabsByReading(*central);
    // Alt+Up and Alt+Down move the picked task row.
    moveChosenRowByAltArrows(*this, {tables_[0], tables_[1], tables_[2]},
                             [this](bool up) { return controller_->wfKeyDown(up, !up, true); });
    buildContextMenu();
    // Needs the tables in place, since the shortcuts are added as actions to each of them.
    buildProjectMenu();
}

void WfWindow::buildTables(QWidget* parent) {
    const char* names[3] = {"teamTableView", "wfTableView", "glblTableView"};
    for (int i = 0; i < 3; ++i) {
        // The window owns the model through models_, while the view belongs to its parent widget;
        // setModel() does not take ownership.
        models_[i] = std::make_unique<WfTableModel>(*controller_, static_cast<WfTable>(i));
        auto* view = new QTableView(parent);
        tabLeavesTable(*view);
        view->setObjectName(names[i]);
        // setModel() gives the view a new selection model, so anything tied to the selection model
        // must be connected after this line.
        view->setModel(models_[i].get());
        tabPassesEmptyTable(*view);
        // Plain clicks edit cells; rows are picked by Alt-click (or the context menu) only.
        view->setSelectionMode(QAbstractItemView::NoSelection);
        // NoSelection blocks only the user's own selecting. selectRow() goes to the selection
        // model directly and still marks whole rows.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        tables_[i] = view;
        // Captured by value in the handlers below, which run long after the loop variable is gone.
        const auto which = static_cast<WfTable>(i);
        connect(view, &QTableView::clicked, this, [this, which](const QModelIndex& index) {
            // A tick already reaches the controller through the model's setData(); passing it on
            // here as well would count it as a click on the row too.
            if (which == WfTable::Team && index.column() == 2)
                return; // the assignment box
            clickCell(which, index.row(), index.column(), QApplication::keyboardModifiers());
        });
        // Return on the current cell is a plain click from the keyboard (the member table has its own).
        connect(view, &QTableView::activated, this, [this, which](const QModelIndex& index) {
            // A double-click can emit activated as well, while the button is still down. Its
            // clicks have already come through clicked, so only activation without a mouse button
            // is taken here.
            if (QApplication::mouseButtons() == Qt::NoButton)
                clickCell(which, index.row(), index.column(), Qt::NoModifier);
        });
        connect(view, &QTableView::customContextMenuRequested, this,
                [this, which](const QPoint& pos) { contextAt(which, pos); });
        // The task and global tables report each move of the current cell to the controller. The
        // team table is left out and gets its own keys in installTeamKeys().
        if (which != WfTable::Team)
            followKeyboardCell(*view, [this, which](const QModelIndex& cell) {
                controller_->keyboardMovedTo(which, cell.row(), cell.column());
            });
    }
    installTeamKeys();
    table(WfTable::Team)->horizontalHeader()->setStretchLastSection(true);
    table(WfTable::Globals)->horizontalHeader()->setStretchLastSection(true);
}

QWidget* WfWindow::buildEditor() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    cueIdFld_ = new QLabel(box);
    cueIdFld_->setObjectName("cueIdFld");
    titleFld_ = new QLabel(box);
    titleFld_->setObjectName("titleFld");
    taskFld_ = new QLabel(box);
    taskFld_->setObjectName("taskFld");
    dueChkBox_ = new QCheckBox("&Due", box);
    dueChkBox_->setObjectName("dueChkBox");
    dueDate_ = new QDateTimeEdit(box);
    dueDate_->setObjectName("dueDate");
    cmpltdChkBox_ = new QCheckBox("C&ompleted", box);
    cmpltdChkBox_->setObjectName("cmpltdChkBox");
    cmpltdDate_ = new QDateTimeEdit(box);
    cmpltdDate_->setObjectName("cmpltdDate");
    setUpDateEdit(dueDate_);
    setUpDateEdit(cmpltdDate_);
    noteFld_ = new QPlainTextEdit(box);
    noteFld_->setObjectName("noteFld");
    // Without this, Tab would type a tab character into the note and the keyboard could not move
    // on to the next field.
    noteFld_->setTabChangesFocus(true);
    noteFld_->setMaximumHeight(80);
    entrBttn_ = new QPushButton("&Enter", box);
    entrBttn_->setObjectName("entrBttn");

    grid->addWidget(cueIdFld_, 0, 0);
    grid->addWidget(titleFld_, 0, 1);
    grid->addWidget(taskFld_, 0, 2, 1, 2);
    grid->addWidget(dueChkBox_, 1, 0);
    grid->addWidget(dueDate_, 1, 1);
    grid->addWidget(cmpltdChkBox_, 1, 2);
    grid->addWidget(cmpltdDate_, 1, 3);
    auto* noteLabel = new QLabel("&Note:", box);
    noteLabel->setBuddy(noteFld_);
    grid->addWidget(noteLabel, 2, 0);
    grid->addWidget(noteFld_, 2, 1, 1, 3);
    grid->addWidget(entrBttn_, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The boxes use clicked, which setChecked() does not emit, so showEditor() can set them
    // without an echo. The dates and the note have only change signals, which fire for program
    // changes too; that is why their handlers test showingEditor_.
    connect(dueChkBox_, &QCheckBox::clicked, this, [this](bool on) { controller_->dueChkBoxChngd(on); });
    connect(cmpltdChkBox_, &QCheckBox::clicked, this,
            [this](bool on) { controller_->cmpltdChkBoxChngd(on); });
    connect(dueDate_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& when) {
        if (!showingEditor_)
            controller_->dueDateChngd(fromQDateTime(when));
    });
    connect(cmpltdDate_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& when) {
        if (!showingEditor_)
            controller_->cmpltdDateChngd(fromQDateTime(when));
    });
    connect(noteFld_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showingEditor_)
            controller_->noteChngd(noteFld_->toPlainText().toStdString());
    });
    // The editor is a form: Return in a date or on a box commits what it shows.
    new FormKeys(*box, *entrBttn_, [this] { controller_->enterBttnClkd(); });
    return box;
}

void WfWindow::installTeamKeys() {
    // The member boxes from the keyboard: Space on a member's row ticks its box, Return enters.
    QTableView* team = table(WfTable::Team);
    // Read when a key is pressed, not when the keys are installed. With no current cell the row is
    // -1, and both actions then do nothing.
    const auto row = [team] { return team->currentIndex().row(); };
    ListKeyActions actions{.move = {}, .toggle = {}, .activate = {}};
    actions.toggle = [this, row] {
        if (row() >= 0)
            controller_->toggleMember(row());
    };
    actions.activate = [this, row] {
        if (row() >= 0)
            controller_->teamTableReturn(row());
    };
    installListKeys(*team, std::move(actions));
}

void WfWindow::clickCell(WfTable which, int row, int column, Qt::KeyboardModifiers modifiers) {
    // The menus call this method too, with the modifier passed in as an argument, so nothing here
    // may look at the real keyboard state.
    const bool alt = modifiers.testFlag(keys::kOption), shift = modifiers.testFlag(keys::kShift);
    switch (which) {
    case WfTable::Team:
        // The controller is asked whether the row may be picked only when Alt is held; a plain
        // click passes false straight away. Shift has no effect in this table or in the global
        // one.
        controller_->teamTableClkd(row, alt && controller_->shouldSelectRow(which, row, alt));
        break;
    case WfTable::Tasks:
        // Alt wins when both keys are held: Alt+Shift arrives as true and false, Shift alone as
        // false and true, so the controller never gets both.
        controller_->clkdWfCell(row, column, alt, shift && !alt);
        break;
    case WfTable::Globals:
        controller_->clkdGlblCell(row, alt);
        break;
    }
}

void WfWindow::instantiate() {
    // Runs the appearing steps without showing anything, so the controller goes through them once
    // while the window is still hidden.
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

void WfWindow::reloadInPlace() {
    // Plays a full disappear and appear round without hiding the window, so hideEvent() does not
    // run and the steps must be called here. The title is set between the two halves, when the
    // document's name may have changed.
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
    setWindowTitle(shownText(WrkFloViewController::windowTitle(document_.displayName().toStdString())));
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

void WfWindow::showForSpottingNotes() {
    setWindowTitle(shownText(WrkFloViewController::windowTitle(document_.displayName().toStdString())));
    // The window has no showEvent() of its own: the appearing steps run only where they are called
    // by hand. Code that merely calls show() would leave them out. The first step comes before the
    // window is brought forward and the second after it.
    controller_->viewWillAppear();
    bringForward(*this);
    controller_->viewDidAppear();
}

void WfWindow::closeEvent(QCloseEvent* event) {
    // Closing only hides: the window lives as long as its document.
    event->ignore();
    // The event is ignored so that Qt does not close the window itself. Nothing is hidden here
    // either: that is left to the controller, whose ways to do it are orderOut() and
    // closeWindow().
    controller_->wfOrderOut();
}

void WfWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // orderOut() and closeWindow() both lead here through hide(), so the disappearing steps are
    // reported in this one place and their callers need not repeat them.
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
}

// ---- WfView -------------------------------------------------------------------------------------------

void WfWindow::reloadTable(WfTable which) {
    // A model reset makes the view forget its current cell, which would throw a keyboard user back
    // to no cell at all. The reload is therefore handed over as a callback, to be run inside the
    // helper that keeps the cell.
    reloadKeepingCurrentCell(*table(which), [this, which] { models_[static_cast<int>(which)]->reload(); });
    // A reset model leaves columns at their default width: every cell and header is shown whole.
    if (which != WfTable::Globals)
        table(which)->resizeColumnsToContents();
}

void WfWindow::rebuildCueColumns() {
    // The model fetches the cue list again within the same reset, so added, removed or renamed
    // cues change columns and headers together with the cells.
    reloadKeepingCurrentCell(*table(WfTable::Tasks),
                             [this] { models_[static_cast<int>(WfTable::Tasks)]->reload(); });
    // Each column wide enough for its widest cell and its header.
    table(WfTable::Tasks)->resizeColumnsToContents();
}

void WfWindow::selectRow(WfTable which, int row) {
    QTableView* view = table(which);
    // Clearing comes first, so a row out of range means no selection: with 5 rows, both -1 and 5
    // leave the table with nothing picked. For 0 to 4 one index in the first column is enough, as
    // the Rows flag widens it to the whole row.
    view->clearSelection();
    if (row >= 0 && row < view->model()->rowCount())
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void WfWindow::setTaskButtonTitle(const std::string& title) {
    taskBttn_->setText(QString::fromStdString(title));
    // The menu item is null until buildProjectMenu() has made it. It carries the button's title
    // plus an ellipsis: "Edit Task" on the button reads "Edit Task…" in the menu.
    if (taskItem_)
        retitleKeepingLetter(*taskItem_, QString::fromStdString(title) + "\u2026");
}

void WfWindow::setMemberButtonTitle(const std::string& title) {
    memberBttn_->setText(QString::fromStdString(title));
}

void WfWindow::setWorkprint(const std::string& text) {
    showInLabel(*wrkprntFld_, text);
}

void WfWindow::showEditor(const WfEditorFace& face) {
    // Setting the dates and the note below emits their change signals. With the flag up the
    // handlers drop them; otherwise merely showing a task would send its values back as edits.
    showingEditor_ = true;
    showInLabel(*cueIdFld_, face.cueId.string());
    showInLabel(*titleFld_, face.title.string());
    showInLabel(*taskFld_, face.task);
    dueChkBox_->setChecked(face.dueOn);
    dueChkBox_->setEnabled(face.dueEnabled);
    // Filled in even when the field is about to be hidden, so that it holds the face's date and
    // not the previous task's.
    dueDate_->setDateTime(toQDateTime(face.dueDate));
    dueDate_->setVisible(face.dueDateShown);
    dueDate_->setEnabled(face.dueDateShown);
    cmpltdChkBox_->setChecked(face.doneOn);
    cmpltdChkBox_->setEnabled(face.doneEnabled);
    cmpltdDate_->setDateTime(toQDateTime(face.doneDate));
    cmpltdDate_->setVisible(face.doneDateShown);
    cmpltdDate_->setEnabled(face.doneDateShown);
    // Set only when it differs: setPlainText() puts the cursor back to the start and clears the
    // undo history, which would disturb someone typing if the same text came back from the
    // controller.
    if (noteFld_->toPlainText().toStdString() != face.note)
        noteFld_->setPlainText(toQString(face.note));
    noteFld_->setVisible(face.noteShown);
    noteFld_->setReadOnly(!face.noteEditable);
    entrBttn_->setEnabled(face.enterEnabled);
    // Must be reached on each path through this method. An early return above would leave the flag
    // up, and later edits of the dates and the note would go unreported.
    showingEditor_ = false;
}

void WfWindow::openTaskSheet() {
    // Calling an empty std::function throws, so a cleared callable simply means that no sheet
    // opens.
    if (runTaskSheet)
        runTaskSheet();
}

void WfWindow::openMemberSheet() {
    if (runMemberSheet)
        runMemberSheet();
}

void WfWindow::orderOut() {
    hide();
}

void WfWindow::showAgain() {
    // Goes through the document, not show(), so that the document's own way of showing its windows
    // is used.
    document_.showWindow(DocumentWindow::ProjectManagement);
}

void WfWindow::closeWindow() {
    // Hides directly, since close() would raise a close event and closeEvent() would call the
    // controller a second time.
    hide();
}

void WfWindow::saveFrame() {
    // The same key the constructor reads, so the next window for any document starts from the
    // frame saved last.
    QSettings().setValue(kFrameName, saveGeometry());
}

std::string WfWindow::documentName() const {
    return document_.displayName().toStdString();
}

} // namespace tavrine
