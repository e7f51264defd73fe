#pragma once
// The spotting-notes window's logic: the document's main window shows the header, the timecode
// format, the usage totals and the cue table (five display lines per cue), keeps the cue selection,
// edits the header texts and registers the document's undo steps. Everything here runs without a
// window; the Qt window drives it through SnView.
//
//   display line   one table row; the cue at index i owns lines 5i..5i+4 (snGrid:: names them)
//   block          the five lines of one cue: a selection is always exactly one block

#include "platform/AttributedString.h"
#include "platform/ListMoves.h"
#include "platform/NotificationCenter.h"
#include "spotting/SnView.h"
#include "state/CueListFollowers.h"
#include "state/SnVcStuff.h"
#include "timingnotes/TimingNotesArrays.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

enum class SnHeaderField { Production, Workprint, Composer, Editor };

class SNViewController : public SnVcStuff {
public:
    static constexpr double minHeight = 16.0;
    static constexpr double noSyncLineHeight = 1.0;     // a cue without a sync point: the line all but goes
    static constexpr double usageLineExtraHeight = 6.0; // space under each cue's last line
    static constexpr double textInset = 2.0;            // padding on each side of measured text

    // Height of `text` wrapped to `width` (the used rectangle, not rounded); supplied by the window.
    using TextMeasurer = std::function<double(const AttributedString& text, double width)>;

    explicit SNViewController(SnView& view);
    ~SNViewController() override;
    SNViewController(const SNViewController&) = delete;
    SNViewController& operator=(const SNViewController&) = delete;

    // ---- life of the view ----
    void viewDidLoad();
    void viewDidAppear();
    void snClose();
    // The window is going with its document: later notices are for the next document's window.
    void stopObserving() { observers_.clear(); }

    // ---- refresh ----
    void updateSnVc();
    // Reloads the window and the cue list model from `sOTO.fileArray`; a document without cues, or one
    // whose body holds no header yet, is shown as it is.
    void parseAllData();
    // Shows the state of a document that has not been read (new, untitled).
    void showCurrentState();
    void unselectCue();

    // ---- SnVcStuff ----
    void loadList() override;
    void enterSavedTime() override;
    // "mvNameToWrkPrnt": a movie was loaded into a document that names no workprint; the movie's file
    // name (without its extension) becomes the workprint.
    void wrkPrntFromMvName();
    int getSlctdArrRow() const override { return slctdArrRow; }
    void setSlctdArrRow(int row) override { slctdArrRow = row; }

    // ---- the Timing Notes window ----
    void showTimingNotes();
    void showTimingNotesAndTimeline();

    // ---- the movie ----
    // "Show Movie": the movie locator asks for a movie or finds the document's.
    void showMvView() override;
    // Window › Show Movie, which reads Hide Movie while the movie is on screen and then hides it as its
    // close button does. A minimized movie counts as not shown: the command brings it back.
    void showOrHideMovie();
    std::string showOrHideMovieTitle() const;
    // A movie was chosen or found ("loadTheMovie"): the movie window shows and loads it.
    void nowShowMv();
    // Whether the Timing Notes window may open for the selection; hands it the selected cue.
    bool showTmNtSegAllowed();
    // The windows that show one cue follow the selected cue.
    void followSelectedCue();

    // ---- header entries and timecode format ----
    void headerEntry(SnHeaderField field, const std::string& text);
    // A choice in the timecode-format pop-up. Before the first cue it simply sets the code; with cues it
    // asks, refuses when a timing would not exist in the new format, and otherwise re-reads every timing,
    // unlinks the movie, closes the per-cue windows and clears the undo history.
    void tcFrmtEntry();
    // The number of the document's timings (cue timings, live and stored timing-notes events) that are
    // not valid addresses at `newCode` when read at `oldCode`.
    static int giveMeBadTmngsCount(int oldCode, int newCode);
    // The timecode-format pop-up's items, one per frame-rate code from 0 ("No format") to 6.
    static const std::vector<std::string>& tcFormatTitles();

