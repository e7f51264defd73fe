/*
 * Puts a header, the scrolled timeline canvas and a context menu around a TnLayoutHost, which does
 * the actual work. Menu items call the host, and its news comes back through timelineChanged and
 * playheadMoved, which pass it on to the header and the canvas. The canvas holds a reference to
 * the host's root, so the host is made before it and must outlive it. Each opening of the menu
 * asks the host anew which commands are enabled and lists the cue's versions again. The window's
 * frame is kept in the settings, read when the window is made and written when it hides.
 */
#include "timeline/ui/TnLayoutWindow.h"

#include "platform/ui/AttributedText.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include "exports/TempoMapSmf.h"
#include "platform/UndoManager.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/MenuLetters.h"
#include "platform/ui/WindowCommands.h"
#include "platform/ui/WindowFrames.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

// Stored as an action's data, by which buildContextMenu finds the item that Warning Clicks is to
// follow.
constexpr int tempoSearchTag = 101;
constexpr int warningClicksTag = 102;

QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}

// A read-only box on the palette's base colour, outlined in its mid colour.
QLineEdit* headerBox(const char* name, int width) {
    // Made without a parent; the header's layout takes ownership when buildHeader adds it.
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    // A click can still select and copy the text, but Tab passes the box by.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setMinimumWidth(width);
    box->setStyleSheet(
        "QLineEdit { background: palette(base); border: 1px solid palette(mid); padding: 1px 4px; }");
    return box;
}

} // namespace

TnLayoutWindow::TnLayoutWindow(DocumentWindows* document, TnLayoutHost::Links links) : document_(document) {
    setObjectName("layoutWindow");
    // Closing only hides the window, so the same object, with its host and selection, can be shown
    // again by showForOpenCue.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Must be set before the host is made, since the host already calls its face from its
    // constructor. The two links after it are filled in only where the caller gave none, and point
    // into this window.
    links.face = this;
    if (!links.smfExport)
        links.smfExport = &smfExport_;
    if (!links.tempoSearch)
        links.tempoSearch = &tempoSearchLink_;
    host_ = std::make_unique<TnLayoutHost>(links);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(central);
    scroll_ = new QScrollArea;
    scroll_->setObjectName("timelineScroll");
    // The canvas takes the viewport's width, which makes its rows lay themselves out again, while
    // its minimum height decides how far the view scrolls.
    scroll_->setWidgetResizable(true);
    // A bar that came and went would change the viewport's width, and with it the layout and
    // height that decide whether the bar is needed.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes straight on to the canvas, which takes the keys
    canvas_ = new TimelineCanvas(host_->root());
    canvas_->setScrollArea(scroll_);
    // Turns a right click, and the event the canvas places for the Menu key, into the signal
    // connected below, so both open the same menu.
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    scroll_->setWidget(canvas_);
    layout->addWidget(scroll_, 1);
    setCentralWidget(central);
    canvas_->setFocus(); // the window opens with the keyboard on the timeline
    resize(1200, 800);
    buildContextMenu();
    connect(canvas_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(canvas_->mapToGlobal(at)); });
    if (document_)
        document_->installMainMenu(*this);
    addCloseWindowCommand(*this); // the File menu's item where the application gave one
    // Installed on the application, so the filter sees a key press before the focused widget can
    // use it.
    qApp->installEventFilter(this);
    // A stored frame replaces the default size set above; without one, 1200 by 800 stands. Only
    // after that is the window brought onto a screen, since the stored frame may belong to a
    // display that is gone.
    QSettings settings;
    const QByteArray frame = settings.value(frameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    keepOnScreen(*this);
    settings.setValue(frameName, saveGeometry());
    showHeader();
}

TnLayoutWindow::~TnLayoutWindow() {
    // Taken off first, so no event is filtered through a window that is half destroyed.
    qApp->removeEventFilter(this);
    // The canvas works on the host's timeline: it goes first, before a closing window's last focus change
    // reaches it.
    delete takeCentralWidget();
    // The header's fields went with the central widget too. A null canvas makes timelineChanged
    // and playheadMoved return before they touch any of them, should the host still call.
    canvas_ = nullptr;
}

