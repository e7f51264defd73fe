// The timeline's commands, from its context menu and the menu bar: the one table that says which are
// available, then each command. Each checks that table (or its own selection) first, so a command
// that is not offered does nothing when it is reached another way (a shortcut, a stale menu).

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/AlertPresenter.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TnLayoutHost.h"
#include "timeline/WarningClicks.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnDelegates.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine::timeline {

namespace {
// Less Slope raises the step by one and is offered up to step 2; More Slope lowers it and is
// offered down to step 1, so the two commands move it between 0 and 3.
constexpr int maxSlopeStep = 3;
} // namespace

UndoManager* TnLayoutHost::tnUndoManager() {
    return tNA.tnDelegate ? tNA.tnDelegate->tnUndoManager() : nullptr;
}

// An empty result means that neither slope command applies; 0 is a real step, from which only Less
// Slope is offered. A tempo lock at the region's start beat also gives an empty result.
std::optional<int> TnLayoutHost::slopeStep() const {
    if (!smooth_ || !cueIsOpen())
        return std::nullopt;
    const int q = tNA.tnQ;
    // The clamp keeps a 64-bit index from wrapping into some other event's index when narrowed to
    // int. A target on the pickup row arrives as -1 and stays -1.
    if (tNA.isTempoLockedAtBt(q, smooth_->startBeat) ||
        !tNA.hasSlopeToStep(q, static_cast<int>(std::clamp<int64_t>(smooth_->targetArrayIndex, -1, INT_MAX)),
                            smooth_->startBeat, smooth_->targetBeat))
        return std::nullopt;
    // The linked tempo edits are asked first; the stored state counts only when they give no
    // answer, and a region without a stored state is at step 0.
    if (const auto step = links_.tempoEdits->giveMeSlopeState(q, smooth_->startBeat, smooth_->targetBeat,
                                                              smooth_->targetArrayIndex))
        return *step;
    const auto stored = tNA.smoothSlopeStates.find(tnstore::smoothKey(q, text::shortest(smooth_->startBeat)));
    return stored == tNA.smoothSlopeStates.end() ? 0 : stored->second.step;
}

// Only a single selected beat can be locked or unlocked: a beat range or a selected smooth region
// gives no index, which also disables the command in commandEnabled.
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
    // Empty unless a smooth region is selected, so both slope cases below fail without testing
    // smooth_ themselves.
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
    // Comparing with the address of the host's own default link shows whether an exporter was
    // passed in, because the constructor fills a null link with that default.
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
    case LayoutCommand::PlayFromSelectedBeat:
    case LayoutCommand::ShowSelectedBeatInMovie:
        return beats_.has_value() && movieSeeks();
    }
    // The switch has no default, so a compiler can warn about a command added to the enum without
    // a case here; a value outside the enum is refused.
    return false;
}

// The selection lives twice, in the host and in the timeline, and both copies have to go, or the
// timeline would still show a region the commands no longer know.
void TnLayoutHost::clearSmoothSelection() {
    smooth_.reset();
    dataSource_.requestClearSelection();
}

void TnLayoutHost::slopeStepBy(int change) {
    if (!smooth_ || !commandEnabled(change > 0 ? LayoutCommand::SlopeLess : LayoutCommand::SlopeMore))
        return;
    const int q = tNA.tnQ;
    // A copy, because onSmoothRegionDeselected may reset smooth_ while the edit runs, and the
    // lambda still needs these beats.
    const HostSmoothSelection s = *smooth_;
    if (lockRefused(tNA.tempoLockConflict(q, s.startBeat, s.selectionEndBeat)))
        return;
    editWithUndo(change > 0 ? "Less Slope" : "More Slope", [&] {
        links_.tempoEdits->adjustSmoothRegionSlope(q, s.startBeat, s.selectionEndBeat, s.targetBeat,
                                                   s.targetArrayIndex, change);
    });
    // Dropped whether or not the edit changed something; a further step needs the region to be
    // selected again.
    clearSmoothSelection();
}

