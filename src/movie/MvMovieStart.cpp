// The movie start: entered by the user for a new movie, taken over from the header for a reopened
// document or after an undo, and changed later with the cues conforming to it or staying where they
// are. Every change is checked whole before its undo step is registered, so a refused entry leaves no
// step and changes nothing.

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

namespace tavrine {

namespace {

// The absolute frame count of a timecode text; none when it does not split into four numbers.
std::optional<int64_t> atfOfText(const std::string& text) {
    const auto parts = tcFrmt.splitTc(text, sOTO.tcType);
    if (parts.size() < 4)
        return std::nullopt;
    return atfCl.giveMeAtf(parts[0], parts[1] / 10, parts[1] % 10, parts[2], parts[3]);
}

std::string headerCell(size_t index) {
    const auto& body = sOTO.fileArray;
    if (body.empty() || body.front().size() <= index)
        return {};
    return body.front()[index];
}

std::optional<int64_t> firstCueIn() {
    if (sNA.spNtArray.empty())
        return std::nullopt;
    return text::parseInt(cueCell(sNA.spNtArray.front(), cue::MxInFrames));
}

} // namespace

void MvViewLogic::registerUndo(const std::string& name) {
    if (sOTO.qsCount <= 0)
        return;
    sOTO.undoRedoType = name;
    if (SpottingNotesArrays::isTnSnapshotUnd(name))
        tNA.saveTnSnapshot();
    NotificationCenter::defaultCenter().post(notification::regUndo);
}

void MvViewLogic::enterNewMvStart() {
    if (sOTO.qsCount > 0 && !errCtch.cnfrmToMvStrtAlert())
        return;
    openEntry();
    edCl.chngingMvStrt = true;
    c_.tcAdrsBtn.title = "Movie Start";
    c_.tcAdrsBtn.enabled = false;
    c_.mvStartFld.placeholder = c_.mvStartFld.text;
    c_.mvStartFld.text.clear();
    c_.mvStartFld.enabled = true;
    hidePrgrmStuff();
    c_.focus = MvFocus::MovieStart;
    changed();
}

bool MvViewLogic::mvStartEnter() {
    // The undo step is registered when the start is accepted and every check has passed.
    selTcAdrsIdx = 0;
    c_.tcAdrsBtn.enabled = false;
    if (c_.mvStartFld.text.empty()) {
        mvStrtTcOk = false;
        changed();
        return true; // nothing to refuse; the start waits for a timecode
    }
    mvStrtTcOk = true;
    c_.mvStartFld.text = tcFormatter_.entryText(c_.mvStartFld.text);
    if (sOTO.tcType == rate::Fps2997Df)
        c_.mvStartFld.text = tcFrmt.toDfTcStr(c_.mvStartFld.text);
    errCtch.checkTcAdrs(c_.mvStartFld.text, tcfield::MovieStart);
    if (!sOTO.mvStrtProb) {
        c_.tcAdrsBtn.enabled = true;
        c_.tcAdrsBtn.title = "Movie Start";
        setWhichOfISO(TcAdrsType::mvStart);
        changed();
        return true;
    }
    c_.mvStartFld.text.clear();
    sOTO.mvStrtProb = false;
    changed();
    return false;
}

int64_t MvViewLogic::mvStrtFldAtf() {
    const std::string text = c_.mvStartFld.text;
    const auto atf = atfOfText(text);
    if (!atf)
        return text::parseInt(sOTO.mvStartAbsTotFrms).value_or(0);
    sOTO.mvSmpteStrt = text;
    return *atf;
}

bool MvViewLogic::conformPossible(int64_t previous, int64_t newStart) const {
    // The conform moves every cue, event and stored version by newStart - previous, or nothing when one
    // of them would fall before frame 0; this is known before the undo step is registered.
    const int64_t shift = sat::sub(newStart, previous);
    const auto stays = [shift](std::optional<int64_t> frame) {
        int64_t moved = 0;
        return !__builtin_add_overflow(frame.value_or(0), shift, &moved) && moved >= 0;
    };
    for (const auto& row : sNA.spNtArray) {
        const auto in = text::parseInt(cueCell(row, cue::MxInFrames));
        const auto out = text::parseInt(cueCell(row, cue::MxOutFrames));
        if (!in || !out || !stays(in) || !stays(out))
            return false;
        if (cueCell(row, cue::HasSp) == "yesSp" && !stays(text::parseInt(cueCell(row, cue::SpFrames))))
            return false;
    }
    if (!sOTO.hasTimingNotes)
        return true;
    const auto eventStays = [&stays](const TnEventRow& event) {
        return event.empty() || !text::parseInt(event[tn::Frames]) ||
               stays(text::parseInt(event[tn::Frames]));
    };
    for (const auto& events : tNA.qsEvntsArraysArray)
        for (const auto& event : events)
            if (!eventStays(event))
                return false;
    for (const auto& versions : tNA.tnVersions)
        for (const auto& version : versions) {
            if (version.pickup &&
                !stays(text::parseInt(version.pickup->empty() ? "" : (*version.pickup)[tn::Frames])))
                return false;
            for (const auto& event : version.events)
                if (!stays(text::parseInt(event.empty() ? "" : event[tn::Frames])))
                    return false;
        }
    return true;
}

void MvViewLogic::conformRefusedAlert() const {
    AlertPresenter::current().runAlert({"The cues can\u2019t conform to this movie start.",
                                        "A cue or timing-notes event would fall before 00:00:00:00. "
                                        "Nothing has been changed.",
                                        {"OK"}});
}

void MvViewLogic::refuseStay() {
    AlertPresenter::current().runAlert({"The new movie start is later than the first cue.",
                                        "Stay is not possible. The operation has been cancelled.",
                                        {"OK"}});
}

void MvViewLogic::applyProgramStartRule(int64_t oldStart, int64_t newStart) {
    const int64_t p = text::parseInt(sOTO.mvPrgrmStrtAbsTotFrms).value_or(oldStart);
    if (edCl.cnfrmToMvStrt) {
        const int64_t moved = sat::sub(p, sat::sub(oldStart, newStart));
        sOTO.mvPrgrmStrtAbsTotFrms = text::integer(moved);
        sOTO.mvPrgrmStrt = atfCl.backToSmpte(moved);
        return;
    }
    const auto in = firstCueIn();
    if (p < newStart || (in && *in < p)) {
        sOTO.mvPrgrmStrt = sOTO.mvSmpteStrt;
        sOTO.mvPrgrmStrtAbsTotFrms = sOTO.mvStartAbsTotFrms;
    }
}

std::optional<MvViewLogic::StartChange> MvViewLogic::acceptMovieStart() {
    if (!hasLoadedMovie())
        return std::nullopt;
    StartChange change;
    if (!mFAO.oldUrl) {
        // The first movie start of the document.
        const auto atf = atfOfText(c_.mvStartFld.text);
        if (!atf)
            return std::nullopt;
        registerUndo(edCl.chngingMvStrt ? "Change Movie Start" : "Add Movie");
        sOTO.mvSmpteStrt = c_.mvStartFld.text;
        change.newStart = *atf;
        sOTO.mvStartAbsTotFrms = text::integer(*atf);
        sOTO.mvPrgrmStrt = sOTO.mvSmpteStrt;
        sOTO.mvPrgrmStrtAbsTotFrms = sOTO.mvStartAbsTotFrms;
        sOTO.buildFileArray(sNA.spNtArray);
        // From now on the header names this movie: later starts are changes of it.
        mFAO.oldUrl = true;
    } else if (edCl.chngingMvStrt) {
        const int64_t old = text::parseInt(headerCell(header::MovieStartFrames)).value_or(0);
        const std::string oldText = sOTO.mvSmpteStrt;
        const auto atf = atfOfText(c_.mvStartFld.text);
        const auto in = firstCueIn();
        const bool stayRefused = atf && !edCl.cnfrmToMvStrt && in && *in < *atf;
        const bool conformRefused = atf && edCl.cnfrmToMvStrt && !conformPossible(old, *atf);
        if (!atf || stayRefused || conformRefused) {
            if (stayRefused)
                refuseStay();
            else if (conformRefused)
                conformRefusedAlert();
            sOTO.mvSmpteStrt = oldText;
            c_.mvStartFld.text = oldText;
            c_.mvStartFld.enabled = false;
            c_.tcAdrsBtn.title = "Mx In";
            edCl.chngingMvStrt = false;
            edCl.cnfrmToMvStrt = false;
            changed();
            return std::nullopt;
        }
        registerUndo("Change Movie Start");
        sOTO.mvSmpteStrt = c_.mvStartFld.text;
        change.newStart = *atf;
        sOTO.mvStartAbsTotFrms = text::integer(*atf);
        applyProgramStartRule(old, *atf);
        sOTO.buildFileArray(sNA.spNtArray);
        change.previous = old;
    } else if (mFAO.mvStartHasChngd) {
        // Taken over after an undo or redo: the header already holds the restored starts, the program
        // start included, and they stay as restored.
        change.newStart = mFAO.ourNewStartTf;
        change.previous = mvStrtFldAtf();
        sOTO.buildFileArray(sNA.spNtArray);
    } else {
        // A reopened document: the header's start, nothing written.
        c_.mvStartFld.text = headerCell(header::MovieStartTc);
        change.newStart = text::parseInt(headerCell(header::MovieStartFrames)).value_or(0);
    }
    mvStrtTotFr_ = change.newStart;
    c_.mvStartFld.enabled = false;
    sOTO.countQs(sNA.spNtArray);
    if (!(sOTO.qInfoVisible || sOTO.editQVisible || sOTO.timingNotesOpen()))
        NotificationCenter::defaultCenter().post(notification::mvWndOpnd);
    armCueButtons();
    if (edCl.cnfrmToMvStrt) {
        edCl.shiftAllQs(sat::sub(change.previous, mvStrtTotFr_));
        // The document body carries the moved cues; the windows show them.
        sOTO.buildFileArray(sNA.spNtArray);
        NotificationCenter::defaultCenter().post(notification::updateMe);
    }
    edCl.chngingMvStrt = false;
    edCl.cnfrmToMvStrt = false;
    hidePrgrmStuff();
    view_.orderFront();
    c_.focus = MvFocus::Player;
    updateTmcdFld();
    changed();
    return change;
}

void MvViewLogic::newStrtTimeForUndo() {
    if (closing_)
        return;
    c_.mvStartFld.text = sOTO.mvSmpteStrt;
    c_.preRollSecsFld.text = text::integer(sOTO.preRollSecs);
    // The playhead and the cue-up count from the restored start at once, not only once shown again.
    if (auto start = text::parseInt(sOTO.mvStartAbsTotFrms))
        mvStrtTotFr_ = *start;
    if (hasLoadedMovie())
        player_.pause();
    changed();
    view_.orderOut();
}

} // namespace tavrine
