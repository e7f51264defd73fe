#include "movie/ui/MpvPlayer.h"

#include "movie/ui/MpvFileProbe.h"
#include "movie/ui/MpvLibrary.h"
#include "movie/ui/MpvVideoWidget.h"
#include "platform/FreeMemory.h"

#include <QMetaObject>
#include <charconv>
#include <cmath>

namespace tavrine {

namespace {

enum ObservedProperty : uint64_t { TimePos = 1, Pause = 2, Duration = 3 };

// Reply tags of asynchronous requests. A seek's tags carry its serial above `serialShift`.
enum Reply : uint64_t {
    AnyReply = 10,
    LoadFps = 11,
    LoadDuration = 12,
    LoadTime = 13,
    SeekCommand = 14,
    SeekTime = 15,
    StepCommand = 16,
    PauseSet = 17,
};
constexpr int serialShift = 8;
constexpr uint64_t kindMask = (uint64_t{1} << serialShift) - 1;

uint64_t withSerial(Reply kind, uint64_t serial) {
    return (serial << serialShift) | kind;
}

void wakeup(void* context) {
    QMetaObject::invokeMethod(static_cast<MpvPlayer*>(context), "drainEvents", Qt::QueuedConnection);
}

std::optional<double> doubleOf(const mpv_event_property* property) {
    if (!property || property->format != MPV_FORMAT_DOUBLE || !property->data)
        return std::nullopt;
    return *static_cast<const double*>(property->data);
}

} // namespace

MpvPlayer::MpvPlayer(Output output, QObject* parent, std::string library)
    : QObject(parent), output_(output), libraryName_(std::move(library)) {
    waitForRenderer_ = output == Output::Widget;
}

bool MpvPlayer::ensureStarted() {
    // mpv starts with the first movie (or the first picture widget), so a document without a movie
    // runs no player at all.
    if (handle_ || started_)
        return handle_ != nullptr;
    started_ = true;
    // What mpv's decoders take goes back to the system when the movie is removed.
    mapLargeBlocksOnTheirOwn();
    const Output output = output_;
    std::string reason;
    mpv_ = MpvLibrary::load(libraryName_, reason);
    if (!mpv_) {
        startError_ = "The movie player's library " + reason + ".";
        return false;
    }
    handle_ = mpv_->create();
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
        mpv_->setOptionString(handle_, name, value);
    const int status = mpv_->initialize(handle_);
    if (status < 0) {
        startError_ = mpv_->errorString(status);
        mpv_->terminateDestroy(handle_);
        handle_ = nullptr;
        return false;
    }
    mpv_->observeProperty(handle_, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_->observeProperty(handle_, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_->observeProperty(handle_, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_->setWakeupCallback(handle_, wakeup, this);
    return true;
}

MpvPlayer::~MpvPlayer() {
    shutDown();
}

void MpvPlayer::shutDown() {
    probe_.reset();
    // mpv may not go while a render context of it still exists.
    if (renderer_)
        renderer_->freeRenderContext();
    if (handle_) {
        mpv_->setWakeupCallback(handle_, nullptr, nullptr);
        mpv_->terminateDestroy(handle_);
        handle_ = nullptr;
    }
    // The next movie starts mpv afresh, with a renderer of its own in the widget mode.
    started_ = false;
    waitForRenderer_ = output_ == Output::Widget;
}

void MpvPlayer::setRenderer(MpvVideoWidget* renderer) {
    renderer_ = renderer;
}

bool MpvPlayer::command(const std::vector<std::string>& args, uint64_t reply) {
    if (!handle_)
        return false;
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return mpv_->commandAsync(handle_, reply, argv.data()) >= 0;
}

void MpvPlayer::askDouble(const char* name, uint64_t reply) {
    if (handle_)
        mpv_->getPropertyAsync(handle_, reply, name, MPV_FORMAT_DOUBLE);
}

void MpvPlayer::load(const std::string& path) {
    probe_.reset();
    facts_ = {};
    ++loadSerial_;
    loadedPath_ = path;
    fps_ = 0;
    fileOpen_ = false;
    seekPending_ = seekQueued_ = stepPending_ = false;
    loadRepliesPending_ = 0;
    observedTime_.reset();
    observedDuration_.reset();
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
        // A widget that drew an earlier movie has its GL context: it makes a render context at once.
        if (renderer_)
            renderer_->makeRenderContext();
        return;
    }
    command({"loadfile", path, "replace"}, AnyReply);
}

void MpvPlayer::rendererReady(bool drawing) {
    if (!handle_ || !waitForRenderer_)
        return;
    waitForRenderer_ = false;
    if (!drawing) {
        const char* none = "null";
        mpv_->setPropertyAsync(handle_, AnyReply, "vo", MPV_FORMAT_STRING, &none);
    }
    if (deferredLoad_) {
        const std::string path = *deferredLoad_;
        deferredLoad_.reset();
        command({"loadfile", path, "replace"}, AnyReply);
    }
}

void MpvPlayer::unload() {
    facts_ = {};
    ++loadSerial_;
    deferredLoad_.reset();
    fileOpen_ = false;
    fps_ = 0;
    seekPending_ = seekQueued_ = stepPending_ = false;
    loadRestartPending_ = false;
    loadRepliesPending_ = 0;
    observedTime_.reset();
    observedDuration_.reset();
    paused_ = wantPaused_ = reportedPaused_ = true;
    pauseSetsPending_ = 0;
    // Stopping the file would keep mpv's decoders, buffers and video output, hundreds of megabytes for
    // a large movie: mpv goes whole, and what it freed is handed back to the system.
    const bool wasRunning = handle_ != nullptr;
    shutDown();
    if (wasRunning)
        giveFreeMemoryBack();
}

void MpvPlayer::setPauseProperty(bool paused) {
    wantPaused_ = paused;
    if (!handle_)
        return;
    int flag = paused ? 1 : 0;
    if (mpv_->setPropertyAsync(handle_, PauseSet, "pause", MPV_FORMAT_FLAG, &flag) >= 0)
        ++pauseSetsPending_;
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
    // A frame step plays for a moment: it counts as paused, as it ends paused.
    if (!handle_ || stepPending_)
        return true;
    return wantPaused_;
}

void MpvPlayer::seekExact(double seconds) {
    if (!fileOpen_)
        return;
    // Past the last frame of a cut-off file mpv finds none and reports its length as the time.
    seconds = withinShownFrames(seconds).value_or(seconds);
    stepPending_ = false;
    ++seekSerial_;
    seekQueued_ = false;
    seekPending_ =
        command({"seek", mpvSecondsText(seconds), "absolute+exact"}, withSerial(SeekCommand, seekSerial_));
}

void MpvPlayer::step(int direction) {
    if (!fileOpen_ || direction == 0)
        return;
    if (direction > 0 && facts_.lastFrame && observedTime_ &&
        *observedTime_ >= *facts_.lastFrame - 0.5 / fps_) {
        // A cut-off file's last frame has none after it: the step ends where it is.
        setPauseProperty(true);
        QMetaObject::invokeMethod(
            this,
            [this, serial = loadSerial_] {
                if (serial == loadSerial_ && events_)
                    events_->stepDone();
            },
            Qt::QueuedConnection);
        return;
    }
    seekPending_ = false;
    stepPending_ = true;
    stepFrom_ = observedTime_;
    setPauseProperty(true);
    if (!command({direction > 0 ? "frame-step" : "frame-back-step"}, StepCommand))
        stepPending_ = false;
}

std::optional<double> MpvPlayer::time() const {
    if (!handle_ || !fileOpen_)
        return std::nullopt;
    return withinShownFrames(observedTime_);
}

std::optional<double> MpvPlayer::duration() const {
    if (!handle_ || !fileOpen_)
        return std::nullopt;
    if (facts_.lastFrame && fps_ > 0 && observedDuration_)
        return std::min(*observedDuration_, *facts_.lastFrame + 1.0 / fps_);
    return observedDuration_;
}

std::optional<double> MpvPlayer::withinShownFrames(std::optional<double> seconds) const {
    if (seconds && facts_.lastFrame)
        return std::min(*seconds, *facts_.lastFrame);
    return seconds;
}

void MpvPlayer::drainEvents() {
    if (!handle_ || draining_)
        return;
    draining_ = true;
    while (true) {
        mpv_event* event = mpv_->waitEvent(handle_, 0);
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
    case MPV_EVENT_FILE_LOADED:
        fileOpen_ = true;
        loadRestartPending_ = true;
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
            fileOpen_ = false;
            fps_ = 0;
            loadRestartPending_ = false;
            loadRepliesPending_ = 0;
            if (events_)
                events_->playerFailed(std::string("The player reports: ") + mpv_->errorString(end->error) +
                                      ".");
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        playbackRestarted();
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(event);
        break;
    case MPV_EVENT_COMMAND_REPLY:
        commandReplied(event);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == PauseSet && pauseSetsPending_ > 0)
            --pauseSetsPending_;
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        propertyReplied(event);
        break;
    default:
        break;
    }
}

void MpvPlayer::playbackRestarted() {
    // The first restart of a new file shows its first frame: only then is the movie loaded. Its rate,
    // length and time are asked for; the replies come in the order asked, the time last.
    if (loadRestartPending_) {
        loadRestartPending_ = false;
        loadRepliesPending_ = 3;
        askDouble("container-fps", LoadFps);
        askDouble("duration", LoadDuration);
        askDouble("time-pos", LoadTime);
        return;
    }
    // A restart after mpv took the latest seek command shows that seek's frame (mpv folds seeks queued
    // meanwhile into the last); the time it reached is asked for before the seek is reported done.
    if (seekPending_ && seekQueued_)
        askDouble("time-pos", withSerial(SeekTime, seekSerial_));
}

void MpvPlayer::commandReplied(const mpv_event& event) {
    const uint64_t kind = event.reply_userdata & kindMask;
    const uint64_t serial = event.reply_userdata >> serialShift;
    if (kind == SeekCommand && serial == seekSerial_ && seekPending_) {
        if (event.error >= 0) {
            seekQueued_ = true;
            return;
        }
        // A seek mpv refuses shows what was shown: it is over.
        seekPending_ = false;
        if (events_)
            events_->seekDone();
    } else if (kind == StepCommand && event.error < 0) {
        stepPending_ = false;
    }
}

void MpvPlayer::propertyReplied(const mpv_event& event) {
    const auto value =
        event.error >= 0 ? doubleOf(static_cast<const mpv_event_property*>(event.data)) : std::nullopt;
    const uint64_t kind = event.reply_userdata & kindMask;
    const uint64_t serial = event.reply_userdata >> serialShift;
    switch (kind) {
    case LoadFps:
        fps_ = value && std::isfinite(*value) && *value > 0 ? *value : 0;
        break;
    case LoadDuration:
        if (value)
            observedDuration_ = value;
        break;
    case LoadTime:
        if (value)
            observedTime_ = value;
        break;
    case SeekTime:
        if (serial != seekSerial_ || !seekPending_)
            return;
        if (value)
            observedTime_ = value;
        seekPending_ = false;
        if (events_)
            events_->seekDone();
        return;
    default:
        return;
    }
    if (loadRepliesPending_ > 0 && --loadRepliesPending_ == 0)
        finishLoadIfDone();
}

void MpvPlayer::finishLoadIfDone() {
    if (!fileOpen_ || !events_)
        return;
    // The file is called loaded once the probe has looked through it.
    probe_ = std::make_unique<MpvFileProbe>(*mpv_, loadedPath_, fps_, observedDuration_.value_or(0),
                                            [this, serial = loadSerial_](const MovieFileFacts& facts) {
                                                QMetaObject::invokeMethod(
                                                    this, [this, serial, facts] { probed(serial, facts); },
                                                    Qt::QueuedConnection);
                                            });
}

void MpvPlayer::probed(uint64_t serial, const MovieFileFacts& facts) {
    if (serial != loadSerial_ || !fileOpen_)
        return;
    probe_.reset();
    facts_ = facts;
    if (events_)
        events_->playerLoaded();
}

void MpvPlayer::propertyChanged(const mpv_event& event) {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    if (!property)
        return;
    if (event.reply_userdata == Duration) {
        observedDuration_ = doubleOf(property);
    } else if (event.reply_userdata == TimePos) {
        observedTime_ = doubleOf(property);
        if (stepPending_) {
            finishStepIfDone();
        } else if (events_ && fileOpen_ && !seekPending_ && loadRepliesPending_ == 0) {
            events_->timeChanged();
        }
    } else if (event.reply_userdata == Pause && property->format == MPV_FORMAT_FLAG) {
        paused_ = *static_cast<const int*>(property->data) != 0;
        // A frame step plays one frame and pauses again: only the state it ends in is reported.
        if (stepPending_) {
            finishStepIfDone();
            return;
        }
        // What was last asked for stands until mpv has taken it; then mpv's own pauses count too (the
        // end of the file).
        if (pauseSetsPending_ == 0)
            wantPaused_ = paused_;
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
    wantPaused_ = true;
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
    // A synchronous command: only where nothing renders on this thread.
    if (!handle_ || !fileOpen_ || output_ != Output::Headless)
        return grey;
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpv_->commandRet(handle_, args, &result) < 0)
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
    mpv_->freeNodeContents(&result);
    return grey;
}

} // namespace tavrine
