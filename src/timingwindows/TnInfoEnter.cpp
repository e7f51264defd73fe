// The event sheet's Enter. Everything that can refuse an entry is asked before the first change: the
// entry type, the lock, the versions question, the timecode, beat, tempo, meter and bars. Then the undo
// copy is taken, the case runs, and the Mx Out check looks at the result; a change that does not stand
// (beats pushed past Mx Out, a tempo calculation that refused) puts back everything the copy holds and
// leaves no undo step. Only a change that stands is registered and committed.

#include "timingnotes/TempoMapFilePlaces.h"
#include "timingwindows/TnInfoViewController.h"

#include <algorithm>
#include <cmath>

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapRows.h"

namespace tavrine {

using tmap::frameOf;

Alert dottedQuarterQuestion() {
    Alert question{"Would you like each beat and click equal to a dotted 1/4 note?",
                   "If OK, the meters for the entire cue must be based on dotted 1/4 note beats (e.g. 3/8, "
                   "6/8, 9/8, 12/8)",
                   {"OK", "keep 1/4 note based"}};
    question.cancelButton = 1;
    return question;
}

namespace {

void alertText(const std::string& message, const std::string& informative = {}) {
    Alert alert{message, informative, {}};
    alert.windowModal = true;
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
}

// M events at or after the cue's last T event (its Mx Out).
size_t beatsPastOut(const TnEventList& rows) {
    std::optional<int64_t> out;
    for (const auto& row : rows) {
        const auto f = frameOf(row);
        if (f && rowCell(row, tn::Type) == "T" && (!out || *f > *out))
            out = f;
    }
    size_t count = 0;
    for (const auto& row : rows) {
        const auto f = frameOf(row);
        count += out && f && rowCell(row, tn::Type) == "M" && *f >= *out;
    }
    return count;
}

void sortByFrame(TnEventList& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TnEventRow& a, const TnEventRow& b) {
        return frameOf(a).value_or(0) < frameOf(b).value_or(0);
    });
}

struct Before {
    TnSnapshot timingNotes;
    std::vector<CueRow> cueRows;
    bool hasNoteItems = false;
};

} // namespace

struct TnInfoViewController::EnterPlan {
    int type = 0;
    bool tEntry = false;
    bool dropVersions = false;
    bool syncDescriptions = false;
    double beat = 1.0; // typed beat (2, 3), edited event's beat (6, 8), end beat (7)
    int64_t frame = 0; // the T event's typed frame
    std::string newMeter;
    int bars = 1;
    size_t pastOutBefore = 0;
    TimingNotesArrays::EditLocks locks; // the cue's locked events before the entry
};

bool TnInfoViewController::refuse(const std::string& message, const std::string& informative) {
    alertText(message, informative);
    return false;
}

// Everything that may refuse the entry, before anything changes.
bool TnInfoViewController::planEntry(EnterPlan& plan) {
    // The events the sheet loaded are the ones it changes; when they changed underneath it (an undo, a
    // timeline edit), it shows them afresh instead of writing stale fields over them.
    if (!loadedRowsStand()) {
        reloadTnInfo();
        return false;
    }
    if (editing_) {
        tNA.slctdEvent = loadedEvent_;
        if (loadedPair_.size() == 2)
            tNA.tnSlctdArray = loadedPair_;
    }
    const auto type = editing_ ? editEntryTypeIdx() : addEntryTypeIdx();
    if (!type)
        return refuse("Nothing to enter.", "Type a timecode for a T event, or a beat for an M event.");
    plan.type = *type;
    tNA.entryTypeIdx = *type;
    if (errCtch.tempoLockedAlert(tempoLockMsg(plan.type)))
        return false;
    plan.tEntry = editing_ ? plan.type == 5 : plan.type <= 1;
    if (plan.tEntry && !tcEvntTimingOk())
        return false;
    plan.dropVersions = plan.tEntry && tNA.tnVersionNumbers(q_).size() > 1;
    if (plan.dropVersions &&
        !errCtch.rmvOthrVrsnsAlert(q_, editing_ ? "Moving a T event" : "Adding a T event"))
        return false;
    if (!validate(plan))
        return false;
    plan.syncDescriptions = editing_ && (slctdIsFirstEvnt() || slctdIsSpEvnt() || slctdIsLastEvnt());
    plan.pastOutBefore = beatsPastOut(*events());
    // Find Tempo that ends on a locked beat puts that beat on the hit, and the later locks with it.
    plan.locks = editLocks(tNA, q_, plan.type == 7 ? std::optional(plan.beat) : std::nullopt);
    return true;
}

