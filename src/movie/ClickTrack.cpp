#include "movie/ClickTrack.h"

#include <cmath>

#include "movie/MovieFindAndOpen.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

bool cueHasRows(int q) {
    return q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size() &&
           !tNA.qsEvntsArraysArray[static_cast<size_t>(q)].empty();
}

MovieLink* movieWindow() {
    return dynamic_cast<MovieLink*>(mFAO.mvDelegate);
}

} // namespace

ClickTrack::ClickTrack(AudioOut& out, NanoClock clock) : out_(out), stream_(std::move(clock)) {}

ClickTrack::~ClickTrack() {
    out_.stop();
    stream_.publish(nullptr);
    if (&ClickTrackControl::current() == this)
        ClickTrackControl::setCurrent(nullptr);
}

std::vector<ClickEntry> ClickTrack::buildClicks(int cueIndex, const MovieLink& movie) {
    if (!cueHasRows(cueIndex))
        return {};
    ClickCue cue;
    if (const auto pickup = tNA.pickupEvents.find(cueIndex); pickup != tNA.pickupEvents.end())
        cue.rows.push_back(pickup->second);
    const auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(cueIndex)];
    cue.rows.insert(cue.rows.end(), rows.begin(), rows.end());
    const auto triplet = tNA.isTripletMeterCues.find(cueIndex);
    cue.tripletCue = triplet != tNA.isTripletMeterCues.end() && triplet->second;
    cue.fps = rtCl.frPsecOr24();
    cue.movieStartFrames = movie.movieStartFrames();
    cue.movieFrameRate = movie.movieFrameRate();
    return tavrine::buildClicks(cue);
}

void ClickTrack::start(int cueIndex, double movieSeconds) {
    stop();
    MovieLink* movie = movieWindow();
    if (!sOTO.mvVisible || !cueHasRows(cueIndex) || !movie || !(movie->movieFrameRate() > 0) ||
        !std::isfinite(movieSeconds))
        return;
    clicks_ = buildClicks(cueIndex, *movie);
    if (clicks_.empty())
        return;
    lead_ = clickLead(rtCl.frPsecOr24());
    // The output is stopped, so its next fill starts at `rendered`: that sample is heard as the movie
    // starts, and the schedule is in place before the first fill.
    const int64_t first = stream_.rendered();
    publishFresh(movieSeconds, first, first);
    if (auto failure = out_.start(stream_)) {
        stream_.publish(nullptr);
        if (!outputFailureTold_ && noOutput_)
            noOutput_(*failure);
        outputFailureTold_ = true;
        return;
    }
    outputFailureTold_ = false;
    running_ = true;
    owner_ = movie;
}

void ClickTrack::publishFresh(double movieSeconds, int64_t heard, int64_t cutover) {
    played_ = clicksToPlay(clicks_, movieSeconds, lead_);
    const ClickSchedule* old = stream_.published();
    anchor_ = {movieSeconds, heard};
    auto schedule = std::make_unique<ClickSchedule>(old ? restartClicks(*old, played_, anchor_, cutover)
                                                        : scheduleClicks(played_, anchor_, cutover));
    stream_.publish(std::move(schedule));
}

void ClickTrack::stop() {
    if (out_.running())
        out_.stop();
    stream_.publish(nullptr);
    running_ = false;
    owner_ = nullptr;
}

void ClickTrack::movieGone(const MovieLink& movie) {
    if (owner_ == &movie)
        stop();
}

void ClickTrack::playerTime(const MovieLink& movie, double movieSeconds, double frameSeconds, bool jumped) {
    if (!running_ || owner_ != &movie || !std::isfinite(movieSeconds))
        return;
    const double frame = std::isfinite(frameSeconds) && frameSeconds > 0 ? frameSeconds : 0.0;
    const size_t block = out_.blockFrames();
    const int64_t heard = stream_.heardNow(block);
    const double predicted = anchor_.movieTimeAt(heard);
    // The player's time is the start of the frame on screen: the movie is somewhere inside that frame.
    const bool agrees = predicted >= movieSeconds - clickDriftTolerance &&
                        predicted <= movieSeconds + frame + clickDriftTolerance;
    if (agrees && !jumped)
        return;
    // The smallest correction that brings the output back inside the frame on screen: the frame's start
    // when the output is behind it (and after a seek, which lands on a frame's start), else its end.
    const double observed = jumped || predicted < movieSeconds ? movieSeconds : movieSeconds + frame;
    const int64_t cutover = stream_.cutover(block);
    ++reanchors_;
    if (jumped) {
        publishFresh(observed, heard, cutover);
        return;
    }
    anchor_ = {observed, heard};
    const ClickSchedule* old = stream_.published();
    stream_.publish(std::make_unique<ClickSchedule>(old ? reanchorClicks(*old, played_, anchor_, cutover)
                                                        : scheduleClicks(played_, anchor_, cutover)));
}

} // namespace tavrine
