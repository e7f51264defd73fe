#pragma once
// The timeline window's host: it feeds the open cue's rows to the timeline, turns the timeline's callbacks
// into timing-notes operations, runs the context-menu commands and decides, in one table, which of them
// are available. Every edit follows one pattern: the lock check, a snapshot of the timing notes and cue
// rows, the model call, and an undo step registered only when the call changed the store.
//
//   refresh    change notices for the open cue (or for no cue) refresh the timeline at most 10 times a
//              second; a notice beyond that is not lost: one refresh with the latest rows follows when the
//              second is over
//   indices    the timeline's rows put the cue's pickup row first; indices it reports are one higher than
//              the stored event's when the cue has a pickup bar

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineModelEdits.h"
#include "timeline/TnLayoutLinks.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

struct HostSmoothSelection {
    double startBeat = 0;
    double endBeat = 0;
    double targetBeat = 0;
    double selectionEndBeat = 0;
    int64_t targetArrayIndex = 0; // among the cue's stored events
    int64_t targetFrame = 0;
};

struct HostBeatSelection {
    double start = 0;
    std::optional<double> end;
};

enum class LayoutCommand {
    SlopeLess,
    SlopeMore,
    AddPickupBar,
    RemovePickupBar,
    ExportSmf,
    RemoveSlopedTempoRegion,
    ToggleTempoLock,
    TempoSearch,
    WarningClicks,
    DuplicateTn,
    Version,
    DeleteTnVersion,
    // The Alt- and Meta-click on a beat, for the selected beat: while a movie is there to seek.
    PlayFromSelectedBeat,
    ShowSelectedBeatInMovie,
};

inline constexpr int maxRefreshesPerSecond = 10;
inline constexpr const char* tempoLockedMessage = "Tempo Locked";

class TnLayoutHost : public TimelineHostCallbacks {
public:
    struct Links {
        TnLayoutFace* face = nullptr;
        MovieLink* movie = nullptr;
        TempoSearchLink* tempoSearch = nullptr;
        TimelineTempoEdits* tempoEdits = nullptr;
        SmfExportLink* smfExport = nullptr;
    };

    TnLayoutHost() : TnLayoutHost(Links()) {}
    explicit TnLayoutHost(Links links);
    ~TnLayoutHost() override;
    TnLayoutHost(const TnLayoutHost&) = delete;
    TnLayoutHost& operator=(const TnLayoutHost&) = delete;

    TimelineDataSource& dataSource() { return dataSource_; }
    TimelineInteraction& root() { return root_; }

    // ---- the open cue ----
    bool cueIsOpen() const; // tnQ names a cue of the store and of the cue list
    // The rows the timeline shows: the pickup row first, then the stored events; empty for no open cue.
    static std::vector<TnEventRow> openCueRows();
    int pickupOffset() const;

    // ---- refresh and playhead ----
    void dataDidChange(const UserInfo& userInfo);
    void playheadFrameUpdate(const UserInfo& userInfo);
    std::optional<double> beatForAbsFrame(int64_t frame) const;
    void refreshTimeline();
    int64_t refreshCount() const { return refreshCount_; }
    std::string layoutTitle() const;
    void viewDidAppear();
    void viewDidDisappear();

    // ---- the timeline's callbacks ----
    void onBeatDrag(double start, double end, int64_t targetIndex, bool smooth, bool leeway,
                    double subBeatOffset) override;
    void onTempoDrag(double start, double end, double beat, double tempo) override;
    void onBarLineDrag(double from, double to) override;
    void onBeatDoubleClick(double beat) override;
    void onSmoothRegionSelected(double regionStart, double regionEnd, double targetBeat, double selectionEnd,
                                int64_t targetArrayIndex, int64_t targetFrame) override;
    void onSmoothRegionDeselected() override;
    void onSmoothCurveDrag(double beat, double tempo) override;
    void onBeatOptionClick(double beat) override;
    void onBeatControlClick(double beat) override;
    void onBeatSelected(double start, std::optional<double> end) override;
    void onBeatDeselected() override;
    void onDropOffRowAlert() override;
    void onDropWithoutTarget() override;

