/*
 * Shows the spotting list as a table whose rows, columns and selection rules live in the
 * controller. User input goes to the controller through columnClicked, the list keys and the event
 * filter; the controller answers through the SclView methods, which rebuild columns, reload cells
 * or move the selection. Columns are sized by measuring styled text, and cells are painted from
 * the same styled text. The window is hidden rather than destroyed until its document closes, when
 * closingForDocument_ lets it go. It must be constructed before instantiate or
 * showForSpottingNotes fills in the titles and tells the controller that it appeared.
 */
#include "exports/ui/SclWindow.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/WindowFrames.h"
#include "state/StateOfTheOnion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <tuple>

namespace tavrine {

namespace {

// Used both in measuring and in painting; if the two differed, columns would come out too narrow
// or too wide for their text.
constexpr double kCellInset = StyledCellInset;

// Header and cells share this colour, so a group line runs unbroken from the title down.
QColor dividerColor(const QPalette& palette) {
    return colorFor(ColorRole::SecondaryLabel, palette);
}

// Text widths for the column sizing: each run in its own font, fonts made once per style.
class SclTextWidth {
public:
    double operator()(const AttributedString& whole) {
        if (whole.runs().empty())
            return 0;
        // A column is never wider than a line of text can usefully be; its cells cut the rest.
        const AttributedString text =
            whole.length() > MaxOneLineUnits ? shownPart(whole, MaxOneLineUnits) : whole;
        const std::u16string& units = text.utf16();
        double width = 0;
        for (const auto& run : text.runs()) {
            // Run positions count UTF-16 units, so the slice is taken from the UTF-16 text and not
            // from any other encoding.
            const QString piece =
                QString::fromUtf16(units.data() + run.location, static_cast<qsizetype>(run.length));
            width += metricsFor(run.attributes).horizontalAdvance(piece);
        }
        // The inset is added once for each side, after all runs: runs 40 and 25 wide give 65 plus
        // two insets. A cell without runs has returned 0 earlier, with no inset.
        return width + 2 * kCellInset;
    }

private:
    const QFontMetricsF& metricsFor(const TextAttributes& a) {
        // Sizes are keyed by the rounded pixels, as the font is made with them, so 11.8 and 12.2
        // share the entry for 12. Any slant at all counts as italic.
        const auto key = std::make_tuple(static_cast<int>(std::lround(a.fontSize)),
                                         static_cast<int>(a.weight), a.obliqueness != 0);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            QFont font = QApplication::font();
            // A size of zero or less keeps the application font's own size.
            if (a.fontSize > 0)
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(a.fontSize))));
            font.setWeight(qtWeight(a.weight));
            font.setItalic(a.obliqueness != 0);
            it = cache_.emplace(key, QFontMetricsF(font)).first;
        }
        // The reference stays valid as the cache grows, because a std::map does not move its
        // entries.
        return it->second;
    }
    std::map<std::tuple<int, int, bool>, QFontMetricsF> cache_;
};

} // namespace

// ---- model ---------------------------------------------------------------------------------------------

int SclTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(controller_.numberOfRows());
}

int SclTableModel::columnCount(const QModelIndex& parent) const {
    // The number of columns can change with the controller's data, so the view must be told by a
    // reset when it does.
    return parent.isValid() ? 0 : static_cast<int>(controller_.columns().size());
}

QVariant SclTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const AttributedString& cell =
        controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return shownText(cell);
    case Qt::ToolTipRole:
        return shownText(cell, MaxToolTipUnits);
    case StyledTextRole:
        // Hands out a pointer to the controller's own string, not a copy. A receiver has to use it
        // before the cells are rebuilt.
        return QVariant::fromValue(static_cast<const void*>(&cell));
    default:
        return {};
    }
}

QVariant SclTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    const auto& columns = controller_.columns();
    // A section beyond the current columns gets no title instead of reading past the end.
    return section >= 0 && static_cast<size_t>(section) < columns.size()
               ? QVariant(shownText(columns[static_cast<size_t>(section)].title))
               : QVariant();
}

void SclTableModel::reload() {
    // The data lives in the controller, so nothing happens between the two calls. A reset makes
    // the views drop their selection and current cell, which is why reloadTable avoids it when it
    // can.
    beginResetModel();
    endResetModel();
}

// ---- delegate and header -------------------------------------------------------------------------------

void paintStyledCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const AttributedString& cell, CellLayouts& layouts) {
    // Leaves a cell without text unpainted, so any background it should show has to come from a
    // run.
    if (cell.runs().empty())
        return;
    painter->save();
    painter->setClipRect(option.rect);
    // The first run's background fills the whole cell, not just the space behind its letters.
    if (const auto& bg = cell.runs().front().attributes.background)
        painter->fillRect(option.rect,
                          QColor::fromRgbF(static_cast<float>(bg->red), static_cast<float>(bg->green),
                                           static_cast<float>(bg->blue), static_cast<float>(bg->alpha)));
    QTextDocument& doc =
        layouts.layout(index, cell, CellWrap::WrappedInCell, option.rect.size(), option.font, option.palette)
            .document;
    // Centres the text but never starts above the cell: in a cell 60 high, text of 40 starts 10
    // down, while text of 80 starts at the top and loses its end to the clip.
    const double y = option.rect.top() + std::max(0.0, (option.rect.height() - doc.size().height()) / 2);
    painter->translate(option.rect.left() + kCellInset, y);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    // The painter has moved to the text's corner, so the cell's top is now at or above zero: with
    // text starting 10 down, the clip begins at -10.
    context.clip = QRectF(0, option.rect.top() - y, option.rect.width(), option.rect.height());
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

void SclCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    paintStyledCell(
        painter, option, index,
        controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column())),
        layouts_);
    // The group lines: at the right edge of the column before each divider, in cue rows only.
    for (int c : controller_.rowDividers(static_cast<size_t>(index.row())))
        if (c == index.column() + 1) {
            // A divider names the column that follows the line, so divider 3 is drawn by column 2.
            // The right edge of a QRect is its last pixel, which keeps the line inside the cell:
            // one from 100 and 50 wide gets it at 149.
            painter->fillRect(QRectF(option.rect.right(), option.rect.top(), 1, option.rect.height()),
                              dividerColor(option.palette));
        }
}

void SclHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base class may leave the painter's pen, brush or clip changed, so its work is fenced off
    // before the line is drawn.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const auto& columns = controller_.columns();
    if (logicalIndex >= 0 && static_cast<size_t>(logicalIndex) < columns.size() &&
        columns[static_cast<size_t>(logicalIndex)].drawsTrailingDivider)
        painter->fillRect(QRectF(rect.right(), rect.top(), 1, rect.height()), dividerColor(palette()));
}

// ---- the window ----------------------------------------------------------------------------------------

SclWindow::SclWindow(DocumentWindows& document)
    : QMainWindow(nullptr), document_(document), controller_(std::make_unique<SclViewController>(*this)) {
    setObjectName("sclWindow");
    buildWindow();
    buildMenus();
    document_.installMainMenu(*this);
    // Shared because the callback must outlive this constructor and std::function may copy it;
    // every copy then uses the one font cache. It is set before viewDidLoad, so widths can be
    // measured from the start.
    auto width = std::make_shared<SclTextWidth>();
    controller_->setTextWidth([width](const AttributedString& text) { return (*width)(text); });
    // The frame as last kept, saved again at once.
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    else
        resize(1100, 560);
    // The restored frame may lie on a screen that is gone, so it is corrected before it is saved
    // and shown.
    keepOnScreen(*this);
    saveFrame();
    controller_->viewDidLoad();
}

SclWindow::~SclWindow() {
    // The table, its model and delegate read the logic: they go first. The window closes once more as
    // it is destroyed, when its logic has gone.
    removeEventFilter(this);
    // The model, header view and delegate are children of the table and go with it. Otherwise the
    // base class would delete them after controller_ had been destroyed.
    delete takeCentralWidget();
    controller_.reset();
}