// The entry is asked for, parsed and turned into beats before anything is edited. A cancelled
// prompt, text that is not a number, or a number that gives no beats ends the command with the
// store untouched.
void TnLayoutHost::addPickupBar() {
    if (!commandEnabled(LayoutCommand::AddPickupBar))
        return;
    const int q = tNA.tnQ;
    const bool triplet = tNA.isTripletCue(q);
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
        // Read before the model call, since commitCue holds the change to the locks the cue had at
        // the start; read afterwards, they would describe the edited cue.
        const auto locks = cueLocks(q);
        const std::string refusal = tNA.setPickupBar(q, beats.pickupBeat, beats.firstBeat);
        if (!refusal.empty())
            return;
        commitCue(q, locks);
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
    // Kept outside the lambda so that the alert can follow once editWithUndo has finished with its
    // snapshots and undo step.
    std::string refusal;
    editWithUndo("Remove Pickup Bar", [&] {
        const auto locks = cueLocks(q);
        refusal = tNA.removePickupBar(q);
        // A refused removal is not committed; only a clean answer from the model, an empty text,
        // goes on to the lock rule.
        if (refusal.empty())
            commitCue(q, locks);
    });
    // This one refusal is explained to the user in an alert; another refusal text ends the command
    // without one.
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
    // Checks its own selection instead of the table, which for this command asks the same of
    // smooth_ but also wants the cue to have events.
    if (!smooth_ || !cueIsOpen())
        return;
    const int q = tNA.tnQ;
    const HostSmoothSelection s = *smooth_;
    if (lockRefused(tNA.tempoLockConflict(q, s.startBeat, std::nullopt)))
        return;
    editWithUndo("Remove Sloped Tempo Region", [&] {
        const auto locks = cueLocks(q);
        tNA.removeSlopedTempoRegion(q, s.startBeat, s.selectionEndBeat);
        commitCue(q, locks);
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
        const auto locks = cueLocks(q);
        // The commit depends on the model's answer, so a toggle that it declines leaves the cue
        // uncommitted.
        if (tNA.toggleTempoLock(q, *index))
            commitCue(q, locks);
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

void TnLayoutHost::duplicateTn() {
    // Versions are handled by the Timing Notes window itself, so these commands do not go through
    // editWithUndo and do nothing without that window.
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

// Infinite and NaN beats are turned away first: they have no frame, and NaN would fail each
// comparison in the search at the end.
std::optional<int> TnLayoutHost::addBeatMarker(double beat) {
    if (!cueIsOpen() || !std::isfinite(beat))
        return std::nullopt;
    const int q = tNA.tnQ;
    // Beats are stored as text, so they are compared with some play: 5.0005 counts as beat 5,
    // 5.002 does not.
    constexpr double markerTolerance = 0.001;
    editWithUndo("Add Beat Marker", [&] {
        TnEventList rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
        const auto locks = cueLocks(q);
        // Worked out on the rows before the marker joins them, so the marker takes the frame the
        // present tempo map gives and does not bend the map.
        const int64_t frame = timeline::beatToFrame(rows, beat, rtCl.frPsecOr24());
        const int64_t mxIn = rows.empty() ? 0 : text::parseInt(rowCell(rows.front(), tn::Frames)).value_or(0);
        // Appended at the end whatever its beat is, which is why the index to return is searched
        // for afterwards and not taken from here.
        rows.push_back(tNA.makeTnEventRow(mxIn, frame, 0, "", text::shortest(beat), "", "", 0, "M"));
        tNA.qsEvntsArraysArray[static_cast<size_t>(q)] = std::move(rows);
        commitCue(q, locks);
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    // Read again from the store: the edit replaced the cue's list, and a refused commit puts the
    // earlier one back.
    const auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    for (size_t i = 0; i < rows.size(); ++i) {
        // A beat that does not read becomes -1, so it cannot pass for a marker at beat 0 or later.
        const double b = text::parseDouble(rowCell(rows[i], tn::Beat)).value_or(-1);
        if (rowCell(rows[i], tn::Type) == "M" && std::abs(b - beat) < markerTolerance)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The plan is made without touching the store, then the lock check covers the stretch from the
// planned bar's start to the selected beat, and only then does the edit begin.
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
    editWithUndo("Add Warning Clicks", [&] {
        // Handing the refusal to commitRefusal_ makes editWithUndo put the store back and show the
        // alert, just as a refusal in commitCue would.
        if (auto refusal = applyWarningClicks(q, *check.plan))
            commitRefusal_ = std::move(refusal);
    });
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
}

} // namespace tavrine::timeline
