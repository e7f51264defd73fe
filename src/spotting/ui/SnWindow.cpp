#include "spotting/ui/SnWindow.h"

#include "cueeditor/ui/EditCueWindow.h"

#include "movie/ui/MvMenu.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/WindowFrames.h"
#include "spotting/SnMenuTags.h"
#include "spotting/ui/SnCueTable.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {

// Items of the timecode-format pop-up: item i stands for frame-rate code i.
const char* const kTcFormatTitles[] = {"No format", "23.976", "29.97 ND", "29.97 DF", "25", "24", "30"};

// Rows of the usage totals, in the order of the music type codes "cU", "tU", "cS", "tS".
const char* const kUsageTitles[] = {"Composed underscore", "Tracked underscore", "Composed source",
                                    "Tracked source"};
const char* const kCountNames[] = {"uCStrtsFld", "uTStrtsFld", "sCStrtsFld", "sTStrtsFld"};
const char* const kTotalNames[] = {"totUcMxFld", "totUtMxFld", "totScMxFld", "totStMxFld"};

// The first window takes this share of the screen's available area at most.
constexpr double kFirstFrameShare = 0.9;
// Text on the disabled pop-up stays readable: at least this contrast against its background.
constexpr double kMinimumContrast = 4.5;

double relativeLuminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

QLineEdit* headerField(const char* name, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    return field;
}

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

    auto* editCue = new QAction("Edit Cue\u2026", this);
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
        editCue_->show();
        editCue_->raise();
        editCue_->activateWindow();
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

QWidget* SnWindow::buildHeader() {
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    productionFld_ = headerField("productionFld", "Production");
    wrkprntFld_ = headerField("wrkprntFld", "Workprint");
    composerFld_ = headerField("composerFld", "Composer");
    editorFld_ = headerField("editorFld", "Music editor");
    dateFld_ = headerField("dateFld", "Not saved yet");
    dateFld_->setReadOnly(true);
    form->addRow("Production:", productionFld_);
    form->addRow("Workprint:", wrkprntFld_);
    form->addRow("Composer:", composerFld_);
    form->addRow("Music editor:", editorFld_);
    form->addRow("Saved:", dateFld_);

    const std::pair<QLineEdit*, SnHeaderField> entries[] = {{productionFld_, SnHeaderField::Production},
                                                            {wrkprntFld_, SnHeaderField::Workprint},
                                                            {composerFld_, SnHeaderField::Composer},
                                                            {editorFld_, SnHeaderField::Editor}};
    for (const auto& [field, which] : entries) {
        connect(field, &QLineEdit::editingFinished, this,
                [this, field = field, which = which] { commitField(field, which); });
        field->installEventFilter(this);
    }

    tcFormatPopup_ = new QComboBox;
    tcFormatPopup_->setObjectName("tcFormatPopup");
    for (const char* title : kTcFormatTitles)
        tcFormatPopup_->addItem(title);
    connect(tcFormatPopup_, &QComboBox::activated, this, [this](int) {
        controller_->tcFrmtEntry();
        updateTitle();
    });
    form->addRow("Timecode format:", tcFormatPopup_);
    return box;
}

QWidget* SnWindow::buildUsageTotals() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("<b>Usage</b>"), 0, 0);
    grid->addWidget(new QLabel("<b>Cues</b>"), 0, 1);
    grid->addWidget(new QLabel("<b>Total music</b>"), 0, 2);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(kUsageTitles[i]), i + 1, 0);
        countFlds_[i] = new QLabel("0");
        countFlds_[i]->setObjectName(kCountNames[i]);
        totalFlds_[i] = new QLabel;
        totalFlds_[i]->setObjectName(kTotalNames[i]);
        grid->addWidget(countFlds_[i], i + 1, 1);
        grid->addWidget(totalFlds_[i], i + 1, 2);
    }
    grid->setRowStretch(5, 1);
    return box;
}

void SnWindow::buildTable() {
    table_ = new QTableView;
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
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == snColumn::Description)
            updateRowHeights();
    });
}

void SnWindow::makeDisabledPopupReadable() {
    // Styles grey a disabled pop-up's text until it can hardly be read; the format still matters once it
    // is fixed, so its text keeps a readable contrast (dimmed only as far as that allows).
    QPalette palette = tcFormatPopup_->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        const QPalette::ColorRole back = role == QPalette::Text         ? QPalette::Base
                                         : role == QPalette::ButtonText ? QPalette::Button
                                                                        : QPalette::Window;
        const QColor text = palette.color(QPalette::Active, role);
        const QColor background = palette.color(QPalette::Disabled, back);
        QColor dimmed = mixed(text, background, 0.3);
        if (contrastRatio(dimmed, background) < kMinimumContrast)
            dimmed = text;
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    tcFormatPopup_->setPalette(palette);
}

// ---- showing and closing ---------------------------------------------------------------------------

void SnWindow::showAndLoad() {
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
    fitToScreen();
    keepOnScreen(*this);
    saveFrame();
    show();
    raise();
    activateWindow();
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
    QSettings().setValue(kFrameName, saveGeometry());
}

void SnWindow::updateTitle() {
    setWindowTitle(document_.displayName() + "[*]");
    setWindowModified(document_.isDocumentEdited());
}

