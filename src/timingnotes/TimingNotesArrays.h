#pragma once
// The timing-notes store: per cue the live event rows, the stored versions, the pickup bar, the
// triplet-meter flag and the smooth-region state, plus the working fields through which the timing-notes
// windows, the timeline and the tempo search hand values to the model.
//
//   q        a cue's index in the sorted cue list; every per-cue array is indexed by it and every
//            per-cue dictionary keyed by it, so the store follows every reorder and deletion of cues
//   Atf      absolute frame count from 00:00:00:00 at the document's frame rate (int64_t)
//   beat     musical position, 1.0 at the cue's first M event unless a pickup bar comes first
//   tempo    beats per minute
//   region   a smooth (accelerando/ritardando) region, keyed "q_startBeat" ("3_5.0")

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProgramWide.h"
#include "timingnotes/TnConformEdit.h"
#include "timingnotes/TnDelegates.h"
#include "timingnotes/TnDisplayRows.h"
#include "timingnotes/TnEventRow.h"
#include "timingnotes/TnSnapshot.h"
#include "timingnotes/TnVersion.h"

namespace tavrine {

namespace smftiming {
class TempoReplay;
}
namespace smooth {
struct Ending;
}

// Triplet positions inside a beat.
inline constexpr double oneThird = 1.0 / 3.0;
inline constexpr double twoThirds = 2.0 / 3.0;

// A beat-drag tempo calculation waiting for the leeway dialog.
struct PendingTempoCalcParams {
    int q = 0;
    double startBt = 0;
    double endBt = 0;
    int endIdx = 0;
    bool endBeatExists = false;
    int64_t strtFrm = 0;
    int strtIdx = 0;
    bool operator==(const PendingTempoCalcParams&) const = default;
};

class TimingNotesArrays {
public:
    // ---- delegates (non-owning; the windows set and clear them) ----
    TimingNotesStuff* tnDelegate = nullptr;
    TnInfoItems* tnInfoDlgt = nullptr;

    // ---- working fields of the event builder and the windows ----
    std::string evntTfStr;
    std::string backToSmpteEvnt;
    std::string evntRelTm;
    std::string evntDscrpt;
    int entryTypeIdx = 0;
    int64_t qMxInTf = 0;
    // The rows a tempo search made of its chosen result: the passes time them in place of a cue's
    // (`tempoSearch`), and entering the result copies them into the cue. Never saved.
    TnEventList srchRsltArray;
    int outIndx = 0;
    int64_t mxOutFrm = 0;
    double beat = -1.0;
    double tempo = -1.0;
    std::string beatStr;
    std::string meterStr;
    std::string tempoStr;
    std::string eventType;
    double frPsec = 0.0;
    int isHit = 0;
    int picEdtType = 0;
    int tnCnfrmIdx = 0;
    int diffCntrl = 0;
    bool picEdtChngd = false;
    bool hitChngd = false;
    bool dscrptChngd = false;
    int64_t origEvntAtf = 0;
    int64_t newAtf = 0;
    std::string newAtfStr;
    int tnQ = 0;
    std::string thisQid;
    int slctdEvent = 0;
    int cnfrmTnEvnts = 0;
    int firstslctdEvent = 0;
    std::vector<int> tnSlctdArray;
    int64_t frmOfst = 0;
    int64_t endFrm = 0;
    bool showLeeway = false;
    bool leewayUsed = false;
    bool useSmooth = false;
    // The tempo a smooth region asked for by numbers reaches at its last quarter beat; a dragged region has
    // none and ends on the frame of the hit it was dropped on.
    std::optional<double> smoothLastTempo;
    std::map<std::string, SmoothSlopeState> smoothSlopeStates;
    std::map<std::string, std::vector<double>> smoothCurvePins;
    bool findTempoAllowed = false;
    std::optional<PendingTempoCalcParams> pendingTempoCalcParams;

    // ---- per-cue store ----
    std::vector<TnEventList> qsEvntsArraysArray; // live rows per cue, sorted by frame
    std::vector<TnEventList> preEdtQsEvntsArraysArr;
    std::vector<TnDisplayRow> tnDsplyArray; // display rows of the cue committed last
    int nmbrTnSlctRows = 0;
    std::map<int, TnEventRow> pickupEvents; // no entry: no pickup bar
    std::map<int, bool> isTripletMeterCues; // no entry counts as false
    std::vector<std::vector<TnVersion>> tnVersions;
    std::vector<int> activeTnVersion; // 0: the cue has no versions
    std::vector<std::map<int, std::string>> tnVersionNames;
    std::vector<std::vector<TnVersion>> preEdtTnVersions;
    std::vector<int> preEdtActiveTnVersion;
    std::vector<std::map<int, std::string>> preEdtTnVersionNames;
    std::map<int, TnEventRow> preEdtPickupEvents;
    std::map<int, bool> preEdtIsTripletMeterCues;
    std::map<std::string, SmoothSlopeState> preEdtSmoothSlopeStates;
    std::map<std::string, std::vector<double>> preEdtSmoothCurvePins;
    bool showEighthHits = false;
    bool showTripletHits = false;
    std::string lastHitFingerprint;
    bool srchRsltsEntrd = false;

