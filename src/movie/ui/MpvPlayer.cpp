#include "movie/ui/MpvPlayer.h"

#include <QMetaObject>
#include <charconv>
#include <mpv/client.h>

namespace tavrine {

namespace {

enum ObservedProperty : uint64_t { TimePos = 1, Pause = 2, Duration = 3 };

void wakeup(void* context) {
    QMetaObject::invokeMethod(static_cast<MpvPlayer*>(context), "drainEvents", Qt::QueuedConnection);
}

std::string secondsText(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 9);
    return std::string(buffer, result.ptr);
}

} // namespace

MpvPlayer::MpvPlayer(Output output, QObject* parent) : QObject(parent), output_(output) {
    waitForRenderer_ = output == Output::Widget;
}

bool MpvPlayer::ensureStarted() {
    // mpv starts with the first movie (or the first picture widget), so a document without a movie
    // runs no player at all.
    if (handle_ || started_)
        return handle_ != nullptr;
    started_ = true;
    const Output output = output_;
    handle_ = mpv_create();
    if (!handle_) {
        startError_ = "The movie player could not be started.";
        return false;
    }
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"keep-open", "yes"},
        {"hr-seek", "yes"},
        {"pause", "yes"},
        {"idle", "yes"},
        {"terminal", "no"},
        {"msg-level", "all=no"},
        {"vo", output == Output::Headless ? "null" : "libmpv"},
        {"ao", output == Output::Headless ? "null" : "pulse,alsa,null"},
    };
    for (const auto& [name, value] : options)
        mpv_set_option_string(handle_, name, value);
    const int status = mpv_initialize(handle_);
    if (status < 0) {
        startError_ = mpv_error_string(status);
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
        return false;
    }
    mpv_observe_property(handle_, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_set_wakeup_callback(handle_, wakeup, this);
    return true;
}

MpvPlayer::~MpvPlayer() {
    if (handle_) {
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }
}

bool MpvPlayer::command(const std::vector<std::string>& args) {
    if (!handle_)
        return false;
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return mpv_command(handle_, argv.data()) >= 0;
}

void MpvPlayer::load(const std::string& path) {
    fps_ = 0;
    fileOpen_ = false;
    seekPending_ = stepPending_ = false;
    observedTime_.reset();
    if (!ensureStarted()) {
        const std::string reason = startError_;
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                if (events_)
                    events_->playerFailed(reason);
            },
            Qt::QueuedConnection);
        return;
    }
    setPauseProperty(true);
    loadRestartPending_ = false;
    if (waitForRenderer_) {
        deferredLoad_ = path;
        return;
    }
    command({"loadfile", path, "replace"});
}

void MpvPlayer::rendererReady(bool drawing) {
    if (!handle_ || !waitForRenderer_)
        return;
    waitForRenderer_ = false;
    if (!drawing)
        mpv_set_property_string(handle_, "vo", "null");
    if (deferredLoad_) {
        const std::string path = *deferredLoad_;
        deferredLoad_.reset();
        command({"loadfile", path, "replace"});
    }
}

void MpvPlayer::unload() {
    deferredLoad_.reset();
    fileOpen_ = false;
    fps_ = 0;
    if (handle_)
        command({"stop"});
}

