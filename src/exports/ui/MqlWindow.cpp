/*
 * Shows the master cue list in a window and starts its printing and PDF export. The controller
 * holds the rows; the table's model and delegate read them from it on demand, and the controller
 * calls back through MqlView to select a line or close the window. The constructor builds the
 * header, table and menus first, then restores the frame, fills the header labels and at last lets
 * the controller load. Printing hands the same controller and the live table to
 * printMasterCueList, so paper follows the column widths on screen. Closing destroys the window,
 * and its frame is kept in the settings for the next one.
 */
#include "exports/ui/MqlWindow.h"

#include "exports/ui/MqlPrinting.h"
#include "exports/ui/PdfSavePanel.h"
#include "exports/ui/SclWindow.h"
#include "platform/AlertPresenter.h"
#include "platform/ExportFiles.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/PdfFile.h"
#include "platform/ui/WindowFrames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrine {

namespace {

// Paints from the controller's styled text rather than from the model's plain string, through the
// same paintStyledCell that the spotting list uses. The layouts watch the model passed in, so that
// must be the one the table shows.
class MqlCellDelegate : public QStyledItemDelegate {
public:
    MqlCellDelegate(const MasterCueListViewController& controller, const QAbstractItemModel* model,
                    QObject* parent)
        : QStyledItemDelegate(parent), controller_(controller), layouts_(StyledCellInset) {
        layouts_.watch(model);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paintStyledCell(
            painter, option, index,
            controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column())),
            layouts_);
    }

private:
    const MasterCueListViewController& controller_;
    // Mutable because paint is const, yet paintStyledCell takes the layouts by plain reference.
    mutable CellLayouts layouts_;
};

// These are the labels' object names, and parseMqlData finds the labels by them. The order must
// stay in step with the titles in buildHeader and the texts in parseMqlData.
const char* const kHeaderFields[] = {"productionFld", "wrkprntFld", "composerFld",
                                     "editorFld",     "dateFld",    "tcFrmtFld"};

} // namespace

int MqlTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(controller_.numberOfRows());
}

int MqlTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mqlGrid::CellsPerLine);
}

QVariant MqlTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Both roles give plain text and differ in how much of it they let through: one line's worth
    // for display, the longer limit for the tool tip.
    return shownText(
        controller_.cellText(static_cast<size_t>(index.row()), static_cast<size_t>(index.column())),
        role == Qt::ToolTipRole ? MaxToolTipUnits : MaxOneLineUnits);
}

QVariant MqlTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is checked against both ends because it indexes the titles array directly.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(mqlGrid::CellsPerLine))
        return {};
    return QString(mqlprint::columnTitles[section]);
}

MqlWindow::MqlWindow(DocumentWindows& document)
    : QMainWindow(nullptr), document_(document),
      controller_(std::make_unique<MasterCueListViewController>(*this)) {
    setObjectName("mqlWindow");
    // Closing deletes the window, so no pointer to it may be used after a close.
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildHeader());
    mqlTable_ = new QTableView(central);
    tabLeavesTable(*mqlTable_);
    mqlTable_->setObjectName("mqlTable");
    // The table owns the model and the delegate, so deleting the table removes everything in it
    // that reads the controller.
    model_ = new MqlTableModel(*controller_, mqlTable_);
    mqlTable_->setModel(model_);
    mqlTable_->setItemDelegate(new MqlCellDelegate(*controller_, model_, mqlTable_));
    mqlTable_->verticalHeader()->hide();
    // Compact lines of one height: the printout pages them as the table lays them out.
    mqlTable_->verticalHeader()->setMinimumSectionSize(1);
    mqlTable_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mqlTable_->setShowGrid(false);
    // This stops clicks from selecting. selectLine still works, since it goes to the selection
    // model directly.
    mqlTable_->setSelectionMode(QAbstractItemView::NoSelection);
    mqlTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Together 510 pixels. The printout reads the same widths as points, so changing them changes
    // the printed columns too.
    const int widths[] = {70, 200, 100, 60, 80};
    for (int c = 0; c < 5; ++c)
        mqlTable_->setColumnWidth(c, widths[c]);
    // The keyboard moves a line's selection through the list, one cue a line.
    installListKeys(*mqlTable_, {.move = [this](ListMove move) { controller_->moveLineSelection(move); },
                                 .toggle = {},
                                 .activate = {}});
    layout->addWidget(mqlTable_, 1);
    setCentralWidget(central);

    QMenu* menu = menuBar()->addMenu("&Master Cue List");
    mqlCntxtMenu_ = new QMenu(this);
    mqlCntxtMenu_->setObjectName("mqlCntxtMenu");
    // Both menus get the same two actions under different object names. Just the menu bar's pair
    // has shortcuts: Qt treats one key sequence on two active actions as ambiguous and triggers
    // neither.
    for (QMenu* m : {menu, mqlCntxtMenu_}) {
        QAction* print = m->addAction("&Print Master Cue List\u2026", this, &MqlWindow::printMQL);
        print->setObjectName(m == menu ? "printMQLItem" : "cntxtPrintMQLItem");
        QAction* pdf =
            m->addAction("&Export Master Cue List as PDF\u2026", this, &MqlWindow::exportPdfWithPanel);
        pdf->setObjectName(m == menu ? "exportPdfItem" : "cntxtExportPdfItem");
        if (m == menu) {
            print->setShortcut(QKeySequence::Print);
            pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        }
    }
    for (QWidget* w : {central, static_cast<QWidget*>(mqlTable_)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { mqlCntxtMenu_->popup(w->mapToGlobal(at)); });
    }
    document_.installMainMenu(*this);

    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    else
        resize(620, 640);
    // Runs after the restore, as a stored frame may come from a screen that is no longer there.
    // The frame is then saved at once, so the settings hold the adjusted one.
    keepOnScreen(*this);
    saveFrame();
    // Needs the labels from buildHeader, so it cannot move above the layout code.
    parseMqlData();
    controller_->viewDidLoad();
}