    // ---- event rows and the commit ----
    // [3] comes from `picEdtType`, not from the argument; [6] is empty for type "T".
    TnEventRow makeTnEventRow(int64_t inFrame, int64_t frame, int picEdtTypeUnused,
                              const std::string& description, const std::string& beatText,
                              const std::string& meter, const std::string& tempoText, int hit,
                              const std::string& type);
    // Sorts by frame, stores, rebuilds the pickup and display rows and posts the change notice.
    void refreshTnCue(int q, TnEventList rows);
    void notifyTimelineDataDidChange(std::optional<int> q);

    // ---- default timing notes, sorting and reordering ----
    void refreshAllTnCues();
    void sortTnCues();
    void makeAllDefaultTn();
    bool addMissingDefaultTn();
    // The default events of cue q: M at Mx In, T at the sync point when there is one, T at Mx Out.
    // None for a q outside the cue list.
    TnEventList defaultTnEvents(int q);
    // Moves every per-cue piece of state (lists, versions, pickup rows, triplet flags, smooth-region
    // entries) so that the cue now at k is the one that was at order[k]. Entries of cues that the order
    // does not name are dropped.
    void reorderTnCues(const std::vector<size_t>& order);
    // The cue list was re-sorted with `order` (the cue now at k was at order[k]): the store follows,
    // unless it already stands in the new cue order.
    void followCueListOrder(const std::vector<size_t>& order);

    // ---- display rows ----
    std::vector<TnDisplayRow> makeTnDsplyArray(int q) const;
    // The same rows written over `table`, reusing its rows and cells (empty for a q outside the cues).
    void fillTnDsplyArray(int q, std::vector<TnDisplayRow>& table) const;

    // ---- pre-edit snapshot ----
    void saveTnSnapshot();    // the eight stores into the pre-edit copies
    void restoreTnSnapshot(); // exchanges the eight stores with the pre-edit copies
    TnSnapshot tnSnapshot();  // the eight stores, version arrays sized to the cues
    // True when the timing notes or the cue rows differ from those before an edit: an edit that changed
    // neither registers no undo step.
    bool changedSince(const TnSnapshot& timingNotes, const std::vector<std::vector<std::string>>& cueRows);
    void restoreTnSnapshot(TnSnapshot snapshot);

    // ---- frame-rate change ----
    void reformatAllTnTimecodes(int oldCode);
    TnEventList reformatTnEventRows(TnEventList rows, int oldCode) const;
    std::optional<int64_t> atfFromTcText(const std::string& text, int code) const;

    // ---- versions ----
    void sizeTnVersionArrays();
    bool hasTnVersions(int q);
    std::vector<int> tnVersionNumbers(int q);
    static std::string tnVersionLabel(int n);
    std::string tnVersionName(int q, int n) const;
    void setTnVersionName(int q, int n, const std::string& name);
    std::string activeTnVersionName(int q);
    std::string cueIdWithTnVersion(int q);
    bool deleteActiveTnVersion(int q);
    int nextTnVersionNumber(int q); // 0 when no number is left
    std::pair<std::set<std::string>, std::set<std::string>> tnVersionOmittedFields(int q);
    int addTnVersion(int q);
    void syncTnDscrptsWithCue(int q);
    void syncPicEdtTypesToTnVersions(int q);
    void syncCueWithActiveTnVersion(int q);
    bool selectTnVersion(int q, int n);
    TnVersion liveTnVersion(int q) const;             // an empty record for a q outside the arrays
    void makeTnVersionLive(int q, TnVersion version); // events, pickup row, triplet flag, number
    void removeCueTn(int q);
    void deleteAllTnVersions(int q);
    void resetTnVersionsIfEmpty(int q);
    void conformTnVersions(int q, bool keepsTempoMap, const TnConformEdit& edit);
    // Stored versions following a cue edit.
    static TnVersion shiftTnVersion(TnVersion version, int64_t offset);
    static TnEventList dropMEventsPastFrame(TnEventList events, int64_t limit);
    static std::optional<TnVersion> fitTnVersionToMxOut(TnVersion version, int64_t newOut);

