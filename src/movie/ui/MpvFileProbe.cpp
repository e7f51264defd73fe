#include "movie/ui/MpvFileProbe.h"

#include "movie/ui/MpvLibrary.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tavrine {

namespace {

// A probe that has not finished by then says nothing: the movie plays as the player found it.
constexpr auto probeLimit = std::chrono::seconds(60);
// How long one wait for mpv lasts before the stop flag is looked at again.
constexpr double pollSeconds = 0.05;

} // namespace

MpvFileProbe::MpvFileProbe(const MpvLibrary& mpv, std::string path, double fps, double duration, Done done)
    : mpv_(mpv), path_(std::move(path)), fps_(fps), duration_(duration), done_(std::move(done)) {
    thread_ = std::thread([this] { run(); });
}

MpvFileProbe::~MpvFileProbe() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool MpvFileProbe::stopped() const {
    return stop_.load();
}

void MpvFileProbe::run() {
    // A probe that cannot start finds nothing to say: the movie is taken as the player found it.
    MovieFileFacts facts;
    if (start()) {
        facts = look();
        mpv_.terminateDestroy(handle_);
        handle_ = nullptr;
    }
    if (!stopped() && done_)
        done_(facts);
}

bool MpvFileProbe::start() {
    handle_ = mpv_.create();
    if (!handle_)
        return false;
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"},          {"input-default-bindings", "no"},
        {"osc", "no"},    {"keep-open", "yes"},   {"hr-seek", "yes"},      {"pause", "yes"},
        {"idle", "yes"},  {"terminal", "no"},     {"msg-level", "all=no"}, {"vo", "null"},
        {"ao", "null"},   {"aid", "no"},          {"sid", "no"},
    };
    for (const auto& [name, value] : options)
        mpv_.setOptionString(handle_, name, value);
    if (mpv_.initialize(handle_) < 0) {
        mpv_.terminateDestroy(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

MovieFileFacts MpvFileProbe::look() {
    MovieFileFacts facts;
    const auto first = shownAt(0, true);
    if (!first)
        return facts;
    facts.stillPicture = stillPicture();
    if (facts.stillPicture || !(fps_ > 0) || !(duration_ > 0) || !std::isfinite(fps_ * duration_))
        return facts;
    const int64_t lastIndex = std::llround(duration_ * fps_) - 1;
    // The last frame the file's length gives is found by a key-frame seek: cheap for a whole file.
    if (lastIndex > 0 && !shownAt(static_cast<double>(lastIndex) / fps_, false))
        facts.lastFrame = lastFrameShown(lastIndex, *first);
    if (stopped())
        return {};
    facts.rateVaries = rateVaries(facts.lastFrame.value_or(static_cast<double>(lastIndex) / fps_));
    return facts;
}

std::optional<double> MpvFileProbe::lastFrameShown(int64_t lastIndex, double firstShown) {
    // Key-frame seeks, each decoding one frame, find the first key frame whose data is gone: a seek to
    // frame `lo` shows a frame, one to frame `hi` none.
    int64_t lo = 0;
    int64_t hi = lastIndex;
    double latest = firstShown;
    while (hi - lo > 1 && !stopped()) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (const auto shown = shownAt(static_cast<double>(mid) / fps_, false)) {
            lo = mid;
            latest = std::max(latest, *shown);
        } else {
            hi = mid;
        }
    }
    // The frame before that key frame belongs to the last group of pictures whose key frame is there:
    // an exact seek to it decodes that group as far as its data goes and shows the last frame it can.
    if (const auto shown = stopped() ? std::nullopt : shownAt(static_cast<double>(lo) / fps_, true))
        latest = std::max(latest, *shown);
    return latest;
}

bool MpvFileProbe::rateVaries(double end) const {
    // At a second in and half way, the key frame there and the frame after it: each stands where the
    // rate puts frames, give or take the rounding of a millisecond time base, and the second follows
    // the first by one frame, or the frames are not evenly spaced. Key frames keep each look short: it
    // decodes two frames, not a group of pictures.
    const double tolerance = std::max(0.0015, 0.1 / fps_);
    for (const double at : {1.0, end / 2}) {
        if (at > end || stopped())
            continue;
        const auto key = shownAt(at, false);
        if (!key)
            continue;
        const double frames = *key * fps_;
        if (std::fabs(frames - std::round(frames)) > tolerance * fps_)
            return true;
        // An exact seek shows the first frame from 5 ms before its time on: just past the key frame,
        // the one after it.
        const auto next = shownAt(*key + 0.006, true);
        if (next && *next <= end && std::fabs(*next - *key - 1.0 / fps_) > tolerance)
            return true;
    }
    return false;
}

std::optional<double> MpvFileProbe::shownAt(double seconds, bool exact) const {
    // Each look loads the file afresh: a seek that found no frame leaves mpv at the end, with more of
    // its own seeks to come, which a new file does not inherit.
    mpv_.setOptionString(handle_, "start", mpvSecondsText(seconds).c_str());
    mpv_.setOptionString(handle_, "hr-seek", exact ? "yes" : "no");
    const char* args[] = {"loadfile", path_.c_str(), "replace", nullptr};
    if (mpv_.command(handle_, args) < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + probeLimit;
    bool loaded = false;
    while (!stopped() && std::chrono::steady_clock::now() < deadline) {
        const mpv_event* event = mpv_.waitEvent(handle_, pollSeconds);
        if (!event)
            continue;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            loaded = true;
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            // The file replaced ends stopped; this one ending otherwise showed nothing.
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end && end->reason != MPV_END_FILE_REASON_STOP)
                return std::nullopt;
        } else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && loaded) {
            int atEnd = 0;
            double time = 0;
            if (mpv_.getProperty(handle_, "eof-reached", MPV_FORMAT_FLAG, &atEnd) < 0 || atEnd ||
                mpv_.getProperty(handle_, "time-pos", MPV_FORMAT_DOUBLE, &time) < 0 || !std::isfinite(time))
                return std::nullopt;
            return time;
        }
    }
    return std::nullopt;
}

bool MpvFileProbe::stillPicture() const {
    int image = 0;
    return mpv_.getProperty(handle_, "current-tracks/video/image", MPV_FORMAT_FLAG, &image) >= 0 && image;
}

} // namespace tavrine
