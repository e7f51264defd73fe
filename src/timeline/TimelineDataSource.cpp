/*
 * Copies the open cue's hit display, first beat and pickup flag out of the shared model tNA into
 * fields the timeline reads, next to the rows the host hands in. updateData compares the cue's
 * timing content with the last one seen, refreshes the hits and sends its notice last, when the
 * fields agree with one another. A request to clear the selection raises its own counter, so the
 * listener can tell it from new data.
 */
#include "timeline/TimelineDataSource.h"

#include "platform/Log.h"
#include "timingnotes/TempoMapMeterRows.h"

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

bool namesCue(int q) {
    return q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size();
}

} // namespace

void TimelineDataSource::updateData(Rows rows) {
    logLine(logcat::timeline, "📊 TimelineDataSource.updateData called with " +
                                  text::integer(static_cast<int64_t>(rows.size())) + " events");
    cueData = std::move(rows);
    updateTrigger = !updateTrigger;
    ++changeCount;
    const int q = tNA.tnQ;
    const auto triplet = tNA.isTripletMeterCues.find(q);
    isTripletMeterCue = triplet != tNA.isTripletMeterCues.end() && triplet->second;
    // Built from the model's rows of cue q, not from the rows handed in, so the model must be up
    // to date before this call.
    const std::string fingerprint = contentFingerprint();
    if (fingerprint != tNA.lastHitFingerprint) {
        tNA.lastHitFingerprint = fingerprint;
        tNA.showEighthHits = false;
        tNA.showTripletHits = false;
        hitsToShow.clear();
    }
    // Copied after the reset above, or a changed cue would show its old switches.
    showEighthHits = tNA.showEighthHits;
    showTripletHits = tNA.showTripletHits;
    updateHitsToShow();
    mxInBeat = 1.0;
    if (namesCue(q) && !tNA.qsEvntsArraysArray[q].empty())
        mxInBeat = text::parseDouble(rowCell(tNA.qsEvntsArraysArray[q].front(), tn::Beat)).value_or(1.0);
    hasPickup = tNA.pickupEvents.count(q) > 0;
    if (onChange)
        onChange();
}

void TimelineDataSource::updateHitsToShow() {
    const int q = tNA.tnQ;
    if (!namesCue(q) || (!tNA.showEighthHits && !tNA.showTripletHits)) {
        hitsToShow.clear();
        return;
    }
    rtCl.setFrPsec();
    hitsToShow = tNA.giveMeShowHitsArray(q, tNA.showEighthHits, tNA.showTripletHits);
}

// Cue 3 without rows gives q3::, while a q that names no cue gives just q and its number. The
// separators keep cells 12 and 3 apart from 1 and 23.
std::string TimelineDataSource::contentFingerprint() const {
    const int q = tNA.tnQ;
    std::string result = "q" + text::integer(q);
    if (!namesCue(q))
        return result;
    result += "::";
    static constexpr size_t columns[] = {tn::Frames, tn::Timecode, tn::RelTime, tn::Beat,
                                         tn::Meter,  tn::Tempo,    tn::Type};
    bool firstRow = true;
    for (const TnEventRow& row : tNA.qsEvntsArraysArray[q]) {
        if (!firstRow)
            result += "‖";
        firstRow = false;
        bool firstCell = true;
        for (size_t column : columns) {
            if (!firstCell)
                result += "¦";
            firstCell = false;
            result += rowCell(row, column);
        }
    }
    return result;
}

void TimelineDataSource::requestClearSelection() {
    ++clearSelectionCount;
    if (onChange)
        onChange();
}

PlayheadState& playheadState() {
    static PlayheadState state;
    return state;
}

} // namespace tavrine::timeline