TnEnterResult TnInfoViewController::enterBttnClicked() {
    // The refused meter has said why; the rest of the entry waits for it.
    if (meterRefused_)
        return TnEnterResult::Refused;
    EnterPlan plan;
    if (!planEntry(plan))
        return TnEnterResult::Refused;
    sOTO.undoRedoType = editing_ ? "Edit Event" : "Add Event";
    Before before{tNA.tnSnapshot(), sNA.spNtArray, sOTO.hasNoteItems};
    auto undo = tNA.tnDelegate ? tNA.tnDelegate->tnUndoSnapshot() : nullptr;
    if (plan.dropVersions)
        tNA.deleteAllTnVersions(q_);
    bool stands = runCase(plan);
    // The rows are judged where the file plays them, as the commit will leave them.
    if (stands)
        tNA.settleCue(q_);
    if (stands && errCtch.tempoLockedAlert(tNA.brokenLock(q_, plan.locks)))
        stands = false;
    else if (stands && beatsPastOut(*events()) > plan.pastOutBefore) {
        alertText(
            "Because of the projected tempo change, one or more of your beat events will occur after "
            "Mx Out.",
            "Delete them, or try entering a faster tempo, before continuing. The change has been undone.");
        stands = false;
    }
    if (!stands) {
        tNA.restoreTnSnapshot(std::move(before.timingNotes));
        sNA.spNtArray = std::move(before.cueRows);
        sOTO.hasNoteItems = before.hasNoteItems;
        tNA.refreshTnCue(q_, (*events()));
        if (tNA.tnDelegate)
            tNA.tnDelegate->loadTnData();
        changed();
        return TnEnterResult::Refused;
    }
    // An entry that leaves the cue as it was (a T event moved to its own frame, the tempo it had) is no step.
    if (tNA.tnDelegate && tNA.changedSince(before.timingNotes, before.cueRows))
        tNA.tnDelegate->registerTnUndo(std::move(undo));
    closingSteps(plan);
    if (!editing_) {
        // The next event may be of either kind, whichever this one was.
        readyForEitherKind();
        changed();
        return TnEnterResult::StaysOpen;
    }
    sOTO.tnSlctnExsts = false;
    sOTO.editingEvent = false;
    closeTnInfo();
    return TnEnterResult::Closed;
}

// ---- validation ----

bool TnInfoViewController::validate(EnterPlan& plan) {
    if (plan.tEntry) {
        plan.frame = typedFrame().value_or(0);
        return true;
    }
    return validateBeatAndTempo(plan) && validateMeterAndBars(plan);
}

bool TnInfoViewController::validateBeatAndTempo(EnterPlan& plan) {
    const auto& rows = *events();
    const auto* r = loadedRow();
    const std::string tempoText = c(tnctl::Tempo).text;
    if (plan.type == 6 || plan.type == 8) {
        plan.beat = r ? text::parseDouble(rowCell(*r, tn::Beat)).value_or(1.0) : 1.0;
    } else {
        const auto beat = text::parseDouble(c(tnctl::Beat).text);
        if (!beat || std::fabs(*beat) > 1e9)
            return refuse("The beat must be a number.", "");
        plan.beat = *beat;
    }
    if (plan.type == 2 || plan.type == 3) {
        const double first = text::parseDouble(rowCell(rows.front(), tn::Beat)).value_or(1.0);
        const auto frame = smftiming::frameWhereFilePlaysBeat(q_, plan.beat);
        const auto out = frameOf(rows.back());
        if (!(plan.beat > first) || !frame || !out || *frame >= *out)
            return refuse("The beat doesn't work.",
                          "A new M event must come after the cue's first event and before Mx Out.");
        for (const auto& row : rows) {
            const auto b = text::parseDouble(rowCell(row, tn::Beat));
            if (rowCell(row, tn::Type) == "M" && b && std::fabs(*b - plan.beat) < 0.001)
                return refuse("The beat doesn't work.",
                              "There is already an M event at beat " + rowCell(row, tn::Beat) + ".");
        }
    }
    const bool tempoMatters = plan.type == 3 || plan.type == 6 || (plan.type == 7 && !tempoText.empty());
    if (tempoMatters && !(plan.type == 6 && tempoText.empty())) {
        const auto tempo = text::parseDouble(tempoText);
        if (!tempo || *tempo < minTempo || *tempo > maxTempo)
            return refuse("The tempo must be a number from 4 to 999.", "");
    }
    return true;
}

