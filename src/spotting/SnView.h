#pragma once
// What the spotting-notes window's logic asks of the window that shows it. The Qt window implements it;
// tests implement it with plain fields.

#include <cstddef>
#include <string>

namespace tavrine {

class UndoManager;

struct SnHeaderTexts {
    std::string production;
    std::string workprint;
    std::string composer;
    std::string editor;
    std::string date;
    bool operator==(const SnHeaderTexts&) const = default;
};

class SnView {
public:
    virtual ~SnView() = default;

    // Whether the view is on a window; refreshes wait until it is.
    virtual bool isInWindow() const = 0;

    virtual void showHeaderTexts(const SnHeaderTexts& texts) = 0;
    virtual void showDate(const std::string& date) = 0;
    // The workprint field alone (the other header fields may hold typing not yet entered).
    virtual void showWorkprint(const std::string& workprint) { (void)workprint; }

    // The timecode-format pop-up: item i stands for frame-rate code i, item 0 for none chosen.
    virtual int tcPopupIndex() const = 0;
    virtual void selectTcPopupItem(int index) = 0;
    virtual void setTcPopupNoneEnabled(bool enabled) = 0;

    // The cue table: reload everything, or change the highlighted rows.
    virtual void reloadTable() = 0;
    virtual void deselectAllRows() = 0;
    virtual void selectRows(size_t first, size_t count) = 0;

    // The document's undo manager; none while the view has no document.
    virtual UndoManager* undoManager() = 0;

    // The windows and sheets the spotting-notes window opens.
    virtual void openCueInfo() {}
    virtual void openAddNoteItem() {}
    // Shows the Timing Notes window for `sOTO`'s cue (nothing while the document has none).
    virtual void showTimingNotesWindow() {}

    // The document's file, empty while untitled; a movie is also looked for beside it.
    virtual std::string documentPath() const { return {}; }
    // Brings the movie window to the front (nothing while there is none).
    virtual void showMovieWindow() {}
    // Whether the movie window is on screen: shown and not minimized.
    virtual bool movieWindowShown() const { return false; }
    // Hides the movie window as its close button does.
    virtual void hideMovieWindow() {}

    // The cue-list windows: the Super Cue List, the master cue list, project management.
    virtual void showSuperCueList() {}
    virtual void openMasterCueList() {}
    virtual void openProjectManagement() {}
    virtual void openInstrumentation() {}

    // Window-level actions.
    virtual void closeWindow() = 0;
    // Another writer changed the frame rate: the only way on is to quit and reopen.
    virtual void quitTavrine() = 0;
};

} // namespace tavrine