    // ---- conforming to a cue edit ----
    // Shifts subtract `diff` (old minus new frame) from frame counts. A shift that would carry a frame
    // below 0 is refused as a whole: false, nothing moved.
    void addSpTEvent(int q, TnConformEdit& edit);    // clears edit.spJustCreated
    void removeSpTEvent(int q, TnConformEdit& edit); // clears edit.spJustRemoved
    bool shiftTnEventFrames(int q, int from, int to, int64_t diff);
    bool shiftPrecedingReelQs(int q, const TnConformEdit& edit);
    bool shiftFollowingReelQs(int q, const TnConformEdit& edit);
    bool shiftAllTnVersionFrames(int64_t offset);
    bool shiftQTnVersionFrames(int q, int64_t diff);
    bool cnfrmKeepsTempoMap(int q, const TnConformEdit& edit) const;
    void resetTnTempoMap(int q);
    // Why the edit cannot be conformed (the cue editor's refusal text), empty when it can. The cue
    // editor asks before it changes anything; the conform asks again and then changes nothing.
    std::string cnfrmRefusal(int q, int scope, int anchor, const TnConformEdit& edit) const;
    // Conforms cue q's live events to the edit in `scope` driven by `anchor`, moves the reel neighbours
    // the scope reaches (each committed), then the stored versions. Returns the refusal, if any.
    std::string cnfrmEditedQTn(int q, int scope, int anchor, const TnConformEdit& edit);
    // The cue editor's name for `refreshAllTnCues`: texts re-derived, lists in cue order.
    void rfrshAllTnTexts() { refreshAllTnCues(); }

    // ---- versions in the document archive ----
    void clearAllTnVersions();
    std::vector<std::vector<std::vector<std::vector<std::string>>>> tnVersionEventsToSave();
    std::vector<std::vector<std::vector<std::string>>> tnVersionInfoToSave();
    std::vector<std::string> activeTnVersionToSave();
    std::vector<std::vector<std::string>> tnVersionNamesToSave();
    void loadTnVersions(std::optional<std::vector<std::vector<std::vector<std::vector<std::string>>>>> events,
                        const std::optional<std::vector<std::vector<std::vector<std::string>>>>& info,
                        const std::optional<std::vector<std::string>>& active,
                        const std::optional<std::vector<std::vector<std::string>>>& names);

    // ---- tempo-map core ----
    // The frame, beat and tempo of an M event that sets a tempo.
    struct TempoPoint {
        int64_t frame = 0;
        double beat = 0;
        double tempo = 0;
    };
    struct MeterParts {
        int numerator = 0;
        int denominator = 0;
    };
    // Start of a pickup bar: the timecode of its whole frame and the rest of a frame in parts of a frame.
    struct PickupStart {
        std::string timecode;
        int subframes = 0;
    };

    // Event tests. Indices outside the lists answer false (or absent).
    bool isSmoothQuarterEvent(int q, int i) const;
    static bool isTmpoBtEvent(const TnEventRow& row);
    static bool isTempoLocked(const std::string& description);
    static std::string shownEvntDscrpt(const std::string& description);
    static double roundToQuarterBt(double beat);
    static bool isEmptyMEvent(const TnEventRow& row);
    // Removes the M events left with no description, meter or tempo (never the first or last event).
    void removeEmptyMEvents(int q);
    static bool hasAllQuarterBts(const TnEventList& rows, double wholeBeat);
    static bool isInQuarteredBt(const TnEventList& rows, int i);
    static bool isSmoothTerminalTEvent(const TnEventList& rows, int i);
    bool isWholeOrHalfBt(int q, double beat) const;
    bool hasMEvents(int q) const;

    // The two passes (frames of M events, then beats of T events) over cue q's events, or over the
    // tempo search's result rows. They return a refusal text when some event could not be converted
    // (those events keep their values), empty when all were.
    std::string giveMeAllFrmSyncsFromBt(int q, bool tempoSearch, int start = 0);
    std::string giveMeAllBtSyncsFromFrame(int q, bool tempoSearch, int start = 1);

