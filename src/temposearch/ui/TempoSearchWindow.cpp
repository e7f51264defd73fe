#include "temposearch/ui/TempoSearchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/AttributedText.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/WindowCommands.h"
#include "platform/ui/WindowFrames.h"
#include "temposearch/ui/TempoTapPad.h"

#include <algorithm>

namespace tavrine {

namespace {

size_t tableIndex(TsTable table) {
    return static_cast<size_t>(table);
}

// Item i of a leeway or offset popup stands for i frames; item 0 for none.
void fillFramePopup(QComboBox& popup, int count) {
    popup.addItem("None");
    for (int i = 1; i < count; ++i)
        popup.addItem(QString::number(i) + (i == 1 ? " frame" : " frames"));
}

void setComboIndex(QComboBox& popup, int index) {
    if (popup.currentIndex() != index)
        popup.setCurrentIndex(index);
}

QLabel* buddyLabel(const char* text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The widest text each column is likely to hold, by column.
const QStringList& widestCells(TsTable table) {
    static const QStringList bestOf{"000.00", "b-00.5", "00", "00", "00", "00.00"};
    static const QStringList result{"00:00:00;00", "0:00.00", "Cut",    "",
                                    "000.00",      "00/8",    "000.00", "\u221A"};
    return table == TsTable::Result ? result : bestOf;
}

} // namespace

// ---- the tables ----------------------------------------------------------------------------------------

void TempoSearchTableModel::reload() {
    beginResetModel();
    endResetModel();
}

int TempoSearchTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : controller_.rowCount(table_);
}

int TempoSearchTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(TempoSearchViewController::columnTitles(table_).size());
}

QVariant TempoSearchTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (table_ != TsTable::Result) {
        if (role == Qt::DisplayRole)
            return toQString(controller_.bestOfCell(table_, index.row(), index.column()));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const AttributedString& text = controller_.resultCell(index.row(), index.column());
    return styledCellData(text, role);
}

QVariant TempoSearchTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto& titles = TempoSearchViewController::columnTitles(table_);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<size_t>(section) >= titles.size())
        return {};
    return toQString(titles[static_cast<size_t>(section)]);
}

// ---- the window ----------------------------------------------------------------------------------------

TempoSearchWindow::TempoSearchWindow(UndoManager* undo, QWidget* parent)
    : QWidget(parent, Qt::Window), undo_(undo) {
    setObjectName("tempoSearchWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Tempo Search");
    controller_ = std::make_unique<TempoSearchViewController>(*this);
    for (TsTable table : {TsTable::MostHits, TsTable::LeastError, TsTable::Result})
        models_[tableIndex(table)] = std::make_unique<TempoSearchTableModel>(*controller_, table);
    buildLayout();
    addCloseWindowCommand(*this);
    connectControls();
    restoreFrame();
    controlsChanged();
}

TempoSearchWindow::~TempoSearchWindow() {
    srchTmpoTapVu_->tap().onTap = nullptr;
    for (QTableView* table : tables_)
        table->setModel(nullptr);
    controller_.reset(); // the delegate goes before the models it reloads
    for (auto& model : models_)
        model.reset();
}