MqlWindow::~MqlWindow() {
    // The table, its model and delegate read the logic: they go first. The window closes once more as
    // it is destroyed, when its logic has gone.
    removeEventFilter(this);
    // Left to the base class, the table would be deleted after the controller_ member is gone,
    // with its model still holding a reference to it.
    delete takeCentralWidget();
    // Leaves controller_ null, which is what hideEvent tests for.
    controller_.reset();
}

QWidget* MqlWindow::buildHeader() {
    mqlHdrStack_ = new QWidget(this);
    mqlHdrStack_->setObjectName("mqlHdrStack");
    auto* grid = new QGridLayout(mqlHdrStack_);
    // The last row has no title because the timecode format stands alone, as it does on paper.
    const char* titles[] = {"Production:", "Workprint:", "Composer:", "Music editor:", "Date:", ""};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(titles[i], mqlHdrStack_), i, 0);
        auto* field = new QLabel(mqlHdrStack_);
        field->setObjectName(kHeaderFields[i]);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(field, i, 1);
    }
    // A row's position here is the type index used by countFlds_, totalFlds_ and usageText.
    const char* types[] = {
        "Underscore, composed:", "Underscore, tracked:", "Source, composed:", "Source, tracked:"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(types[i], mqlHdrStack_), i, 2);
        countFlds_[i] = new QLabel(mqlHdrStack_);
        totalFlds_[i] = new QLabel(mqlHdrStack_);
        grid->addWidget(countFlds_[i], i, 3);
        grid->addWidget(totalFlds_[i], i, 4);
    }
    // Spare width goes to the production values, so the usage figures keep to the right.
    grid->setColumnStretch(1, 1);
    return mqlHdrStack_;
}

void MqlWindow::parseMqlData() {
    const MqlHeaderTexts h = MasterCueListViewController::headerTexts();
    // The pointers lead into the local h, which lives until the labels are filled.
    const std::string* texts[] = {&h.production, &h.workprint, &h.composer, &h.editor, &h.date, &h.tcFormat};
    for (int i = 0; i < 6; ++i)
        if (auto* field = mqlHdrStack_->findChild<QLabel*>(kHeaderFields[i]))
            showInLabel(*field, *texts[i]);
    showUsage();
}

void MqlWindow::showUsage() {
    const MqlUsageTexts u = MasterCueListViewController::usageTexts();
    for (int i = 0; i < 4; ++i) {
        countFlds_[i]->setText(toQString(u.counts[i]));
        totalFlds_[i]->setText(toQString(u.totals[i]));
    }
}

QString MqlWindow::usageText(int type, bool total) const {
    // A type outside 0 to 3 gives an empty string instead of reading past the four labels.
    return type >= 0 && type < 4 ? (total ? totalFlds_[type] : countFlds_[type])->text() : QString();
}

QString MqlWindow::headerFieldText(const char* name) const {
    auto* field = mqlHdrStack_->findChild<QLabel*>(name);
    return field ? field->text() : QString();
}

void MqlWindow::printMQL() {
    // Checked before the panel opens, so an empty list does not ask for a printer first.
    if (controller_->numberOfRows() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Presets what the panel opens with; printMasterCueList sets its own Letter portrait layout
    // again before drawing.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintPageRange);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printMasterCueList(printer, *controller_, *mqlTable_);
}

bool MqlWindow::exportPdf(const QString& path) {
    // The callback returns the number of pages drawn, which is 0 when there are no rows to lay out
    // or the painter cannot start.
    return writePdf(path, shownText(sOTO.prdctnInfo + ": Master Cue List"),
                    [&](QPdfWriter& writer) { return printMasterCueList(writer, *controller_, *mqlTable_); });
}

void MqlWindow::exportPdfWithPanel() {
    if (controller_->numberOfRows() == 0)
        return;
    // The title is also the key under which the panel remembers its folder, so rewording it makes
    // the panel forget the last place used.
    exportPdfWithSavePanel(this, "Export Master Cue List as PDF",
                           suggestedExportName(sOTO.prdctnInfo, "Master Cue List", ".pdf"),
                           [this](const QString& path) { return exportPdf(path); });
}

void MqlWindow::closeWindow() {
    // Goes through closeEvent, which saves the frame, and then deletes the window because of
    // WA_DeleteOnClose.
    close();
}

void MqlWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The title is made at each showing, so it follows a production name changed since the last
    // one.
    setWindowTitle(shownText(MasterCueListViewController::windowTitle(sOTO.prdctnInfo)));
    controller_->viewDidAppear();
}

void MqlWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // The window can be hidden once more during destruction, when the destructor has already
    // dropped the controller.
    if (!controller_)
        return;
    saveFrame();
    controller_->viewDidDisappear();
}

void MqlWindow::closeEvent(QCloseEvent* event) {
    // Saved while the window is still up; the hide that follows saves it again.
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MqlWindow::selectLine(size_t line) {
    // A line past the end is ignored and the old selection stays.
    if (line >= static_cast<size_t>(model_->rowCount()))
        return;
    // The Rows flag widens the one index to the whole line, and ClearAndSelect drops the line
    // selected before. The current cell does not move.
    mqlTable_->selectionModel()->select(model_->index(static_cast<int>(line), 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MqlWindow::saveFrame() {
    QSettings().setValue(kFrameName, saveGeometry());
}

} // namespace tavrine
