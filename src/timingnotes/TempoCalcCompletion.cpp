// The last stage of a tempo calculation: the average tempo between the start event and the end point,
// then either one constant tempo over the range or a smooth accelerando or ritardando region, the
// ending tempo placed after it, the events after it brought in step, and the commit. Every refusal is
// decided before a row changes or puts the rows back as they were at the call, and every run ends with
// the calculation's scratch state reset, so a later leeway OK finds nothing to resume.
//
//   relSecs    seconds from the start beat's anchor frame to the end frame
//   n          quarter beats of a smooth region; T0 the tempo in force at its start

#include <cmath>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoLimitReach.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TempoSpanRefusal.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr const char* outsideRefusal =
    "Cannot calculate tempo: the start or end event is no longer among the cue's events.";

} // namespace

void TimingNotesArrays::resetTempoCalcState() {
    pendingTempoCalcParams.reset();
    parkedTempoCalc_.reset();
    leewayUsed = false;
    frmOfst = 0;
    showLeeway = false;
    useSmooth = false;
    smoothLastTempo.reset();
    calcLocks_.reset();
}

std::string TimingNotesArrays::refuseTempoCalc(const std::string& refusal) {
    resetTempoCalcState();
    consoleLine("completeTempoCalculation: " + refusal);
    if (tnDelegate)
        tnDelegate->tempoCalcErrorAlert(refusal);
    return refusal;
}

std::string TimingNotesArrays::refuseLockedTempoCalc(const std::string& refusal) {
    resetTempoCalcState();
    consoleLine("completeTempoCalculation: " + refusal);
    if (tnDelegate)
        tnDelegate->tempoLockedAlert(refusal);
    return refusal;
}

void TimingNotesArrays::reframeRow(TnEventRow& row, int64_t frame) {
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    row[tn::RelTime] = rtCl.giveMeRelT(qMxInTf, frame);
}

std::string TimingNotesArrays::completeTempoCalculation(int q, double startBt, double endBt, int endIdx,
                                                        bool endBeatExists, int64_t strtFrm, int strtIdx) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return refuseTempoCalc(outsideRefusal);
    const auto& rows = qsEvntsArraysArray[q];
    const auto inside = [&](int i) { return i >= 0 && static_cast<size_t>(i) < rows.size(); };
    if (!inside(endIdx) || !inside(strtIdx))
        return refuseTempoCalc(outsideRefusal);
    const auto endFrame = giveMeEndFrm(q, endIdx, endBeatExists, leewayUsed);
    if (!endFrame)
        return refuseTempoCalc(unreadableEventRefusal);
    // A tempo measured against no frame rate would read "0.00" and divide by zero later.
    if (!refreshFrPsec())
        return refuseTempoCalc(noFrameRateTempoRefusal);
    const double relSecs = (static_cast<double>(*endFrame) - dawStartFrame(q, strtFrm, startBt)) / frPsec;
    const double relBeats = endBt - startBt;
    // A region asked for by its last tempo spans what that tempo gives it, less than a frame if need be.
    if (const char* refusal = tempoSpanRefusal(strtFrm, *endFrame, relSecs, relBeats);
        refusal && !(useSmooth && smoothLastTempo))
        return refuseTempoCalc(refusal);
    // One tempo over the range counts its beats as the file plays them: a written 3.33 is a third of a
    // beat, and at a slow tempo the hundredth between them moves the end beat a frame and more. A smooth
    // region fills written quarter beats.
    const double playedStart = useSmooth ? startBt : snapToThirds(startBt);
    const double playedEnd = useSmooth ? endBt : snapToThirds(endBt);
    std::string tempoText = text::fixed2(text::r2((playedEnd - playedStart) * 60.0 / relSecs));
    if (!useSmooth) {
        const tempolimit::Reach reach = tempolimit::reachOfConstantTempo(
            dawStartFrame(q, strtFrm, startBt), *endFrame, frPsec, playedStart, playedEnd,
            {tempolimit::withLeeway("this hit", leewayUsed ? frmOfst : 0), "the tempo",
             leewayUsed ? "drop it on a hit or choose a leeway that ends it" : "drop it on a hit",
             "end the range on ", " beat"});
        if (!reach.refusal.empty())
            return refuseTempoCalc(reach.refusal);
        if (reach.limitTempo)
            tempoText = text::fixed2(*reach.limitTempo);
    }
    qMxInTf = frameOf(rows[0]).value_or(0);
    // Measured from the rows the drag started from, when it says so; a direct call starts from these.
    const EditLocks locks = calcLocks_ ? *calcLocks_ : editLocks(*this, q, endBt);
    const TnEventList atCall = locks.events.empty() ? TnEventList() : rows;

    if (useSmooth) {
        const TnEventList before = rows;
        const std::string refusal =
            smoothTempoCompletion(q, startBt, endBt, endIdx, strtFrm, strtIdx, tempoText);
        if (!refusal.empty()) {
            qsEvntsArraysArray[q] = before;
            return refuseTempoCalc(refusal);
        }
    } else {
        plainTempoRewrite(q, startBt, endBt, tempoText);
    }
    removeMEventsAfterLastT(q);
    if (const auto refusal = commitEdit(q, locks)) {
        qsEvntsArraysArray[q] = atCall;
        return refuseLockedTempoCalc(*refusal);
    }
    if (tnDelegate)
        tnDelegate->loadTnData();
    resetTempoCalcState();
    return {};
}

void TimingNotesArrays::plainTempoRewrite(int q, double startBt, double endBt, const std::string& tempoText) {
    for (auto& row : qsEvntsArraysArray[q]) {
        const auto b = isM(row) ? beatOf(row) : std::nullopt;
        if (!b)
            continue;
        if (std::fabs(*b - startBt) < sameBeat)
            row[tn::Tempo] = tempoText;
        else if (*b > startBt && *b < endBt)
            row[tn::Tempo].clear(); // tempo changes inside the calculated stretch are dropped
    }
    removeSlopeLabel(q, startBt, endBt);
    cleanAfterBeat(q, startBt);
    giveMeAllFrmSyncsFromBt(q, false, 0);
    giveMeAllBtSyncsFromFrame(q, false, 1);
    // An M event at the end beat without a tempo of its own follows the tempo before it.
    auto& rows = qsEvntsArraysArray[q];
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!b || std::fabs(*b - endBt) >= sameBeat)
            continue;
        std::optional<size_t> withTempo;
        for (size_t k = i + 1; k-- > 0 && !withTempo;)
            if (!cell(rows[k], tn::Tempo).empty())
                withTempo = k;
        if (!withTempo)
            continue;
        const size_t k = *withTempo;
        const auto kBeat = beatOf(rows[k]);
        const auto kTempo = tempoOf(rows[k]);
        const auto kFrame = frameOf(rows[k]);
        if (!kBeat || !kTempo || !(*kTempo > 0) || !kFrame)
            continue;
        if (const auto frame = shiftedFrame(*kFrame, (*b - *kBeat) * 60.0 / *kTempo * frPsec))
            reframeRow(rows[i], *frame);
    }
    pinLockedTempos(q, endFrm, endBt);
}

} // namespace tavrine