    // ---- commands ----
    // Opens the cue info window for a new cue (the selection is cleared first).
    void showView() override;
    void showAddNoteItem() override;
    // Deletes the selected cue, asking first whether the following cue IDs close the gap.
    void deleteSlctdCue();
    // "showSprQList:" and its context twin: the Super Cue List window.
    void showSprQList();
    // "showMqlSeg": the master cue list, only while the cue list holds a cue.
    void showMqlView() override;
    void showWfView() override;
    void showInstrmntView() override;
    // Whether a menu item of the window, known by its tag, is enabled now.
    bool validateMenuItem(int tag) const;

    // ---- printing ----
    // Each cue's block height: its five rows as the table shows them.
    std::vector<double> giveMeQBlockHts(double descriptionWidth, const TextMeasurer& measure) const;
    // Works out the pages for the cues as shown; false (after saying so) when there is nothing to print.
    bool preparePrint(double descriptionWidth, const TextMeasurer& measure);

    // ---- cue table ----
    size_t numberOfRows() const;
    const AttributedString& cellText(size_t row, size_t column) const;
    double heightOfRow(size_t row, double descriptionWidth, const TextMeasurer& measure) const;
    double giveMeTxtHt(const AttributedString& text, double width, const TextMeasurer& measure) const;
    // A click on display row `clickedRow` (-1 below the last row): selects the clicked cue's block when
    // nothing is selected, otherwise clears the selection. Then the windows that show one cue follow:
    // the movie moves to the cue while timing notes are open, the timeline is shown or Alt
    // (`optionHeld`) is held.
    void slctTbleRows(int clickedRow, bool optionHeld = false);
    // The keyboard in the list (Up, Down, Home, End): the cue the move lands on is selected, its whole
    // block, and the windows that show one cue follow as after a click. With nothing selected, Up and
    // Down select the cue selected last (the first before any).
    void moveCueSelection(ListMove move);
    // Space in the list: selects the cue selected last when none is, and otherwise clears the
    // selection, as a click would.
    void toggleCueSelection();
    // The movie window moves to the selected cue, the pre-roll earlier: the Alt-click's menu route
    // (window managers often take Alt-clicks).
    bool canCueMovieToSelectedCue() const;
    void cueMovieToSelectedCue();

    // ---- undo ----
    void callUndo();
    void callRedo();
    void closeWndsForUndo(const std::string& name, bool undoingOrRedoing);

    int slctdArrRow = 0;
    std::vector<size_t> tblIndxSet;
    std::string crrntFileName;

private:
    struct UndoSnapshot {
        std::string name;
        std::vector<std::vector<std::string>> fileArray;
        bool hasNoteItems = false;
        std::shared_ptr<const TnSnapshot> timingNotes;         // cue-timing steps only
        std::shared_ptr<const CueFollowerSnapshots> followers; // steps that reach tasks and sessions
    };
    UndoSnapshot takeSnapshot() const;
    void registerStep(const UndoSnapshot& snapshot, bool asRedo);
    void restoreStep(const UndoSnapshot& snapshot, bool isUndo);
    void loadHeader(const std::vector<std::string>& header);
    // Reloads the cue table and highlights the selected cue again.
    void reloadTable();
    void showSelection();
    // The rows of cue `cueIndex` become the selected rows, in tblIndxSet and on screen.
    void highlightCue(size_t cueIndex);
    // Cue `cueIndex` becomes the selected cue (the followers are the caller's).
    void selectCueBlock(size_t cueIndex);
    // The cue selected last, within the `cues` the list holds now.
    size_t cueToResumeFrom(size_t cues) const;
    void cueMovieOnClick(bool optionHeld);
    void changeTcFormat(int newCode);

    SnView& view_;
    std::vector<ObserverToken> observers_;
};

} // namespace tavrine
