// The Edit Cue window's fields and commands. Every rule the window follows lives here, so that a test
// can drive the whole editor without a display.

#include "cueeditor/EditCueSession.h"

#include "cueeditor/EditCalcs.h"
#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "state/AtfCalcs.h"
#include "state/CueId.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr int dropFrameCode = 3;
constexpr const char* zeroTc = "00:00:00:00";

} // namespace

void EditCueSession::viewDidLoad(EditCueStuff& window) {
    window_ = &window;
    observers_.clear();
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {notification::closeExQInfo, notification::closeCueEditors,
                             notification::closeExTn, notification::closingFile})
        observers_.push_back(center.addObserver(name, [this](const Notification&) {
            if (window_)
                window_->closeEditCueWnd();
        }));
    observers_.push_back(center.addObserver(notification::doISOadrs, [this](const Notification&) {
        if (enterISOAdrs() && window_)
            window_->showSession();
    }));
}

void EditCueSession::viewWillAppear() {
    NotificationCenter::defaultCenter().post(notification::closeExEditQ);
}

void EditCueSession::viewDidAppear() {
    sOTO.editQVisible = true;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
}

void EditCueSession::viewDidDisappear() {
    close();
    sOTO.editQVisible = false;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
}

bool EditCueSession::load(int row) {
    if (row < 0 || static_cast<size_t>(row) >= sNA.spNtArray.size())
        return false;
    row_ = row;
    errCtch.slctdQ = row;
    loadedRow_ = sNA.spNtArray[row];
    const CueRow& r = loadedRow_;
    cueId_ = cueCell(r, cue::CueId);
    oldQId_ = cueId_;
    title_ = cueCell(r, cue::Title);
    note_ = cueCell(r, cue::Note);
    usage_ = cueCell(r, cue::Usage);
    const std::string& type = cueCell(r, cue::MxType);
    source_ = type == "cS" || type == "tS";
    tracked_ = type == "tU" || type == "tS";
    hadSp_ = cueCell(r, cue::HasSp) == "yesSp";
    spBox_ = hadSp_;
    sOTO.cueHasSp = hadSp_;
    sOTO.tempQhasSp = hadSp_;
    origIn_ = cueCell(r, cue::MxInTc);
    origOut_ = cueCell(r, cue::MxOutTc);
    origSp_ = hadSp_ && !cueCell(r, cue::SpTc).empty() ? cueCell(r, cue::SpTc) : zeroTc;
    restoreTimingFields();
    inOk_ = spOk_ = outOk_ = qIdOk_ = true;
    editing_ = false;
    qIdEditing_ = false;
    // The first cue's ID decides the form later IDs follow.
    if (!sNA.spNtArray.empty())
        cueid::setFirstIdForm(cueCell(sNA.spNtArray.front(), cue::CueId));
    resetOneShots();
    scopesEnabled_ = {};
    scopesEnabled_[cnfrm::NoneBtn] = true;
    focusOn(EditFocus::InTc); // the cursor starts in the Mx In field
    return true;
}

void EditCueSession::close() {
    resetOneShots();
    row_ = -1;
}

// Flags of an edit that never reached Enter must not reach the next cue's edit: they insert or remove
// sync events and renumber cues.
void EditCueSession::resetOneShots() {
    edCl.spJustCreated = false;
    edCl.spJustRemoved = false;
    edCl.removedSpAdrs.clear();
    tcFrmt.qIdEdited = false;
}

void EditCueSession::restoreTimingFields() {
    const CueRow& r = loadedRow_;
    inTc_ = origIn_;
    outTc_ = origOut_;
    spBox_ = hadSp_;
    sOTO.cueHasSp = hadSp_;
    spTc_ = origSp_;
    if (hadSp_ && sOTO.tcType == dropFrameCode)
        spTc_ = tcFrmt.toDfTcStr(spTc_);
    inDesc_ = cueCell(r, cue::InDescription);
    spDesc_ = cueCell(r, cue::SpDescription);
    outDesc_ = cueCell(r, cue::OutDescription);
    // The sync box goes back with the fields, and the flags of a sync point ticked or cleared with it.
    edCl.spJustCreated = false;
    edCl.spJustRemoved = false;
    edCl.removedSpAdrs.clear();
    inOk_ = spOk_ = outOk_ = true;
    sOTO.inChng = sOTO.spChng = sOTO.outChng = false;
    sOTO.tcChngesIdx = 0;
    resetScope();
}

void EditCueSession::resetScope() {
    scope_ = cnfrm::NoneBtn;
    tNA.tnCnfrmIdx = 0;
    refreshMarks();
}

void EditCueSession::refreshMarks() {
    marks_ = cnfrm::refreshIndicators(marks_, scope_, sOTO.tcChngesIdx, spBox_);
}