    // The step every edit of cue q's rows ends in: each M event on the whole frame nearest where the
    // cue's tempo-map file plays its beat, each T event on the two-decimal beat the file plays nearest its
    // frame (a row within half a frame keeps what it has), the rows in frame order. True when a row was
    // placed anew; a settled cue settles to itself.
    bool settleCue(int q);
    // The locked events of a set of rows as an edit finds them: what the commit holds the edit to.
    struct LockedEvent {
        double beat = 0;
        int64_t frame = 0;
        std::optional<double> tempo;
    };
    struct EditLocks {
        std::vector<LockedEvent> events;
        // A beat drag or Find Tempo ending on this locked beat puts it on its hit; the locks after it then
        // move with it by the same frames.
        std::optional<double> landedBeat;
    };
    static EditLocks lockedEventsOf(const TnEventList& rows, std::optional<double> landedBeat = std::nullopt);
    // The "Tempo Locked" text when cue q's rows no longer keep a locked event of `before` at its frame,
    // with its tempo; absent when every one stands.
    std::optional<std::string> brokenLock(int q, const EditLocks& before) const;
    // The settle step, then the commit that stores, shows and announces the rows; the cue list's count of
    // the cue's events follows them. An edit whose settled rows would move a locked event of `before`,
    // change its tempo or remove it is not committed: the refusal text is returned, the rows are left as
    // the settle step placed them, and the caller puts back what its edit changed and shows the text in
    // the "Tempo Locked" alert.
    [[nodiscard]] std::optional<std::string> commitEdit(int q, const EditLocks& before);
    // The same commit for rows this edit has settled already (to judge them before its undo step) and
    // not moved since: settling settled rows changes nothing, and on a long cue a settle is a whole pass.
    [[nodiscard]] std::optional<std::string> commitSettledEdit(int q, const EditLocks& before);
    // What an edit of the store's own may have to put back: cue q's rows and the smooth-region shapes.
    struct CueEditStart {
        int q = 0;
        TnEventList rows;
        std::map<std::string, SmoothSlopeState> slopeStates;
        std::map<std::string, std::vector<double>> curvePins;
        EditLocks locks;
    };
    CueEditStart cueEditStart(int q) const;
    // commitEdit held to the start's locks; a refusal puts the start back and is shown in the Timing
    // Notes window's "Tempo Locked" alert. True when the edit was committed.
    bool commitFrom(const CueEditStart& start);

    // Numbers and meters.
    static double roundTo100th(double x);
    static double snapToThirds(double beat);
    static std::optional<MeterParts> meterParts(const std::string& meter);
    static bool isTripletMeter(const std::string& meter);

    // The pickup bar's tempo: the cue's first tempo, that of its first M row (120 when it has none above
    // 0). The bar's length in frames and the tempo its MIDI file starts with are both this one; the
    // pickup row's tempo cell is only its copy, made at each commit, and goes stale between an edit of
    // the first tempo and that commit.
    static double pickupTempo(const TnEventList& rows);
    // The pickup bar follows the cue's first events at every commit.
    void updatePickupEvent(int q);
    // The rest is rounded to the nearest of `subframesPerFrame` parts (80 in the timing table, 100 in a
    // MIDI file's SMPTE offset); a rest that rounds to a whole frame starts the next frame.
    std::optional<PickupStart> pickupStartFrm(int q, int subframesPerFrame) const;

    // ---- meters, bar lines, pickup bars, hits and locks ----
    // Beats are compared as in the rest of the tempo map: the same within 0.01. Operations that change
    // rows neither sort them by frame nor commit, unless they say so.
    struct BarsWalked {
        int bars = 0;    // bars walked: fewer than asked when an unreadable meter stopped the walk
        double beat = 0; // the beat reached
    };
    struct MeterOfBar1 {
        double numerator = 4;
        double denominator = 4;
        double beatsPerBar = 4;
    };
    struct PickupBeats {
        double pickupBeat = 0; // where the pickup bar starts: 1 or less
        double firstBeat = 1;  // the beat of the cue's first event: 1.0, 1.5, 1.33 or 1.67
    };
    // A typed pickup position: the beats it gives, or the text that says which positions are allowed.
    struct PickupPosition {
        std::optional<PickupBeats> beats;
        std::string refusal;
    };
    enum class BarLineDrag {
        Applied,  // the bar took its new meter and the cue was committed
        TooShort, // dropped less than one drag unit from where it was picked up: nothing changed
        Refused,  // the bar cannot become shorter, or its meter cannot be read: nothing changed
        Ignored,  // no such cue, or a beat that is no number
    };

    bool isTripletCue(int q) const;
    // Meters in force, bar lines and downbeats; a meter text that cannot be read counts as a 4-beat bar
    // when walking bars and makes no downbeat.
    std::string meterAtBt(int q, double beat) const;
    int meterNmrtrAtBt(int q, double beat) const;
    double prevBarLineBt(int q, double beat) const;
    bool isDnBt(int q, double beat) const;
    // Sets, clears (when it would repeat `meterBefore`) or creates the meter at `beat`; false, and nothing
    // changed, when `newMeter` is no meter.
    bool setMeter(int q, double beat, const std::string& newMeter, const std::string& meterBefore);

