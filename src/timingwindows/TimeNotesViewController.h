#pragma once
// The Timing Notes window's logic: one cue's T and M events as a table, the selection that decides
// what the two buttons do and what the tempo search covers, the picture-edit and hit edits in the rows,
// and the timing-notes undo steps of every window. Everything here runs without a window; the Qt
// window drives it through TnView.
//
//   mSR      the shown cue: an index into the cue list and into every per-cue timing-notes list
//   row      a table row; with a pickup bar, row 0 is the pickup row and row r shows event r - 1

#include "platform/AttributedString.h"
#include "platform/ListMoves.h"
#include "platform/NotificationCenter.h"
#include "state/CueListFollowers.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/LeewayVC.h"
#include "timingwindows/TnView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

struct TnUndoSnapshot {
    std::string name;
    std::vector<std::vector<std::string>> spNtArray;
    std::shared_ptr<const TnSnapshot> timingNotes;
    bool hasNoteItems = false;
    CueFollowerSnapshots followers; // task and session rows that go with these cue rows
};

// How the table shows one row's picture-edit pop-up and hit check box.
struct TnPicEditCell {
    bool enabled = false;
    int item = 0;
    bool operator==(const TnPicEditCell&) const = default;
};
struct TnHitCell {
    bool enabled = false;
    bool on = false;
    bool operator==(const TnHitCell&) const = default;
};

// A menu item as the window's validation leaves it; the title only where the window sets one.
struct TnMenuItemState {
    bool enabled = true;
    std::optional<std::string> title;
    bool operator==(const TnMenuItemState&) const = default;
};

// One item of a version menu: the version's name, its number as tag, a check mark on the live one.
struct TnVersionMenuItem {
    std::string title;
    int tag = 0;
    bool on = false;
    bool operator==(const TnVersionMenuItem&) const = default;
};

class TimeNotesViewController : public TimingNotesStuff {
public:
    static constexpr const char* frameName = "tmNtsFrame";

    explicit TimeNotesViewController(TnView& view, TnWindowServices* services = nullptr);
    ~TimeNotesViewController() override;
    TimeNotesViewController(const TimeNotesViewController&) = delete;
    TimeNotesViewController& operator=(const TimeNotesViewController&) = delete;

    // ---- life of the view ----
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void updateTnVc();
    void stopObserving() { observers_.clear(); }

    // ---- TimingNotesStuff ----
    void loadTnData() override;
    void tnOrderOut() override;
    void tnClose() override;
    void callUndo() override;
    void callRedo() override;
    void changeAddEdtBttnBackToAdd() override;
    void deselectTnEvnts() override;
    void tempoCalcErrorAlert(const std::string& message) override;
    void tempoLockedAlert(const std::string& message) override;
    void dragTooFarAlert(const std::string& why) override;
    void performSegueForTempoSearch() override;
    void showTnLayout() override;
    int mSR() const override { return mSR_; }
    void setMSR(int q) override { mSR_ = q; }
    void chngTnCue(int q) override;
    std::shared_ptr<const TnUndoSnapshot> tnUndoSnapshot() override;
    void registerTnUndo(std::shared_ptr<const TnUndoSnapshot> snapshot) override;

    // ---- the table ----
    int pickupRowOffset() const;
    size_t numberOfRows();
    AttributedString cellText(int row, size_t cell) const;
    TnPicEditCell picEditCell(int row) const;
    TnHitCell hitCell(int row) const;
    const std::vector<TnDisplayRow>& tnRows() const { return tnRows_; }

    // ---- selection and row edits ----
    void selectEvent();
    // A selection holds one event, or the two that bound a tempo search or a Find Tempo; a larger one
    // is let go.
    static constexpr int mostSelectedEvents = 2;
    // The keyboard in the table (Up, Down, Home, End): the event the move lands on becomes the one
    // selected event, as a click on it would make it. Up goes from the first selected event, Down from
    // the last; a pickup row is no event and is passed over.
    void moveEventSelection(ListMove move);
    void syncTmpSrchToSlctn(bool allowed);
    void notEnoughHitsAlert();
    void chngPicEdt(int row, int item);
    void chngHit(int row, bool on);
    // Alt with a click on one event moves the shown movie to it; window managers often take Alt-clicks,
    // so the Timing Notes menu and the context menu do the same for the selected event.
    bool canShowSelectedEventInMovie() const;
    void showSelectedEventInMovie();

    // ---- tempo search and timeline ----
    void setTmpoSrchRange();
    void showTempoSearch();
    void loadTnVersionBttn();
    void updateTnSubtitle();
    // Records the document the view finds as the owner of the timing notes, so that undo steps and
    // change marks go to it even at a moment the view cannot name one.
    void setOwningDoc();
    UndoManager* owningUndoManager() const { return owningUndo_; }
    UndoManager* tnUndoManager() override {
        setOwningDoc();
        return owningUndo_;
    }

    // ---- menu commands and pickup bars (TnCommands.cpp) ----
    // By `action` first (the item's action name, "" for none), then by tag.
    TnMenuItemState validateMenuItem(const std::string& action, int tag) const;
    void addPickupBar();
    void removePickupBar();
    // The menu route for the Alt drag on the timeline: a smooth region from `startBt` to `endBt` whose
    // last quarter beat runs at `endTempo`, made as the drag makes it. One undo step when it changed the
    // cue; refused as the drag refuses, with the same alerts. True when the region was made.
    bool makeSmoothRegion(double startBt, double endBt, double endTempo);

    // ---- deleting events and the MIDI export (TnDeleteEvents.cpp) ----
    void deleteTnEvent();
    void deleteSmoothRegionEvent(int i, double regionStart);
    void cntxtExportSMF();

