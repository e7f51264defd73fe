// Enter of the Edit Cue window: one cue edit committed as one undo step. Every question that can stop
// the edit and every check that can refuse it comes first, on a scratch copy of the cue list; only then
// is the step registered (it keeps the state of that moment) and the computed rows put in place, so a
// refused or cancelled Enter leaves neither a change nor an empty step behind.

#include <algorithm>

#include "cueeditor/EditCalcs.h"
#include "cueeditor/EditCueSession.h"
#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "state/CueId.h"
#include "state/CueRenumber.h"
#include "state/MxSwitches.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

namespace {

// Whether the rows are still in Mx In order (equal Mx Ins keep theirs: the list's sort is stable). An
// edit that breaks it has moved a cue past a neighbour: the edited one, or one the scope shifted with
// it. The sort would then give the cue rows new places while each cue's timing notes, the cue-ID
// questions and the conform of the reel's other events still address the old ones.
bool stillInOrder(const std::vector<CueRow>& rows) {
    return std::is_sorted(rows.begin(), rows.end(),
                          [](const CueRow& a, const CueRow& b) { return cueRowMxIn(a) < cueRowMxIn(b); });
}

// An Mx Out moved before M events of the cue removes them (`dropped`, in frame order), and moving it later
// again does not bring them back: asked first, naming them. True when there are none or the user lets
// them go.
bool mEventsPastMxOutAlert(const TnEventList& dropped) {
    if (dropped.empty())
        return true;
    std::string listed;
    for (const auto& event : dropped) {
        std::string what;
        if (event.size() > tn::Meter && !event[tn::Meter].empty())
            what = event[tn::Meter];
        if (event.size() > tn::Tempo && !event[tn::Tempo].empty())
            what += (what.empty() ? "" : ", ") + event[tn::Tempo] + " BPM";
        const std::string beat = event.size() > tn::Beat ? event[tn::Beat] : std::string();
        listed += (listed.empty() ? "beat " : "; beat ") + beat + (what.empty() ? "" : " (" + what + ")");
    }
    const int answer = AlertPresenter::current().runAlert(
        {"Moving Mx Out earlier removes the M events after it.",
         "These M events lie after the new Mx Out: " + listed +
             ". They go with their meters, tempos and descriptions, and moving Mx Out later again does "
             "not bring them back. You can undo this.",
         {"Remove M Events", "Cancel"},
         false,
         true});
    return answer == 0;
}

} // namespace

void EditCueSession::badTiming(bool syncToo) {
    errCtch.badTimingAlert();
    inTc_ = origIn_;
    outTc_ = origOut_;
    if (syncToo) {
        spTc_ = origSp_;
        spOk_ = false;
        focusOn(EditFocus::SpTc);
    }
}

bool EditCueSession::tnFitsTimings(int64_t in, int64_t out) const {
    if (!sOTO.hasTimingNotes || static_cast<size_t>(row_) >= tNA.qsEvntsArraysArray.size())
        return true;
    const auto& events = tNA.qsEvntsArraysArray[row_];
    if (events.size() < 3)
        return true;
    std::optional<int64_t> least, lastT;
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        const auto frame = text::parseInt(events[i][tn::Frames]);
        if (!frame)
            continue;
        least = least ? std::min(*least, *frame) : *frame;
        if (events[i][tn::Type] == "T")
            lastT = lastT ? std::max(*lastT, *frame) : *frame;
    }
    return !(least && in >= *least) && !(lastT && *lastT >= out);
}

// The order of the typed timings as the chosen scope needs it; a failure is reported and the fields go
// back to the cue's loaded texts.
bool EditCueSession::timingOrderOk() {
    const auto in = framesOf(inTc_), out = framesOf(outTc_);
    const auto sp = spBox_ ? framesOf(spTc_) : std::optional<int64_t>(0);
    if (!in || !out || !sp)
        return false;
    const int change = sOTO.tcChngesIdx;
    const bool outChanged = change == 3 || change >= 5;
    const bool full = (scope_ == 0 && change >= 1) || (scope_ == 5 && outChanged);
    if (full) {
        if (!(*in < *out) || !tnFitsTimings(*in, *out)) {
            badTiming(false);
            return false;
        }
        if (spBox_ && !(*in < *sp && *sp < *out)) {
            badTiming(true);
            return false;
        }
    } else if ((scope_ == 1 || scope_ == 3) && change == 4 && !(*in < *sp)) {
        badTiming(true);
        return false;
    }
    return true;
}

