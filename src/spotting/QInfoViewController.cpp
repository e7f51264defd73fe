// The cue info window's form checks and its Enter. Enter checks everything it can before it changes
// anything: the timing order, then the cue ID (an empty ID needs a cue to number from; an ID that may
// not make sense is asked about). Only then is the undo step registered, so that a refused Enter leaves
// none; the renumbering of following IDs comes after the step, so undoing the step takes it back too.

#include "spotting/QInfoViewController.h"

#include "cueeditor/ErrorCatching.h"
#include "exports/CsvArray.h"
#include "state/AtfCalcs.h"
#include "state/CueId.h"
#include "state/CueRenumber.h"
#include "state/FrameRate.h"
#include "state/MxSwitches.h"
#include "state/NoteText.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

const NoteLabelSets kTnVersionLabels{{"TN Version"}, {"TN Version"}};

int64_t atfOf(const std::string& tc) {
    const auto f = tcFrmt.splitTc(tc, sOTO.tcType);
    if (f.size() < 4)
        return 0;
    return atfCl.giveMeAtf(f[0], f[1] / 10, f[1] % 10, f[2], f[3]);
}

} // namespace

QInfoViewController::QInfoViewController(QInfoView& view) : view_(view) {}

void QInfoViewController::viewDidLoad() {
    if (!sNA.spNtArray.empty())
        cueid::setFirstIdForm(cueCell(sNA.spNtArray.front(), cue::CueId));
    // The ID field opens empty, which a later cue accepts as it stands: Enter proposes its ID.
    qIdOk = !sNA.spNtArray.empty();
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {notification::closeExEditQ, notification::closeCueEditors,
                             notification::closeExTn, notification::closingFile})
        observers_.push_back(center.addObserver(name, [this](const Notification&) { closeQinfWnd(); }));
    observers_.push_back(
        center.addObserver(notification::doISOadrs, [this](const Notification&) { enterISOAdrs(); }));
    mxType = mSw.giveMeMxType(0, 0);
}

void QInfoViewController::viewWillAppear() {
    NotificationCenter::defaultCenter().post(notification::closeExQInfo);
    if (sOTO.fileClosing)
        return;
    const std::vector<std::string> labels = csvA.giveMeNoteHdrs();
    if (labels.empty())
        return;
    const std::string note = CsvArray::blankNoteItems(labels) + NoteItemTextFormatter::noteDvdr + "\r";
    form.note = NoteItemTextFormatter::noteToAttrStr(note, noteFontSize, kTnVersionLabels);
    view_.showForm();
}

bool QInfoViewController::viewDidAppear() {
    if (sOTO.tcType == rate::NotSet)
        return false;
    sOTO.qInfoVisible = true;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    return true;
}

void QInfoViewController::viewDidDisappear() {
    sOTO.qInfoVisible = false;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
}

void QInfoViewController::closeQinfWnd() {
    observers_.clear();
    view_.closeWindow();
}

// ---- the form's actions ----------------------------------------------------------------------------

bool QInfoViewController::cueIdEntry() {
    // The first cue always needs an ID: nothing would be there to number it from. A refused ID is
    // emptied, and Enter waits until the field is accepted: an emptied field counts as empty (and takes
    // a proposed ID) only once the user has left it again.
    if (!cueid::checkQIdField(form.cueId, cueid::QIdField::CueInfo)) {
        form.cueId.clear();
        qIdOk = false;
        view_.showForm();
        view_.setEnterEnabled(false);
        return false;
    }
    qIdOk = true;
    if (allOk())
        view_.setEnterEnabled(true);
    return true;
}

std::string QInfoViewController::cueIdPlaceholder() const {
    // Only the first cue's ID must be typed; it sets the form that later IDs follow.
    return sNA.spNtArray.empty() ? "e.g. 1M01" : std::string();
}

std::string* QInfoViewController::tcText(int field) {
    return field == tcfield::MxIn ? &form.inTc : field == tcfield::Sync ? &form.spTc : &form.outTc;
}