    // ---- versions (TnVersionCommands.cpp) ----
    std::vector<TnVersionMenuItem> buildTnVersionMenu(int q);
    void duplicateTnVersion(int q) override;
    void switchTnVersion(int q, int number) override;
    void renameTnVersion(int q, int number);
    void deleteTnVersion(int q) override;
    // The pop-up's choice: Option held renames that version, else it becomes live.
    void slctTnVersion(int number);

    // ---- the event sheet and the leeway dialog ----
    void addOrEditEvnt();
    void cntxtAddEvnt();
    void editTnEvent();
    void cntxtEdtTnEvnt();
    void performSegueForBeatDoubleClick() override;
    void showLeewayModal() override;
    void showLeewayModalForSheet(std::function<void(int64_t offset)> onOk) override;
    // The preparation of a segue: "tnInfoSeg" hands the sheet the window's cue.
    void prepareForSegue(const std::string& identifier);
    // The dialog for the request that performed "leewaySeg" last.
    std::unique_ptr<LeewayVC> makeLeewayVC();
    // Resumes the parked beat-drag calculation `request` after its leeway dialog's OK, with the offset in
    // `frmOfst`. A calculation that commits is one "Drag Beat" undo step; one that refuses or is no longer
    // parked changes nothing and registers nothing.
    void resumeTempoCalc(uint64_t request);

    // The window's full title: Qt has no subtitle, so the subtitle follows the title.
    static std::string titleWithSubtitle(const std::string& title, const std::string& subtitle);

private:
    bool cueIsShown() const; // mSR names a cue of the store
    const TnEventList* shownEvents() const;
    const TnEventRow* eventAtRow(int row) const;
    void showCueTexts();
    void selectOneEvent(int row);
    void selectTwoEvents(const std::vector<int>& rows);
    void selectNothing();
    // No row selected and nothing that rests on a selection: the flags, the search limit, the offsets
    // and the "Add Event" title.
    void dropSelection();
    void clearSelectionForNewCue();
    // The selection as the table shows it: the cue, its pickup row and the selected rows.
    struct TakenSelection {
        int cue = -1;
        int pickupOffset = 0;
        std::vector<int> rows;
        bool operator==(const TakenSelection&) const = default;
    };
    TakenSelection shownSelection() const;
    // What a choice of rows leaves: the store's selection, the flags, the buttons and the search limits.
    void takeShownSelection();
    // After the table reloaded, hid or switched cue: when it shows another selection than the one taken
    // last (a row dropped, or the same row now naming another event), that one is taken, without the
    // tempo search or the movie following; else the button gets back the title that selection gave it.
    void followShownSelection();
    // Around an undo or redo (TnUndoSelection.cpp): the selected events before the stores are restored,
    // selected again after the reload where they still are.
    void rememberSelectionBeforeRestore();
    void selectRememberedEvents();
    struct RememberedSelection {
        std::string cueId;
        bool pickup = false;          // the pickup row was selected
        TnEventList events;           // the shown cue's events before the restore
        std::vector<size_t> selected; // indexes into `events`
    };
    // Keeps an open tempo search in step with a selection the user made; not with one a reload left.
    void settleTempoSearch(bool allowed);
    // The Add/Edit Event button, remembered so that it can be put back as the selection left it.
    void titleAddEdit(const std::string& title);
    void enableAddEdit(bool enabled);
    void setOffsetsAllowed(bool allowed);
    // Re-finds the shown cue by its ID after the cue list changed order underneath the window.
    void followShownCue();
    void registerStep(std::shared_ptr<const TnUndoSnapshot> snapshot, bool asRedo);
    static void restoreStep(const TnUndoSnapshot& snapshot, bool isUndo);
    void windowAlert(const std::string& message, const std::string& informative, bool warning);
    // Commands that recompute M-event frames: the stores as they were, for the Mx Out check; whether
    // the check took the change back (it has then told the user).
    void keepPreEditStores();
    bool beatsPastMxOutTakenBack();
    // The same for the lock rule, judged against the shown cue's locks as the command found them; the
    // commit of a change that passed it.
    TimingNotesArrays::EditLocks shownCueLocks() const;
    bool lockBrokenTakenBack(const TimingNotesArrays::EditLocks& locks);
    void commitJudged(const TimingNotesArrays::EditLocks& locks);
    void closeTempoSearch();
    bool cueIndexValid(int q) const;
    // The cue's index in the cue list after a command that may have re-sorted it.
    int cueNamed(const std::string& cueId, int fallback) const;
    void versionStepsAfterModel(const std::string& cueId, int q, bool deselect, bool reload);
    void deleteEventOutsideRegion(int i);
    void removeEventRow(int i);
    void finishDeletion(const TimingNotesArrays::EditLocks& locks);

    TnView& view_;
    TnWindowServices defaultServices_;
    TnWindowServices& services_;
    int mSR_ = 0;
    bool movieWanted_ = false; // the movie is shown once the window has appeared
    std::vector<TnDisplayRow> tnRows_;
    int tnRowsPickupOffset_ = 0;
    std::string shownCueId_;
    TakenSelection taken_;
    std::optional<RememberedSelection> beforeRestore_;
    std::string addEditTitle_ = "Add Event";
    bool addEditEnabled_ = true;
    bool followingTable_ = false;       // taking a selection that a reload left, not one the user made
    UndoManager* owningUndo_ = nullptr; // the owning document's; it outlives the window
    std::vector<ObserverToken> observers_;
    LeewayRequest leewayRequest_;
    // Work queued for later checks it before it runs: the window may have gone by then.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace tavrine
