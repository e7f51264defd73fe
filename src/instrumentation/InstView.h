#pragma once
// What the instrumentation window's logic asks of the window that shows it. The Qt window implements
// it; tests implement it with plain fields.

#include <optional>
#include <string>
#include <vector>

#include "platform/AttributedString.h"

namespace tavrine {

class UndoManager;

// Tags of the window's menu items and context-menu items; the menu validation enables each by its tag.
namespace instmenu {
inline constexpr int EditInstrument = 24;    // an instrument is selected
inline constexpr int RemoveInstrument = 53;  // an instrument is selected
inline constexpr int ExportSessions = 73;    // some session has a performer
inline constexpr int ExportSessionsCtx = 74; // the same, in the context menu
inline constexpr int DeleteSessionName = 75; // a session name field is being edited
inline constexpr int ResetToChron = 115;     // context menu: custom order := chronological
inline constexpr int ResetToSorted = 116;    // context menu: custom order := sorted
inline constexpr int ContextEditInst = 118;  // context menu: edit the chosen instrument
} // namespace instmenu

inline const std::string addInstTitle = "Add Instrument or Section";
inline const std::string editInstTitle = "Edit Instrument or Section";

class InstView {
public:
    virtual ~InstView() = default;
    virtual void reloadInstTable() = 0;
    virtual void reloadSsnTables() = 0;
    // Every session table takes one column per cue (`InstrmntViewController::cueColumns`).
    virtual void rebuildSsnColumns() = 0;
    // The headers of session table s, position by position.
    virtual void setSsnHeaders(int session, const std::vector<AttributedString>& headers) = 0;
    // Row `row` becomes the instrument table's one selected row; -1 clears the selection.
    virtual void selectInstRow(int row) = 0;
    virtual void setAddButtonTitle(const std::string& title) = 0;
    // A session's three order buttons and its name field.
    virtual void setSsnControlsEnabled(int session, bool enabled) = 0;
    // The session's order button `order` is turned on (without its action).
    virtual void setOrderButton(int session, int order) = 0;
    virtual void setSsnNameField(int session, const std::string& text) = 0;
    virtual void setSsnNameEditable(int session, bool editable) = 0;
    virtual void setSsnDateField(int session, const std::string& text) = 0;
    // The session whose name field is being edited, with the text in its editor.
    virtual std::optional<std::pair<int, std::string>> editedSsnName() const = 0;
    // Overdub sessions 1..shown are visible; the add and hide buttons as given.
    virtual void showOverdubs(int shown, bool addEnabled, bool hideEnabled) = 0;
    virtual void setTableHeights(int instrumentTable, int sessionTable) = 0;
    virtual void setComposerEditor(const std::string& composer, const std::string& editor) = 0;
    // The instrument sheet ("addEdtInstSeg").
    virtual void openInstSheet() = 0;
    virtual bool isVisible() const = 0;
    virtual void orderOut() = 0;
    // Shows the window again (as the spotting-notes window's "showInstrmtSeg" does).
    virtual void showAgain() = 0;
    // Shows the window's models again where it stands, as hiding and showing it would, but without bringing
    // it over the window the user works in or taking the keyboard from it.
    virtual void reloadInPlace() {
        orderOut();
        showAgain();
    }
    virtual void closeWindow() = 0;
    virtual void saveFrame() = 0;
    virtual void beep() = 0;
    // The document's undo manager, or nullptr.
    virtual UndoManager* undoManager() const = 0;
};

} // namespace tavrine