    // Meter events and bar walks.
    void makeMEventWithMeter(int q, double beat, const std::string& meter);
    bool hasMeterAtBt(int q, double beat) const;
    bool noMeterChangesAfterBt1(int q, double beat) const;
    BarsWalked btAfterBars(int q, int bars, double startBeat) const;
    double btsInBars(int q, int bars, double startBeat) const;
    double findNextDownbeat(int q, const std::string& meter, double beat) const;

    // Gives `numberOfBars` bars from `startBeat` the new meter; every later meter keeps its bar. False,
    // and nothing changed, for a text that is no meter or a count of bars below 1 or beyond any cue.
    bool applyMeterChange(int q, double startBeat, const std::string& newMeter, int numberOfBars,
                          bool skipMeterRestore = false);
    void deleteMeter(int q, double beat);

    // Clean-ups after meter edits.
    void normalizeMeterAnnotations(int q);
    void removeMEventsAfterLastT(int q);
    void splitTempoMeterEvents(int q, double lowerBeat, double upperBeat, double beatOffset);
    void removeBareMEvents(int q);

    // Bar-line drags from the timeline: the bar before the bar line grows or shrinks by one unit. Commits
    // the cue only when the bar changed; the host takes its undo snapshot before the call and registers it
    // only for `Applied`, so a drag that changed nothing leaves no undo step.
    BarLineDrag dragBarLine(int q, double barlineBeat, double dropBeat);
    double dragUnit(int q, int direction, double barlineBeat) const;
    bool applyBarLineDrag(int q, int direction, double barlineBeat, double unit);
    bool propagateDraggedMeter(int q, int direction, double barlineBeat, double unit);

    // Pickup bars.
    MeterOfBar1 meterOfBar1(int q, bool triplet) const;
    bool pickupInEighths(int q, bool triplet) const;
    std::string pickupPrompt(int q, bool triplet) const;
    PickupPosition pickupBeats(int q, bool triplet, double position) const;
    bool isFullMeasurePickup(const std::string& meter, int q, double pickupBeat, double firstBeat) const;
    // Both return the lock refusal when the change would move a locked beat (nothing changed), else "".
    // The removal also refuses, with `pickupRemovalPastMxOut` and nothing changed, when Mx In's return
    // to beat 1 would move beat events to or past the last T event: they would be lost.
    std::string setPickupBar(int q, double pickupBeat, double firstBeat);
    std::string removePickupBar(int q);
    static constexpr const char* pickupRemovalPastMxOut =
        "Without the pickup bar one or more of your beat events would occur at or after Mx Out. Delete "
        "them, or move them earlier, before removing the pickup bar.";
    static constexpr const char* pickupNotRemovedMessage = "The pickup bar was not removed.";
    void clearMeterChangesAfterBt1(int q);

private:
    void clearMeterAnnotationsAfterBt1(int q);

public:
    // Hits between beats for the timeline (rows indexed by `ShowHitRow`), and the half-beat grid shift
    // of bars that start on a half beat.
    std::vector<std::vector<std::string>> giveMeShowHitsArray(int q, bool showEighth, bool showTriplet) const;
    std::vector<double> giveMeHitGridOfsts(int q, const std::vector<double>& beats) const;

    // Tempo and beat locks. The conflict checks return the text to show, absent when the change may go on.
    bool toggleTempoLock(int q, int i);
    std::optional<int> lockableEventIdx(int q, double beat) const;
    std::optional<std::string> tempoLockConflict(int q, double startBeat, std::optional<double> endBeat,
                                                 bool startTempoKept = true) const;
    std::optional<std::string> lockedBeatMoveConflict(int q, std::optional<int64_t> frame) const;
    std::optional<std::string> pickupLockConflict(int q, std::optional<double> firstBeat) const;
    void pinLockedTempos(int q, int64_t frame, double beat);
    void resyncAfterSlopeEnd(int q, int endIdx, double endBeat);
    // Clears the tempo changes after `beat` up to the next locked tempo.
    void cleanAfterBeat(int q, double beat);

    // Taking tempo changes out: the quarter beats of smooth regions in [lower, upper) (a user's event there
    // loses only its tempo), a smooth region with every tempo change after it (locked tempos stay), and
    // every tempo and meter change after beat 1.
    static int deleteSmoothQuarterBeats(TnEventList& rows, double lowerBeat, double upperBeat);
    void removeSlopedTempoRegion(int q, double startBeat, double endBeat);
    void clearTempoChangesAfterBt1(int q);

