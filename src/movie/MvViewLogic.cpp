// The movie window's life, the loading of the movie and its frame rate, and playing and pausing.

#include "movie/MvViewLogic.h"

#include "cueeditor/EditCalcs.h"
#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrine {

namespace {

// Whole frames per second that the document's timecode counts; 0 before a frame rate is chosen.
int countingRate(int tcType) {
    switch (tcType) {
    case rate::Fps23976:
    case rate::Fps24:
        return 24;
    case rate::Fps25:
        return 25;
    case rate::Fps2997Nd:
    case rate::Fps2997Df:
    case rate::Fps30:
        return 30;
    default:
        return 0;
    }
}

// "25", "23.976", "29.97": a rate as people name it.
std::string rateText(double fps) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", fps);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// "m:ss.mmm", as the movie window shows its times.
std::string clockText(double seconds) {
    const auto millis = std::llround(std::max(0.0, seconds) * 1000);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%03lld", millis / 60000, millis / 1000 % 60,
                  millis % 1000);
    return buffer;
}

std::string documentRateText(int tcType) {
    switch (tcType) {
    case rate::Fps23976:
        return "23.976";
    case rate::Fps2997Nd:
    case rate::Fps2997Df:
        return "29.97";
    default:
        return text::integer(countingRate(tcType));
    }
}

} // namespace

MvViewLogic::MvViewLogic(MvView& view, MoviePlayer& player) : view_(view), player_(player) {}

MvViewLogic::~MvViewLogic() {
    *alive_ = false;
    ClickTrackControl::current().movieGone(*this);
    player_.setEvents(nullptr);
    if (mFAO.mvDelegate == this)
        mFAO.mvDelegate = nullptr;
}

// ---- life of the window ----------------------------------------------------------------------------

void MvViewLogic::viewDidLoad() {
    mFAO.mvDelegate = this;
    player_.setEvents(this);
    auto& center = NotificationCenter::defaultCenter();
    auto on = [this, &center](const char* name, void (MvViewLogic::*fn)()) {
        observers_.push_back(center.addObserver(name, [this, fn](const Notification&) { (this->*fn)(); }));
    };
    on(notification::MovieToFront, &MvViewLogic::mvFrontAndPlay);
    on(notification::qInfOrEditOpnCls, &MvViewLogic::qInfoOrEditQOpen);
    on(notification::tellMv, &MvViewLogic::closeMv);
    on(notification::yesSp, &MvViewLogic::spYesOrNo);
    on(notification::noSp, &MvViewLogic::spYesOrNo);
    on(notification::changeStart, &MvViewLogic::newStrtTimeForUndo);
    on(notification::updateMe, &MvViewLogic::updateMvVc);
    on(notification::hidePrgrmStrt, &MvViewLogic::updateMvVc);
    on(notification::showPrgrmStrt, &MvViewLogic::showProgramStart);
    // The document is going: the window lets go of the player and of every later notice, and its
    // header is left alone (a closing document must not record "Remove Movie").
    observers_.push_back(center.addObserver(notification::closingFile, [this](const Notification&) {
        closing_ = true;
        observers_.clear();
        releaseMovie();
        view_.orderOut();
    }));
}

void MvViewLogic::viewWillAppear() {
    if (!sOTO.instantiateMv)
        sOTO.mvDsplyLoaded = true;
}

void MvViewLogic::viewWillDisappear() {
    if (closing_)
        return;
    if (sOTO.mvSmpteStrt.empty()) {
        mvStrtTcOk = false;
        mFAO.loseMv();
    }
}

void MvViewLogic::viewDidDisappear() {
    sOTO.mvVisible = false;
}

// ---- loading and playing ---------------------------------------------------------------------------

void MvViewLogic::showAndLoadMovie() {
    if (closing_)
        return;
    if (!sOTO.mvHasOpnd)
        sOTO.mvWasOpen = true;
    if (mFAO.readyToDsply) {
        loadMooVee();
        if (mFAO.mvStartHasChngd)
            c_.mvStartFld.text = mFAO.ourNewStartSmpte;
        mFAO.readyToDsply = false;
    }
    isoBttnsOff();
    hidePrgrmStuff();
    sOTO.mvVisible = true;
    sOTO.hasMovie = true;
    c_.preRollSecsFld.text = text::integer(sOTO.preRollSecs);
    if (mFAO.oldUrl) {
        enterTcAdrs(TcAdrsType::mvStart);
        const auto& body = sOTO.fileArray;
        if (!body.empty() && body.front().size() > header::MovieStartTc)
            c_.defineFrFld.text = body.front()[header::MovieStartTc];
        sOTO.hasMovie = true;
    } else {
        c_.focus = MvFocus::MovieStart;
    }
    sOTO.mvHasOpnd = true;
    changed();
}

void MvViewLogic::loadMooVee() {
    // Only a file the locator has checked is loaded; without one the player keeps what it has.
    if (!mFAO.fileURL)
        return;
    view_.syncTitle();
    // Clicks follow one player's clock: another file ends the click track that followed this one.
    ClickTrackControl::current().movieGone(*this);
    loaded_ = true;
    failed_ = false;
    playing_ = false;
    // The previous movie's rate says nothing about this one: frames wait until this one's is known.
    frmRt_ = 0;
    lastReported_.reset();
    rateMismatchTold_ = false;
    toggleAfterSeek_ = false;
    loadedPath_ = *mFAO.fileURL;
    player_.load(loadedPath_);
}