bool* QInfoViewController::tcFlag(int field) {
    return field == tcfield::MxIn ? &inTcOk : field == tcfield::Sync ? &spTcOk : &outTcOk;
}

bool QInfoViewController::tcEntry(int field) {
    if (field == tcfield::Sync && !form.hasSp) {
        spTcOk = true;
        return true;
    }
    bool& problem = field == tcfield::MxIn   ? sOTO.inProb
                    : field == tcfield::Sync ? sOTO.spProb
                                             : sOTO.outProb;
    problem = false;
    view_.setEnterEnabled(false);
    std::string& text = *tcText(field);
    bool& ok = *tcFlag(field);
    if (text.empty()) {
        ok = false;
        return true; // nothing to refuse; Enter waits for a timecode
    }
    text = tcFormatter_.entryText(text); // digits alone or grouped read as a timecode
    if (sOTO.tcType == rate::Fps2997Df)
        text = tcFrmt.toDfTcStr(text);
    errCtch.checkTcAdrs(text, field); // a refusal raises `problem`
    if (problem) {
        text.clear();
        ok = false;
        view_.showForm();
        return false;
    }
    ok = true;
    view_.showForm();
    if (allOk())
        view_.setEnterEnabled(true);
    return true;
}

void QInfoViewController::spChkChng(bool on) {
    form.hasSp = on;
    form.spTc = "00:00:00:00";
    sOTO.cueHasSp = on;
    sOTO.tempQhasSp = on;
    spTcOk = !on;
    if (!on)
        form.spDscrpt.clear();
    view_.showForm();
    NotificationCenter::defaultCenter().post(on ? notification::yesSp : notification::noSp);
}

void QInfoViewController::mxTypeChng() {
    mxType = mSw.giveMeMxType(form.source ? 1 : 0, form.tracked ? 1 : 0);
}

void QInfoViewController::enterISOAdrs() {
    const int field = sOTO.whichOfISO;
    if (field < tcfield::MxIn || field > tcfield::MxOut)
        return;
    *tcText(field) = sOTO.tempISOadrs;
    view_.showForm();
    tcEntry(field);
}

bool QInfoViewController::shldChngNote(size_t location, size_t length,
                                       const std::optional<std::u16string>& replacement) const {
    return NoteItemTextFormatter::shldChngNote(form.note, location, length, replacement);
}

// ---- Enter -----------------------------------------------------------------------------------------

bool QInfoViewController::orderChecks() {
    if (!(form.inTc < form.outTc)) {
        errCtch.badTimingAlert();
        form.outTc.clear();
        view_.showForm();
        view_.focusField(QInfoField::MxOut);
        return false;
    }
    if (form.hasSp && !(form.inTc < form.spTc && form.spTc < form.outTc)) {
        errCtch.badTimingAlert();
        form.spTc.clear();
        view_.showForm();
        view_.focusField(QInfoField::Sync);
        return false;
    }
    return true;
}

// The checks that may stop Enter, before anything changes: none when Enter stops.
std::optional<std::string> QInfoViewController::settleCueId(const std::string& typed) {
    if (typed.empty()) {
        std::string proposed = cueid::giveMeNewQId(inAtf, true);
        if (proposed.empty()) // an empty list: nothing to number the first cue from
            cueid::qIdFrmtAlert();
        return proposed.empty() ? std::nullopt : std::optional<std::string>(proposed);
    }
    if (!cueid::qIdFitsNeighbours(typed, inAtf, true) && cueid::oddQIdAlert())
        return std::nullopt;
    return typed;
}

// Following IDs are renumbered after the step is registered, so that undo takes them back. A proposed
// ID pushes a cue that already has it up without asking.
void QInfoViewController::renumberFollowingIds(bool proposed) {
    const int row = cueid::findQIdRow(qId, true);
    if (proposed) {
        if (row != -1)
            cueid::adjustFollowingQIds(row);
        return;
    }
    if (row != -1 && cueid::duplicateQIdAlert())
        cueid::adjustFollowingQIds(row);
    if (!tcFrmt.firstReel.empty() && cueid::reelDiffersFromNextQ(qId, inAtf, true) && cueid::newReelAlert())
        cueid::renumberFollowingQIds(qId, inAtf, true);
}