void MpvPlayer::setPauseProperty(bool paused) {
    if (!handle_)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property(handle_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::play() {
    stepPending_ = false;
    if (fileOpen_)
        setPauseProperty(false);
}

void MpvPlayer::pause() {
    setPauseProperty(true);
}

bool MpvPlayer::isPaused() const {
    if (!handle_)
        return true;
    int flag = 1;
    if (mpv_get_property(handle_, "pause", MPV_FORMAT_FLAG, &flag) < 0)
        return true;
    return flag != 0;
}

void MpvPlayer::seekExact(double seconds) {
    if (!fileOpen_)
        return;
    stepPending_ = false;
    seekPending_ = command({"seek", secondsText(seconds), "absolute+exact"});
}

void MpvPlayer::step(int direction) {
    if (!fileOpen_ || direction == 0)
        return;
    seekPending_ = false;
    stepPending_ = true;
    stepFrom_ = time();
    setPauseProperty(true);
    if (!command({direction > 0 ? "frame-step" : "frame-back-step"}))
        stepPending_ = false;
}

std::optional<double> MpvPlayer::time() const {
    if (!handle_ || !fileOpen_)
        return std::nullopt;
    double value = 0;
    if (mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<double> MpvPlayer::duration() const {
    if (!handle_ || !fileOpen_)
        return std::nullopt;
    double value = 0;
    if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

void MpvPlayer::drainEvents() {
    if (!handle_ || draining_)
        return;
    draining_ = true;
    while (true) {
        mpv_event* event = mpv_wait_event(handle_, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
        if (!handle_)
            break;
    }
    draining_ = false;
}

void MpvPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED: {
        fileOpen_ = true;
        double fps = 0;
        if (mpv_get_property(handle_, "container-fps", MPV_FORMAT_DOUBLE, &fps) < 0)
            fps = 0;
        fps_ = fps;
        loadRestartPending_ = true;
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
            fileOpen_ = false;
            fps_ = 0;
            if (events_)
                events_->playerFailed(std::string("The player reports: ") + mpv_error_string(end->error) +
                                      ".");
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // The first restart of a new file shows its first frame: only then is the movie loaded, so every
        // later restart ends the seek that was asked for (mpv folds seeks queued meanwhile into the last).
        if (loadRestartPending_) {
            loadRestartPending_ = false;
            if (events_)
                events_->playerLoaded();
            break;
        }
        if (seekPending_) {
            seekPending_ = false;
            if (events_)
                events_->seekDone();
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(event);
        break;
    default:
        break;
    }
}

void MpvPlayer::propertyChanged(const mpv_event& event) {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    if (!property)
        return;
    if (event.reply_userdata == TimePos) {
        if (property->format == MPV_FORMAT_DOUBLE)
            observedTime_ = *static_cast<const double*>(property->data);
        else
            observedTime_.reset();
        if (stepPending_) {
            finishStepIfDone();
        } else if (events_ && fileOpen_ && !seekPending_) {
            events_->timeChanged();
        }
    } else if (event.reply_userdata == Pause && property->format == MPV_FORMAT_FLAG) {
        paused_ = *static_cast<const int*>(property->data) != 0;
        // A frame step plays one frame and pauses again: only the state it ends in is reported.
        if (stepPending_) {
            finishStepIfDone();
            return;
        }
        if (paused_ != reportedPaused_) {
            reportedPaused_ = paused_;
            if (events_)
                events_->pauseChanged(paused_);
        }
    }
}

void MpvPlayer::finishStepIfDone() {
    if (!paused_ || !observedTime_ || observedTime_ == stepFrom_)
        return;
    stepPending_ = false;
    if (!reportedPaused_) {
        reportedPaused_ = true;
        if (events_)
            events_->pauseChanged(true);
    }
    if (events_)
        events_->stepDone();
}

std::vector<unsigned char> MpvPlayer::currentFrameGrey(int* width, int* height) const {
    std::vector<unsigned char> grey;
    if (!handle_ || !fileOpen_)
        return grey;
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpv_command_ret(handle_, args, &result) < 0)
        return grey;
    int64_t w = 0, h = 0, stride = 0;
    const mpv_byte_array* data = nullptr;
    std::string format;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const std::string key = map->keys[i];
            const mpv_node& v = map->values[i];
            if (key == "w" && v.format == MPV_FORMAT_INT64)
                w = v.u.int64;
            else if (key == "h" && v.format == MPV_FORMAT_INT64)
                h = v.u.int64;
            else if (key == "stride" && v.format == MPV_FORMAT_INT64)
                stride = v.u.int64;
            else if (key == "format" && v.format == MPV_FORMAT_STRING)
                format = v.u.string;
            else if (key == "data" && v.format == MPV_FORMAT_BYTE_ARRAY)
                data = v.u.ba;
        }
    }
    // "bgr0": four bytes a pixel, blue first.
    if (data && format == "bgr0" && w > 0 && h > 0 && stride >= w * 4 &&
        data->size >= static_cast<size_t>(stride * h)) {
        const auto* bytes = static_cast<const unsigned char*>(data->data);
        grey.resize(static_cast<size_t>(w * h));
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                const unsigned char* p = bytes + y * stride + x * 4;
                grey[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
            }
        if (width)
            *width = static_cast<int>(w);
        if (height)
            *height = static_cast<int>(h);
    }
    mpv_free_node_contents(&result);
    return grey;
}

} // namespace tavrine
