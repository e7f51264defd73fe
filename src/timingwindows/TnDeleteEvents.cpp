// Deleting one event of the shown cue, and handing the cue to the MIDI export. Deleting guards the
// tempo map: never the first or last event (Mx In, Mx Out), no locked tempo moved, a question before a
// T event takes the other versions with it or an event of a smooth region takes the region and every
// tempo after it. A deletion that would push a beat event to or past Mx Out is taken back whole.

#include "timingwindows/TimeNotesViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TnStoreCells.h"

#include <cmath>
#include <limits>

namespace tavrine {

using tnstore::cell;

namespace {

constexpr double sameBeat = 0.001;

const char* const lockedEventText =
    "This event's tempo is locked. Unlock it (Toggle Tempo/Beat Lock in the Timeline) before deleting it.";

double beatOrZero(const TnEventRow& row) {
    return text::parseDouble(cell(row, tn::Beat)).value_or(0.0);
}

// After a meter deletion rewrote the M events: the M event at `beat` nearest to where it stood, never
// the first or the last event.
std::optional<size_t> findAgain(const TnEventList& rows, double beat, int near) {
    std::optional<size_t> best;
    for (size_t k = 1; k + 1 < rows.size(); ++k) {
        const auto b =
            cell(rows[k], tn::Type) == "M" ? text::parseDouble(cell(rows[k], tn::Beat)) : std::nullopt;
        if (!b || std::fabs(*b - beat) >= sameBeat)
            continue;
        if (!best || std::abs(static_cast<long>(k) - near) < std::abs(static_cast<long>(*best) - near))
            best = k;
    }
    return best;
}

// Where the smooth region that starts at `start` ends: the first event after it that the filling did
// not make; the cue's end when none.
double regionEnd(const TnEventList& rows, double start) {
    for (const auto& row : rows) {
        const auto b = text::parseDouble(cell(row, tn::Beat));
        if (b && *b > start + sameBeat && !TimingNotesArrays::isTmpoBtEvent(row))
            return *b;
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace

void TimeNotesViewController::deleteTnEvent() {
    const std::vector<int> rows = view_.selectedRows();
    const TnEventList* events = shownEvents();
    if (rows.empty() || !events)
        return;
    const int i = rows.back() - pickupRowOffset();
    if (i <= 0 || i >= static_cast<int>(events->size()) - 1)
        return;
    const TnEventRow& e = (*events)[static_cast<size_t>(i)];
    const bool isT = cell(e, tn::Type) == "T";
    if (isT && !errCtch.rmvOthrVrsnsAlert(mSR_, "Deleting a T event"))
        return;
    std::optional<double> regionStart;
    if (!isT)
        regionStart = tNA.smoothRegionStartBt(mSR_, i);
    std::optional<std::string> refusal;
    const auto beat = text::parseDouble(cell(e, tn::Beat));
    if (!isT && TimingNotesArrays::isTempoLocked(std::string(cell(e, tn::Description))))
        refusal = lockedEventText;
    else if (regionStart)
        refusal = tNA.tempoLockConflict(mSR_, *regionStart, std::nullopt);
    else if (!isT && !cell(e, tn::Tempo).empty() && beat)
        refusal = tNA.tempoLockConflict(mSR_, *beat, std::nullopt);
    if (errCtch.tempoLockedAlert(refusal))
        return;
    if (regionStart) {
        std::string info = "The accel./rit. and following tempos will be removed.";
        if (!cell(e, tn::Meter).empty())
            info += " If removing just the meter, do it by editing the event.";
        Alert ask{"Delete this event?", info, {"Remove", "Cancel"}};
        ask.warning = true;
        ask.windowModal = view_.hasWindow();
        if (AlertPresenter::current().runAlert(ask) != 0)
            return;
    }
    sOTO.undoRedoType = "Remove Event";
    auto step = tnUndoSnapshot();
    keepPreEditStores();
    const auto locks = shownCueLocks();
    if (isT)
        tNA.deleteAllTnVersions(mSR_);
    if (regionStart)
        deleteSmoothRegionEvent(i, *regionStart);
    else
        deleteEventOutsideRegion(i);
    if (beatsPastMxOutTakenBack() || lockBrokenTakenBack(locks))
        return;
    registerTnUndo(step);
    finishDeletion(locks);
}

void TimeNotesViewController::removeEventRow(int i) {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)];
    rows.erase(rows.begin() + i);
}

void TimeNotesViewController::deleteEventOutsideRegion(int i) {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)];
    const double beat = beatOrZero(rows[static_cast<size_t>(i)]);
    std::optional<size_t> at = static_cast<size_t>(i);
    if (!cell(rows[static_cast<size_t>(i)], tn::Meter).empty()) {
        tNA.deleteMeter(mSR_, beat);
        at = findAgain(rows, beat, i);
    }
    if (!at)
        return;
    if (!cell(rows[*at], tn::Tempo).empty()) {
        // The events after a deleted tempo change keep the tempo in force before it.
        tnstore::padRow(rows[*at]);
        rows[*at][tn::Tempo].clear();
        if (tNA.hasMEvents(mSR_)) {
            tNA.giveMeAllFrmSyncsFromBt(mSR_, false, 0);
            tNA.giveMeAllBtSyncsFromFrame(mSR_, false, 1);
        }
    }
    removeEventRow(static_cast<int>(*at));
}

void TimeNotesViewController::deleteSmoothRegionEvent(int i, double regionStart) {
    if (!cueIsShown())
        return;
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)];
    if (i <= 0 || static_cast<size_t>(i) + 1 >= rows.size())
        return;
    const double beat = beatOrZero(rows[static_cast<size_t>(i)]);
    const bool hasMeter = !cell(rows[static_cast<size_t>(i)], tn::Meter).empty();
    tNA.removeSlopedTempoRegion(mSR_, regionStart, regionEnd(rows, regionStart));
    tNA.smoothSlopeStates.erase(tnstore::smoothKey(mSR_, text::shortest(regionStart)));
    if (hasMeter)
        tNA.deleteMeter(mSR_, beat);
    // An event that went with the region is not found; the first and last events are never removed.
    if (const auto at = findAgain(rows, beat, i)) {
        removeEventRow(static_cast<int>(*at));
        tNA.giveMeAllFrmSyncsFromBt(mSR_, false, 0);
        tNA.giveMeAllBtSyncsFromFrame(mSR_, false, 1);
    }
}

void TimeNotesViewController::finishDeletion(const TimingNotesArrays::EditLocks& locks) {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(mSR_)];
    if (static_cast<size_t>(mSR_) < sNA.spNtArray.size()) {
        auto& cueRow = sNA.spNtArray[static_cast<size_t>(mSR_)];
        cueRow.resize(std::max(cueRow.size(), static_cast<size_t>(cue::CellCount)));
        cueRow[cue::EventCount] = text::integer(static_cast<int64_t>(rows.size()));
    }
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    commitJudged(locks);
    tNA.sortTnCues();
    loadTnData();
    // The deleted row's selection went with it; the button reads "Add Event" again.
    deselectTnEvnts();
}

void TimeNotesViewController::cntxtExportSMF() {
    // The cue on display, whatever cue another window last named in `tnQ`.
    if (cueIsShown())
        services_.exportCueSmf(mSR_);
}

} // namespace tavrine
