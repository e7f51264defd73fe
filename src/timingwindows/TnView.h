#pragma once
// What the Timing Notes window's logic asks of the window that shows it, and of the windows it opens.
// The Qt window implements TnView; tests implement it with plain fields.

#include <string>
#include <utility>
#include <vector>

namespace tavrine {

class UndoManager;

class TnView {
public:
    virtual ~TnView() = default;

    // The window: whether the view is in one, whether it is on screen, and what happens to it.
    virtual bool hasWindow() const = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void orderOut() = 0;
    virtual void closeWindow() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setSubtitle(const std::string& subtitle) = 0;
    virtual void saveFrame() = 0;

    virtual void showCueFields(const std::string& cueId, const std::string& title) = 0;

    // The events table: reload everything, the selected rows in ascending order, deselect all.
    virtual void reloadTable() = 0;
    virtual std::vector<int> selectedRows() const = 0;
    virtual void deselectAllRows() = 0;
    // Row `row` becomes the one selected row, without the table reporting a change of selection.
    virtual void selectOnlyRow(int row) = 0;
    // These rows become the selected rows, without the table reporting a change of selection.
    virtual void selectRows(const std::vector<int>& rows) = 0;

    // The Add/Edit Event button and the tempo-search button.
    virtual void setAddEditTitle(const std::string& title) = 0;
    virtual void setAddEditEnabled(bool enabled) = 0;
    virtual void setTempoSearchEnabled(bool enabled) = 0;
    virtual bool tempoSearchEnabled() const = 0;

    // The version pop-up: (number, name) items in ascending order; none hides and disables it.
    virtual void showVersions(const std::vector<std::pair<int, std::string>>& items, int liveNumber) = 0;

    // Whether Option (Alt) is held at this moment.
    virtual bool optionHeld() const = 0;

    // The document's undo manager; none while the window has no document.
    virtual UndoManager* undoManager() = 0;
};

// The windows the Timing Notes window opens or drives. Each default does what happens while that
// window does not exist: nothing opens and nothing moves.
class TnWindowServices {
public:
    virtual ~TnWindowServices() = default;
    // Performs a segue: "tnInfoSeg", "leewaySeg", "tmpoSrchSeg" or "showTnLayoutSeg".
    virtual void performSegue(const std::string& identifier) { (void)identifier; }
    // The movie window (none by default).
    virtual bool hasMovieWindow() const { return false; }
    virtual void startPlayHereWithPreRoll(int preRollSeconds) { (void)preRollSeconds; }
    virtual void resetMovieButtons() {}
    // Exports cue q's tempo map as a Standard MIDI File (its own save panel); nothing until the MIDI
    // export commands install theirs.
    virtual void exportCueSmf(int q) { (void)q; }
};

} // namespace tavrine