    // Smooth regions. The fill gives the quarter beats between startIdx and endIdx the frames and tempos
    // of a steady change from the tempo at the start to the end frame (`targetEndFrm`, else the end
    // event's own); it refuses with a message and changes nothing when the region has fewer than two
    // quarter intervals, no frame rate is known or the end cannot be reached. Empty on success. With
    // `lastTempo` the steps reach that tempo at the last quarter beat instead of ending on a frame.
    std::string populateSmoothSectionTempos(int q, int startIdx, int endIdx,
                                            std::optional<int64_t> targetEndFrm = std::nullopt,
                                            std::optional<double> overrideStartTempo = std::nullopt,
                                            std::optional<double> lastTempo = std::nullopt);
    struct SmoothGridEnd {
        double gridEndBt = 0;
        std::optional<int64_t> gridEndFrm;
        double lastTempo = 0;
    };
    // Where the quarter grid of a region ends when its end event lies off the grid.
    SmoothGridEnd giveMeSmoothGridEnd(int q, int startIdx, int endIdx) const;
    static int quarterBtIdx(double beat);
    // The frame, with its fraction, at which the cue's MIDI file places `beat`, when within 2 frames of
    // the stored frame; else the stored frame.
    double dawStartFrame(int q, int64_t storedFrm, double beat) const;
    // The same from a replay already made, for a caller timing many beats of one cue.
    static double dawStartFrame(const smftiming::TempoReplay& replay, int64_t storedFrm, double beat);
    std::optional<double> lockedTempoAt(int q, int idx) const;
    bool isTempoLockedAtBt(int q, double beat) const;
    std::optional<double> smoothRegionStartBt(int q, int idx) const;
    // Gives the T events that lie on a slope, hits as well, the beats of their frames; only those at
    // index `from` and after. Frames never change.
    void resyncTEventBeatsInsideSlopes(int q, int from = 0);
    // Appends an M event at `beatText` at the frame the tempo map gives it ("tmpoBt " + beat as its
    // description when `smooth`). False, nothing added: no such cue, a beat that does not read, or no
    // frame for it (no frame rate or no tempo before it).
    bool insertMEventAtBt(int q, const std::string& beatText, bool smooth);
    // The frame of the end event, moved by `frmOfst` when the leeway is used; absent for an index or frame
    // that does not read, or a sum that does not fit.
    std::optional<int64_t> giveMeEndFrm(int q, int endIdx, bool btExists, bool leeway);
    // Takes the smooth label off the start event, and off a locked end event, unless it still borders a
    // smooth region.
    void removeSlopeLabel(int q, double startBt, double endBt);
    bool hasSmoothBeatInRange(int q, double lower, double upper) const;
    // Sets on the start event of `tnSlctdArray` the constant tempo that puts `endBeat` on the end event's
    // frame (with the leeway when used), clearing the smooth beats and tempos between and the tempo map
    // after the start beat. A refusal text, with the rows unchanged; empty on success (also when the
    // start event has no beat: nothing to do). `tnSlctdArray`[1] then names the end event, or -1 when the
    // clean-up deleted it.
    std::string giveMeTempoFromSlctArray(int q, double endBeat);

    // ---- slope steps and curve drags of smooth regions ----
    // What a smooth-region gesture did. Only `Applied` changed rows (and committed the cue): the caller
    // registers its undo step for that outcome alone.
    enum class SmoothEdit {
        Applied,  // rows changed, the cue committed and the window reloaded
        NoChange, // no region, too short, at the step limit, or a drag outside its limits
        Locked,   // the commit would have moved or changed a locked event: put back, "Tempo Locked" shown
        Beep,     // the region starts on a locked tempo: the window sounds the alert sound
        TooFar,   // the curve would reverse, need quarters of no length or bend too near the region's ends:
                  // "Drag Too Far" was asked for
        Refused,  // a slope step would take a tempo outside 4 to 999 BPM, or could not refill the region:
                  // its alert was asked for
    };
    // The number of "Less Slope" steps in force on the region that starts at `startBeat` (0 to 3): the
    // stored one, else the one its rows show; 0 when no step can reshape it.
    int giveMeSlopeState(int q, int fallbackIdx, double startBeat, double targetBeat);
    // Whether a slope step can reshape the region: its start event, its end, a quarter beat between and a
    // steady progression from the tempo before it to its end frame. The step reads the region, and the
    // step in force, through the same test: what the timeline offers is what the step can do.
    bool hasSlopeToStep(int q, int fallbackIdx, double startBeat, double targetBeat);
    // One "Less Slope" (+1) or "More Slope" (-1) step on the region.
    SmoothEdit adjustSmoothRegionSlope(int q, int fallbackIdx, int direction, double startBeat,
                                       double selEndBeat, double targetBeat);
    // Gives the quarter beat at `draggedBeat` the dragged tempo and reshapes the region around it.
    SmoothEdit applySmoothRegionCurveDrag(int q, int fallbackIdx, double startBeat, double selEndBeat,
                                          double targetBeat, double draggedBeat, double draggedTempo);

