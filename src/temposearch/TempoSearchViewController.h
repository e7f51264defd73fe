#pragma once
// The Tempo Search window's logic without a window: the states of its controls, what each control and
// button does to the search in `tSA`, the rows its three tables show, and the entry of the chosen
// result. The window keeps no search of its own: settings are read into `tSA` at Search, the tables show
// `tSA`'s rows, and everything about a search ends when the window goes.
//
//   popup items   the selected index is the value: grid type 0-3, leeway in frames, start offset in
//                 frames (item 0: none)
//   delegate      the controller is `tSA.tmpSrchDlgt` from its creation until the window has gone

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/NotificationCenter.h"
#include "temposearch/TempoSearchArrays.h"

namespace tavrine {

class UndoManager;

enum class TsTable { MostHits, LeastError, Result };

// What the controller asks of the window that shows it. The Qt window implements it; tests implement
// it with plain fields.
class TempoSearchView {
public:
    virtual ~TempoSearchView() = default;
    virtual bool hasWindow() const = 0;
    // The controls' states changed: the window shows the controller's `controls()` again.
    virtual void controlsChanged() = 0;
    virtual void reloadTable(TsTable table) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // Closes the window as the user's close does; the window then reports willDisappear/didDisappear.
    virtual void closeWindow() = 0;
    virtual void saveFrame() = 0;
    // The document's undo manager; none while the window has no document.
    virtual UndoManager* undoManager() = 0;
};

// The states of the window's controls. Item counts and titles are the window's own choice; the values
// are the indexes.
struct TempoSearchControls {
    static constexpr int gridItemCount = 4;
    static constexpr int leewayItemCount = 7;  // none to 6 frames
    static constexpr int offsetItemCount = 11; // none to 10 frames

    std::string idealTempoText;
    int gridIndex = 0;
    int earlyLeewayIndex = 0;
    int lateLeewayIndex = 0;
    int earlyOffsetIndex = 0;
    int lateOffsetIndex = 0;
    std::array<std::string, gridItemCount> gridTitles{"1/4 note", "1/8 note", "1/8 triplet", "1/8 swing"};
    bool gridItem1Enabled = true;
    bool searchEnabled = false;
    bool enterEnabled = false;
    bool bestOfEnabled = false;
    bool offsetsEnabled = true;
};

class TempoSearchViewController : public TempoSearchStuff {
public:
    static constexpr const char* frameName = "tmpSrchFrame";
    static constexpr const char* titlePrefix = "Tempo Search \u2014 ";

    // Becomes `tSA.tmpSrchDlgt` and observes the notices the window follows (the view's load).
    explicit TempoSearchViewController(TempoSearchView& view);
    ~TempoSearchViewController() override;
    TempoSearchViewController(const TempoSearchViewController&) = delete;
    TempoSearchViewController& operator=(const TempoSearchViewController&) = delete;

    const TempoSearchControls& controls() const { return controls_; }

    // ---- the window's life ----
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();

    // ---- the controls ----
    // The field's action (Return): the ideal tempo the engine accepts enables Search; any other is
    // refused with the engine's message and Search stays disabled.
    void enterIdealTempo(const std::string& text);
    // Every edit of the field's text: Search follows whether the text is a tempo the engine accepts,
    // without a message while the user is still typing.
    void idealTempoEdited(const std::string& text);
    // The field's check, whenever the field is left (Tab, Return, a click elsewhere), changed or not. A
    // text the search cannot use is refused with the engine's message, every time; a tempo changed since
    // it was last taken is taken as by the field's action; one taken already stands with its results;
    // an empty field is accepted without a message, Search staying off.
    bool idealTempoCheck(const std::string& text);
    // A tempo tapped on the pad ("%.2f"): into the field, and Search as for the field's action.
    void tempoTapped(const std::string& text);
    void selectGrid(int index);
    void selectEarlyLeeway(int index);
    void selectLateLeeway(int index);
    void selectEarlyOffset(int index);
    void selectLateOffset(int index);
    void search();
    // A click on row `row` of a best-of table; a row outside the table changes nothing.
    void chooseResult(TsTable table, int row);
    // Enter: the lock check, the undo step "Enter Search Result", the entry, then the window closes.
    void enterResult();

    // ---- the tables ----
    int rowCount(TsTable table) const;
    // A best-of table's plain text; column as the display rows of the best-of tables.
    std::string bestOfCell(TsTable table, int row, int column) const;
    // The result table's attributed cell; column as `srd`.
    const AttributedString& resultCell(int row, int column) const;
    static const std::vector<std::string>& columnTitles(TsTable table);

    // ---- tempoSearchStuff ----
    void tmpSrchClose() override;
    void loadTmpSrchData() override;
    void updateOfstPups() override;
    void setEnterRsltEnabled(bool enabled) override;
    void clearSrchRslts() override;
    void setGridPupTitles();

private:
    bool takeIdealTempo(const std::string& text);
    // The field's action; false when the text was refused.
    bool enterTakenIdealTempo(const std::string& text);
    void showMessage(const std::string& message, const std::string& informative);
    void emptyResult();

    TempoSearchView& view_;
    TempoSearchControls controls_;
    std::vector<ObserverToken> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool visible_ = false;
    bool idealTempoPending_ = false; // edited since the field's text was last taken
};

} // namespace tavrine