// The central widget must already have its layout, as the header is added to it at the end.
void TnLayoutWindow::buildHeader(QWidget* central) {
    auto* header = new QWidget(central);
    header->setObjectName("layoutHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 4);
    row->setSpacing(8);
    cueIdFld_ = headerBox("layoutCueId", 80);
    titleFld_ = headerBox("layoutCueTitle", 220);
    auto* idLabel = new QLabel("Cue ID");
    auto* titleLabel = new QLabel("Title");
    eighths_ = new QCheckBox("Show &8th Hits");
    eighths_->setObjectName("showEighthHits");
    triplets_ = new QCheckBox("Show T&riplet Hits");
    triplets_->setObjectName("showTripletHits");
    for (QWidget* w :
         std::initializer_list<QWidget*>{idLabel, cueIdFld_, titleLabel, titleFld_, eighths_, triplets_})
        row->addWidget(w);
    row->addStretch(1);
    central->layout()->addWidget(header);
    // Connected to clicked, which only the user's action emits. showHeader sets the boxes with
    // setChecked, and with toggled that would run this again during a refresh.
    connect(eighths_, &QCheckBox::clicked, this, [this](bool on) {
        // The choice goes both to the timeline's source and to the shared arrays. It has to be set
        // before updateHitsToShow, which works out the hits from it, and the redraw comes last.
        host_->dataSource().showEighthHits = on;
        tNA.showEighthHits = on;
        host_->dataSource().updateHitsToShow();
        timelineChanged();
    });
    connect(triplets_, &QCheckBox::clicked, this, [this](bool on) {
        host_->dataSource().showTripletHits = on;
        tNA.showTripletHits = on;
        host_->dataSource().updateHitsToShow();
        timelineChanged();
    });
}

void TnLayoutWindow::showHeader() {
    const TimelineDataSource& source = host_->dataSource();
    cueIdFld_->setText(toQString(source.cueId));
    titleFld_->setText(shownText(source.cueTitle)); // read-only: the editors keep the whole title
    titleFld_->setCursorPosition(0);                // a title too long for the field shows its beginning
    eighths_->setChecked(source.showEighthHits);
    // In a cue with a triplet meter the box cannot be changed, but it still shows the stored
    // setting.
    eighths_->setEnabled(!source.isTripletMeterCue);
    triplets_->setChecked(source.showTripletHits);
}

void TnLayoutWindow::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("layoutCntxtMenu");
    // Makes an item and enters it in commands_, without which updateContextMenu would leave it
    // enabled at all times. The item is returned so that the caller can give it a tag or a name.
    const auto add = [this](const char* title, LayoutCommand command, auto action) {
        QAction* item = contextMenu_->addAction(title, this, action);
        commands_[item] = command;
        return item;
    };
    // The document's Undo and Redo, for the steps of every window that edits timing notes.
    undoItem_ = contextMenu_->addAction("&Undo", this, [] {
        if (UndoManager* undo = TnLayoutHost::tnUndoManager())
            undo->undo();
    });
    undoItem_->setObjectName("layoutUndo");
    redoItem_ = contextMenu_->addAction("&Redo", this, [] {
        if (UndoManager* undo = TnLayoutHost::tnUndoManager())
            undo->redo();
    });
    redoItem_->setObjectName("layoutRedo");
    contextMenu_->addSeparator();
    add("&Less Slope", LayoutCommand::SlopeLess, [this] { host_->slopeLess(); });
    add("&More Slope", LayoutCommand::SlopeMore, [this] { host_->slopeMore(); });
    QAction* search =
        add("Tempo &Search...", LayoutCommand::TempoSearch, [this] { host_->contextTempoSearch(); });
    search->setData(tempoSearchTag);
    add("&Export SMF...", LayoutCommand::ExportSmf, [this] {
        host_->exportSmf();
    })->setObjectName("exportSmf");
    contextMenu_->addSeparator();
    addMovieItems();
    contextMenu_->addSeparator();
    add("&Add Pickup Bar...", LayoutCommand::AddPickupBar, [this] { host_->addPickupBar(); });
    add("Remove Pickup &Bar", LayoutCommand::RemovePickupBar, [this] { host_->removePickupBar(); });
    add("Remove Sl&oped Tempo Region", LayoutCommand::RemoveSlopedTempoRegion,
        [this] { host_->removeSlopedTempoRegion(); });
    add("&Toggle Tempo/Beat Lock", LayoutCommand::ToggleTempoLock, [this] { host_->toggleTempoLock(); });
    QAction* duplicate = add("&Duplicate TN", LayoutCommand::DuplicateTn, [this] { host_->duplicateTn(); });
    duplicate->setData(113);
    // Left empty here; its items depend on the open cue and are made each time the context menu is
    // about to show.
    versionMenu_ = contextMenu_->addMenu("&Version");
    versionMenu_->menuAction()->setData(114);
    commands_[versionMenu_->menuAction()] = LayoutCommand::Version;
    add("Delete T&N Version", LayoutCommand::DeleteTnVersion, [this] { host_->deleteTnVersion(); });
    // After the tempo-search item when the menu has one, else last.
    QAction* clicks = new QAction("&Warning Clicks", contextMenu_);
    clicks->setData(warningClicksTag);
    connect(clicks, &QAction::triggered, this, [this] { host_->contextWarningClicks(); });
    commands_[clicks] = LayoutCommand::WarningClicks;
    const QList<QAction*> items = contextMenu_->actions();
    // Items without data read as 0 and do not match the tag. The search item stands at index 5 and
    // Export SMF at 6, so the new item is inserted before index 6, directly after the search.
    const auto searchAt = std::find_if(items.begin(), items.end(),
                                       [](QAction* a) { return a->data().toInt() == tempoSearchTag; });
    if (searchAt != items.end() && searchAt + 1 != items.end())
        contextMenu_->insertAction(*(searchAt + 1), clicks);
    else
        contextMenu_->addAction(clicks);
    // Judged as it shows, however it opens.
    connect(contextMenu_, &QMenu::aboutToShow, this, [this] {
        updateContextMenu();
        fillVersionMenu();
    });
}