QWidget* TempoSearchWindow::buildSettings() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    idealTempoFld_ = new QLineEdit;
    idealTempoFld_->setObjectName("idealTempoFld");
    idealTempoFld_->setPlaceholderText("BPM");
    idealTempoFld_->setMinimumWidth(idealTempoFld_->fontMetrics().horizontalAdvance("000.000") + 16);
    srchTmpoTapVu_ = new TempoTapPad;
    srchTmpoTapVu_->setObjectName("srchTmpoTapVu");
    srchTmpoTapVu_->setMinimumWidth(64);
    auto* tempoRow = new QHBoxLayout;
    tempoRow->addWidget(idealTempoFld_, 1);
    tempoRow->addWidget(srchTmpoTapVu_);
    form->addRow(buddyLabel("&Ideal Tempo:", idealTempoFld_), tempoRow);
    srchGridPup_ = new QComboBox;
    srchGridPup_->setObjectName("srchGridPup");
    for (int i = 0; i < TempoSearchControls::gridItemCount; ++i)
        srchGridPup_->addItem(QString());
    form->addRow(buddyLabel("&Grid:", srchGridPup_), srchGridPup_);
    earlyLeewayPup_ = new QComboBox;
    lateLeewayPup_ = new QComboBox;
    earlyOfstPup_ = new QComboBox;
    lateOfstPup_ = new QComboBox;
    fillFramePopup(*earlyLeewayPup_, TempoSearchControls::leewayItemCount);
    fillFramePopup(*lateLeewayPup_, TempoSearchControls::leewayItemCount);
    fillFramePopup(*earlyOfstPup_, TempoSearchControls::offsetItemCount);
    fillFramePopup(*lateOfstPup_, TempoSearchControls::offsetItemCount);
    earlyLeewayPup_->setObjectName("earlyLeewayPup");
    lateLeewayPup_->setObjectName("lateLeewayPup");
    earlyOfstPup_->setObjectName("earlyOfstPup");
    lateOfstPup_->setObjectName("lateOfstPup");
    // Alt+E is Enter's, as in every form.
    form->addRow(buddyLabel("Earl&y Leeway:", earlyLeewayPup_), earlyLeewayPup_);
    form->addRow(buddyLabel("&Late Leeway:", lateLeewayPup_), lateLeewayPup_);
    form->addRow(buddyLabel("Earliest &Start:", earlyOfstPup_), earlyOfstPup_);
    form->addRow(buddyLabel("Latest St&art:", lateOfstPup_), lateOfstPup_);
    column->addLayout(form);
    srchTmpoBttn_ = new QPushButton("Sea&rch");
    srchTmpoBttn_->setObjectName("srchTmpoBttn");
    column->addWidget(srchTmpoBttn_, 0, Qt::AlignRight);
    column->addStretch(1);
    // The lists beside it take the window's width; the settings keep what their texts need.
    box->setMinimumWidth(box->sizeHint().width());
    return box;
}

QTableView* TempoSearchWindow::makeTable(TsTable table) {
    auto* view = new QTableView;
    tabLeavesTable(*view);
    view->setModel(models_[tableIndex(table)].get());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    tables_[tableIndex(table)] = view;
    fitTable(table);
    return view;
}

// A best-of list beside the settings, titled; the title's mnemonic takes the keyboard into the list.
QLayout* TempoSearchWindow::bestOfColumn(TsTable table, const char* title) {
    auto* column = new QVBoxLayout;
    QTableView* view = makeTable(table);
    column->addWidget(buddyLabel(title, view));
    column->addWidget(view, 1);
    return column;
}

void TempoSearchWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildSettings());
    top->addSpacing(8);
    top->addLayout(bestOfColumn(TsTable::MostHits, "&Most Hits"), 1);
    top->addLayout(bestOfColumn(TsTable::LeastError, "Least Err&or"), 1);
    layout->addLayout(top, 1);
    QTableView* result = makeTable(TsTable::Result);
    layout->addWidget(buddyLabel("Res&ult", result));
    layout->addWidget(result, 1);
    tables_[tableIndex(TsTable::MostHits)]->setObjectName("mostHitsTblVu");
    tables_[tableIndex(TsTable::LeastError)]->setObjectName("leastErrTblVu");
    tables_[tableIndex(TsTable::Result)]->setObjectName("resultTblVu");
    enterRsltBttn_ = new QPushButton("&Enter");
    enterRsltBttn_->setObjectName("enterRsltBttn");
    layout->addWidget(enterRsltBttn_, 0, Qt::AlignRight);
}