void SclWindow::buildWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* header = new QHBoxLayout;
    productionFld_ = new QLineEdit(central);
    productionFld_->setObjectName("productionFld");
    wrkprntFld_ = new QLineEdit(central);
    wrkprntFld_->setObjectName("wrkprntFld");
    // The fields are filtered as well, so that an arrow key pressed in one reaches the controller
    // marked as text editing.
    for (QLineEdit* field : {productionFld_, wrkprntFld_}) {
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    header->addWidget(new QLabel("Production:", central));
    header->addWidget(productionFld_, 1);
    header->addWidget(new QLabel("Workprint:", central));
    header->addWidget(wrkprntFld_, 1);
    layout->addLayout(header);

    table_ = new QTableView(central);
    tabLeavesTable(*table_);
    table_->setObjectName("sclTableView");
    model_ = new SclTableModel(*controller_, table_);
    table_->setHorizontalHeader(new SclHeaderView(*controller_, table_));
    table_->setModel(model_);
    // The delegate watches the table's model, so the model has to be set first.
    table_->setItemDelegate(new SclCellDelegate(*controller_, table_->model(), table_));
    // A header view made by hand is not clickable by default, unlike the one a QTableView makes
    // itself, and sectionClicked depends on it.
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    // Columns are selected by the logic (note-item columns only), never by the table on its own.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectColumns);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->installEventFilter(this);
    // Mouse and key events may arrive at the viewport instead of the table, so both are watched.
    table_->viewport()->installEventFilter(this);
    // A click on a title and a click on a cell below it both choose the column.
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, &SclWindow::columnClicked);
    connect(table_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { columnClicked(index.column()); });
    // Up, Down, Home and End go from cue to cue; Left and Right move a selected note item, Ctrl+Left
    // and Ctrl+Right choose one, and Space lets it go.
    installListKeys(*table_, {.move = [this](ListMove move) { controller_->moveCueSelection(move); },
                              .toggle =
                                  [this] {
                                      // The current cell decides the column; with no current cell
                                      // this passes -1.
                                      controller_->toggleNoteItemColumn(table_->currentIndex().column());
                                      // The menu items depend on the selection, so they are
                                      // refreshed after each change made from the keyboard or
                                      // mouse.
                                      validate(*sclMenu_);
                                  },
                              .activate = {}});
    chooseColumnsByKeys(*table_, [this](int direction) {
        controller_->chooseNoteItemColumn(direction);
        validate(*sclMenu_);
    });
    layout->addWidget(table_, 1);
    setCentralWidget(central);
    // Also watches the window itself, for keys that reach it. The destructor removes this filter
    // before the controller goes.
    installEventFilter(this);
}

void SclWindow::columnClicked(int column) {
    table_->clearSelection();
    // The controller decides whether a column may be selected. On a refusal it is told noColumn,
    // so that its own record is cleared along with the table's selection.
    if (controller_->shouldSelectColumn(column)) {
        selectColumn(column);
        controller_->clckdSCL(column);
    } else {
        controller_->clckdSCL(SclViewController::noColumn);
    }
    validate(*sclMenu_);
}

void SclWindow::appear(bool firstAppearance) {
    setWindowTitle(
        shownText(SclViewController::windowTitle(sOTO.prdctnInfo, document_.displayName().toStdString())));
    // Read from sOTO at each appearance, so names edited while the window was hidden are picked
    // up. The controller is told last, when the texts are in place.
    productionFld_->setText(shownText(sOTO.prdctnInfo));
    wrkprntFld_->setText(shownText(sOTO.wrkPrntInfo));
    for (QLineEdit* field : {productionFld_, wrkprntFld_})
        field->setCursorPosition(0); // a text too long for the field shows its beginning
    controller_->viewWillAppear(firstAppearance);
}

void SclWindow::instantiate() {
    // Runs the full appearance sequence without showing the window, so the controller is set up
    // before the user first asks for the list.
    appear(true);
    controller_->viewDidAppear(); // orders the window out again at once
}

void SclWindow::showForSpottingNotes() {
    // The texts and the controller's data are brought up to date before the window comes forward,
    // so old contents do not flash up. Focus goes to the table afterwards, so the list keys work
    // at once.
    appear(false);
    bringForward(*this);
    table_->setFocus();
    controller_->viewDidAppear();
    validate(*sclMenu_);
}

void SclWindow::closeForDocument() {
    // Must be set before the controller is asked to close, because closeWindow and closeEvent read
    // it to tell hiding from going for good.
    closingForDocument_ = true;
    controller_->closeScl();
}

// ---- SclView -------------------------------------------------------------------------------------------

void SclWindow::rebuildColumns() {
    // The reset comes first: the header needs its new sections before they can be given widths.
    model_->reload();
    const auto& columns = controller_->columns();
    // Widths are rounded up, so a minimum of 83.2 becomes 84 and the last letter is not cut.
    for (size_t i = 0; i < columns.size(); ++i)
        table_->horizontalHeader()->resizeSection(static_cast<int>(i),
                                                  static_cast<int>(std::ceil(columns[i].minWidth)));
    table_->horizontalHeader()->viewport()->update();
}

void SclWindow::reloadTable() {
    const int rows = model_->rowCount(), columns = model_->columnCount();
    // The model reads its counts straight from the controller, so it cannot show what changed. The
    // headers still hold the counts the view last knew, for example 12 rows against the
    // controller's 13, and a difference calls for a full reset.
    if (rows != table_->verticalHeader()->count() || columns != table_->horizontalHeader()->count()) {
        model_->reload();
        return;
    }
    // Same shape: the cells changed in place (a highlight), and the column selection stays.
    if (rows > 0 && columns > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(rows - 1, columns - 1));
    table_->viewport()->update();
}

