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
#include "timeline/WarningClicks.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnDelegates.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine::timeline {

namespace {

constexpr double refreshWindowSeconds = 1.0;
constexpr double doubleClickTolerance = 0.01;
constexpr double pickupTolerance = 0.001;
constexpr int maxSlopeStep = 3;

bool storeHolds(int q) {
    return q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size();
}

bool cueListHolds(int q) {
    return q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size();
}

bool tripletCue(int q) {
    const auto it = tNA.isTripletMeterCues.find(q);
    return it != tNA.isTripletMeterCues.end() && it->second;
}

} // namespace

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
    dataSource_.onChange = [this] {
        root_.dataChanged();
        links_.face->timelineChanged();
    };
    refreshNow();
    auto& center = NotificationCenter::defaultCenter();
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

TnLayoutHost::~TnLayoutHost() {
    observers_.clear();
    alive_.reset();
}

bool TnLayoutHost::cueIsOpen() const {
    return storeHolds(tNA.tnQ) && cueListHolds(tNA.tnQ);
}

std::vector<TnEventRow> TnLayoutHost::openCueRows() {
    const int q = tNA.tnQ;
    std::vector<TnEventRow> rows;
    if (!storeHolds(q))
        return rows;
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
    const auto entry = userInfo.find("cueIndex");
    if (entry != userInfo.end()) {
        const auto* q = std::get_if<int64_t>(&entry->second);
        if (!q || *q != tNA.tnQ)
            return;
    }
    refreshTimeline();
}

void TnLayoutHost::playheadFrameUpdate(const UserInfo& userInfo) {
    const auto entry = userInfo.find("absFrame");
    const auto* frame = entry == userInfo.end() ? nullptr : std::get_if<int64_t>(&entry->second);
    playheadState().beat = frame ? beatForAbsFrame(*frame) : std::nullopt;
    links_.face->playheadMoved();
}

std::optional<double> TnLayoutHost::beatForAbsFrame(int64_t frame) const {
    if (!storeHolds(tNA.tnQ) || tNA.qsEvntsArraysArray[static_cast<size_t>(tNA.tnQ)].empty())
        return std::nullopt;
    return timeline::beatForAbsFrame(openCueRows(), frame, rtCl.frPsecOr24());
}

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
}

std::string TnLayoutHost::layoutTitle() const {
    std::string title = sOTO.prdctnInfo + ": Layout";
    if (cueIsOpen())
        title += " \xE2\x80\x94 " + tNA.cueIdWithTnVersion(tNA.tnQ);
    return title;
}

void TnLayoutHost::viewDidAppear() {
    sOTO.timeLineVisible = true;
    links_.face->setWindowTitle(layoutTitle());
}

void TnLayoutHost::viewDidDisappear() {
    sOTO.timeLineVisible = false;
}

// ---- edits ----

