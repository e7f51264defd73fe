#include "temposearch/ui/TempoSearchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/AttributedText.h"
#include "platform/ui/WindowFrames.h"
#include "timingwindows/ui/TnInfoSheet.h"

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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSettings());
    layout->addWidget(buildTables(), 1);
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
    auto* row = new QHBoxLayout(box);
    auto* form = new QFormLayout;
    idealTempoFld_ = new QLineEdit;
    idealTempoFld_->setObjectName("idealTempoFld");
    idealTempoFld_->setPlaceholderText("BPM");
    srchTmpoTapVu_ = new TempoTapPad;
    srchTmpoTapVu_->setObjectName("srchTmpoTapVu");
    auto* tempoRow = new QHBoxLayout;
    tempoRow->addWidget(idealTempoFld_);
    tempoRow->addWidget(srchTmpoTapVu_);
    form->addRow("Ideal Tempo:", tempoRow);
    srchGridPup_ = new QComboBox;
    srchGridPup_->setObjectName("srchGridPup");
    for (int i = 0; i < TempoSearchControls::gridItemCount; ++i)
        srchGridPup_->addItem(QString());
    form->addRow("Grid:", srchGridPup_);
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
    form->addRow("Early Leeway:", earlyLeewayPup_);
    form->addRow("Late Leeway:", lateLeewayPup_);
    form->addRow("Earliest Start:", earlyOfstPup_);
    form->addRow("Latest Start:", lateOfstPup_);
    row->addLayout(form);
    srchTmpoBttn_ = new QPushButton("Search");
    srchTmpoBttn_->setObjectName("srchTmpoBttn");
    row->addWidget(srchTmpoBttn_, 0, Qt::AlignBottom);
    return box;
}

QTableView* TempoSearchWindow::makeTable(TsTable table) {
    auto* view = new QTableView;
    view->setModel(models_[tableIndex(table)].get());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    tables_[tableIndex(table)] = view;
    return view;
}

QWidget* TempoSearchWindow::buildTables() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    auto* bestOf = new QHBoxLayout;
    auto* mostHits = new QVBoxLayout;
    mostHits->addWidget(new QLabel("Most Hits"));
    mostHits->addWidget(makeTable(TsTable::MostHits));
    auto* leastError = new QVBoxLayout;
    leastError->addWidget(new QLabel("Least Error"));
    leastError->addWidget(makeTable(TsTable::LeastError));
    bestOf->addLayout(mostHits);
    bestOf->addLayout(leastError);
    layout->addLayout(bestOf, 1);
    layout->addWidget(new QLabel("Result"));
    layout->addWidget(makeTable(TsTable::Result), 1);
    tables_[tableIndex(TsTable::MostHits)]->setObjectName("mostHitsTblVu");
    tables_[tableIndex(TsTable::LeastError)]->setObjectName("leastErrTblVu");
    tables_[tableIndex(TsTable::Result)]->setObjectName("resultTblVu");
    enterRsltBttn_ = new QPushButton("Enter");
    enterRsltBttn_->setObjectName("enterRsltBttn");
    layout->addWidget(enterRsltBttn_, 0, Qt::AlignRight);
    return box;
}

void TempoSearchWindow::connectControls() {
    TempoSearchViewController& c = *controller_;
    connect(idealTempoFld_, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.idealTempoEdited(text.toStdString()); });
    connect(idealTempoFld_, &QLineEdit::returnPressed, this,
            [this, &c] { c.enterIdealTempo(idealTempoFld_->text().toStdString()); });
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
    connect(srchTmpoBttn_, &QPushButton::clicked, this, [&c] { c.search(); });
    connect(enterRsltBttn_, &QPushButton::clicked, this, [&c] { c.enterResult(); });
    for (TsTable table : {TsTable::MostHits, TsTable::LeastError})
        connect(tables_[tableIndex(table)], &QTableView::clicked, this,
                [&c, table](const QModelIndex& index) { c.chooseResult(table, index.row()); });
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
        restoreGeometry(frame);
    else
        resize(720, 640);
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
