#pragma once
// The Super Cue List window's logic: the rebuild from the models, the table's columns and their group
// dividers, the note-item column selection with its yellow highlight, moving and deleting note items
// with their undo steps, menu validation and the commands that open other windows. Everything here
// runs without a window; the Qt window drives it through SclView.
//
// Columns are always addressed by position: 0-6 the fixed columns, then one per task, then one per
// note item. A task may be named like a note item or a fixed column, so a name never finds a column.

#include "exports/CsvArray.h"
#include "platform/ListMoves.h"
#include "platform/NotificationCenter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

class UndoManager;

// Menu items of the window, by tag.
namespace sclmenu {
inline constexpr int RemoveNoteItem = 59;      // window menu
inline constexpr int CntxtRemoveNoteItem = 60; // context menu
inline constexpr int AddNoteItem = 103;
inline constexpr int NewCue = 104;
inline constexpr int MasterCueList = 105;
inline constexpr int ProjectManagement = 106;
inline constexpr int Instrumentation = 107;
inline constexpr int ExportCsv = 108;
} // namespace sclmenu

enum class SclColumnKind { Fixed, Status, NoteItem };

struct SclColumn {
    std::string title;
    SclColumnKind kind = SclColumnKind::Fixed;
    bool drawsTrailingDivider = false; // the last column of a group followed by another group
    double minWidth = 8;               // widest cell or header + 8 points
};

// What the logic asks of the window that shows it.
class SclView {
public:
    virtual ~SclView() = default;
    virtual bool isVisible() const = 0;
    // The columns changed (count, titles or widths): rebuild them from `SclViewController::columns`.
    virtual void rebuildColumns() = 0;
    virtual void reloadTable() = 0;
    // Column `k` becomes the table's one selected column, scrolled into view, and the current cell's
    // column. `noColumn` lets go of the selected column; the selected cue's row stays selected.
    virtual void selectColumn(int k) = 0;
    // Row `row` becomes the table's one selected row; a selected note-item column stays selected.
    virtual void selectRow(int row) = 0;
    virtual void beep() = 0;
    // The document's undo manager; none while the window has no document.
    virtual UndoManager* undoManager() = 0;
    virtual void orderOut() = 0;
    virtual void closeWindow() = 0;
};

class SclViewController {
public:
    // Width of a cell's text as drawn, in points; supplied by the window.
    using TextWidth = std::function<double(const AttributedString& text)>;

    static constexpr int noColumn = -1;
    static constexpr double columnPadding = 8;
    static inline const BackgroundColor highlight{1.0, 0.8, 0.0, 1.0}; // the system's yellow

    explicit SclViewController(SclView& view);
    SclViewController(const SclViewController&) = delete;
    SclViewController& operator=(const SclViewController&) = delete;

    // ---- life of the window ----
    void viewDidLoad();
    // `firstAppearance`: the hidden appearance when the document makes its windows.
    void viewWillAppear(bool firstAppearance);
    void viewDidAppear();
    void viewDidDisappear();
    void closeScl();
    static std::string windowTitle(const std::string& production, const std::string& displayName);

    // ---- rebuild ----
    // The model rebuild and the columns; the selection and the highlight go with the old rows.
    void rebuild();
    // "updateMe" and "updateScl": a visible window rebuilds, a hidden one waits until it is shown.
    void updateSclVc();
    void setTextWidth(TextWidth measure) { measure_ = std::move(measure); }

    // ---- table ----
    const std::vector<SclColumn>& columns() const { return columns_; }
    // Indices of the first column of each group after the first.
    std::vector<int> groupDividerColumns() const;
    size_t numberOfRows() const;
    // The cell at a row and column position; empty while the rows are being rebuilt.
    const AttributedString& cellText(size_t row, size_t column) const;
    // Divider columns drawn in a row: only cue rows carry them.
    std::vector<int> rowDividers(size_t row) const;
    bool isNoteItemColumn(int column) const;
    bool shouldSelectColumn(int column) const { return isNoteItemColumn(column); }
    // The table's click: the column now selected, or `noColumn`.
    void clckdSCL(int selectedColumn);
    // The keyboard's click on a note-item column (Ctrl+Left, Ctrl+Right): the selection goes to the
    // previous or next note-item column; with none selected, to the first (right) or the last (left).
    // Past either end, or without note items, it beeps and nothing changes.
    void chooseNoteItemColumn(int direction);
    // Space: a selected note-item column is let go, as by a click outside the note items, so that the
    // commands it disables come back; with none selected, `current` (the column of the table's current
    // cell) is selected when it is a note item, else the first note item.
    void toggleNoteItemColumn(int current);

    // The keyboard in the table (Up, Down, Home, End): the row of the cue the move lands on becomes the
    // selected row. The blank, to-do and done rows are no cues and are passed over. The row only shows
    // where the reader is: no command acts on it.
    void moveCueSelection(ListMove move);
    // The selected cue's row; none after a rebuild.
    std::optional<size_t> selectedCueRow() const { return selectedCueRow_; }

    // ---- note items ----
    // An arrow key: -1 left, +1 right. Answers whether the key was used (else it goes on).
    bool arrowKey(int direction, bool modifierHeld, bool editingText);
    void moveSlctdNoteItem(int direction);
    void dltSlctdNteItm();
    bool tnVersionItemSlctd() const;
    bool noteItemSelected() const;
    int slctdNoteItem() const { return slctdNoteItemInt_; }
    int lastClkdClmn() const { return lastClkdClmn_; }
    bool keyMonitorInstalled() const { return keyMonitor_; }

    // ---- commands ----
    bool validateMenuItem(int tag) const;
    void addNoteItem();
    void newCue();
    void mstrQList();
    void prjctMngmnt();
    void instrmnt();

private:
    void slctNoteItemClmn(int column);
    void setHighlight(int column, bool on);
    void buildColumns();
    double columnWidth(size_t column, const std::string& title) const;

    SclView& view_;
    std::vector<ObserverToken> observers_;
    std::vector<SclColumn> columns_;
    TextWidth measure_;
    int slctdNoteItemInt_ = noColumn;
    int lastClkdClmn_ = noColumn;
    std::optional<size_t> selectedCueRow_;
    bool keyMonitor_ = false;
};

} // namespace tavrine