void SnWindow::commitField(QLineEdit* field, SnHeaderField which) {
    controller_->headerEntry(which, field->text().toStdString());
    // Committed: its typing is the document's undo step from now on, not the field's.
    if (field->isUndoAvailable() || field->isRedoAvailable()) {
        const int cursor = field->cursorPosition();
        field->setText(field->text());
        field->setCursorPosition(cursor);
    }
    field->setModified(false);
    updateTitle(); // data entered before the first cue leave no undo step but are unsaved
}

void SnWindow::commitEditing() {
    const std::pair<QLineEdit*, SnHeaderField> entries[] = {{productionFld_, SnHeaderField::Production},
                                                            {wrkprntFld_, SnHeaderField::Workprint},
                                                            {composerFld_, SnHeaderField::Composer},
                                                            {editorFld_, SnHeaderField::Editor}};
    for (const auto& [field, which] : entries)
        if (field->isModified())
            commitField(field, which);
}

bool SnWindow::routeFieldShortcut(QLineEdit* field, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo), redo = key->matches(QKeySequence::Redo);
    if (!undo && !redo)
        return false;
    if (field->isModified() && (undo ? field->isUndoAvailable() : field->isRedoAvailable()))
        return false; // the field takes the key for its own typing
    event->ignore();  // not the field's: the Edit menu's Undo or Redo acts on the document
    return true;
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
            // An open Edit Cue window follows the selection to another cue.
            if (editCue_ && sOTO.slctnExsts)
                editCue_->slctCue(controller_->slctdArrRow);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- SnView ----------------------------------------------------------------------------------------

bool SnWindow::isInWindow() const {
    return isVisible() && !closingForDocument_;
}

void SnWindow::showHeaderTexts(const SnHeaderTexts& texts) {
    productionFld_->setText(toQString(texts.production));
    wrkprntFld_->setText(toQString(texts.workprint));
    composerFld_->setText(toQString(texts.composer));
    editorFld_->setText(toQString(texts.editor));
    showDate(texts.date);
}

void SnWindow::showDate(const std::string& date) {
    dateFld_->setText(toQString(date));
}

void SnWindow::showWorkprint(const std::string& workprint) {
    wrkprntFld_->setText(toQString(workprint));
    wrkprntFld_->setModified(false);
    updateTitle();
}

int SnWindow::tcPopupIndex() const {
    return tcFormatPopup_->currentIndex();
}

void SnWindow::selectTcPopupItem(int index) {
    if (index >= 0 && index < tcFormatPopup_->count())
        tcFormatPopup_->setCurrentIndex(index);
}

void SnWindow::setTcPopupNoneEnabled(bool enabled) {
    auto* items = qobject_cast<QStandardItemModel*>(tcFormatPopup_->model());
    if (items && items->item(0))
        items->item(0)->setEnabled(enabled);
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
    const int rows = model_->rowCount();
    for (int row = 0; row < rows; ++row)
        table_->setRowHeight(
            row, static_cast<int>(controller_->heightOfRow(static_cast<size_t>(row), width, measure)));
}

void SnWindow::showUsageTotals() {
    const int counts[] = {sNA.mUcQs, sNA.mUtQs, sNA.mScQs, sNA.mStQs};
    const std::string* totals[] = {&sNA.totCuStr, &sNA.totTuStr, &sNA.totCsStr, &sNA.totTsStr};
    for (int i = 0; i < 4; ++i) {
        countFlds_[i]->setText(QString::number(counts[i]));
        totalFlds_[i]->setText(toQString(*totals[i]));
    }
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
    QAction* notes = windowMenu->addAction("Timing Notes");
    notes->setObjectName("showTimingNotesItem");
    notes->setData(snmenu::TimingNotes);
    notes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    guardByValidation(notes, [this] { controller_->showTimingNotes(); });
    QAction* both = windowMenu->addAction("Timing Notes and Timeline");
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
    QAction* movie = windowMenu->addAction("Show Movie", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), this,
                                           [this] { controller_->showMvView(); });
    movie->setObjectName("showMvView");
    installMovieMenu(*menuBar(), document_);
    // "showSprQList:" and "showMqlSeg"; the table's context menu has both too.
    QAction* scl = windowMenu->addAction("Super Cue List", this, [this] { controller_->showSprQList(); });
    scl->setObjectName("showSprQListItem");
    QAction* mql = windowMenu->addAction("Master Cue List", this, [this] { controller_->showMqlView(); });
    mql->setObjectName("showMqlSegItem");
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, mql] {
        validateSnMenu(*windowMenu);
        mql->setEnabled(!sNA.spNtArray.empty());
    });
    snContextMenu_->addSeparator();
    // The context menu opens the same windows ("cntxtTimeNts:", "cntxtShowWf:", "cntxtShowInstrmnt:",
    // "showMovie:"), enabled alike.
    for (QAction* action : {notes, projects, instrumentation, movie})
        snContextMenu_->addAction(action);
    QAction* cntxtScl =
        snContextMenu_->addAction("Show Super Cue List", this, [this] { controller_->showSprQList(); });
    cntxtScl->setObjectName("cntxtShowSclItem");
    QAction* cntxtMql =
        snContextMenu_->addAction("Show Master Cue List", this, [this] { controller_->showMqlView(); });
    cntxtMql->setObjectName("cntxtShowMqlItem");
    connect(snContextMenu_, &QMenu::aboutToShow, this,
            [cntxtMql] { cntxtMql->setEnabled(!sNA.spNtArray.empty()); });
    windowMenu_ = windowMenu;
    validateSnMenus();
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

void SnWindow::showTimingNotesWindow() {
    document_.showWindow(DocumentWindow::TimingNotes);
}

} // namespace tavrine
