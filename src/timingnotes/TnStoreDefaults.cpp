// Default timing notes for every cue, or for the cues that have none yet.

#include <iostream>

#include "platform/Log.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;

namespace {

// Beats of the default T events follow from their frames at the default tempo; then the cue is
// committed with its final rows, so the display and the change notice show what the store holds.
void syncAndCommit(TimingNotesArrays& store, int q) {
    std::string refusal;
    if (store.hasMEvents(q))
        refusal = store.giveMeAllFrmSyncsFromBt(q, false, 0);
    if (refusal.empty())
        refusal = store.giveMeAllBtSyncsFromFrame(q, false, 1);
    // Without a frame rate the beats stay empty until the cue is next synchronised.
    if (!refusal.empty())
        logLine(logcat::timingNotes, "Default timing notes of cue " + std::to_string(q) + ": " + refusal);
    store.refreshTnCue(q, store.qsEvntsArraysArray[q]);
}

void writeEventCount(int q, size_t count) {
    auto& rows = sNA.spNtArray;
    if (static_cast<size_t>(q) < rows.size() && rows[q].size() > cue::EventCount)
        rows[q][cue::EventCount] = text::integer(static_cast<int64_t>(count));
}

} // namespace

void TimingNotesArrays::makeAllDefaultTn() {
    frPsec = rtCl.frPsec;
    // Default timing notes replace whatever the store held: each cue gets exactly one fresh list.
    qsEvntsArraysArray.clear();
    tnVersions.clear();
    activeTnVersion.clear();
    tnVersionNames.clear();
    pickupEvents.clear();
    isTripletMeterCues.clear();
    smoothSlopeStates.clear();
    smoothCurvePins.clear();
    const int count = static_cast<int>(sNA.spNtArray.size());
    for (int q = 0; q < count; ++q)
        qsEvntsArraysArray.push_back(defaultTnEvents(q));
    sizeTnVersionArrays();
    for (int q = 0; q < count; ++q) {
        syncAndCommit(*this, q);
        writeEventCount(q, qsEvntsArraysArray[q].size());
    }
    sOTO.hasTimingNotes = true;
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
}

bool TimingNotesArrays::addMissingDefaultTn() {
    if (!sOTO.hasTimingNotes)
        return false;
    const auto& rows = sNA.spNtArray;
    // Cues and lists are matched in order: the k-th cue with a given Mx In takes the k-th list that
    // starts there, so two cues at the same frame need two lists.
    std::vector<bool> used(qsEvntsArraysArray.size(), false);
    std::vector<size_t> listOfCue(rows.size());
    std::vector<int> missing;
    for (size_t q = 0; q < rows.size(); ++q) {
        const int64_t inFrame = text::parseInt(cell(rows[q], cue::MxInFrames)).value_or(0);
        size_t j = 0;
        while (j < qsEvntsArraysArray.size() && (used[j] || qsEvntsArraysArray[j].empty() ||
                                                 tnstore::rowFrame(qsEvntsArraysArray[j].front()) != inFrame))
            ++j;
        if (j < qsEvntsArraysArray.size()) {
            used[j] = true;
            listOfCue[q] = j;
        } else {
            missing.push_back(static_cast<int>(q));
        }
    }
    if (missing.empty())
        return false;
    for (int q : missing) {
        listOfCue[q] = qsEvntsArraysArray.size();
        qsEvntsArraysArray.push_back(defaultTnEvents(q));
        used.push_back(true);
    }
    // Lists that no cue claims are kept after the cues' lists rather than lost.
    std::vector<size_t> order = listOfCue;
    for (size_t j = 0; j < used.size(); ++j)
        if (!used[j])
            order.push_back(j);
    reorderTnCues(order);
    for (int q : missing) {
        syncAndCommit(*this, q);
        writeEventCount(q, qsEvntsArraysArray[q].size());
    }
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    return true;
}

} // namespace tavrine
