// The event sheet's handlers of typed text and of its controls, the meter rule, the timing check and the
// lock messages. They change only the sheet's own state and the store's entry fields; nothing reaches
// the cue's events before Enter.

#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TnUserRules.h"
#include "timingwindows/TnInfoViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

namespace tavrine {

namespace {

void plainAlert(const std::string& message, const std::string& informative) {
    AlertPresenter::current().runAlert({message, informative, {}, true, false});
}

// A meter starts a bar: typed inside one, it is refused with the bar lines it could go to.
constexpr const char* meterOffBarLineMessage = "The meter is not on a bar line.";

std::string meterOffBarLineText(int q, double beat) {
    const std::string at = "A meter changes only where a bar starts, and beat " + text::fixed2(beat);
    const auto around = tnrules::barLinesAround(tNA, q, beat);
    if (!around)
        return at + " lies inside a bar. Type the meter at a bar line.";
    const std::string from = text::fixed2(around->first), to = text::fixed2(around->second);
    return at + " lies inside the bar from beat " + from + " to beat " + to + ". Type the meter at beat " +
           from + " or " + to + ".";
}

} // namespace

// An index at or past tnctl::Count is dropped silently. The text goes in unchecked and no
// changed() follows.
void TnInfoViewController::setText(size_t control, const std::string& text) {
    if (control < tnctl::Count)
        c(control).text = text;
}

// ---- the timecode field ----

std::optional<int64_t> TnInfoViewController::typedFrame() const {
    const std::string& tc = c(tnctl::Timecode).text;
    // The validity check comes first, so splitTc sees only text that passed it. A failure at
    // either step gives nullopt, which callers must treat as "no frame known".
    if (!errCtch.tcAdrsIsValid(tc, sOTO.tcType, sOTO.tcType))
        return std::nullopt;
    const auto parts = tcFrmt.splitTc(tc, sOTO.tcType);
    if (parts.size() != 4)
        return std::nullopt;
    // The minutes go in as separate tens and units: 47 becomes 4 and 7.
    return atfCl.giveMeAtf(parts[0], parts[1] / 10, parts[1] % 10, parts[2], parts[3]);
}

// The check reports back through sOTO.tnProb, so the flag is cleared before the call and read
// right after it; a value left from an earlier entry would refuse a good timecode.
bool TnInfoViewController::evntSmpteEntry() {
    sOTO.tnProb = false;
    evntTcOk_ = true;
    // A reference to the field's own text: the drop-frame rewrite and the clearing below change
    // what the sheet shows.
    auto& tc = c(tnctl::Timecode).text;
    // An empty field counts as accepted and leaves evntTcOk_ true, so a caller that needs a
    // timecode must test for empty text as well.
    if (tc.empty())
        return true;
    // A shorter text has no frame separator to replace; the validation judges it as it is.
    if (sOTO.tcType == 3 && tc.size() >= 9)
        tc = tcFrmt.toDfTcStr(tc);
    errCtch.checkTcAdrs(tc, tcfield::TnEvent);
    if (sOTO.tnProb) {
        tc.clear();
        evntTcOk_ = false;
        c(tnctl::Enter).enabled = false;
        changed();
        return false;
    }
    if (editing_) {
        const auto* r = loadedRow();
        const auto typed = typedFrame();
        const auto own = r ? text::parseInt(rowCell(*r, tn::Frames)) : std::nullopt;
        // Conform is turned off only when both frames are known and equal, since the event would
        // not move. If either cannot be read, it stays enabled.
        c(tnctl::Conform).enabled = !(typed && own && *typed == *own);
    }
    changed();
    return true;
}

// Takes the timecode waiting in sOTO.tempISOadrs as if it had been typed. Beat, meter and tempo
// are emptied first, because an event is placed either by timecode or by beat.
void TnInfoViewController::enterEvntAdrs() {
    c(tnctl::TapPad).shown = false;
    for (size_t i : {tnctl::Beat, tnctl::Meter, tnctl::Tempo})
        c(i).text.clear();
    view_.bringToFront();
    s_.focus = tnctl::Description;
    c(tnctl::Timecode).text = sOTO.tempISOadrs;
    evntSmpteEntry();
    // Both tests are needed: an empty address passes evntSmpteEntry with evntTcOk_ still true.
    if (!evntTcOk_ || c(tnctl::Timecode).text.empty())
        return;
    c(tnctl::Description).editable = true;
    c(tnctl::PicEdit).enabled = true;
    c(tnctl::Hit).enabled = true;
    c(tnctl::Enter).enabled = true;
    if (editing_) {
        const auto* r = loadedRow();
        // The loaded event's own timecode is no new entry, so tcEntered_ is not set for it.
        if (r && c(tnctl::Timecode).text == rowCell(*r, tn::Timecode))
            return changed();
        tcEntered_ = true;
    } else {
        c(tnctl::Beat).enabled = false;
        c(tnctl::Meter).enabled = false;
        c(tnctl::Tempo).enabled = false;
    }
    changed();
}

// ---- check boxes, pop-up, description, tap pad ----

void TnInfoViewController::chngCnfrmChkBox(bool on) {
    s_.conformOn = on;
    // The store's copy is what tcEvntTimingOk and tempoLockMsg read, so it has to change together
    // with the sheet's conformOn.
    tNA.cnfrmTnEvnts = on ? 1 : 0;
    changed();
}

void TnInfoViewController::picEditChange(int item) {
    s_.picEdtItem = item;
    tNA.picEdtType = item;
    tNA.picEdtChngd = true;
    // With no timecode, Enter is left as it was rather than turned off.
    if (!c(tnctl::Timecode).text.empty())
        c(tnctl::Enter).enabled = true;
    changed();
}

void TnInfoViewController::hitChkBxChange(bool on) {
    s_.hitOn = on;
    tNA.hitChngd = true;
    tNA.isHit = on ? 1 : 0;
    if (!c(tnctl::Timecode).text.empty())
        c(tnctl::Enter).enabled = true;
    changed();
}

// Enter is enabled here without looking at the timecode or the beat. In add mode, leaving a field
// sets Enter again from those two.
void TnInfoViewController::textDidChange(const std::string& description) {
    c(tnctl::Description).text = description;
    tNA.dscrptChngd = true;
    c(tnctl::Enter).enabled = true;
    changed();
}

// Fills the field but does not mark the tempo as entered; in edit mode that happens when the Tempo
// field is left and its text is compared with the stored one.
void TnInfoViewController::tapTempo(const std::string& tempoText) {
    c(tnctl::Tempo).text = tempoText;
    changed();
}

void TnInfoViewController::leewayBttnClicked() {
    if (!tNA.tnDelegate)
        return;
    // The dialog may outlive the sheet; its answer reaches the sheet only while the sheet is open.
    std::weak_ptr<int> alive = alive_;
    tNA.tnDelegate->showLeewayModalForSheet([this, alive](int64_t offset) {
        // The expiry test must stay first: visible_ is read through this, which is valid only
        // while the controller exists.
        if (!alive.expired() && visible_)
            takeLeeway(offset);
    });
}

// ---- the meter rule ----

void TnInfoViewController::refuseMeter() {
    // The stored meter comes back: an emptied field would read as a deletion at Enter.
    const auto* r = editing_ ? loadedRow() : nullptr;
    c(tnctl::Meter).text = r ? rowCell(*r, tn::Meter) : std::string();
}

// Judges the place first, then the form, then the cue's triplet rule. An accepted meter is written
// back in normal form; a refused one shows an alert and puts the stored meter back. Empty text
// passes.
bool TnInfoViewController::checkMeterEntry() {
    auto& meter = c(tnctl::Meter).text;
    if (meter.empty())
        return true;
    const auto* r = editing_ ? loadedRow() : nullptr;
    // In edit mode the beat comes from the stored row, not from the Beat field. An unreadable beat
    // counts as 1, and beat 1 needs no isDnBt test.
    const std::string beatText = r ? rowCell(*r, tn::Beat) : c(tnctl::Beat).text;
    const double beat = text::parseDouble(beatText).value_or(1.0);
    if (beat != 1.0 && !tNA.isDnBt(q_, beat)) {
        c(tnctl::Meter).enabled = false;
        refuseMeter();
        plainAlert(meterOffBarLineMessage, meterOffBarLineText(q_, beat));
        return false;
    }
    const auto parts = TimingNotesArrays::meterParts(meter);
    const bool denominatorOk = parts && (parts->denominator == 4 || parts->denominator == 8);
    if (denominatorOk && parts->numerator <= maxMeterNumerator) {
        const std::string normal = text::integer(parts->numerator) + "/" + text::integer(parts->denominator);
        // The triplet rule applies after beat 1 only. In such a cue 7/8 at beat 4 is refused,
        // while 4/4 at beat 1 passes.
        if (tNA.isTripletCue(q_) && beat > 1 && !TimingNotesArrays::isTripletMeter(normal)) {
            plainAlert("This cue uses dotted 1/4 note beats.",
                       "Only X/8 meters with a numerator divisible by 3 (3/8, 6/8, 9/8, 12/8) are allowed.");
            refuseMeter();
            return false;
        }
        meter = normal;
        return true;
    }
    // The message follows the part that failed: 300/4 has a good denominator and gets the bar
    // length text, 4/16 gets the denominator text.
    plainAlert("Unsupported meter.", denominatorOk
                                         ? "Meters must have from 1 to 255 beats in a bar."
                                         : "Meters must have a denominator of 4 or 8 (e.g. 4/4, 3/4, 6/8).");
    refuseMeter();
    return false;
}

// The refusal is kept in meterRefused_ because the restored field no longer shows it;
// controlTextDidEndEditing needs the flag to hold Enter off.
bool TnInfoViewController::meterEntry() {
    const bool taken = checkMeterEntry();
    meterRefused_ = !taken;
    if (!taken) {
        meterEntered_ = false;
        c(tnctl::MeterStack).shown = false;
        c(tnctl::Bars).enabled = false;
    }
    changed();
    return taken;
}

// "for [N] bars" starts at 1 for a meter newly entered. The meter field is checked whenever it is left,
// changed or not, and a meter left as it was keeps the bars typed for it.
void TnInfoViewController::offerBars(bool offer, const std::string& meter) {
    // A meter left at 3/4 with 4 bars keeps the 4; changing it to 6/8, or showing a hidden stack
    // again, starts at 1.
    if (offer && (!c(tnctl::MeterStack).shown || meter != barsMeter_))
        c(tnctl::Bars).text = "1";
    c(tnctl::MeterStack).shown = offer;
    c(tnctl::Bars).enabled = offer;
    barsMeter_ = meter;
}

// ---- editing begins and ends ----

void TnInfoViewController::controlTextDidBeginEditing(size_t control) {
    if (control == tnctl::Timecode || control == tnctl::Beat || control == tnctl::Meter ||
        control == tnctl::Tempo) {
        // Enter stays off while one of these fields is being typed in, so that a half-typed value
        // cannot be entered. The end-of-editing handlers decide on it again.
        c(tnctl::Enter).enabled = false;
        meterRefused_ = false;
    }
    changed();
}

// The field's own check runs before the end-of-editing step, which must compare the text as
// cleared, restored or normalised. That step also runs after a refusal.
bool TnInfoViewController::fieldLeft(size_t control) {
    bool taken = true;
    if (control == tnctl::Timecode)
        taken = evntSmpteEntry();
    else if (control == tnctl::Meter)
        taken = meterEntry();
    controlTextDidEndEditing(control);
    return taken;
}

void TnInfoViewController::controlTextDidEndEditing(size_t control) {
    if (editing_)
        endEditingEditMode(control);
    else
        endEditingAddMode(control);
    // This has to follow the mode handlers, since either of them may just have enabled Enter.
    if (meterRefused_)
        c(tnctl::Enter).enabled = false;
    changed();
}

// Compares the field just left with the loaded row to decide whether it counts as entered. Text
// equal to the stored one does not count.
void TnInfoViewController::endEditingEditMode(size_t control) {
    const auto* r = loadedRow();
    if (!r)
        return;
    const TnEventRow& row = *r;
    // Only a single M event's meter follows its beat; a T event never takes a meter, and the meter of a
    // two-event calculation stays as the selection set it.
    if (loadedSelectedRows_ == 1 && rowCell(row, tn::Type) == "M") {
        // An unreadable beat becomes 0 here, so it does not pass as beat 1 and the decision falls
        // to isDnBt.
        const double b = text::parseDouble(rowCell(row, tn::Beat)).value_or(0.0);
        const bool on = b == 1.0 || tNA.isDnBt(q_, b);
        c(tnctl::Meter).enabled = on;
        if (!on)
            c(tnctl::Meter).text = rowCell(row, tn::Meter);
    }
    // t is a copy, because the other branch is a temporary; the reference keeps it alive. It is
    // taken after the meter may have been restored above, so it holds the final text.
    const std::string& t = control < tnctl::Count ? c(control).text : std::string();
    if (control == tnctl::Timecode) {
        tcEntered_ = !t.empty() && t != rowCell(row, tn::Timecode);
        if (tcEntered_) {
            c(tnctl::Description).editable = true;
            c(tnctl::PicEdit).enabled = true;
            c(tnctl::Hit).enabled = true;
            c(tnctl::Enter).enabled = true;
        }
    } else if (control == tnctl::Beat) {
        // An emptied beat is no entry, unlike an emptied meter or tempo below.
        btEntered_ = !t.empty() && t != rowCell(row, tn::Beat);
        if (btEntered_) {
            c(tnctl::Description).editable = true;
            c(tnctl::PicEdit).enabled = false;
            c(tnctl::Hit).enabled = false;
            c(tnctl::Enter).enabled = true;
        }
    } else if (control == tnctl::Meter) {
        const std::string old = rowCell(row, tn::Meter);
        // Emptying a stored 3/4 counts as an entry, namely its deletion; leaving an already empty
        // field empty does not.
        meterEntered_ = (!t.empty() && t != old) || (t.empty() && !old.empty());
        bool offer = false;
        if (meterEntered_) {
            const double b = text::parseDouble(rowCell(row, tn::Beat)).value_or(0.0);
            // No bars are offered for a deletion, nor for a non-triplet meter on beat 1 of a
            // triplet cue: 4/4 there can still be entered, but without a bar count.
            offer = !tNA.noMeterChangesAfterBt1(q_, b) && !t.empty() &&
                    !(b == 1.0 && tNA.isTripletCue(q_) && !TimingNotesArrays::isTripletMeter(t));
            c(tnctl::Enter).enabled = true;
        }
        offerBars(offer, t);
    } else if (control == tnctl::Tempo) {
        tempoEntered_ = t != rowCell(row, tn::Tempo);
        if (tempoEntered_)
            c(tnctl::Enter).enabled = true;
    }
}

// Keeps the two ways of placing a new event apart: a filled timecode disables beat, meter and
// tempo, and a filled beat disables timecode, picture edit and hit. Emptying the field opens the
// other way again.
void TnInfoViewController::endEditingAddMode(size_t control) {
    const bool empty = control < tnctl::Count && c(control).text.empty();
    if (control == tnctl::Timecode) {
        if (empty) {
            // Meter and tempo are not reopened here; they wait for a beat.
            c(tnctl::Timecode).enabled = true;
            c(tnctl::Beat).enabled = true;
        } else {
            c(tnctl::Description).editable = true;
            c(tnctl::PicEdit).enabled = true;
            c(tnctl::Hit).enabled = true;
            c(tnctl::Beat).enabled = false;
            c(tnctl::Meter).enabled = false;
            c(tnctl::Tempo).enabled = false;
            c(tnctl::TapPad).shown = false;
        }
    } else if (control == tnctl::Beat) {
        c(tnctl::Timecode).enabled = empty;
        c(tnctl::Meter).enabled = !empty;
        c(tnctl::Tempo).enabled = !empty;
        c(tnctl::TapPad).shown = !empty;
        c(tnctl::Description).editable = true;
        c(tnctl::PicEdit).enabled = empty;
        c(tnctl::Hit).enabled = empty;
    } else if (control == tnctl::Meter) {
        meterEntered_ = !empty;
        offerBars(!empty, c(tnctl::Meter).text);
    }
    // Whichever field was left, Enter follows the two fields that decide the kind of event.
    c(tnctl::Enter).enabled = !c(tnctl::Timecode).text.empty() || !c(tnctl::Beat).text.empty();
}

// ---- timing and locks ----

bool TnInfoViewController::tcEvntTimingOk() {
    // A cue without events has no range to check against, so the answer is false without an alert.
    const auto* rows = events();
    if (!rows || rows->empty())
        return false;
    tNA.qMxInTf = text::parseInt(sNA.spNtArray[static_cast<size_t>(q_)][cue::MxInFrames]).value_or(0);
    evntAdrs_ = c(tnctl::Timecode).text;
    const auto typed = typedFrame();
    // The first and last rows serve as the ends of the cue's range, which holds as long as the
    // rows are in frame order.
    const auto first = text::parseInt(rowCell(rows->front(), tn::Frames));
    const auto last = text::parseInt(rowCell(rows->back(), tn::Frames));
    // Frames, not texts, are compared: a text order breaks across frame-rate codes and separators.
    bool fails = !typed || !first || !last || *typed < *first;
    // The upper end is waived when an event is edited with conform on. In a cue from frame 100 to
    // 500, 600 then passes but fails otherwise; 90 fails either way, and 500 itself passes.
    if (!fails && !(editing_ && tNA.cnfrmTnEvnts != 0))
        fails = *last < *typed;
    // A frame inside the range does not undo an earlier refusal by evntSmpteEntry.
    if (!fails)
        return evntTcOk_;
    errCtch.badTimingAlert();
    c(tnctl::Timecode).text.clear();
    evntTcOk_ = false;
    changed();
    return false;
}

// Returns the lock message for the kind of change given by type, or nullopt when there is no
// conflict or when a needed beat or row cannot be read.
std::optional<std::string> TnInfoViewController::tempoLockMsg(int type) const {
    // The replacement check comes first; a change that replaces no locked tempo may still move one.
    auto conflict = [this](double beat, std::optional<double> end) {
        auto text = tNA.tempoLockConflict(q_, beat, end, false);
        return text ? text : tNA.tempoLockConflict(q_, beat, end, true);
    };
    const auto* r = loadedRow();
    if (type == 3) {
        const auto beat = text::parseDouble(c(tnctl::Beat).text);
        return beat ? conflict(*beat, std::nullopt) : std::nullopt;
    }
    if (type == 5) {
        if (tNA.cnfrmTnEvnts != 1 || !r)
            return std::nullopt;
        return tNA.lockedBeatMoveConflict(q_, text::parseInt(rowCell(*r, tn::Frames)));
    }
    if (type == 6 && r) {
        const std::string typed = c(tnctl::Tempo).text;
        // An emptied tempo on the first event is judged as 120, so emptying a stored 120 there is
        // no change and raises no message.
        const std::string newTempo = loadedEvent_ == 0 && typed.empty() ? "120" : typed;
        const std::string old = rowCell(*r, tn::Tempo);
        const auto a = text::parseDouble(newTempo);
        const auto b = text::parseDouble(old);
        // Numbers are compared as well as texts, so 96 against 96.0 is no change.
        if (newTempo == old || (a && b && *a == *b))
            return std::nullopt;
        const auto beat = text::parseDouble(rowCell(*r, tn::Beat));
        return beat ? conflict(*beat, std::nullopt) : std::nullopt;
    }
    if (type == 7 && loadedPair_.size() == 2 && events()) {
        const auto& rows = *events();
        const int s = loadedPair_[0];
        // The index may no longer fit the rows; the negative test comes before the cast, which
        // would turn -1 into a huge number.
        if (s < 0 || static_cast<size_t>(s) >= rows.size())
            return std::nullopt;
        const auto start = text::parseDouble(rowCell(rows[static_cast<size_t>(s)], tn::Beat));
        // The span starts at the stored beat of the pair's first event and ends at the beat now
        // typed, not at the second event's stored beat.
        const auto end = text::parseDouble(c(tnctl::Beat).text);
        return start && end ? conflict(*start, *end) : std::nullopt;
    }
    return std::nullopt;
}

// ---- building an M event ----

void TnInfoViewController::mEvntPreEntry(const std::string&) {
    const double b = text::parseDouble(c(tnctl::Beat).text).value_or(1.0);
    tNA.qMxInTf = text::parseInt(sNA.spNtArray[static_cast<size_t>(q_)][cue::MxInFrames]).value_or(0);
    // If no frame is found for the beat, the cue's MxInFrames value is used, or 0 when that is
    // unreadable too.
    evntAtf_ = smftiming::frameWhereFilePlaysBeat(q_, b).value_or(tNA.qMxInTf);
    tNA.picEdtType = 0;
    tNA.beatStr = c(tnctl::Beat).text;
    tNA.evntDscrpt = c(tnctl::Description).text;
    tNA.meterStr = c(tnctl::Meter).text;
    tNA.tempoStr = c(tnctl::Tempo).text;
    tNA.isHit = 0;
    tNA.eventType = "M";
}

// Needs the entry fields, qMxInTf and evntAtf_ set beforehand, since it reads none of the
// controls. The row goes at the end, whatever its frame.
void TnInfoViewController::addTnEvnt() {
    auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q_)];
    rows.push_back(tNA.makeTnEventRow(tNA.qMxInTf, evntAtf_, tNA.picEdtType, tNA.evntDscrpt, tNA.beatStr,
                                      tNA.meterStr, tNA.tempoStr, tNA.isHit, tNA.eventType));
    // The stored count is taken from the rows after the push, so the two agree.
    sNA.spNtArray[static_cast<size_t>(q_)][cue::EventCount] =
        text::integer(static_cast<int64_t>(rows.size()));
    for (size_t i : {tnctl::Timecode, tnctl::Description, tnctl::Beat, tnctl::Meter, tnctl::Tempo})
        c(i).text.clear();
    // The sheet's item and the store's type are reset together, so that the next event does not
    // inherit this one's picture edit.
    s_.picEdtItem = 0;
    tNA.picEdtType = 0;
    s_.hitOn = false;
    sOTO.tnAdded = true;
    changed();
}

} // namespace tavrine
