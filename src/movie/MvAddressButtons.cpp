// The cue-address buttons: the address button hands the timecode under the playhead to the open cue
// window (Mx In, sync point, Mx Out in turn) or to the event sheet, the three kind buttons choose what
// the next click enters, and the movie window's menu items are enabled by tag.

#include "movie/MvViewLogic.h"

#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

bool MvViewLogic::validateMenuItem(int tag) const {
    const bool hasStart = !sOTO.mvSmpteStrt.empty();
    switch (tag) {
    case mvtag::RemoveMovie:
    case mvtag::MenuRemoveMovie:
        // A movie linked before its start is entered can be removed too.
        return hasStart || !sOTO.mvUrlStr.empty();
    case mvtag::ChangeMovieStart:
    case mvtag::SetPreRoll:
    case mvtag::MenuChangeMovieStart:
    case mvtag::MenuSetPreRoll:
    case mvtag::MenuSetFrameAddress:
    case mvtag::MenuSetProgramStart:
        return hasStart;
    case mvtag::SetFrameAddress:
    case mvtag::SetProgramStart: {
        // A frame address or a program start is taken from the frame under the playhead.
        const auto t = hasLoadedMovie() ? player_.time() : std::nullopt;
        return hasStart && t && *t != 0.0;
    }
    case mvtag::ShowProgramStart:
        return !c_.defineFrFld.shown;
    case mvtag::HideProgramStart:
        return c_.defineFrFld.shown;
    default:
        return true;
    }
}

void MvViewLogic::cntxtLoseMv() {
    mFAO.loseMv();
}

void MvViewLogic::setWhichOfISO(TcAdrsType kind) {
    sOTO.whichOfISO = static_cast<int>(kind);
}

void MvViewLogic::tcAdrsTypeBtn(int tag) {
    selTcAdrsIdx = tag;
    MvButton* kinds[] = {&c_.mxInBtn, &c_.syncPtBtn, &c_.mxOutBtn};
    if (tag >= 1 && tag <= 3) {
        const auto kind = static_cast<TcAdrsType>(tag);
        setWhichOfISO(kind);
        c_.tcAdrsBtn.title = tag == 1 ? "Mx In" : tag == 2 ? "Anchor" : "Mx Out";
        // A radio group: one kind on at a time.
        for (int i = 0; i < 3; ++i)
            kinds[i]->on = i + 1 == tag;
    }
    changed();
}

void MvViewLogic::tcAdrsBtnClk() {
    // A movie start waiting on the button is taken even while the timing notes are worked on: handed to
    // the event sheet instead, it would leave the movie counted from frame 0 under the start it shows.
    const bool startWaits =
        selTcAdrsIdx == static_cast<int>(TcAdrsType::mvStart) && c_.tcAdrsBtn.title == "Movie Start";
    if (!sOTO.doingTimngNotes || startWaits) {
        if (selTcAdrsIdx >= 0 && selTcAdrsIdx <= 3)
            enterTcAdrs(static_cast<TcAdrsType>(selTcAdrsIdx));
        return;
    }
    c_.tcAdrsBtn.title = "Event";
    // The address waits for a frame: without one nothing is handed over.
    const auto report = updateTmcdFld();
    if (!report) {
        changed();
        return;
    }
    sOTO.tempISOadrs = report->timecode;
    if (tNA.tnInfoDlgt)
        tNA.tnInfoDlgt->takeIsoAdrs();
    c_.tcAdrsBtn.title = "Event";
    changed();
}

void MvViewLogic::advanceAfter(TcAdrsType kind) {
    auto select = [this](TcAdrsType next, MvButton& button, const char* title) {
        c_.tcAdrsBtn.title = title;
        c_.mxInBtn.on = c_.syncPtBtn.on = c_.mxOutBtn.on = false;
        button.on = true;
        selTcAdrsIdx = static_cast<int>(next);
        setWhichOfISO(next);
    };
    if (kind == TcAdrsType::mxIn && sOTO.tempQhasSp)
        select(TcAdrsType::syncPt, c_.syncPtBtn, "Anchor");
    else if (kind == TcAdrsType::mxIn || kind == TcAdrsType::syncPt)
        select(TcAdrsType::mxOut, c_.mxOutBtn, "Mx Out");
    else
        select(TcAdrsType::mxIn, c_.mxInBtn, "Mx In");
}

void MvViewLogic::enterTcAdrs(TcAdrsType kind) {
    if (kind == TcAdrsType::mvStart) {
        acceptMovieStart();
        return;
    }
    const auto report = updateTmcdFld();
    if (!report)
        return;
    sOTO.tempISOadrs = report->timecode;
    NotificationCenter::defaultCenter().post(notification::doISOadrs);
    advanceAfter(kind);
    qInfoOrEditQOpen();
}

void MvViewLogic::qInfoOrEditQOpen() {
    // The event sheet posts the notice too as it opens and closes: in event mode the button serves the
    // sheet and follows it, or the sheet's own opening would disable the button it has just enabled.
    if (sOTO.doingTimngNotes && c_.tcAdrsBtn.title == "Event")
        c_.tcAdrsBtn.enabled = sOTO.tnInfoVisible;
    else
        c_.tcAdrsBtn.enabled = sOTO.qInfoVisible || sOTO.editQVisible;
    changed();
}

void MvViewLogic::spYesOrNo() {
    c_.mxInBtn.on = c_.syncPtBtn.on = c_.mxOutBtn.on = false;
    if (sOTO.tempQhasSp) {
        c_.syncPtBtn.enabled = true;
        c_.tcAdrsBtn.title = "Anchor";
        c_.syncPtBtn.on = true;
        selTcAdrsIdx = 2;
        setWhichOfISO(TcAdrsType::syncPt);
    } else {
        c_.syncPtBtn.enabled = false;
        c_.mxOutBtn.on = true;
        c_.tcAdrsBtn.title = "Mx Out";
        selTcAdrsIdx = 3;
        setWhichOfISO(TcAdrsType::mxOut);
    }
    changed();
}

void MvViewLogic::chngBttnTitle() {
    isoBttnsOff();
    c_.tcAdrsBtn.title = "Event";
    c_.tcAdrsBtn.enabled = sOTO.tnInfoVisible;
    changed();
}

void MvViewLogic::isoBttnsOff() {
    for (MvButton* b : {&c_.mxInBtn, &c_.syncPtBtn, &c_.mxOutBtn}) {
        b->enabled = false;
        b->on = false;
    }
    changed();
}

void MvViewLogic::resetBttnTitle() {
    c_.mxInBtn.enabled = true;
    c_.mxInBtn.on = true;
    c_.syncPtBtn.on = false;
    c_.mxOutBtn.on = false;
    c_.mxOutBtn.enabled = true;
    c_.tcAdrsBtn.title = "Mx In";
    changed();
}

void MvViewLogic::armCueButtons() {
    c_.mxInBtn.enabled = true;
    c_.mxInBtn.on = true;
    c_.syncPtBtn.enabled = sOTO.tempQhasSp;
    c_.syncPtBtn.on = false;
    c_.mxOutBtn.enabled = true;
    c_.mxOutBtn.on = false;
    c_.tcAdrsBtn.title = "Mx In";
    selTcAdrsIdx = 1;
    sOTO.whichOfISO = 1;
    qInfoOrEditQOpen();
}

} // namespace tavrine