std::string& EditCueSession::textOf(TcField field) {
    return field == TcField::In ? inTc_ : field == TcField::Sp ? spTc_ : outTc_;
}

std::string EditCueSession::origOf(TcField field) const {
    return field == TcField::In ? origIn_ : field == TcField::Sp ? origSp_ : origOut_;
}

bool& EditCueSession::okOf(TcField field) {
    return field == TcField::In ? inOk_ : field == TcField::Sp ? spOk_ : outOk_;
}

void EditCueSession::setText(TcField field, const std::string& text) {
    textOf(field) = text;
}

void EditCueSession::setDescription(TcField field, const std::string& s) {
    (field == TcField::In ? inDesc_ : field == TcField::Sp ? spDesc_ : outDesc_) = s;
}

void EditCueSession::beginTcEditing(TcField) {
    editing_ = true;
}

// A check: it decides whether the field's text is taken, never where the keyboard goes.
bool EditCueSession::commitTc(TcField field) {
    if (!loaded())
        return true;
    editing_ = false;
    std::string& text = textOf(field);
    bool& ok = okOf(field);
    if (field == TcField::Sp && !spBox_) {
        ok = true; // no sync point: the field is not read
        return true;
    }
    if (text.empty()) {
        ok = false; // nothing to refuse; Enter waits for a timecode
        return true;
    }
    // As in the cue info window: "01000000" is 01:00:00:00; what the formatter cannot read goes to
    // the check as typed and is refused there with its message.
    text = tcFormatter_.entryText(text);
    if (sOTO.tcType == dropFrameCode)
        text = tcFrmt.toDfTcStr(text);
    const int code = 3 + static_cast<int>(field);
    bool& problem = field == TcField::In   ? sOTO.inEdProb
                    : field == TcField::Sp ? sOTO.spEdProb
                                           : sOTO.outEdProb;
    problem = false;
    errCtch.checkTcAdrs(text, code);
    if (problem) {
        problem = false;
        text = origOf(field);
        ok = false;
        return false;
    }
    ok = true;
    const CueRow& r = loadedRow_;
    if (field == TcField::In)
        sOTO.inChng = text != cueCell(r, cue::MxInTc);
    else if (field == TcField::Out)
        sOTO.outChng = text != cueCell(r, cue::MxOutTc);
    else
        sOTO.spChng = edCl.spJustCreated || text != cueCell(r, cue::SpTc);
    const int changesBefore = sOTO.tcChngesIdx;
    const cnfrm::EnabledScopes offeredBefore = scopesEnabled_;
    sOTO.tcChngesIdx = sOTO.setTcChngesIdx();
    if (field == TcField::Sp && edCl.spJustCreated) {
        scopesEnabled_ = {};
        scopesEnabled_[cnfrm::NoneBtn] = true;
    } else if (auto offered =
                   cnfrm::enabledScopes(sOTO.tcChngesIdx, static_cast<int>(sNA.spNtArray.size()), row_)) {
        scopesEnabled_ = *offered;
    }
    // Every leave is checked, changed or not: the chosen scope goes only with the changes it was chosen
    // for, so that a visit to a field keeps it.
    if (sOTO.tcChngesIdx != changesBefore || scopesEnabled_ != offeredBefore || !scopesEnabled_[scope_])
        resetScope();
    else
        refreshMarks();
    return true;
}

void EditCueSession::setSpBox(bool on) {
    if (!loaded() || on == spBox_ || timingsLocked_)
        return;
    auto& center = NotificationCenter::defaultCenter();
    spBox_ = on;
    sOTO.cueHasSp = on;
    sOTO.tempQhasSp = on;
    sOTO.spChng = false;
    if (on) {
        spOk_ = false;
        origSp_ = zeroTc;
        spTc_ = sOTO.tcType == dropFrameCode ? tcFrmt.toDfTcStr(zeroTc) : zeroTc;
        edCl.spJustCreated = true;
        scopesEnabled_ = {};
        scopesEnabled_[cnfrm::NoneBtn] = true;
        focusOn(EditFocus::SpTc);
        center.post(notification::yesSp);
    } else {
        edCl.removedSpAdrs = cueCell(loadedRow_, cue::SpTc);
        spTc_ = zeroTc;
        origSp_ = zeroTc;
        spOk_ = true;
        spDesc_.clear();
        edCl.spJustRemoved = hadSp_;
        edCl.spJustCreated = false;
        center.post(notification::noSp);
    }
    sOTO.tcChngesIdx = sOTO.setTcChngesIdx();
    resetScope();
}