bool TnInfoViewController::validateMeterAndBars(EnterPlan& plan) {
    plan.newMeter = c(tnctl::Meter).text;
    const auto* r = loadedRow();
    const bool meterMatters =
        plan.type == 2 || plan.type == 3 ||
        ((plan.type == 6 || plan.type == 8) && r && plan.newMeter != rowCell(*r, tn::Meter));
    if (meterMatters && !plan.newMeter.empty() && !checkMeterEntry()) {
        changed();
        return false;
    }
    plan.newMeter = c(tnctl::Meter).text;
    const auto typed = text::parseInt(c(tnctl::Bars).text);
    plan.bars = typed && *typed >= 1 ? static_cast<int>(std::min<int64_t>(*typed, 1000000)) : 1;
    // A meter typed for more bars than the cue holds lasts to Mx Out: its bars end at the bar that holds
    // Mx Out, so that the meter before it, which comes back after its bars, does not come back inside
    // the cue.
    const auto parts = TimingNotesArrays::meterParts(plan.newMeter);
    const auto outBeat = text::parseDouble(rowCell(events()->back(), tn::Beat));
    if (parts && outBeat) {
        const double perBar = parts->denominator == 4 ? parts->numerator
                              : tNA.isTripletCue(q_)  ? parts->numerator / 3.0
                                                      : parts->numerator / 2.0;
        const double left = perBar > 0 ? std::ceil((*outBeat - plan.beat) / perBar) : 1.0;
        plan.bars = std::max(1, static_cast<int>(std::min<double>(plan.bars, std::max(1.0, left))));
    }
    return true;
}

// ---- the cases ----

bool TnInfoViewController::runCase(EnterPlan& plan) {
    switch (plan.type) {
    case 0:
    case 1:
        caseTEvent(plan);
        return true;
    case 2:
    case 3:
        caseMEvent(plan);
        return true;
    case 5:
        moveTEvent(plan);
        return true;
    case 6:
        caseMEventEdit(plan);
        return true;
    case 7:
        return caseTempoFromPair(plan);
    case 8:
        caseDescription(plan);
        return true;
    default:
        return false;
    }
}

void TnInfoViewController::beatAtFrame(int64_t frame) {
    const auto beat = smftiming::beatFilePlaysAtFrame(q_, frame);
    tNA.beat = beat.value_or(-1.0);
    tNA.beatStr = beat ? text::shortest(*beat) : std::string();
}

void TnInfoViewController::caseTEvent(EnterPlan& plan) {
    evntAtf_ = plan.frame;
    tNA.evntDscrpt = c(tnctl::Description).text;
    tNA.beatStr.clear();
    tNA.tempoStr.clear();
    tNA.meterStr.clear();
    tNA.isHit = s_.hitOn ? 1 : 0;
    tNA.picEdtType = s_.picEdtItem;
    tNA.eventType = "T";
    if (plan.type == 1)
        beatAtFrame(plan.frame);
    addTnEvnt();
}

void TnInfoViewController::caseMEvent(EnterPlan& plan) {
    mEvntPreEntry(c(tnctl::Beat).text);
    // The meter comes only from the meter change, which lays it over its bars.
    const std::string meter = tNA.meterStr;
    tNA.meterStr.clear();
    addTnEvnt();
    tNA.meterStr = meter;
    // The passes walk the rows in time order; the appended event belongs where its frame puts it.
    sortByFrame(tNA.qsEvntsArraysArray[static_cast<size_t>(q_)]);
    if (plan.type == 3)
        tNA.cleanAfterBeat(q_, plan.beat);
    if (!plan.newMeter.empty()) {
        tNA.applyMeterChange(q_, plan.beat, plan.newMeter, plan.bars, false);
    } else if (plan.type == 3) {
        tNA.giveMeAllFrmSyncsFromBt(q_, false);
        tNA.giveMeAllBtSyncsFromFrame(q_, false);
    }
}

// The edited M event after steps that may have moved it: the first M event at its beat.
static int findMEventAt(const TnEventList& rows, double beat) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const double b = text::parseDouble(rowCell(rows[i], tn::Beat)).value_or(-1.0);
        if (rowCell(rows[i], tn::Type) == "M" && std::fabs(b - beat) < 0.001)
            return static_cast<int>(i);
    }
    return -1;
}

