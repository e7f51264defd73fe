#pragma once
// The instrumentation window's logic: the instrument list, the four session tables with their headers,
// orders and column drags, the context menu, the instrument commands, session names, overdub sessions,
// the keyboard moves and undo. It holds every rule; the Qt window (instrumentation/ui/InstWindow) only
// shows what it says and hands it the user's clicks, drags and keys.
//
//   selected row the instrument table's selected row (by click, arrow key or Alt-click) is the
//                instrument chosen for the sheet (edit) and the removal
//   plain click  in a session table, or one that selects no instrument, ends the choice
//   Alt+Up/Down  moves the chosen instrument, in the list and in every session

#include <optional>
#include <string>
#include <vector>

#include "instrumentation/AddEditCheckInst.h"
#include "instrumentation/InstView.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/NotificationCenter.h"

namespace tavrine {

class InstrmntViewController : public AddEditCheckInst {
public:
    explicit InstrmntViewController(InstView& view);
    ~InstrmntViewController() override;
    InstrmntViewController(const InstrmntViewController&) = delete;
    InstrmntViewController& operator=(const InstrmntViewController&) = delete;

    // ---- lifecycle ----
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void updateInstVc(); // "updateMe"
    void instOrderOut();
    void instClose(); // "closingFile"
    // The production text, or the document's display name, then ": Instrumentation".
    static std::string windowTitle(const std::string& displayName);

    // ---- table data ----
    int instRowCount() const;
    std::string instCellText(int row, int column) const; // column 0 name, 1 players
    std::vector<std::string> cueColumns() const;
    struct SsnCell {
        std::string title;      // "Horns(4)"
        std::string identifier; // "row,column"
        bool on = false;
        bool enabled = false;
    };
    SsnCell ssnCell(int session, int row, int column) const;
    // Heights of the instrument table and of a session table for n instruments; `scroller` is the
    // height a horizontal scroller takes (0 with overlay scrollers).
    static int instTableHeight(int instruments);
    static int ssnTableHeight(int instruments, int scroller);
    void instOnOff(int session, int row, int column, bool on);

    // ---- orders, drags, context menu ----
    void showSsnOrder(int session, int order); // an order button's action
    bool canReorderColumns(int session) const;
    // After a column drag: the header texts in their new display order.
    void didDragColumns(int session, const std::vector<std::string>& headersInDisplayOrder);
    void setCntxtSsn(std::optional<int> session) { cntxtSsn_ = session; }
    std::optional<int> cntxtSsn() const { return cntxtSsn_; }
    void resetCstmOrder(bool toSorted);
    void setCstmToChronOrder() { resetCstmOrder(false); }
    void setCstmToSortedOrder() { resetCstmOrder(true); }
    void enableSsnCntrls();

    // ---- commands (InstCommands.cpp) ----
    // Alt+Up / Alt+Down on the chosen instrument; true when it moved one (the key is then used).
    bool instKeyDown(bool upArrow, bool downArrow, bool altHeld);
    // A click on row `selectedRow` of the instrument table (-1: below the rows), with or without Alt.
    void instTableClkd(int selectedRow);
    // The instrument table's selection changed to `row` (-1: none).
    void instRowSelected(int row);
    void inQsTblVuClkd();
    void showInstBttn();
    // The menu's "Add Instrument or Section": the sheet in add mode, whatever row is selected.
    void showAddInstSheet();
    void cntxtEditInst() { showInstBttn(); }
    void dltSlctdInst();
    void instCleanUp();
    void nameSsn(int session, const std::string& typed);
    void dlteSsnNameDate();
    void addSessionClkd();
    void hideSessionClkd();
    void showOvrDbSsns();
    bool validateMenuItem(int tag, bool inContextMenu) const;
    // Writes the session CSV to `path` (its extension already settled); false after an alert.
    bool exportSessionCsv(const std::string& path);
    void callUndo();
    void callRedo();
    int slctdInstRow() const { return slctdInstRow_; }

    // ---- AddEditCheckInst ----
    void reloadInstTable() override;
    void reloadSsnTables() override;
    void refreshSsnHdrs() override;
    void deselectInstRefresh() override;
    void changeBttnTitle() override;
    void showSsnDate(int session) override;
    void setSsnNameField(int session, const std::string& text) override;
    void setSsnNameEditable(int session, bool editable) override;
    void setSsnDateField(int session, const std::string& text) override;

private:
    struct Snapshot {
        size_t cueCount = 0;
        std::string name;
        std::vector<InstMvRow> instruments;
        std::vector<SessionRows> main, custom;
        std::optional<std::vector<StyledHeaders>> customHeaders;
        std::optional<std::vector<HeaderTexts>> customTexts;
        std::vector<int64_t> orders;
        std::optional<std::vector<bool>> hasCustom;
    };
    Snapshot takeSnapshot() const;
    void registerStep(const Snapshot& snapshot, bool asRedo);
    void performStep(const Snapshot& snapshot, bool isUndo);
    void registerUnlessNamed(const std::string& name);
    void ssnsToChronOrder();
    void showShownHeaders(int session);
    void fillPreTotHeaders();

    InstView& view_;
    std::vector<ObserverToken> observers_;
    int slctdInstRow_ = -1;
    std::optional<int> cntxtSsn_;
};

} // namespace tavrine