void MvViewLogic::playerLoaded() {
    if (!loaded_)
        return;
    const double rate = player_.frameRate();
    const MovieFileFacts facts = player_.fileFacts();
    if (facts.stillPicture) {
        playerFailed("It is a still picture, not a movie.");
        return;
    }
    if (!(rate > 0) || !std::isfinite(rate)) {
        playerFailed("It has no video frame rate.");
        return;
    }
    frmRt_ = rate;
    // A movie that plays names the workprint of a document that names none (a broken file does not).
    if (sOTO.wrkPrntInfo.empty()) {
        NotificationCenter::defaultCenter().post(notification::mvNameToWrkPrnt);
        view_.syncTitle();
    }
    if (facts.lastFrame)
        cutOffAlert(*facts.lastFrame);
    const int documentRate = countingRate(sOTO.tcType);
    if (facts.rateVaries) {
        // Said once, and instead of a mismatch: an average rate matches no document's.
        rateMismatchTold_ = true;
        AlertPresenter::current().runAlert(
            {"The movie \u201c" + moviefile::displayName(loadedPath_) +
                 "\u201d has a frame rate that varies: " + rateText(rate) +
                 " frames per second is only its average.",
             "Its frames aren\u2019t evenly spaced, so frame counts and timecodes taken from it aren\u2019t "
             "exact. Convert it to a constant frame rate for spotting.",
             {"OK"}});
    }
    // Pulled-down movies (23.976 in a 24 document, 29.97 in 30) count as the document does.
    if (documentRate != 0 && std::llround(rate) != documentRate && !rateMismatchTold_) {
        rateMismatchTold_ = true;
        AlertPresenter::current().runAlert(
            {"The movie runs at " + rateText(rate) + " frames per second; this document counts " +
                 documentRateText(sOTO.tcType) + ".",
             "Its frames are counted at the movie\u2019s own rate, so timecodes taken from it don\u2019t "
             "follow the document\u2019s frame rate.",
             {"OK"}});
    }
    updateTmcdFld();
}

void MvViewLogic::cutOffAlert(double lastFrame) {
    const double length = player_.duration().value_or(lastFrame + 1.0 / frmRt_);
    AlertPresenter::current().runAlert(
        {"The movie \u201c" + moviefile::displayName(loadedPath_) + "\u201d ends early, at " +
             clockText(length) + ".",
         "Its file is cut off: its last frame is frame " + text::integer(std::llround(lastFrame * frmRt_)) +
             ", at " + clockText(lastFrame) +
             ", and the movie stops there, though the file gives a longer length.",
         {"OK"}});
}

void MvViewLogic::playerFailed(const std::string& reason) {
    failed_ = true;
    playing_ = false;
    frmRt_ = 0;
    AlertPresenter::current().runAlert(
        {"The movie \u201c" + moviefile::displayName(loadedPath_) + "\u201d can\u2019t be played.",
         reason,
         {"OK"}});
}

void MvViewLogic::mvFrontAndPlay() {
    if (!hasLoadedMovie())
        return;
    if (!player_.isPaused()) {
        player_.pause();
        return;
    }
    view_.orderFront();
    if (sOTO.doingTimngNotes && sOTO.timeLineVisible)
        ClickTrackControl::current().start(tNA.tnQ, player_.time().value_or(0.0));
    player_.play();
}

void MvViewLogic::updateMvVc() {
    if (closing_ || !view_.isWindowVisible() || edCl.chngingMvStrt)
        return;
    // Without a header row there is no movie start to take over.
    const auto& body = sOTO.fileArray;
    if (body.empty() || body.front().size() <= header::ProgramStartFrames)
        return;
    hidePrgrmStuff();
    mFAO.mvStartHasChngd = true;
    const int64_t shown = mvStrtFldAtf();
    const auto header = body.front();
    mFAO.ourNewStartTf = text::parseInt(header[header::MovieStartFrames]).value_or(0);
    if (shown != mFAO.ourNewStartTf) {
        view_.orderOut();
        sOTO.mvSmpteStrt = header[header::MovieStartTc];
        mFAO.ourNewStartSmpte = header[header::MovieStartTc];
        sOTO.mvStartAbsTotFrms = header[header::MovieStartFrames];
        sOTO.mvPrgrmStrt = header[header::ProgramStartTc];
        sOTO.mvPrgrmStrtAbsTotFrms = header[header::ProgramStartFrames];
        sOTO.instantiateMv = false;
        c_.mvStartFld.text = mFAO.ourNewStartSmpte;
        view_.orderFront();
        showAndLoadMovie();
    }
    mFAO.mvStartHasChngd = false;
    changed();
}

void MvViewLogic::hidePrgrmStuff() {
    c_.prgStrtOrFrmTc.shown = false;
    c_.defineFrFld.shown = false;
    changed();
}

void MvViewLogic::closeMv() {
    if (closing_)
        return;
    if (hasLoadedMovie())
        player_.pause();
    view_.orderOut();
    if (sOTO.mvUrlStr.empty()) {
        releaseMovie();
        resetMvVc();
    }
}

void MvViewLogic::releaseMovie() {
    // The document has no movie any more: the player gives back all it took for this one.
    ClickTrackControl::current().movieGone(*this);
    if (loaded_)
        player_.unload();
    loaded_ = false;
    failed_ = false;
    playing_ = false;
    frmRt_ = 0;
    lastReported_.reset();
    toggleAfterSeek_ = false;
}

void MvViewLogic::resetMvVc() {
    mvStrtTotFr_ = 0;
    mvStrtTcOk = false;
    c_.mvStartFld = {"", "00:00:00:00", true, true};
    c_.tmcdFld.text.clear();
    isoBttnsOff();
    c_.tcAdrsBtn = {"TC Address", false, false};
    hidePrgrmStuff();
    c_.defineFrFld.text.clear();
    changed();
}

} // namespace tavrine