void TnInfoViewController::caseMEventEdit(EnterPlan& plan) {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
    const std::string oldMeter = rowCell(rows[static_cast<size_t>(loadedEvent_)], tn::Meter);
    const bool meterChanged = oldMeter != plan.newMeter && !plan.newMeter.empty();
    std::string tempo = c(tnctl::Tempo).text;
    if (loadedEvent_ == 0 && tempo.empty())
        tempo = "120";
    rows[static_cast<size_t>(loadedEvent_)][tn::Tempo] = tempo;
    if (tempoEntered_)
        tNA.cleanAfterBeat(q_, plan.beat);
    if (!oldMeter.empty() && plan.newMeter.empty()) {
        tNA.deleteMeter(q_, plan.beat);
    } else if (meterChanged) {
        if (tNA.noMeterChangesAfterBt1(q_, plan.beat)) {
            const int i = findMEventAt(rows, plan.beat);
            if (i >= 0)
                rows[static_cast<size_t>(i)][tn::Meter] = plan.newMeter;
            if (tNA.hasMEvents(q_))
                tNA.giveMeAllFrmSyncsFromBt(q_, false);
            tNA.giveMeAllBtSyncsFromFrame(q_, false);
            tNA.removeEmptyMEvents(q_);
        } else {
            tNA.applyMeterChange(q_, plan.beat, plan.newMeter, plan.bars, false);
        }
        if (plan.beat == 1.0)
            dottedQuarterRule(plan.newMeter);
    } else {
        if (tNA.hasMEvents(q_))
            tNA.giveMeAllFrmSyncsFromBt(q_, false);
        tNA.giveMeAllBtSyncsFromFrame(q_, false);
    }
    tNA.evntDscrpt = dscrptWithoutAnchr(c(tnctl::Description).text);
    auto& now = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
    const int i = findMEventAt(now, plan.beat);
    if (i < 0)
        return;
    tNA.slctdEvent = i;
    now[static_cast<size_t>(i)][tn::PicEdtType] = text::integer(s_.picEdtItem);
    now[static_cast<size_t>(i)][tn::Description] = tNA.evntDscrpt;
    now[static_cast<size_t>(i)][tn::Hit] = s_.hitOn ? "1" : "0";
}

void TnInfoViewController::dottedQuarterRule(const std::string& newMeter) {
    if (TimingNotesArrays::isTripletMeter(newMeter)) {
        const int answer = AlertPresenter::current().runAlert(dottedQuarterQuestion());
        tNA.isTripletMeterCues[q_] = answer == 0;
        if (answer == 0)
            tNA.clearTempoChangesAfterBt1(q_);
        return;
    }
    if (tNA.isTripletCue(q_)) {
        tNA.isTripletMeterCues[q_] = false;
        tNA.clearTempoChangesAfterBt1(q_);
    } else {
        tNA.isTripletMeterCues[q_] = false;
    }
}

bool TnInfoViewController::caseTempoFromPair(EnterPlan& plan) {
    tNA.tnSlctdArray = loadedPair_;
    // The sheet's own leeway, chosen in the dialog its button opened, serves this calculation only.
    const int64_t offset = leeway_.value_or(0);
    tNA.leewayUsed = leeway_.has_value();
    tNA.frmOfst = offset;
    const std::string refusal = tNA.giveMeTempoFromSlctArray(q_, plan.beat);
    const bool leewayUsed = tNA.leewayUsed;
    tNA.leewayUsed = false;
    tNA.frmOfst = 0;
    leeway_.reset();
    if (!refusal.empty()) {
        if (tNA.tnDelegate)
            tNA.tnDelegate->tempoCalcErrorAlert(refusal);
        else
            alertText("Tempo Calculation Error", refusal);
        return false;
    }
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
    const int end = tNA.tnSlctdArray.size() == 2 ? tNA.tnSlctdArray[1] : -1;
    const bool endExists = end >= 0 && static_cast<size_t>(end) < rows.size();
    if (endExists) {
        auto& endRow = rows[static_cast<size_t>(end)];
        if (!c(tnctl::Tempo).text.empty())
            endRow[tn::Tempo] = c(tnctl::Tempo).text;
        // A T event carries no meter; an M event's meter changes only when one was typed.
        if (rowCell(endRow, tn::Type) == "M" && meterEntered_)
            endRow[tn::Meter] = c(tnctl::Meter).text;
    }
    tNA.giveMeAllFrmSyncsFromBt(q_, false);
    tNA.giveMeAllBtSyncsFromFrame(q_, false);
    if (endExists) {
        const auto frame = frameOf(rows[static_cast<size_t>(end)]);
        if (frame)
            tNA.pinLockedTempos(q_, *frame + (leewayUsed ? offset : 0), plan.beat);
    }
    return true;
}

