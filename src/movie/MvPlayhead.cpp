// The movie window's playhead: which frame the movie shows, its timecode, the frame steps, the seeks
// the timeline and the cue windows ask for, and the "playheadFrameUpdate" notices that the timeline and
// the click track follow.

#include <cmath>

#include "movie/MovieLinks.h"
#include "movie/MvViewLogic.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/SaturatingMath.h"
#include "state/AtfCalcs.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

std::optional<int64_t> MvViewLogic::crrntMvFrame() const {
    if (!hasLoadedMovie() || !(frmRt_ > 0))
        return std::nullopt;
    const auto seconds = player_.time();
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    const double frames = *seconds * frmRt_;
    if (!(std::fabs(frames) < 9.0e18))
        return std::nullopt;
    return static_cast<int64_t>(std::llround(frames)); // halves away from zero
}

std::optional<MvFrameText> MvViewLogic::updateTmcdFld() {
    const auto frame = crrntMvFrame();
    if (!frame)
        return std::nullopt;
    const int64_t absolute = sat::add(mvStrtTotFr_, *frame);
    MvFrameText report{absolute, atfCl.backToSmpte(absolute)};
    c_.tmcdFld.text = report.timecode;
    changed();
    return report;
}

void MvViewLogic::postPlayhead(std::optional<int64_t> absFrame) {
    UserInfo info;
    if (absFrame)
        info[notification::absFrameKey] = *absFrame;
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr, info);
}

void MvViewLogic::reportPlayhead() {
    const auto report = updateTmcdFld();
    if (!report)
        return;
    if (playing_ && lastReported_ == report->absFrame)
        return;
    // While playing, a frame whose report the player folded into the next one (a busy moment) is still
    // passed: the timeline and the click track follow every frame.
    if (playing_ && lastReported_ && report->absFrame > *lastReported_ + 1 &&
        report->absFrame - *lastReported_ <= 4)
        for (int64_t f = *lastReported_ + 1; f < report->absFrame; ++f)
            postPlayhead(f);
    lastReported_ = report->absFrame;
    postPlayhead(report->absFrame);
}

void MvViewLogic::pauseChanged(bool paused) {
    if (!loaded_ || failed_)
        return;
    playing_ = !paused;
    if (!paused) {
        lastReported_.reset();
        reportPlayhead();
        return;
    }
    ClickTrackControl::current().stop();
    postPlayhead(std::nullopt);
    std::weak_ptr<bool> alive = alive_;
    MainQueue::main().postAfter(0.001, [this, alive] {
        if (auto a = alive.lock(); a && *a)
            updateTmcdFld();
    });
}

void MvViewLogic::timeChanged() {
    if (playing_) {
        tellClickTrack(false);
        reportPlayhead();
    }
}

void MvViewLogic::seekDone() {
    if (playing_)
        tellClickTrack(true);
    lastReported_.reset();
    reportPlayhead();
    if (!toggleAfterSeek_)
        return;
    toggleAfterSeek_ = false;
    std::weak_ptr<bool> alive = alive_;
    MainQueue::main().post([this, alive] {
        if (auto a = alive.lock(); a && *a && !closing_)
            mvFrontAndPlay();
    });
}

void MvViewLogic::tellClickTrack(bool jumped) {
    const auto seconds = player_.time();
    if (seconds && frmRt_ > 0)
        ClickTrackControl::current().playerTime(*this, *seconds, 1.0 / frmRt_, jumped);
}

void MvViewLogic::stepDone() {
    lastReported_.reset();
    reportPlayhead();
}

void MvViewLogic::stepMvFrames(int count) {
    if (!hasLoadedMovie() || !(frmRt_ > 0) || count == 0)
        return;
    player_.step(count > 0 ? 1 : -1);
}

bool MvViewLogic::stepKey(int direction, bool altAlone, bool movieWindowIsKey, bool editingElsewhere) {
    if (closing_ || !sOTO.mvVisible || !hasLoadedMovie())
        return false;
    if (!movieWindowIsKey && editingElsewhere)
        return false;
    if (!altAlone || direction == 0)
        return false;
    view_.orderFront();
    stepMvFrames(direction);
    return true;
}

bool MvViewLogic::showMovieFrame(int64_t movieFrame) {
    if (!hasLoadedMovie() || !(frmRt_ > 0))
        return false;
    player_.seekExact(static_cast<double>(movieFrame) / frmRt_);
    return true;
}

bool MvViewLogic::visible() const {
    return !closing_ && view_.isWindowVisible() && hasLoadedMovie();
}

void MvViewLogic::seekToMovieFrame(int64_t movieFrame, bool thenToggle) {
    if (movieFrame < 0 || !hasLoadedMovie() || !(frmRt_ > 0))
        return;
    // Set before the seek, which a player may finish at once. A later seek without the toggle does not
    // cancel it: the toggle follows whichever seek ends.
    if (thenToggle)
        toggleAfterSeek_ = true;
    showMovieFrame(movieFrame);
}

bool MvViewLogic::seekToAbsFrame(int64_t absFrame) {
    const int64_t movieFrame = sat::sub(absFrame, mvStrtTotFr_);
    if (movieFrame < 0)
        return false;
    return showMovieFrame(movieFrame);
}

void MvViewLogic::setTimecodeText(const std::string& text) {
    c_.tmcdFld.text = text;
    changed();
}

} // namespace tavrine