// The cue list as this edit leaves it, worked out on the live list and then put back: none when the
// edit cannot be made (a shift below frame 0, timings out of order, a cue crossing its neighbour, or
// timing notes that cannot follow), each reported as bad timing.
std::optional<std::vector<CueRow>> EditCueSession::computeRows(const Timings& typed) {
    const std::vector<CueRow> before = sNA.spNtArray;
    edCl.qIdReel = cueid::giveMeReel(cueId_);
    const CueRow& r = sNA.spNtArray[row_];
    const auto orig = [&](size_t c) { return text::parseInt(cueCell(r, c)).value_or(0); };
    edCl.setCnfrmDifs(row_, typed.in, typed.sp, typed.out);
    edCl.cnfrmEditedQ(typed.in, typed.sp, typed.out, scope_, row_, sOTO.tcChngesIdx, orig(cue::MxInFrames),
                      orig(cue::SpFrames), orig(cue::MxOutFrames), edCl.cnfrmDif1, edCl.cnfrmDif2,
                      edCl.cnfrmDif3);
    // A cue that has no sync point, before or after, keeps "0" for it. The arithmetic moves that 0 with
    // the cue, and a whole-cue move to earlier would read as a sync frame below 0 and be refused.
    if (!spBox_ && !hadSp_)
        edCl.newSpAtf = 0;
    const int events = static_cast<int>(text::parseInt(cueCell(r, cue::EventCount)).value_or(0));
    sNA.buildCueArray(edCl.newInAtf, edCl.newOutAtf, cueId_, title_, inDesc_, outDesc_, note_, usage_,
                      edCl.newSpAtf, spBox_ ? spDesc_ : "", spBox_, mxTypeText(), events);
    sNA.spNtArray[row_] = sNA.cueArray;
    const bool shifted = edCl.cnfrmOthrQs(sOTO.setTcChngesIdx(), scope_, row_, cueid::giveMeReel(cueId_),
                                          edCl.cnfrmDif1, edCl.cnfrmDif2, edCl.cnfrmDif3);
    std::vector<CueRow> after = sNA.spNtArray;
    sNA.spNtArray = before;
    const bool ordered = edCl.newInAtf < edCl.newOutAtf &&
                         (!spBox_ || (edCl.newInAtf < edCl.newSpAtf && edCl.newSpAtf < edCl.newOutAtf));
    const bool tnFollow = !sOTO.hasTimingNotes ||
                          static_cast<size_t>(row_) >= tNA.qsEvntsArraysArray.size() ||
                          tNA.qsEvntsArraysArray[row_].empty() ||
                          tNA.cnfrmRefusal(row_, tNA.tnCnfrmIdx, tNA.diffCntrl, edCl.tnConformEdit()).empty();
    if (!shifted || !ordered || !stillInOrder(after) || !tnFollow) {
        badTiming(spBox_);
        return std::nullopt;
    }
    return after;
}

std::string EditCueSession::mxTypeText() const {
    return mSw.giveMeMxType(source_ ? 1 : 0, tracked_ ? 1 : 0);
}

// The question that can stop Enter is asked before anything changes: "Try Different ID" leaves the
// document as it was and the window back in cue-ID editing.
bool EditCueSession::askCueIdSense(int64_t newIn) {
    if (!tcFrmt.qIdEdited || cueid::qIdFitsNeighbours(cueId_, newIn, false, row_) || !cueid::oddQIdAlert())
        return true;
    cueId_ = oldQId_;
    qIdEditing_ = true;
    qIdOk_ = false;
    focusOn(EditFocus::CueId);
    inTc_ = origIn_;
    spTc_ = origSp_;
    outTc_ = origOut_;
    return false;
}