    const std::optional<HostSmoothSelection>& currentSmoothSelection() const { return smooth_; }
    const std::optional<HostBeatSelection>& layoutBeatSelection() const { return beats_; }

    // ---- commands (TnLayoutCommands.cpp) ----
    // The undo manager of the timing notes' document (through the Timing Notes window); null without.
    static UndoManager* tnUndoManager();
    // The one enabling table of the context menu and the menu bar.
    bool commandEnabled(LayoutCommand command) const;
    std::optional<int> slopeStep() const;
    std::optional<int> lockToggleEventIndex() const;
    void slopeLess() { slopeStepBy(+1); }
    void slopeMore() { slopeStepBy(-1); }
    void addPickupBar();
    void removePickupBar();
    void removeSlopedTempoRegion();
    void toggleTempoLock();
    void duplicateTn();
    void selectTnVersion(int number);
    void deleteTnVersion();
    // "Export SMF": the open cue's tempo map as a MIDI file, through the linked exporter's own panel.
    void exportSmf();
    // Adds an M event that carries only its beat and the frame the tempo map gives it (undo "Add Beat
    // Marker"); the index, after the refresh, of the first M event at the beat.
    std::optional<int> addBeatMarker(double beat);
    // The bar before the selected downbeat becomes fermata beats and warning clicks (undo "Add Warning
    // Clicks", registered after every check), or the refusal alert.
    void contextWarningClicks();
    // Control+Option+Left: the movie and the playhead to the start of the open cue; true when it sought.
    bool seekToCueStart();

    // ---- tempo search (TnLayoutTempoSearch.cpp) ----
    // The context menu's tempo search over the timeline's selection (a range in beat order).
    void contextTempoSearch();
    void setTempoSearchRange();
    bool timelineTempoSearchAllowed() const;
    void updateAllowStartOfst();
    // Re-aims an open tempo search window at the present selection, or closes it.
    void refreshOpenTempoSearch();
    void showNotEnoughHitsAlert();

private:
    // The early lock check is the caller's; this takes the snapshots, makes the change and registers the
    // undo step only when the change altered the timing notes or the cue rows. A change whose commit the
    // lock rule refused (`commitCue`) is put back whole and answered with the "Tempo Locked" alert.
    bool editWithUndo(const std::string& name, const std::function<void()>& change);
    // Commits cue q's change, held to the locks the cue had when the change began.
    void commitCue(int q, const TimingNotesArrays::EditLocks& locks);
    TimingNotesArrays::EditLocks cueLocks(int q) const;
    bool lockRefused(const std::optional<std::string>& refusal);
    void showTempoLockedAlert(const std::string& text);
    void slopeStepBy(int change);
    void seekToBeat(double beat, bool thenToggle);
    // The movie window is shown with a movie to seek.
    bool movieSeeks() const;
    void clearSmoothSelection();
    void refreshNow();
    void setPlayhead(std::optional<int64_t> frame, std::optional<double> beat);
    void playheadToShownCue();

    Links links_;
    TnLayoutFace defaultFace_;
    MovieLink defaultMovie_;
    TempoSearchLink defaultTempoSearch_;
    ModelTempoEdits defaultTempoEdits_;
    SmfExportLink defaultSmfExport_;
    TimelineDataSource dataSource_;
    TimelineInteraction root_;
    std::optional<HostSmoothSelection> smooth_;
    std::optional<std::string> commitRefusal_;
    std::optional<HostBeatSelection> beats_;
    int64_t refreshCount_ = 0;
    bool trailingRefresh_ = false;
    // The absolute frame the playhead stands on and the cue whose beats gave `playheadState().beat`.
    std::optional<int64_t> playheadFrame_;
    std::optional<int> playheadCue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<ObserverToken> observers_;
};

} // namespace tavrine::timeline