// The Option- and Control-click on a beat, for desktops that keep those clicks for themselves: they act on
// the selected beat, and are enabled, as the rest, by the host's table.
void TnLayoutWindow::addMovieItems() {
    QAction* play = contextMenu_->addAction("&Play Movie from Selected Beat", this, [this] {
        // The selection is read when the item is chosen, not when the menu was built. It may cover
        // several beats, of which the first is used.
        if (const auto& beats = host_->layoutBeatSelection())
            host_->onBeatOptionClick(beats->start);
    });
    play->setObjectName("playFromSelectedBeat");
    commands_[play] = LayoutCommand::PlayFromSelectedBeat;
    QAction* show = contextMenu_->addAction("S&how Selected Beat in Movie", this, [this] {
        if (const auto& beats = host_->layoutBeatSelection())
            host_->onBeatControlClick(beats->start);
    });
    show->setObjectName("showSelectedBeat");
    commands_[show] = LayoutCommand::ShowSelectedBeatInMovie;
}

void TnLayoutWindow::TnSmfExport::exportCueSmf(int q) {
    tnSMF.exportCueSmf(q);
}

void TnLayoutWindow::fillVersionMenu() {
    // Cleared before the check for an open cue, so a closed cue leaves an empty submenu and not
    // the versions of the last one.
    versionMenu_->clear();
    const int q = tNA.tnQ;
    if (!host_->cueIsOpen())
        return;
    // The list may be shorter than the cue's index; 0 then stands for the live version.
    const int live = q < static_cast<int>(tNA.activeTnVersion.size()) ? tNA.activeTnVersion[q] : 0;
    // The versions are the user's names: each is reached by its number, as the recent documents are.
    const std::vector<int> numbers = tNA.tnVersionNumbers(q);
    for (size_t k = 0; k < numbers.size(); ++k) {
        // The title counts by position, but the action keeps the version's own number: with
        // versions 0 and 2, the second item has position 1 and selects 2. The number is captured
        // by value, as the loop's variable is gone when the item is chosen.
        const int number = numbers[k];
        QAction* item = versionMenu_->addAction(
            numberedTitle(static_cast<int>(k), toQString(tNA.tnVersionName(q, number))), this,
            [this, number] { host_->selectTnVersion(number); });
        item->setCheckable(true);
        item->setChecked(number == live);
    }
}