// Every column at least as wide as its title and its widest likely cell, the rows a list is meant to
// show in view, so nothing is cut at the window's default size. Cells wider than the samples widen
// their column when the list is filled. The widths come from what the columns hold, never from the
// sizes they have now: a stretched column measured as it stands would widen the list, and the window
// with it, at every reload.
void TempoSearchWindow::fitTable(TsTable table) {
    QTableView* view = tables_[tableIndex(table)];
    QHeaderView* header = view->horizontalHeader();
    const auto& samples = widestCells(table);
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
    // The description takes what the result list has to spare; in a best-of list the last column does.
    const int stretched = table == TsTable::Result ? static_cast<int>(srd::Description) : header->count() - 1;
    const QAbstractItemView& cells = *view; // where the cells' size hint is public
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        const int content = std::max(cells.sizeHintForColumn(c), header->sectionSizeHint(c));
        const int sample = c < samples.size() ? view->fontMetrics().horizontalAdvance(samples[c]) : 0;
        const int width = std::max(content, sample + padding);
        header->setSectionResizeMode(c, c == stretched ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (c != stretched)
            header->resizeSection(c, width);
        total += width;
    }
    const int frame = 2 * view->frameWidth();
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(total + frame + scrollBar);
    view->setMinimumHeight(header->sizeHint().height() +
                           shownRows * view->verticalHeader()->defaultSectionSize() + frame);
}

void TempoSearchWindow::connectControls() {
    TempoSearchViewController& c = *controller_;
    connect(idealTempoFld_, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.idealTempoEdited(text.toStdString()); });
    // The field is judged whenever it is left; Return in it, once the tempo is accepted, searches.
    auto* keys = new FormKeys(*this, *srchTmpoBttn_, [&c] { c.search(); });
    keys->addField(*idealTempoFld_,
                   [this, &c] { return c.idealTempoCheck(idealTempoFld_->text().toStdString()); });
    srchTmpoTapVu_->tap().onTap = [&c](const std::string& tempo) { c.tempoTapped(tempo); };
    auto onPick = [this](QComboBox* popup, void (TempoSearchViewController::*pick)(int)) {
        connect(popup, &QComboBox::activated, this,
                [this, pick](int index) { ((*controller_).*pick)(index); });
    };
    onPick(srchGridPup_, &TempoSearchViewController::selectGrid);
    onPick(earlyLeewayPup_, &TempoSearchViewController::selectEarlyLeeway);
    onPick(lateLeewayPup_, &TempoSearchViewController::selectLateLeeway);
    onPick(earlyOfstPup_, &TempoSearchViewController::selectEarlyOffset);
    onPick(lateOfstPup_, &TempoSearchViewController::selectLateOffset);
    connect(enterRsltBttn_, &QPushButton::clicked, this, [&c] { c.enterResult(); });
    // The chosen row is the list's current row, whether the mouse or the arrow keys put it there.
    for (TsTable table : {TsTable::MostHits, TsTable::LeastError})
        connect(tables_[tableIndex(table)]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, table](const QModelIndex& current) { chooseRow(table, current); });
    // Return in a list enters the chosen result, as Enter does (and only while Enter could).
    for (QTableView* view : tables_)
        installListKeys(*view, {.move = {}, .toggle = {}, .activate = [&c] { c.enterResult(); }});
    buildContextMenu();
}

// The tables' context menu holds the window's two commands, each enabled as its button is: a click
// chooses the row under the pointer first, so Enter takes the result the menu was opened on.
void TempoSearchWindow::buildContextMenu() {
    TempoSearchViewController& c = *controller_;
    auto* menu = new QMenu(this);
    menu->setObjectName("tmpSrchCntxtMenu");
    QAction* enter = menu->addAction("&Enter Result", this, [&c] {
        if (c.controls().enterEnabled)
            c.enterResult();
    });
    enter->setObjectName("cntxtEnterResult");
    QAction* search = menu->addAction("&Search Again", this, [&c] {
        if (c.controls().searchEnabled)
            c.search();
    });
    search->setObjectName("cntxtSearch");
    connect(menu, &QMenu::aboutToShow, this, [&c, enter, search] {
        enter->setEnabled(c.controls().enterEnabled);
        search->setEnabled(c.controls().searchEnabled);
    });
    for (QTableView* view : tables_) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [menu, view](const QPoint& at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    }
}

