#pragma once
// The master cue list window: the header block (production texts, frame rate, usage totals) above a
// five-column table, one line per cue, printed page by page (MqlPrinting). The rules are
// MasterCueListViewController's; this window only shows. Opened by the spotting-notes window, closed
// and opened again by "updateMe", closed by "closingFile".

#include "exports/MasterCueList.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <memory>

class QLabel;
class QMenu;
class QTableView;

namespace tavrine {

class DocumentWindows;

class MqlTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MqlTableModel(const MasterCueListViewController& controller, QObject* parent = nullptr)
        : QAbstractTableModel(parent), controller_(controller) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const MasterCueListViewController& controller_;
};

class MqlWindow : public QMainWindow, public MqlView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "mqlFrame";
    static constexpr int kRowHeight = 20;

    explicit MqlWindow(DocumentWindows& document);
    ~MqlWindow() override;

    MasterCueListViewController& controller() { return *controller_; }
    QTableView* table() const { return mqlTable_; }
    QWidget* headerBlock() const { return mqlHdrStack_; }
    QMenu* contextMenu() const { return mqlCntxtMenu_; }
    QString usageText(int type, bool total) const;
    QString headerFieldText(const char* name) const;

    // Prints through the print panel; nothing for an empty list.
    void printMQL();
    // Writes the printout to a PDF file (atomically); false when nothing was written.
    bool exportPdf(const QString& path);
    void exportPdfWithPanel();

    // ---- MqlView ----
    bool isVisible() const override { return QMainWindow::isVisible(); }
    void closeWindow() override;
    void selectLine(size_t line) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildHeader();
    void parseMqlData();
    void showUsage();
    void saveFrame();

    DocumentWindows& document_;
    std::unique_ptr<MasterCueListViewController> controller_;
    MqlTableModel* model_ = nullptr;
    QWidget* mqlHdrStack_ = nullptr;
    QTableView* mqlTable_ = nullptr;
    QMenu* mqlCntxtMenu_ = nullptr;
    QLabel* countFlds_[4] = {};
    QLabel* totalFlds_[4] = {};
};

} // namespace tavrine