bool QInfoViewController::enterBttnClicked() {
    if (!orderChecks())
        return false;
    inAtf = atfOf(form.inTc);
    outAtf = atfOf(form.outTc);
    const auto settled = settleCueId(form.cueId);
    if (!settled) {
        qIdOk = form.cueId.empty() ? !sNA.spNtArray.empty() : false;
        form.cueId.clear();
        view_.showForm();
        view_.focusField(QInfoField::CueId);
        return false;
    }
    qId = *settled;

    sOTO.undoRedoType = "Add Cue";
    NotificationCenter::defaultCenter().post(notification::regUndo);
    tNA.saveTnSnapshot();

    renumberFollowingIds(form.cueId.empty());

    mxTypeChng();
    const std::string note = NoteItemTextFormatter::attrStrToNote(form.note);
    sOTO.cueHasSp = form.hasSp;
    spAtf = form.hasSp ? atfOf(form.spTc) : 0;
    const std::string spDscrpt = form.hasSp ? form.spDscrpt : std::string();

    std::vector<TnEventRow> events;
    if (sOTO.hasTimingNotes)
        events = defaultEvents();
    myTnCount = static_cast<int>(events.size());

    sNA.buildCueArray(inAtf, outAtf, qId, form.title, form.inDscrpt, form.outDscrpt, note, form.usage, spAtf,
                      spDscrpt, form.hasSp, mxType, myTnCount);
    const CueRow added = sNA.cueArray;
    // The new cue's place: after every cue whose Mx In is not later (the sort is stable).
    size_t index = 0;
    for (const auto& row : sNA.spNtArray)
        index += cueRowMxIn(row) <= inAtf;
    // Row and events go in together, so the store follows the sort with the new cue in it.
    if (sOTO.hasTimingNotes) {
        tNA.sizeTnVersionArrays();
        tNA.qsEvntsArraysArray.push_back(events);
    }
    std::vector<CueRow> rows = sNA.spNtArray;
    rows.push_back(added);
    sNA.sortSpNtArray(std::move(rows));
    if (sOTO.hasTimingNotes)
        addDefaultTimingNotes(index, std::move(events));

    form.spTc = "00:00:00:00";
    closeQinfWnd();
    auto& center = NotificationCenter::defaultCenter();
    center.post(notification::mvWndOpnd);
    sOTO.sendQOperation(qId, cueop::Added);
    center.post(notification::updateMe);
    return true;
}

std::vector<TnEventRow> QInfoViewController::defaultEvents() {
    tNA.picEdtType = 0;
    std::vector<TnEventRow> rows;
    rows.push_back(tNA.makeTnEventRow(inAtf, inAtf, 0, form.inDscrpt, "1", "4/4", "120", 0, "M"));
    if (form.hasSp)
        rows.push_back(tNA.makeTnEventRow(inAtf, spAtf, 0, form.spDscrpt, "", "", "", 0, "T"));
    rows.push_back(tNA.makeTnEventRow(inAtf, outAtf, 0, form.outDscrpt, "", "", "", 0, "T"));
    return rows;
}

void QInfoViewController::addDefaultTimingNotes(size_t index, std::vector<TnEventRow> rows) {
    const int q = static_cast<int>(index);
    if (index >= tNA.qsEvntsArraysArray.size() || index >= sNA.spNtArray.size())
        return;
    tNA.refreshTnCue(q, std::move(rows));
    if (tNA.hasMEvents(q))
        tNA.giveMeAllFrmSyncsFromBt(q, false, 0);
    tNA.giveMeAllBtSyncsFromFrame(q, false, 1);
}

} // namespace tavrine