void EditCueSession::beginCueId() {
    if (!loaded())
        return;
    restoreTimingFields();
    cueid::splitQId(cueId_);
    oldQId_ = cueId_;
    tcFrmt.oldQId = cueId_;
    tcFrmt.oldQidArray = cueid::splitQId(cueId_);
    qIdEditing_ = true;
    timingsLocked_ = true;
    qIdOk_ = false;
    focusOn(EditFocus::CueId);
    tcFrmt.qIdEdited = true;
}

bool EditCueSession::commitCueId(const std::string& id) {
    if (!qIdEditing_)
        return false;
    // An ID without the separator the old one used has no reel to read: refused before anything reads it.
    const bool hasSeparator = !id.empty() && id.find(tcFrmt.idSeperater) != std::string::npos;
    if (!hasSeparator || !cueid::checkQIdField(id, cueid::QIdField::CueEditor)) {
        if (!hasSeparator)
            cueid::qIdFrmtAlert();
        qIdOk_ = false;
        cueId_ = oldQId_;
        return false;
    }
    cueId_ = id;
    edCl.qIdReel = cueid::giveMeReel(id);
    qIdOk_ = true;
    qIdEditing_ = false;
    return true;
}

void EditCueSession::chooseScope(int scope) {
    if (scope < 0 || scope >= cnfrm::ScopeCount || !scopesEnabled_[scope])
        return;
    scope_ = scope;
    tNA.tnCnfrmIdx = scope;
    refreshMarks();
}

bool EditCueSession::takeMovieAddress(TcField field, const MovieFrameSource& movie) {
    const auto address = movie.frameAddress();
    if (!address || !loaded() || timingsLocked_ || (field == TcField::Sp && !spBox_))
        return false;
    // The description takes the keyboard first, so that no timecode field is being typed in when the
    // address arrives.
    focusOn(field == TcField::In   ? EditFocus::InDescription
            : field == TcField::Sp ? EditFocus::SpDescription
                                   : EditFocus::OutDescription);
    textOf(field) = *address;
    commitTc(field);
    return true;
}

bool EditCueSession::enterISOAdrs() {
    struct HandedOver : MovieFrameSource {
        std::optional<std::string> frameAddress() const override { return sOTO.tempISOadrs; }
    };
    const int which = sOTO.whichOfISO;
    if (which < static_cast<int>(TcField::In) || which > static_cast<int>(TcField::Out))
        return false;
    return takeMovieAddress(static_cast<TcField>(which), HandedOver{});
}

std::optional<int64_t> EditCueSession::framesOf(const std::string& tc) const {
    if (!errCtch.tcAdrsIsValid(tc, sOTO.tcType, sOTO.tcType))
        return std::nullopt;
    const auto p = tcFrmt.splitTc(tc, sOTO.tcType);
    return atfCl.giveMeAtf(p[0], p[1] / 10, p[1] % 10, p[2], p[3]);
}

// The four numbers of every timecode Enter reads, each checked: a field may hold anything the user
// typed since its last commit.
std::optional<EditCueSession::Timings> EditCueSession::verifiedTimings() const {
    const bool changed = sOTO.inChng || sOTO.outChng || sOTO.spChng;
    const auto in = framesOf(changed ? inTc_ : origIn_);
    const auto out = framesOf(changed ? outTc_ : origOut_);
    if (!in || !out)
        return std::nullopt;
    Timings t{*in, 0, *out};
    if (spBox_) {
        const auto sp = framesOf(changed ? spTc_ : origSp_);
        if (!sp)
            return std::nullopt;
        t.sp = *sp;
    }
    return t;
}

bool EditCueSession::enterEnabled() const {
    return loaded() && !editing_ && !qIdEditing_ && qIdOk_ && inOk_ && spOk_ && outOk_ &&
           verifiedTimings().has_value();
}

EditCueView EditCueSession::view() const {
    EditCueView v;
    v.cueId = cueId_;
    v.title = title_;
    v.inTc = inTc_;
    v.spTc = spTc_;
    v.outTc = outTc_;
    v.inDescription = inDesc_;
    v.spDescription = spDesc_;
    v.outDescription = outDesc_;
    v.note = note_;
    v.usage = usage_;
    v.source = source_;
    v.tracked = tracked_;
    v.spBox = spBox_;
    v.cueIdEnabled = qIdEditing_;
    v.timingsEnabled = loaded() && !timingsLocked_;
    v.spFieldEnabled = v.timingsEnabled && spBox_;
    v.spDescriptionEditable = v.spFieldEnabled;
    v.enterEnabled = enterEnabled();
    v.scope = scope_;
    v.scopesEnabled = scopesEnabled_;
    v.marks = marks_;
    v.focus = focus_;
    v.focusRequest = focusRequests_;
    v.subtitle = cueId_;
    return v;
}

} // namespace tavrine