    // ---- tempo from dragged beats and the completion of a tempo calculation ----
    // What a tempo calculation came to. `Committed`: the cue's rows changed and were committed (register
    // the undo step now). `Parked`: the range is prepared on a copy and waits for the leeway; the live rows
    // are untouched until `resumeTempoCalculation` with `request`. `Refused`: the rows are exactly as
    // before the call; `refusal` is the text the timing-notes window has shown.
    struct TempoCalcResult {
        enum class Status { Committed, Parked, Refused };
        Status status = Status::Refused;
        std::string refusal;
        uint64_t request = 0;
    };
    // The beat at `endBt` (the last beat of the selection) is to fall on the frame of the event at
    // `endIdx` (an index into the cue's own rows, the pickup row not counted). Reads `useSmooth` and
    // `showLeeway`: without the leeway the calculation completes at once.
    TempoCalcResult giveMeTempoFromDraggedBeats(int q, double startBt, double endBt, int endIdx);
    // A smooth region asked for by its beats and the tempo of its last quarter beat, made as a beat drag
    // with Alt makes it onto a hit at the frame where that ending puts the end beat (the frame is whole,
    // so the ending tempo comes out as near the asked one as a frame allows). Refused like the drag,
    // with the refusal shown and nothing changed; also for a tempo outside 4 to 999 and for an end beat
    // that would land at or after the cue's last T event.
    TempoCalcResult smoothRegionToTempo(int q, double startBt, double endBt, double endTempo);
    // The leeway dialog's OK: completes the parked request with the chosen offset. Refused, with nothing
    // changed, when the request is not the one parked, or its cue or rows changed in the meantime.
    TempoCalcResult resumeTempoCalculation(uint64_t request, int64_t leewayFrames);
    // The leeway dialog closed without OK: the parked request and its prepared rows are dropped.
    void cancelTempoCalculation(uint64_t request);
    // The request waiting for the leeway dialog, which the dialog resumes or cancels; absent when none is.
    std::optional<uint64_t> parkedTempoCalcRequest() const {
        return parkedTempoCalc_ ? std::optional<uint64_t>(parkedTempoCalc_->request) : std::nullopt;
    }
    // The rows a parked request would complete from (for a preview); null when nothing is parked.
    const TnEventList* parkedTempoCalcRows() const {
        return parkedTempoCalc_ ? &parkedTempoCalc_->prepared : nullptr;
    }
    // The index into cue q's own rows of row `timelineRow` of the timeline, which lists the pickup row
    // first; absent for the pickup row itself and for rows beyond the cue's.
    std::optional<int> tnRowOfTimelineRow(int q, int timelineRow) const;
    // Finishes a prepared calculation on the cue's live rows: one constant tempo, or a smooth region when
    // `useSmooth`. Empty on success (committed); else the refusal, shown, with the rows as they were at the
    // call. Always ends with the calculation's scratch state reset.
    std::string completeTempoCalculation(int q, double startBt, double endBt, int endIdx, bool endBeatExists,
                                         int64_t strtFrm, int strtIdx);

private:
    // A smooth region found from a gesture's start beat and target beat.
    struct SmoothRegionSpan {
        int startIdx = 0;
        int endIdx = 0;
        double startTempo = 0;
        SmoothGridEnd grid;
    };
    std::optional<SmoothRegionSpan> smoothRegionLookup(int q, int fallbackIdx, double startBeat,
                                                       double targetBeat);
    // A region a slope step can reshape, and the step in force on it with the tempos its steps count from.
    struct SlopeStepPlan {
        SmoothRegionSpan span;
        SmoothSlopeState state;
    };
    std::optional<SlopeStepPlan> slopeStepPlan(int q, int fallbackIdx, double startBeat, double targetBeat);
    // Places the M event nearest the selection's end after the region's end.
    void placeFinalAnchor(int q, int startIdx, int endIdx, double selEndBeat);
    // A beat-drag calculation prepared on a copy, waiting for the leeway dialog.
    struct ParkedTempoCalc {
        uint64_t request = 0;
        int q = 0;
        TnEventList before;   // the cue's live rows when the drag began
        TnEventList prepared; // the same rows with the range prepared
        PendingTempoCalcParams params;
    };
    std::optional<ParkedTempoCalc> parkedTempoCalc_;
    uint64_t lastTempoCalcRequest_ = 0;
    // The locks of the rows the running calculation started from, before its range was prepared.
    std::optional<EditLocks> calcLocks_;
    void resetTempoCalcState();
    std::string refuseTempoCalc(const std::string& refusal);
    std::string refuseLockedTempoCalc(const std::string& refusal);
    void reframeRow(TnEventRow& row, int64_t frame);
    void plainTempoRewrite(int q, double startBt, double endBt, const std::string& tempoText);
    std::string smoothTempoCompletion(int q, double startBt, double endBt, int endIdx, int64_t strtFrm,
                                      int strtIdx, const std::string& tempoText);
    void placeEndingTempo(int q, double startBt, double endBt, int endIdx, int64_t strtFrm, int strtIdx,
                          const std::string& tempoText);
    // Where the ending tempo went: the M event that carries it, the end event (both after a sort), and
    // whether that M event's tempo is locked.
    struct EndingPlaced {
        int endingIdx = -1;
        int tIdx = 0;
        bool locked = false;
    };
    // Clears the tempo changes after a region's end beat up to the next locked tempo; the end event's index
    // after the clearing.
    int clearAfterRegionEnd(int q, double endBt, int endIdx);
    EndingPlaced putEndingTempo(int q, int endIdx, const smooth::Ending& ending, int64_t frame,
                                int64_t endFrameNow, const std::string& endingTempo);
    // The beat pass from the region's start on, the end event given back its beat when `keepEndBeat`.
    void rebeatRegion(int q, int startIdx, const TnEventRow& endEvent, bool keepEndBeat);
    // Every M event from `fromBeat` on, locked tempos aside, on the frame nearest where the cue's MIDI file
    // plays its beat; the rows sorted by frame again. The index of the first M event at `fromBeat` after.
    std::optional<int> placeRowsWhereTheFilePlays(int q, double fromBeat);
    // Prepares the range of a beat drag in the cue's live rows; a refusal text, or the completion's
    // arguments.
    struct DragPrepared {
        std::string refusal;
        PendingTempoCalcParams params;
    };
    DragPrepared prepareDraggedBeats(int q, double startBt, double endBt, int endIdx);
    std::string draggedBeatsRefusal(int q, double startBt, double endBt, int endIdx) const;
    std::optional<int> layRegionRows(int q, double startBt, double endBt, int start, int64_t targetFrame);
    // Where a smooth region from `startBt` to `endBt` ending at `endTempo` puts its end beat, measured as
    // the fill measures; the rows are left as they were.
    struct LandingFrame {
        std::optional<int64_t> frame;
        std::string refusal;
        double anchor = 0;     // the frame, with its fraction, at which the file plays the start beat
        double startTempo = 0; // the tempo in force at the start
    };
    LandingFrame smoothLandingFrame(int q, double startBt, double endBt, double endTempo);
    // A region asked for by numbers before a locked tempo may end on the locked beat, at the tempo that
    // keeps it at its frame; the "Tempo Locked" text, naming that tempo, for any other region before it.
    std::optional<std::string> smoothRegionLockRefusal(int q, double startBt, double endBt, double endTempo,
                                                       const LandingFrame& landing) const;
    void forgetSmoothShapes(int q);

    struct PickupGeometry {
        int64_t mxInFrame = 0;
        double pickupBeat = 0;
        double firstBeat = 0;
        double tempo = 0;
        double framesPerSecond = 0;
        double distance = 0; // frames from the start of the pickup bar to Mx In
    };
    std::optional<PickupGeometry> pickupGeometry(int q) const;
    // Copies the document's frames per second into `frPsec`; false while no frame rate is known.
    bool refreshFrPsec();
    TnEventList* passRows(int q, bool tempoSearch);

public:
    // ---- end of tempo-map core ----
};

TAVRINE_PROGRAM_WIDE(TimingNotesArrays, tNA);

// Has the cue list's re-sort move the store with it. Every program that holds the store does this at
// start-up; tests that install hooks of their own call it again afterwards.
void installTnStoreHooks();
inline const bool tnStoreHooksInstalled_ = (installTnStoreHooks(), true);

} // namespace tavrine