void TnLayoutWindow::updateContextMenu() {
    // Includes the entry of the version submenu, so the whole submenu is greyed out with its
    // command.
    for (const auto& [item, command] : commands_)
        item->setEnabled(host_->commandEnabled(command));
    UndoManager* undo = TnLayoutHost::tnUndoManager();
    const bool canUndo = undo && undo->canUndo();
    const bool canRedo = undo && undo->canRedo();
    undoItem_->setEnabled(canUndo);
    // The undo manager's title can name the step; the retitling keeps the item's access key.
    // Without a manager the plain word returns, so no old step's name stays behind.
    retitleKeepingLetter(*undoItem_, toQString(undo ? undo->undoMenuItemTitle() : "Undo"));
    redoItem_->setEnabled(canRedo);
    retitleKeepingLetter(*redoItem_, toQString(undo ? undo->redoMenuItemTitle() : "Redo"));
}

void TnLayoutWindow::showForOpenCue() {
    // The timeline is refreshed before the window comes forward, so it does not first appear with
    // the previous cue.
    host_->refreshTimeline();
    bringForward(*this);
}

void TnLayoutWindow::beep() {
    QApplication::beep();
}

std::optional<std::string> TnLayoutWindow::askPickupEntry(const std::string& informativeText) {
    QInputDialog dialog(this);
    dialog.setWindowTitle("Add Pickup Bar");
    dialog.setLabelText(toQString(informativeText));
    dialog.setOkButtonText("Add");
    dialog.setCancelButtonText("Cancel");
    dialog.setTextValue(QString());
    // QInputDialog offers no way to set a placeholder, so its field is looked up among its
    // children; if none is found only the hint is lost.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setPlaceholderText("e.g. 4");
    // Cancelling gives no value, while Add on an empty field gives an empty string. The caller
    // must tell the two apart and check the text, which is passed on as typed.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

void TnLayoutWindow::setWindowTitle(const std::string& title) {
    // The base class is named because this method hides QWidget's own setWindowTitle.
    QMainWindow::setWindowTitle(shownText(title));
}

void TnLayoutWindow::timelineChanged() {
    // The host refreshes once while it is made, before the window has its widgets.
    if (!canvas_)
        return;
    showHeader();
    canvas_->timelineChanged();
}

void TnLayoutWindow::playheadMoved() {
    // The host can report a beat while the canvas is not yet made or already deleted.
    if (canvas_)
        canvas_->playheadMoved();
}

bool TnLayoutWindow::eventFilter(QObject* watched, QEvent* event) {
    // Control+Option+Left seeks to the cue's start from this document's windows while the timeline is on
    // screen; the key passes on when nothing seeks.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only these four modifiers are compared, so the keypad flag that an arrow key may carry
        // does not spoil the match.
        const auto mods = key->modifiers() & (keys::kControl | keys::kOption | keys::kCommand | keys::kShift);
        // An application filter also sees events sent to objects that are not widgets, such as the
        // native window; the cast leaves those out, so one press is not taken twice. A dialog is
        // its own window, so keys typed in it do not seek.
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours = widget && widget->window() == this;
        if (ours && key->key() == Qt::Key_Left && mods == (keys::kControl | keys::kOption))
            return host_->seekToCueStart();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TnLayoutWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Since closing only hides the window, this and viewDidDisappear can alternate many times in
    // the life of one host.
    host_->viewDidAppear();
}

void TnLayoutWindow::hideEvent(QHideEvent* event) {
    // Closing comes through here too, so the last position and size are stored however the window
    // leaves the screen.
    QSettings().setValue(frameName, saveGeometry());
    QMainWindow::hideEvent(event);
    host_->viewDidDisappear();
}

} // namespace tavrine::timeline