void SclWindow::selectColumn(int k) {
    QItemSelectionModel* selection = table_->selectionModel();
    // Letting go of a column falls back to the selected cue's row if it still exists, and
    // otherwise to no selection.
    if (k == SclViewController::noColumn) {
        const auto row = controller_->selectedCueRow();
        if (row && static_cast<int>(*row) < model_->rowCount())
            selectRow(static_cast<int>(*row));
        else
            selection->clearSelection();
        return;
    }
    // Unlike noColumn, a column out of range is ignored and leaves the selection as it was.
    if (k < 0 || k >= model_->columnCount())
        return;
    selection->select(model_->index(0, k),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
    // Without rows there is no cell that could become current.
    if (model_->rowCount() == 0)
        return;
    // The current cell goes to the column too, so that Space finds it again.
    const int row = std::max(table_->currentIndex().row(), 0);
    // NoUpdate moves the current cell without touching the selection just made. The row is kept,
    // so the list does not jump, and row 0 is used when no cell was current.
    selection->setCurrentIndex(model_->index(row, k), QItemSelectionModel::NoUpdate);
    table_->scrollTo(model_->index(row, k));
}

void SclWindow::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    QItemSelectionModel* selection = table_->selectionModel();
    // Clears the column selection too, which is why the column is added again below. With cue row
    // 4 and note column 6, the result is a cross of both.
    selection->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The note item's column keeps its selection beside the row.
    if (controller_->noteItemSelected() && controller_->lastClkdClmn() >= 0 &&
        controller_->lastClkdClmn() < model_->columnCount())
        selection->select(model_->index(0, controller_->lastClkdClmn()),
                          QItemSelectionModel::Select | QItemSelectionModel::Columns);
}

void SclWindow::beep() {
    ++beeps_;
    QApplication::beep();
}

UndoManager* SclWindow::undoManager() {
    // The manager belongs to the document; the caller gets a pointer to it and must not delete it.
    return &document_.undoManager();
}

void SclWindow::orderOut() {
    hide();
}

void SclWindow::closeWindow() {
    // The close button's path only hides; the document's closing removes the window for good.
    hide();
    // Deferred because this is called through the view interface, possibly from inside the
    // controller that this window owns; deleting at once would destroy it in the middle of its own
    // method.
    if (closingForDocument_)
        deleteLater();
}

void SclWindow::saveFrame() {
    // Uses the key that the constructor restores from.
    QSettings().setValue(kFrameName, saveGeometry());
}

bool SclWindow::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the window, both fields, the table and its viewport. The controller is tested
    // first because events can still arrive while the window is being taken down.
    if (controller_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            // The key goes to the widget that has this window's focus: a text field keeps its keys.
            QObject* target = watched;
            // A text edit receives events through its viewport, so a viewport is traced back to
            // the edit that holds it.
            if (QWidget* w = qobject_cast<QWidget*>(watched);
                w && w->parentWidget() && qobject_cast<QTextEdit*>(w->parentWidget()))
                target = w->parentWidget();
            const bool editingText = qobject_cast<QLineEdit*>(target) || qobject_cast<QTextEdit*>(target) ||
                                     qobject_cast<QPlainTextEdit*>(target);
            // Just these four count as held. Qt can also set a keypad flag on arrow keys, which
            // must not pass for a modifier.
            const Qt::KeyboardModifiers held =
                key->modifiers() & (keys::kOption | keys::kCommand | keys::kControl | keys::kShift);
            // Left is passed as -1 and Right as 1. A true answer means that the controller used
            // the key, so the event stops here and the table does not move its current cell as
            // well.
            if (controller_->arrowKey(key->key() == Qt::Key_Left ? -1 : 1, held != Qt::NoModifier,
                                      editingText)) {
                validate(*sclMenu_);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void SclWindow::closeEvent(QCloseEvent* event) {
    // A real close is let through when the document is closing, or when the controller is already
    // gone during destruction.
    if (closingForDocument_ || !controller_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The close button hides: the window lives as long as its document.
    event->ignore();
    hide();
}

void SclWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!controller_)
        return;
    // Hiding is the common path of the close button, orderOut and closeWindow, so the frame is
    // saved and the controller told here once for all three.
    saveFrame();
    controller_->viewDidDisappear();
}

} // namespace tavrine