template <typename Change> bool TnLayoutHost::editWithUndo(const std::string& name, Change change) {
    sOTO.undoRedoType = name;
    TimingNotesStuff* window = tNA.tnDelegate;
    const auto step = window ? window->tnUndoSnapshot() : nullptr;
    const TnSnapshot before = tNA.tnSnapshot();
    const auto cues = sNA.spNtArray;
    change();
    // Validate first, register last: a call that changed nothing leaves no step.
    const bool changed = !(tNA.tnSnapshot() == before) || sNA.spNtArray != cues;
    if (changed && window && tNA.tnDelegate == window)
        window->registerTnUndo(step);
    return changed;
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
    tNA.showLeeway = leeway;
    tNA.useSmooth = smooth;
    if (const auto refusal = tNA.tempoLockConflict(q, start, end)) {
        tNA.useSmooth = false;
        tNA.showLeeway = false;
        showTempoLockedAlert(*refusal);
        return;
    }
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
    const double mxIn =
        events.empty() ? 1.0 : text::parseDouble(rowCell(events.front(), tn::Beat)).value_or(1.0);
    if (pickupOffset() > 0 && beat < mxIn - pickupTolerance)
        return;
    std::optional<size_t> found;
    for (size_t k = 0; k < events.size() && !found; ++k) {
        const auto b = text::parseDouble(rowCell(events[k], tn::Beat));
        if (rowCell(events[k], tn::Type) == "M" && b && std::abs(*b - beat) < doubleClickTolerance)
            found = k;
    }
    sOTO.editingEvent = found.has_value();
    sOTO.tnSlctnExsts = found.has_value();
    if (found) {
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
    const bool changed = editWithUndo("Curve Drag", [&] {
        links_.tempoEdits->applySmoothRegionCurveDrag(q, s.targetArrayIndex, s.startBeat, s.selectionEndBeat,
                                                      s.targetBeat, beat, tempo);
    });
    if (!changed)
        links_.face->beep(); // the model could not apply it
}

void TnLayoutHost::seekToBeat(double beat, bool thenToggle) {
    MovieLink& movie = *links_.movie;
    if (!sOTO.mvVisible || !movie.visible() || !(movie.frameRate() > 0))
        return;
    const int64_t frame = timeline::beatToFrame(openCueRows(), beat, rtCl.frPsecOr24());
    const int64_t movieFrame = frame - movie.mvStrtTotFr();
    if (movieFrame < 0)
        return;
    movie.seekToMovieFrame(movieFrame, thenToggle);
    if (!thenToggle) {
        movie.setTimecodeField(atfCl.backToSmpte(frame));
        playheadState().beat = beat;
        links_.face->playheadMoved();
    }
}

void TnLayoutHost::onBeatOptionClick(double beat) {
    seekToBeat(beat, true);
}

void TnLayoutHost::onBeatControlClick(double beat) {
    seekToBeat(beat, false);
}

void TnLayoutHost::onBeatSelected(double start, std::optional<double> end) {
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

// ---- commands ----

UndoManager* TnLayoutHost::tnUndoManager() {
    return tNA.tnDelegate ? tNA.tnDelegate->tnUndoManager() : nullptr;
}

std::optional<int> TnLayoutHost::slopeStep() const {
    if (!smooth_ || !cueIsOpen())
        return std::nullopt;
    const int q = tNA.tnQ;
    if (tNA.isTempoLockedAtBt(q, smooth_->startBeat))
        return std::nullopt;
    if (const auto step =
            links_.tempoEdits->giveMeSlopeState(q, smooth_->startBeat, smooth_->targetArrayIndex))
        return *step;
    const auto stored = tNA.smoothSlopeStates.find(tnstore::smoothKey(q, text::shortest(smooth_->startBeat)));
    return stored == tNA.smoothSlopeStates.end() ? 0 : stored->second.step;
}

std::optional<int> TnLayoutHost::lockToggleEventIndex() const {
    if (smooth_ || !beats_ || beats_->end || !cueIsOpen())
        return std::nullopt;
    return tNA.lockableEventIdx(tNA.tnQ, beats_->start);
}

bool TnLayoutHost::commandEnabled(LayoutCommand command) const {
    if (!cueIsOpen())
        return false; // an open cue out of range, or without rows, offers no command
    const int q = tNA.tnQ;
    const auto& events = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    if (events.empty())
        return false;
    const bool pickup = tNA.pickupEvents.count(q) > 0;
    const auto step = slopeStep();
    switch (command) {
    case LayoutCommand::SlopeLess:
        return step && *step < maxSlopeStep;
    case LayoutCommand::SlopeMore:
        return step && *step > 0;
    case LayoutCommand::AddPickupBar:
        return !smooth_ && !pickup;
    case LayoutCommand::RemovePickupBar:
        return !smooth_ && pickup;
    case LayoutCommand::RemoveSlopedTempoRegion:
        return smooth_.has_value();
    case LayoutCommand::ToggleTempoLock:
        return lockToggleEventIndex().has_value();
    case LayoutCommand::DuplicateTn:
        return true;
    case LayoutCommand::Version:
        return tNA.hasTnVersions(q);
    case LayoutCommand::DeleteTnVersion:
        return tNA.tnVersionNumbers(q).size() >= 2;
    case LayoutCommand::ExportSmf:
        // Offered only with an exporter linked, and for a cue that gives a file: three events or more,
        // one of them an M event with a tempo.
        return links_.smfExport != &defaultSmfExport_ && !smooth_ && events.size() >= 3 &&
               std::any_of(events.begin(), events.end(), [](const TnEventRow& row) {
                   return rowCell(row, tn::Type) == "M" && !rowCell(row, tn::Tempo).empty();
               });
    case LayoutCommand::WarningClicks:
        return beats_ && !beats_->end && warningClicksPossible(q, beats_->start);
    case LayoutCommand::TempoSearch: // not offered while no tempo search window can open
        return links_.tempoSearch->canOpen() && timelineTempoSearchAllowed();
        return false;
    }
    return false;
}

void TnLayoutHost::clearSmoothSelection() {
    smooth_.reset();
    dataSource_.requestClearSelection();
}

void TnLayoutHost::slopeStepBy(int change) {
    if (!smooth_ || !commandEnabled(change > 0 ? LayoutCommand::SlopeLess : LayoutCommand::SlopeMore))
        return;
    const int q = tNA.tnQ;
    const HostSmoothSelection s = *smooth_;
    if (lockRefused(tNA.tempoLockConflict(q, s.startBeat, s.selectionEndBeat)))
        return;
    editWithUndo(change > 0 ? "Less Slope" : "More Slope", [&] {
        links_.tempoEdits->adjustSmoothRegionSlope(q, s.startBeat, s.selectionEndBeat, s.targetBeat,
                                                   s.targetArrayIndex, change);
    });
    clearSmoothSelection();
}

void TnLayoutHost::addPickupBar() {
    if (!commandEnabled(LayoutCommand::AddPickupBar))
        return;
    const int q = tNA.tnQ;
    const bool triplet = tripletCue(q);
    const auto entry = links_.face->askPickupEntry(tNA.pickupPrompt(q, triplet));
    if (!entry)
        return;
    const auto number = text::parseDouble(text::trimmed(*entry));
    if (!number)
        return;
    const auto position = tNA.pickupBeats(q, triplet, *number);
    if (!position.beats)
        return;
    const auto beats = *position.beats;
    if (lockRefused(tNA.pickupLockConflict(q, beats.firstBeat)))
        return;
    editWithUndo("Add Pickup Bar", [&] {
        const std::string refusal = tNA.setPickupBar(q, beats.pickupBeat, beats.firstBeat);
        if (!refusal.empty())
            return;
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    if (links_.tempoSearch->visible())
        links_.tempoSearch->close();
}

void TnLayoutHost::removePickupBar() {
    if (!commandEnabled(LayoutCommand::RemovePickupBar))
        return;
    const int q = tNA.tnQ;
    if (lockRefused(tNA.pickupLockConflict(q, std::nullopt)))
        return;
    std::string refusal;
    editWithUndo("Remove Pickup Bar", [&] {
        refusal = tNA.removePickupBar(q);
        if (refusal.empty())
            tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    });
    if (refusal == TimingNotesArrays::pickupRemovalPastMxOut) {
        Alert alert{TimingNotesArrays::pickupNotRemovedMessage, refusal, {"OK"}};
        alert.warning = true;
        alert.windowModal = links_.face->hasWindow();
        AlertPresenter::current().runAlert(alert);
    }
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

void TnLayoutHost::removeSlopedTempoRegion() {
    if (!smooth_ || !cueIsOpen())
        return;
    const int q = tNA.tnQ;
    const HostSmoothSelection s = *smooth_;
    if (lockRefused(tNA.tempoLockConflict(q, s.startBeat, std::nullopt)))
        return;
    editWithUndo("Remove Sloped Tempo Region", [&] {
        tNA.removeSlopedTempoRegion(q, s.startBeat, s.selectionEndBeat);
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    });
    clearSmoothSelection();
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

void TnLayoutHost::toggleTempoLock() {
    const auto index = lockToggleEventIndex();
    if (!index)
        return;
    const int q = tNA.tnQ;
    editWithUndo("Toggle Tempo/Beat Lock", [&] {
        if (tNA.toggleTempoLock(q, *index))
            tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[static_cast<size_t>(q)]);
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

void TnLayoutHost::duplicateTn() {
    if (tNA.tnDelegate && cueIsOpen())
        tNA.tnDelegate->duplicateTnVersion(tNA.tnQ);
}

void TnLayoutHost::selectTnVersion(int number) {
    if (tNA.tnDelegate && cueIsOpen())
        tNA.tnDelegate->switchTnVersion(tNA.tnQ, number);
}

void TnLayoutHost::deleteTnVersion() {
    if (tNA.tnDelegate && commandEnabled(LayoutCommand::DeleteTnVersion))
        tNA.tnDelegate->deleteTnVersion(tNA.tnQ);
}

void TnLayoutHost::exportSmf() {
    if (commandEnabled(LayoutCommand::ExportSmf))
        links_.smfExport->exportCueSmf(tNA.tnQ);
}

std::optional<int> TnLayoutHost::addBeatMarker(double beat) {
    if (!cueIsOpen() || !std::isfinite(beat))
        return std::nullopt;
    const int q = tNA.tnQ;
    constexpr double markerTolerance = 0.001;
    editWithUndo("Add Beat Marker", [&] {
        TnEventList rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
        const int64_t frame = timeline::beatToFrame(rows, beat, rtCl.frPsecOr24());
        const int64_t mxIn = rows.empty() ? 0 : text::parseInt(rowCell(rows.front(), tn::Frames)).value_or(0);
        rows.push_back(tNA.makeTnEventRow(mxIn, frame, 0, "", text::shortest(beat), "", "", 0, "M"));
        tNA.refreshTnCue(q, std::move(rows));
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    const auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    for (size_t i = 0; i < rows.size(); ++i) {
        const double b = text::parseDouble(rowCell(rows[i], tn::Beat)).value_or(-1);
        if (rowCell(rows[i], tn::Type) == "M" && std::abs(b - beat) < markerTolerance)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

void TnLayoutHost::contextWarningClicks() {
    if (!beats_ || beats_->end || !cueIsOpen())
        return;
    const int q = tNA.tnQ;
    const double beat = beats_->start;
    const WarningClicksCheck check = planWarningClicks(q, beat);
    if (check.noFit) {
        Alert alert{warningClicksRefusedMessage, warningClicksRefusedText, {"OK"}};
        alert.warning = true;
        alert.windowModal = links_.face->hasWindow();
        AlertPresenter::current().runAlert(alert);
        return;
    }
    if (!check.plan || lockRefused(tNA.tempoLockConflict(q, check.plan->bar.start, beat, false)))
        return;
    editWithUndo("Add Warning Clicks", [&] { applyWarningClicks(q, *check.plan); });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

bool TnLayoutHost::seekToCueStart() {
    MovieLink& movie = *links_.movie;
    if (!sOTO.mvVisible || !movie.visible() || !(movie.frameRate() > 0) || !cueIsOpen())
        return false;
    const int q = tNA.tnQ;
    int64_t startFrame = 0;
    double startBeat = 1.0;
    const auto pickup = tNA.pickupEvents.find(q);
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
    if (movieFrame < 0)
        return false;
    movie.seekToMovieFrame(movieFrame, false);
    movie.setTimecodeField(atfCl.backToSmpte(startFrame));
    playheadState().beat = startBeat;
    links_.face->playheadMoved();
    return true;
}

} // namespace tavrine::timeline