void TnInfoViewController::caseDescription(EnterPlan& plan) {
    auto& row = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)][static_cast<size_t>(loadedEvent_)];
    const std::string oldMeter = rowCell(row, tn::Meter);
    row[tn::PicEdtType] = text::integer(s_.picEdtItem);
    row[tn::Description] = dscrptWithoutAnchr(c(tnctl::Description).text);
    row[tn::Hit] = s_.hitOn ? "1" : "0";
    if (!oldMeter.empty() && plan.newMeter.empty()) {
        tNA.deleteMeter(q_, plan.beat);
    } else if (oldMeter != plan.newMeter && !plan.newMeter.empty()) {
        row[tn::Meter] = plan.newMeter;
        if (tNA.hasMEvents(q_))
            tNA.giveMeAllFrmSyncsFromBt(q_, false);
        tNA.giveMeAllBtSyncsFromFrame(q_, false);
    }
}

void TnInfoViewController::moveTEvent(const EnterPlan& plan) {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
    const size_t i = static_cast<size_t>(loadedEvent_);
    const int64_t f = plan.frame;
    tNA.origEvntAtf = frameOf(rows[i]).value_or(f);
    auto& cueRow = sNA.spNtArray[static_cast<size_t>(q_)];
    // The sync point moves with its T event when a conformed move carries it along.
    const auto syncFrame =
        cueRow[cue::HasSp] == "yesSp" ? text::parseInt(cueRow[cue::SpFrames]) : std::nullopt;
    std::optional<size_t> syncRow;
    for (size_t j = i + 1; syncFrame && j < rows.size(); ++j) {
        if (rowCell(rows[j], tn::Type) == "T" && frameOf(rows[j]) == syncFrame) {
            syncRow = j;
            break;
        }
    }
    auto& r = rows[i];
    r[tn::Frames] = text::frameText(f);
    r[tn::Timecode] = atfCl.backToSmpte(f);
    r[tn::RelTime] = rtCl.giveMeRelT(tNA.qMxInTf, f);
    r[tn::PicEdtType] = text::integer(s_.picEdtItem);
    r[tn::Description] = dscrptWithoutAnchr(c(tnctl::Description).text);
    r[tn::Beat] = c(tnctl::Beat).text;
    r[tn::Meter].clear();
    r[tn::Tempo] = c(tnctl::Tempo).text;
    r[tn::Hit] = s_.hitOn ? "1" : "0";
    if (tNA.cnfrmTnEvnts == 1 && i + 1 < rows.size()) {
        const int last = static_cast<int>(rows.size()) - 1;
        tNA.shiftTnEventFrames(q_, static_cast<int>(i) + 1, last, tNA.origEvntAtf - f);
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const int64_t fj = frameOf(rows[j]).value_or(0);
            rows[j][tn::Timecode] = atfCl.backToSmpte(fj);
            rows[j][tn::RelTime] = rtCl.giveMeRelT(tNA.qMxInTf, fj);
        }
        cueRow[cue::MxOutFrames] = rows.back()[tn::Frames];
        cueRow[cue::MxOutTc] = rows.back()[tn::Timecode];
        cueRow[cue::Length] = rows.back()[tn::RelTime];
        if (syncRow) {
            const int64_t sp = frameOf(rows[*syncRow]).value_or(0);
            cueRow[cue::SpFrames] = text::frameText(sp);
            cueRow[cue::SpTc] = atfCl.backToSmpte(sp);
            cueRow[cue::SpAfterIn] = rtCl.giveMeRelT(tNA.qMxInTf, sp);
        }
    }
    beatAtFrame(f);
    rows[i][tn::Beat] = tNA.beatStr;
    if (!rowCell(rows.front(), tn::Tempo).empty()) {
        if (tNA.hasMEvents(q_))
            tNA.giveMeAllFrmSyncsFromBt(q_, false, 0);
        tNA.giveMeAllBtSyncsFromFrame(q_, false, 1);
    }
}

// ---- closing ----

void TnInfoViewController::closingSteps(const EnterPlan& plan) {
    if (plan.syncDescriptions) {
        syncQDscrpts();
        tNA.syncTnDscrptsWithCue(q_);
    }
    if (editing_)
        tNA.syncPicEdtTypesToTnVersions(q_);
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    sNA.sortSpNtArray(sNA.spNtArray);
    // The rows were settled and passed the lock rule before the undo step was registered; what followed
    // changed descriptions and the cue list, no frame or beat.
    errCtch.tempoLockedAlert(tNA.commitSettledEdit(q_, plan.locks));
    if (tNA.tnSlctdArray.size() == 2)
        tNA.tnSlctdArray.clear();
    c(tnctl::MeterStack).shown = false;
    c(tnctl::Bars).enabled = false;
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    c(tnctl::Enter).enabled = false;
    changed();
}

} // namespace tavrine