// The renumbering questions of an edited cue ID, once the row carries its new timings.
void EditCueSession::finishCueId(int q) {
    if (!tcFrmt.qIdEdited)
        return;
    const std::string id = cueId_;
    const int64_t atf = cueRowMxIn(sNA.spNtArray[q]);
    sNA.spNtArray[q][cue::CueId] = id;
    const size_t row = static_cast<size_t>(q);
    if (int dup = cueid::findQIdRow(id, false, row); dup != -1 && cueid::duplicateQIdAlert())
        cueid::adjustFollowingQIds(cueid::findQIdRow(id, false, row));
    if (!tcFrmt.firstReel.empty() && cueid::reelDiffersFromNextQ(id, atf, false, row) &&
        cueid::newReelAlert())
        cueid::renumberFollowingQIds(id, atf, false);
    if (row + 1 < sNA.spNtArray.size() && cueid::hasQNumGap(id, q) &&
        cueid::gapAlert(cueid::qNumGapShift(id, q)) == cueid::GapAlertResult::subtract)
        cueid::closeQNumGap(id, q);
    sNA.sortSpNtArray(sNA.spNtArray);
    tcFrmt.qIdEdited = false;
}

void EditCueSession::commitTimingNotes(int q) {
    if (!sOTO.hasTimingNotes || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() ||
        tNA.qsEvntsArraysArray[q].empty())
        return;
    tNA.qsEvntsArraysArray[q].back()[tn::Description] = outDesc_;
    TnConformEdit edit = edCl.tnConformEdit();
    if (edit.spJustCreated)
        tNA.addSpTEvent(q, edit);
    if (edit.spJustRemoved)
        tNA.removeSpTEvent(q, edit);
    edCl.spJustCreated = edit.spJustCreated;
    edCl.spJustRemoved = edit.spJustRemoved;
    tNA.cnfrmEditedQTn(q, tNA.tnCnfrmIdx, tNA.diffCntrl, edit);
    tNA.rfrshAllTnTexts();
    tNA.syncTnDscrptsWithCue(q);
    if (!tNA.qsEvntsArraysArray[q].empty() && !tNA.qsEvntsArraysArray[q].front()[tn::Tempo].empty()) {
        if (tNA.hasMEvents(q))
            tNA.giveMeAllFrmSyncsFromBt(q, false, 0);
        tNA.giveMeAllBtSyncsFromFrame(q, false, 1);
    }
    // A picture edit carries the locked events with the picture it conforms them to: the locks hold
    // against edits of the tempo map, and the cue editor's change is of the cue's timing.
    static_cast<void>(tNA.commitEdit(q, TimingNotesArrays::EditLocks{}));
}

EnterResult EditCueSession::enter() {
    if (!enterEnabled())
        return EnterResult::Refused;
    const auto typed = verifiedTimings();
    if (!typed)
        return EnterResult::Refused;
    if (sOTO.hasTimingNotes && hadSp_ != spBox_ &&
        !errCtch.rmvOthrVrsnsAlert(row_, spBox_ ? "Adding an anchor" : "Removing the anchor"))
        return EnterResult::Cancelled;
    if (!timingOrderOk())
        return EnterResult::BadTiming;
    // The edit keeps every cue in its place (computeRows refuses one that does not), so the edited
    // cue's row and timing notes stay at its index through the sorts below.
    const int q = row_;
    auto rows = computeRows(*typed);
    if (!rows)
        return EnterResult::BadTiming;
    if (!askCueIdSense(edCl.newInAtf))
        return EnterResult::TryDifferentId;
    if (sOTO.hasTimingNotes && !mEventsPastMxOutAlert(tnrules::droppedMEvents(
                                   tNA, q, tNA.tnCnfrmIdx, tNA.diffCntrl, edCl.tnConformEdit())))
        return EnterResult::Cancelled;

    auto& center = NotificationCenter::defaultCenter();
    sOTO.undoRedoType = "Edit Cue";
    center.post(notification::regUndo);
    tNA.saveTnSnapshot();
    sNA.spNtArray = std::move(*rows);
    sNA.sortSpNtArray(sNA.spNtArray);
    commitTimingNotes(q);
    sOTO.sendQOperation(cueId_, cueop::Edited);
    finishCueId(q);
    sOTO.sendQOperation(cueId_, cueop::Edited);
    center.post(notification::updateMe);
    close();
    return EnterResult::Committed;
}

} // namespace tavrine
