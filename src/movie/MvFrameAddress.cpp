// The frame address (the timecode the frame under the playhead is to have, which moves the movie
// start), the program start, the pre-roll, and the cue-up of the movie to a selected cue or event.

#include "movie/MvViewLogic.h"

#include "cueeditor/EditCalcs.h"
#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

#include <cmath>
#include <utility>

namespace tavrine {

namespace {

std::optional<int64_t> firstIn() {
    if (sNA.spNtArray.empty())
        return std::nullopt;
    return text::parseInt(cueCell(sNA.spNtArray.front(), cue::MxInFrames));
}

int64_t headerStartFrames() {
    const auto& body = sOTO.fileArray;
    if (body.empty() || body.front().size() <= header::MovieStartFrames)
        return text::parseInt(sOTO.mvStartAbsTotFrms).value_or(0);
    return text::parseInt(body.front()[header::MovieStartFrames]).value_or(0);
}

} // namespace

void MvViewLogic::setFrameAddress() {
    if (sOTO.qsCount > 0 && !errCtch.cnfrmToMvStrtAlert())
        return;
    openEntry();
    sOTO.settingFrmAddrs = true;
    sOTO.settingPrgrmStart = false;
    c_.prgStrtOrFrmTc = {"TC at Frame", "", true, true};
    c_.defineFrFld = {c_.tmcdFld.text, "", true, true};
    c_.tcAdrsBtn.enabled = false;
    c_.focus = MvFocus::DefineFrame;
    changed();
}

void MvViewLogic::setPrgrmStrt() {
    openEntry();
    sOTO.settingPrgrmStart = true;
    sOTO.settingFrmAddrs = false;
    c_.prgStrtOrFrmTc = {"Set Prg Strt:", "", true, true};
    if (!c_.tmcdFld.text.empty()) {
        c_.defineFrFld = {c_.tmcdFld.text, "", true, true};
        c_.tcAdrsBtn.enabled = false;
        c_.focus = MvFocus::DefineFrame;
        changed();
        return;
    }
    changed();
    AlertPresenter::current().runAlert(
        {"Play the movie and use the arrow keys to find the program start frame.",
         "Then choose 'Set Program Start' again.",
         {"OK"}});
    c_.prgStrtOrFrmTc.shown = false;
    changed();
}

// A refused address: the field gets the frame's timecode again, where the keyboard already is.
void MvViewLogic::putTmcdIntoDefineField() {
    c_.defineFrFld.text = c_.tmcdFld.text;
    changed();
}

bool MvViewLogic::setFrmAddrsEntry() {
    if (!sOTO.settingFrmAddrs && !sOTO.settingPrgrmStart)
        return true; // no address asked for
    const auto refuse = [this] {
        putTmcdIntoDefineField();
        return false;
    };
    if (c_.defineFrFld.text.empty())
        return refuse();
    c_.defineFrFld.text = tcFormatter_.entryText(c_.defineFrFld.text);
    if (sOTO.tcType == rate::Fps2997Df)
        c_.defineFrFld.text = tcFrmt.toDfTcStr(c_.defineFrFld.text);
    errCtch.checkTcAdrs(c_.defineFrFld.text, tcfield::MxIn);
    const auto parts = tcFrmt.splitTc(c_.defineFrFld.text, sOTO.tcType);
    if (sOTO.inProb || parts.size() < 4) {
        sOTO.inProb = false;
        return refuse();
    }
    const std::string entered = c_.defineFrFld.text;
    const int64_t e = atfCl.giveMeAtf(parts[0], parts[1] / 10, parts[1] % 10, parts[2], parts[3]);
    const bool done = sOTO.settingFrmAddrs ? applyFrameAddress(e) : applyProgramStart(e, entered);
    if (done)
        endDefineEntry();
    // Still open: the address was put back for another try.
    return done || !c_.defineFrFld.enabled || !(sOTO.settingFrmAddrs || sOTO.settingPrgrmStart);
}

bool MvViewLogic::applyFrameAddress(int64_t entered) {
    // The entered timecode belongs to the frame under the playhead; without a known frame nothing moves.
    const auto frame = crrntMvFrame();
    if (!frame) {
        putTmcdIntoDefineField();
        return false;
    }
    const int64_t newStart = sat::sub(entered, *frame);
    if (newStart < 0) {
        putTmcdIntoDefineField();
        return false;
    }
    const int64_t old = headerStartFrames();
    const auto in = firstIn();
    const bool stayRefused = !edCl.cnfrmToMvStrt && sOTO.qsCount > 0 && in && *in < newStart;
    const bool conformRefused = edCl.cnfrmToMvStrt && !conformPossible(old, newStart);
    if (stayRefused || conformRefused) {
        if (stayRefused)
            refuseStay();
        else
            conformRefusedAlert();
        mvStrtTotFr_ = old;
        edCl.cnfrmToMvStrt = false;
        edCl.chngingMvStrt = false;
        sOTO.settingFrmAddrs = false;
        sOTO.settingPrgrmStart = false;
        c_.tcAdrsBtn.title = "Mx In";
        showProgramStart();
        c_.prgStrtOrFrmTc.enabled = false;
        c_.defineFrFld.enabled = false;
        changed();
        return false;
    }
    registerUndo("Set Frame Address");
    mvStrtTotFr_ = newStart;
    sOTO.mvStartAbsTotFrms = text::integer(newStart);
    sOTO.mvSmpteStrt = atfCl.backToSmpte(newStart);
    applyProgramStartRule(old, newStart);
    const bool conform = edCl.cnfrmToMvStrt;
    if (conform)
        edCl.shiftAllQs(sat::sub(old, newStart));
    edCl.chngingMvStrt = false;
    edCl.cnfrmToMvStrt = false;
    c_.mvStartFld.text = sOTO.mvSmpteStrt;
    updateTmcdFld();
    sOTO.settingFrmAddrs = false;
    if (conform) {
        sOTO.buildFileArray(sNA.spNtArray);
        NotificationCenter::defaultCenter().post(notification::updateMe);
    }
    return true;
}

bool MvViewLogic::applyProgramStart(int64_t entered, const std::string& text) {
    const int64_t movieStart = text::parseInt(sOTO.mvStartAbsTotFrms).value_or(0);
    const auto in = firstIn();
    if (entered < movieStart || (in && *in < entered)) {
        const std::string informative =
            in ? "It must be between the movie start (" + sOTO.mvSmpteStrt + ") and the first cue's MX In (" +
                     atfCl.backToSmpte(*in) + ")."
               : "It can't be earlier than the movie start (" + sOTO.mvSmpteStrt + ").";
        AlertPresenter::current().runAlert(
            {"The program start can't be set to " + text + ".", informative, {"OK"}});
        putTmcdIntoDefineField();
        return false;
    }
    registerUndo("Set Program Start");
    sOTO.mvPrgrmStrt = text;
    sOTO.mvPrgrmStrtAbsTotFrms = text::integer(entered);
    sOTO.settingPrgrmStart = false;
    return true;
}

void MvViewLogic::endDefineEntry() {
    sOTO.buildFileArray(sNA.spNtArray);
    sOTO.countQs(sNA.spNtArray);
    showProgramStart();
    c_.prgStrtOrFrmTc.enabled = false;
    c_.defineFrFld.enabled = false;
    sOTO.settingFrmAddrs = false;
    sOTO.settingPrgrmStart = false;
    changed();
}

void MvViewLogic::showProgramStart() {
    if (closing_)
        return;
    c_.prgStrtOrFrmTc = {"Prgrm Start:", "", false, true};
    c_.defineFrFld = {sOTO.mvPrgrmStrt, "", false, true};
    changed();
}

void MvViewLogic::setPreRoll() {
    openEntry();
    c_.preRollSecsFld.enabled = true;
    c_.tcAdrsBtn.enabled = false;
    c_.focus = MvFocus::PreRoll;
    changed();
}

bool MvViewLogic::preRollEntry() {
    const std::string& typed = c_.preRollSecsFld.text;
    const int64_t value = text::parseInt(typed).value_or(0);
    if (value < 0) {
        // A cue-up after the cue's own frame is no pre-roll: refused, the stored value shown again.
        AlertPresenter::current().runAlert(
            {"The pre-roll can't be " + typed + " seconds.",
             "Enter the whole seconds by which the movie is cued up ahead of a cue (0 or more).",
             {"OK"}});
        c_.preRollSecsFld.text = text::integer(sOTO.preRollSecs);
        changed();
        return false;
    }
    if (value != sOTO.preRollSecs) {
        registerUndo("Set Movie PreRoll");
        sOTO.preRollSecs = value;
        sOTO.buildFileArray(sNA.spNtArray);
    }
    c_.preRollSecsFld.text = text::integer(value);
    c_.preRollSecsFld.enabled = false;
    changed();
    std::weak_ptr<bool> alive = alive_;
    MainQueue::main().postAfter(0.001, [this, alive] {
        if (auto a = alive.lock(); a && *a) {
            c_.tcAdrsBtn.enabled = true;
            changed();
        }
    });
    return true;
}

void MvViewLogic::preRollReturned() {
    view_.orderFront();
    c_.focus = MvFocus::Player;
    changed();
}

void MvViewLogic::openEntry() {
    beforeEntry_ = BeforeEntry{c_, sOTO.whichOfISO, selTcAdrsIdx};
}

bool MvViewLogic::entryOpen() const {
    return c_.preRollSecsFld.enabled || sOTO.settingFrmAddrs || sOTO.settingPrgrmStart || edCl.chngingMvStrt;
}

bool MvViewLogic::cancelEntry() {
    if (closing_ || !beforeEntry_ || !entryOpen())
        return false;
    const BeforeEntry before = *std::exchange(beforeEntry_, std::nullopt);
    const MvField timecode = c_.tmcdFld; // the playhead's, which the entry never owned
    c_ = before.controls;
    c_.tmcdFld = timecode;
    c_.focus = MvFocus::Player;
    sOTO.whichOfISO = before.whichOfISO;
    selTcAdrsIdx = before.selTcAdrsIdx;
    sOTO.settingFrmAddrs = false;
    sOTO.settingPrgrmStart = false;
    edCl.chngingMvStrt = false;
    edCl.cnfrmToMvStrt = false;
    changed();
    return true;
}

void MvViewLogic::startPlayHereWithPreRoll(int64_t preRoll) {
    if (closing_ || !hasLoadedMovie() || !(frmRt_ > 0))
        return;
    const int row = sOTO.slctdArrRow;
    if (row < 0 || static_cast<size_t>(row) >= sNA.spNtArray.size())
        return;
    std::optional<int64_t> target;
    if (sOTO.editingEvent) {
        const int ev = tNA.slctdEvent;
        if (static_cast<size_t>(row) >= tNA.qsEvntsArraysArray.size())
            return;
        const auto& events = tNA.qsEvntsArraysArray[static_cast<size_t>(row)];
        if (ev < 0 || static_cast<size_t>(ev) >= events.size() || events[static_cast<size_t>(ev)].empty())
            return;
        target = text::parseInt(events[static_cast<size_t>(ev)][tn::Frames]);
    } else {
        target = text::parseInt(cueCell(sNA.spNtArray[static_cast<size_t>(row)], cue::MxInFrames));
    }
    if (!target)
        return;
    // The pre-roll counts whole frames per second of the movie's nominal rate, and the movie is sought
    // to exactly that frame, so the frame shown is the one whose timecode the field shows. A cue-up
    // before the movie's first frame stops at that frame.
    const int64_t counting = std::llround(frmRt_);
    const int64_t h = sat::sub(*target, mvStrtTotFr_);
    const int64_t cueUp = std::max<int64_t>(0, sat::sub(h, sat::mul(preRoll, counting)));
    showMovieFrame(cueUp);
    c_.tmcdFld.text = atfCl.backToSmpte(sat::add(mvStrtTotFr_, cueUp));
    changed();
}

} // namespace tavrine