void TempoSearchWindow::chooseRow(TsTable table, const QModelIndex& current) {
    if (choosing_ || !current.isValid())
        return;
    choosing_ = true;
    // One chosen row at a time: the other list lets go of its own.
    const TsTable other = table == TsTable::MostHits ? TsTable::LeastError : TsTable::MostHits;
    tables_[tableIndex(other)]->selectionModel()->clear();
    choosing_ = false;
    controller_->chooseResult(table, current.row());
}

QTableView* TempoSearchWindow::table(TsTable table) const {
    return tables_[tableIndex(table)];
}

void TempoSearchWindow::controlsChanged() {
    if (showing_)
        return;
    showing_ = true;
    const TempoSearchControls& c = controller_->controls();
    if (idealTempoFld_->text().toStdString() != c.idealTempoText)
        idealTempoFld_->setText(toQString(c.idealTempoText));
    for (int i = 0; i < TempoSearchControls::gridItemCount; ++i)
        srchGridPup_->setItemText(i, toQString(c.gridTitles[static_cast<size_t>(i)]));
    if (auto* items = qobject_cast<QStandardItemModel*>(srchGridPup_->model()))
        items->item(1)->setEnabled(c.gridItem1Enabled);
    setComboIndex(*srchGridPup_, c.gridIndex);
    setComboIndex(*earlyLeewayPup_, c.earlyLeewayIndex);
    setComboIndex(*lateLeewayPup_, c.lateLeewayIndex);
    setComboIndex(*earlyOfstPup_, c.earlyOffsetIndex);
    setComboIndex(*lateOfstPup_, c.lateOffsetIndex);
    earlyOfstPup_->setEnabled(c.offsetsEnabled);
    lateOfstPup_->setEnabled(c.offsetsEnabled);
    srchTmpoBttn_->setEnabled(c.searchEnabled);
    enterRsltBttn_->setEnabled(c.enterEnabled);
    tables_[tableIndex(TsTable::MostHits)]->setEnabled(c.bestOfEnabled);
    tables_[tableIndex(TsTable::LeastError)]->setEnabled(c.bestOfEnabled);
    showing_ = false;
}

void TempoSearchWindow::reloadTable(TsTable table) {
    models_[tableIndex(table)]->reload();
    fitTable(table);
    // An emptied result has no chosen row: the lists show none, and the same row may be chosen again.
    if (table == TsTable::Result && controller_->rowCount(TsTable::Result) == 0 && !choosing_) {
        choosing_ = true;
        for (TsTable list : {TsTable::MostHits, TsTable::LeastError})
            tables_[tableIndex(list)]->selectionModel()->clear();
        choosing_ = false;
    }
}

void TempoSearchWindow::setTitle(const std::string& title) {
    setWindowTitle(toQString(title));
}

void TempoSearchWindow::closeWindow() {
    close();
}

void TempoSearchWindow::restoreFrame() {
    QSettings settings;
    const QByteArray frame = settings.value(TempoSearchViewController::frameName).toByteArray();
    if (!frame.isEmpty())
        tavrine::restoreFrame(*this, frame);
    else
        resize(minimumSizeHint());
    keepOnScreen(*this);
    saveFrame();
}

void TempoSearchWindow::saveFrame() {
    QSettings settings;
    settings.setValue(TempoSearchViewController::frameName, saveGeometry());
}

void TempoSearchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    controller_->viewWillAppear();
    controller_->viewDidAppear();
}

void TempoSearchWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!appeared_)
        return;
    appeared_ = false;
    controller_->viewWillDisappear();
    controller_->viewDidDisappear();
}

} // namespace tavrine
