// The host's side toward the timeline: the open cue's rows, the rate-limited refresh, the playhead,
// the timeline's callbacks turned into timing-notes edits, and seeking the movie to a beat.

#include "timeline/TnLayoutHost.h"

#include <algorithm>
#include <cmath>

#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timeline/StepTempoMap.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnDelegates.h"

namespace tavrine::timeline {

namespace {

constexpr double refreshWindowSeconds = 1.0;
// How far a double-clicked beat may lie from an event's beat and still open it: 5.005 opens an
// event at beat 5, 5.02 does not.
constexpr double doubleClickTolerance = 0.01;
constexpr double pickupTolerance = 0.001;

// The test for a negative index comes before the cast, which would turn -1 into a huge unsigned
// number.
bool storeHolds(int q) {
    return q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size();
}

bool cueListHolds(int q) {
    return q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size();
}

} // namespace

// Null links are replaced by the host's own default objects, so later code calls them without null
// checks. Members are built in declaration order, so dataSource_ must stay declared before root_,
// which takes it here.
TnLayoutHost::TnLayoutHost(Links links) : links_(links), root_(dataSource_, this, openCueRows()) {
    if (!links_.face)
        links_.face = &defaultFace_;
    if (!links_.movie)
        links_.movie = &defaultMovie_;
    if (!links_.tempoSearch)
        links_.tempoSearch = &defaultTempoSearch_;
    if (!links_.tempoEdits)
        links_.tempoEdits = &defaultTempoEdits_;
    if (!links_.smfExport)
        links_.smfExport = &defaultSmfExport_;
    // Wired before the first refreshNow, so a change reported during that refresh already has its
    // receiver.
    dataSource_.onChange = [this] {
        root_.dataChanged();
        links_.face->timelineChanged();
    };
    refreshNow();
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks hold only a weak pointer: it expires with the host and does not itself keep
    // alive_ going.
    std::weak_ptr<bool> alive = alive_;
    observers_.push_back(
        center.addObserver(notification::timelineDataDidChange, [this, alive](const Notification& n) {
            if (!alive.expired())
                dataDidChange(n.userInfo);
        }));
    observers_.push_back(
        center.addObserver(notification::playheadFrameUpdate, [this, alive](const Notification& n) {
            if (!alive.expired())
                playheadFrameUpdate(n.userInfo);
        }));
    observers_.push_back(center.addObserver(notification::closePerCueWindows,
                                            [this](const Notification&) { links_.face->orderOut(); }));
    observers_.push_back(center.addObserver(notification::closingFile,
                                            [this](const Notification&) { links_.face->closeWindow(); }));
}

// Once alive_ is reset, a refresh task still waiting in the main queue finds its weak pointer
// expired and returns without touching the destroyed host.
TnLayoutHost::~TnLayoutHost() {
    observers_.clear();
    alive_.reset();
}

// Both lists are checked because the callers index both with tnQ, and one holding the cue does not
// prove that the other does.
bool TnLayoutHost::cueIsOpen() const {
    return storeHolds(tNA.tnQ) && cueListHolds(tNA.tnQ);
}

std::vector<TnEventRow> TnLayoutHost::openCueRows() {
    const int q = tNA.tnQ;
    std::vector<TnEventRow> rows;
    if (!storeHolds(q))
        return rows;
    // With a pickup row in front, stored event 0 becomes row 1, which pickupOffset undoes for
    // indices the timeline reports.
    if (const auto pickup = tNA.pickupEvents.find(q); pickup != tNA.pickupEvents.end())
        rows.push_back(pickup->second);
    const auto& stored = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    rows.insert(rows.end(), stored.begin(), stored.end());
    return rows;
}

int TnLayoutHost::pickupOffset() const {
    return tNA.pickupEvents.count(tNA.tnQ) > 0 ? 1 : 0;
}

// ---- refresh and playhead ----

void TnLayoutHost::dataDidChange(const UserInfo& userInfo) {
    // A notice without a cue index concerns whichever cue is open. One with another cue's index,
    // or with a value that is not an int64_t, is ignored.
    const auto entry = userInfo.find("cueIndex");
    if (entry != userInfo.end()) {
        const auto* q = std::get_if<int64_t>(&entry->second);
        if (!q || *q != tNA.tnQ)
            return;
    }
    refreshTimeline();
}

// A notice whose frame is missing or of another type clears both the frame and the beat of the
// playhead.
void TnLayoutHost::playheadFrameUpdate(const UserInfo& userInfo) {
    const auto entry = userInfo.find("absFrame");
    const auto* frame = entry == userInfo.end() ? nullptr : std::get_if<int64_t>(&entry->second);
    setPlayhead(frame ? std::optional<int64_t>(*frame) : std::nullopt,
                frame ? beatForAbsFrame(*frame) : std::nullopt);
}

// The cue is recorded together with the beat, so that playheadToShownCue can tell later whether
// the beat still belongs to the cue on show.
void TnLayoutHost::setPlayhead(std::optional<int64_t> frame, std::optional<double> beat) {
    playheadFrame_ = frame;
    playheadCue_ = tNA.tnQ;
    playheadState().beat = beat;
    links_.face->playheadMoved();
}

void TnLayoutHost::playheadToShownCue() {
    // A beat counts from the Mx In of the cue it was found in: kept for another cue it would stand on an
    // unrelated beat of that cue's rows. The movie's frame is the same; its beat is found again.
    if (!playheadCue_ || *playheadCue_ == tNA.tnQ)
        return;
    setPlayhead(playheadFrame_, playheadFrame_ ? beatForAbsFrame(*playheadFrame_) : std::nullopt);
}

std::optional<double> TnLayoutHost::beatForAbsFrame(int64_t frame) const {
    // The stored events decide, not the rows shown: a cue holding nothing but a pickup row gives
    // no beat.
    if (!storeHolds(tNA.tnQ) || tNA.qsEvntsArraysArray[static_cast<size_t>(tNA.tnQ)].empty())
        return std::nullopt;
    return timeline::beatForAbsFrame(openCueRows(), frame, rtCl.frPsecOr24());
}

// Say 12 notices arrive within a second: the first ten refresh at once and each posts a task,
// while the last two only set trailingRefresh_. The first task to run then resets the count and
// makes one refresh for both.
void TnLayoutHost::refreshTimeline() {
    ++refreshCount_;
    if (refreshCount_ > maxRefreshesPerSecond) {
        // Not dropped: the latest rows are shown when the second is over.
        trailingRefresh_ = true;
        return;
    }
    refreshNow();
    std::weak_ptr<bool> alive = alive_;
    MainQueue::main().postAfter(refreshWindowSeconds, [this, alive] {
        if (alive.expired())
            return;
        // The count must be reset before the trailing refresh. Left at 12 it would rise to 13,
        // exceed the limit again and put the refresh off once more.
        refreshCount_ = 0;
        if (trailingRefresh_) {
            trailingRefresh_ = false;
            refreshTimeline();
        }
    });
}

void TnLayoutHost::refreshNow() {
    dataSource_.updateData(openCueRows());
    if (cueIsOpen()) {
        const auto& cue = sNA.spNtArray[static_cast<size_t>(tNA.tnQ)];
        dataSource_.cueId = rowCell(cue, cue::CueId);
        dataSource_.cueTitle = rowCell(cue, cue::Title);
    }
    if (links_.face->hasWindow())
        links_.face->setWindowTitle(layoutTitle());
    // Comes last, when the new rows are in place: if the open cue has changed, the playhead's beat
    // is found again among them.
    playheadToShownCue();
}

std::string TnLayoutHost::layoutTitle() const {
    std::string title = sOTO.prdctnInfo + ": Layout";
    if (cueIsOpen())
        title += " \xE2\x80\x94 " + tNA.cueIdWithTnVersion(tNA.tnQ);
    return title;
}

void TnLayoutHost::viewDidAppear() {
    sOTO.timeLineVisible = true;
    // refreshNow sets the title only while a window exists, so it is set here when the view
    // appears.
    links_.face->setWindowTitle(layoutTitle());
}

void TnLayoutHost::viewDidDisappear() {
    sOTO.timeLineVisible = false;
}

// ---- edits ----

bool TnLayoutHost::editWithUndo(const std::string& name, const std::function<void()>& change) {
    sOTO.undoRedoType = name;
    TimingNotesStuff* window = tNA.tnDelegate;
    const auto step = window ? window->tnUndoSnapshot() : nullptr;
    const TnSnapshot before = tNA.tnSnapshot();
    // The cue rows are copied beside the snapshot because both are needed, to undo a refused
    // change and to detect a difference.
    const auto cues = sNA.spNtArray;
    // Clears a refusal left from earlier, which would otherwise throw away this change.
    commitRefusal_.reset();
    change();
    // The exchange empties the member while reading it, and the store is put back before the alert
    // runs, so nothing sees the refused state while the alert is up.
    if (const auto refusal = std::exchange(commitRefusal_, std::nullopt)) {
        tNA.restoreTnSnapshot(before);
        sNA.spNtArray = cues;
        showTempoLockedAlert(*refusal);
        return false;
    }
    // Validate first, register last: a call that changed nothing leaves no step.
    const bool changed = tNA.changedSince(before, cues);
    // The delegate is compared again because the change may have closed or replaced the window,
    // and the step belongs to the one that gave it.
    if (changed && window && tNA.tnDelegate == window)
        window->registerTnUndo(step);
    return changed;
}

// Only records the refusal, so it has to be called inside a change given to editWithUndo, which
// acts on it after the change returns.
void TnLayoutHost::commitCue(int q, const TimingNotesArrays::EditLocks& locks) {
    if (auto refusal = tNA.commitEdit(q, locks))
        commitRefusal_ = std::move(refusal);
}

TimingNotesArrays::EditLocks TnLayoutHost::cueLocks(int q) const {
    return editLocks(tNA, q);
}

void TnLayoutHost::showTempoLockedAlert(const std::string& text) {
    Alert alert;
    alert.messageText = tempoLockedMessage;
    alert.informativeText = text;
    alert.buttons = {"OK"};
    alert.warning = true;
    alert.windowModal = links_.face->hasWindow();
    AlertPresenter::current().runAlert(alert);
}

// True means that the caller must stop; the user has already been told why.
bool TnLayoutHost::lockRefused(const std::optional<std::string>& refusal) {
    if (!refusal)
        return false;
    showTempoLockedAlert(*refusal);
    return true;
}

void TnLayoutHost::onBeatDrag(double start, double end, int64_t targetIndex, bool smooth, bool leeway,
                              double subBeatOffset) {
    logLine(logcat::timeline, "beat drag " + text::shortest(start) + " -> " + text::shortest(end) +
                                  " target " + text::integer(targetIndex) + " offset " +
                                  text::shortest(subBeatOffset));
    if (!cueIsOpen())
        return;
    const int q = tNA.tnQ;
    // The drag's options are shared state on tNA, set before the model call. The refusal branch
    // below switches both off again, so a refused drag does not leave them on.
    tNA.showLeeway = leeway;
    tNA.useSmooth = smooth;
    // A plain drag sets a new tempo at its start, which a lock there forbids; a smooth one starts from it.
    auto refusal = smooth ? std::nullopt : tNA.tempoLockConflict(q, start, end, false);
    // The second check applies to both kinds of drag; a plain one gets here only after passing the
    // stricter check at its start.
    if (!refusal)
        refusal = tNA.tempoLockConflict(q, start, end);
    if (refusal) {
        tNA.useSmooth = false;
        tNA.showLeeway = false;
        showTempoLockedAlert(*refusal);
        return;
    }
    // With a pickup bar, row 4 of the timeline is stored event 3, and the pickup row itself
    // becomes -1.
    const int64_t stored = targetIndex - pickupOffset();
    editWithUndo("Drag Beat", [&] { links_.tempoEdits->giveMeTempoFromDraggedBeats(q, stored, start, end); });
}

void TnLayoutHost::onTempoDrag(double start, double end, double beat, double tempo) {
    logLine(logcat::timeline, "tempo drag " + text::shortest(start) + "-" + text::shortest(end) + " at " +
                                  text::shortest(beat) + ": " + text::fixed2(tempo));
}

void TnLayoutHost::onBarLineDrag(double from, double to) {
    if (!cueIsOpen())
        return;
    const int q = tNA.tnQ;
    // Equal beats move nothing: the model refuses such a drop and no step is left.
    editWithUndo("Drag Bar Line", [&] { tNA.dragBarLine(q, from, to); });
}

void TnLayoutHost::onBeatDoubleClick(double beat) {
    if (!cueIsOpen())
        return;
    const auto& events = tNA.qsEvntsArraysArray[static_cast<size_t>(tNA.tnQ)];
    // This is the beat of the first stored event, taken as 1 when there is none or its cell does
    // not read.
    const double mxIn =
        events.empty() ? 1.0 : text::parseDouble(rowCell(events.front(), tn::Beat)).value_or(1.0);
    // Beats in the pickup bar do not open the editor: with the first event at beat 1, a double
    // click at 0.5 is ignored, while 0.9995 still counts as beat 1.
    if (pickupOffset() > 0 && beat < mxIn - pickupTolerance)
        return;
    std::optional<size_t> found;
    // The first M event near the beat is taken. A T event there is passed over, so the double
    // click then starts a new event at that beat.
    for (size_t k = 0; k < events.size() && !found; ++k) {
        const auto b = text::parseDouble(rowCell(events[k], tn::Beat));
        if (rowCell(events[k], tn::Type) == "M" && b && std::abs(*b - beat) < doubleClickTolerance)
            found = k;
    }
    sOTO.editingEvent = found.has_value();
    sOTO.tnSlctnExsts = found.has_value();
    if (found) {
        // The index is among the stored events, without the pickup row, because the search ran
        // over the store's own list.
        tNA.slctdEvent = static_cast<int>(*found);
        tNA.nmbrTnSlctRows = 1;
    } else {
        tNA.beatStr = text::fixed2(beat);
    }
    if (tNA.tnDelegate)
        tNA.tnDelegate->performSegueForBeatDoubleClick();
}

void TnLayoutHost::onSmoothRegionSelected(double regionStart, double regionEnd, double targetBeat,
                                          double selectionEnd, int64_t targetArrayIndex,
                                          int64_t targetFrame) {
    // The values are given by position and must follow the field order of HostSmoothSelection,
    // where both end beats are doubles and a swap would compile unnoticed.
    smooth_ = HostSmoothSelection{
        regionStart, regionEnd, targetBeat, selectionEnd, targetArrayIndex - pickupOffset(), targetFrame};
}

void TnLayoutHost::onSmoothRegionDeselected() {
    smooth_.reset();
}

void TnLayoutHost::onSmoothCurveDrag(double beat, double tempo) {
    if (!smooth_ || !cueIsOpen())
        return;
    const int q = tNA.tnQ;
    const HostSmoothSelection s = *smooth_;
    if (lockRefused(tNA.tempoLockConflict(q, s.startBeat, s.selectionEndBeat)))
        return;
    // Set through the lambda to tell a failure the edit has already explained from a silent one,
    // which gets the beep.
    bool alerted = false;
    const bool changed = editWithUndo("Curve Drag", [&] {
        alerted = links_.tempoEdits->applySmoothRegionCurveDrag(
            q, s.targetArrayIndex, s.startBeat, s.selectionEndBeat, s.targetBeat, beat, tempo);
    });
    // The model could not apply it: its alert says why, or the beep says that nothing happened.
    if (!changed && !alerted)
        links_.face->beep();
}

bool TnLayoutHost::movieSeeks() const {
    const MovieLink& movie = *links_.movie;
    return sOTO.mvVisible && movie.visible() && movie.frameRate() > 0;
}

void TnLayoutHost::seekToBeat(double beat, bool thenToggle) {
    MovieLink& movie = *links_.movie;
    if (!movieSeeks())
        return;
    // Uses the rows with the pickup row included, so that a beat in the pickup bar also finds its
    // frame.
    const int64_t frame = timeline::beatToFrame(openCueRows(), beat, rtCl.frPsecOr24());
    // Frames in the rows are absolute, the movie counts from its own start: frame 1100 in a movie
    // starting at 1000 is movie frame 100. A beat before the movie's start is negative and is not
    // sought.
    const int64_t movieFrame = frame - movie.mvStrtTotFr();
    if (movieFrame < 0)
        return;
    movie.seekToMovieFrame(movieFrame, thenToggle);
    // With thenToggle the timecode field and the playhead are left alone here; a plain seek sets
    // both itself.
    if (!thenToggle) {
        movie.setTimecodeField(atfCl.backToSmpte(frame));
        setPlayhead(frame, beat);
    }
}

void TnLayoutHost::onBeatOptionClick(double beat) {
    seekToBeat(beat, true);
}

void TnLayoutHost::onBeatControlClick(double beat) {
    seekToBeat(beat, false);
}

void TnLayoutHost::onBeatSelected(double start, std::optional<double> end) {
    // The selection is stored first, since an open tempo search is aimed again at whatever beats_
    // now holds.
    beats_ = HostBeatSelection{start, end};
    updateAllowStartOfst();
    refreshOpenTempoSearch();
}

void TnLayoutHost::onBeatDeselected() {
    beats_.reset();
    updateAllowStartOfst();
    refreshOpenTempoSearch();
}

void TnLayoutHost::onDropOffRowAlert() {
    links_.face->beep();
    Alert alert;
    alert.messageText = dropOffRowMessage;
    alert.buttons = {"OK"};
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
}

void TnLayoutHost::onDropWithoutTarget() {
    links_.face->beep();
}

bool TnLayoutHost::seekToCueStart() {
    MovieLink& movie = *links_.movie;
    if (!movieSeeks() || !cueIsOpen())
        return false;
    const int q = tNA.tnQ;
    int64_t startFrame = 0;
    double startBeat = 1.0;
    const auto pickup = tNA.pickupEvents.find(q);
    // A pickup row whose frame does not read is treated like no pickup: the start is then the cue
    // row's own Mx In frame, or 0, at beat 1.
    const auto pickupFrame =
        pickup == tNA.pickupEvents.end() ? std::nullopt : text::parseInt(rowCell(pickup->second, tn::Frames));
    if (pickupFrame) {
        startFrame = *pickupFrame;
        startBeat = text::parseDouble(rowCell(pickup->second, tn::Beat)).value_or(1.0);
    } else {
        startFrame =
            text::parseInt(rowCell(sNA.spNtArray[static_cast<size_t>(q)], cue::MxInFrames)).value_or(0);
    }
    const int64_t movieFrame = startFrame - movie.mvStrtTotFr();
    // A cue that starts before the movie does cannot be shown, so nothing moves and the caller
    // gets false.
    if (movieFrame < 0)
        return false;
    movie.seekToMovieFrame(movieFrame, false);
    movie.setTimecodeField(atfCl.backToSmpte(startFrame));
    setPlayhead(startFrame, startBeat);
    return true;
}

} // namespace tavrine::timeline
