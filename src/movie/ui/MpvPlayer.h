#pragma once
// The movie player on libmpv. mpv runs its own threads; its wakeup and render-update callbacks only
// queue a call to the GUI thread, which drains mpv's events and turns them into MoviePlayerEvents.
// Pictures go through mpv's render API into MpvVideoWidget; the headless mode (tests, machines without
// a display) uses mpv's null video and audio outputs.
//
// The GUI thread also renders, and mpv's core may wait for that thread to draw a frame: a synchronous
// call into the core from the GUI thread can then wait forever. So the GUI thread never waits on the
// core: time, pause and duration are observed and cached, commands and property writes are asynchronous,
// and values needed at one moment (the rate once a file is loaded, the time a seek reached) are asked for
// asynchronously and acted on when their reply arrives. The one exception is `currentFrameGrey`, a check
// that runs only in the headless mode, where nothing renders.
//
// Before a file is reported loaded, an MpvFileProbe looks through it (a still picture, a rate that
// varies, a file cut off before the length it gives); a cut-off file's length, seeks and steps then end
// at its last frame that can be shown, so that the time always names the frame on screen.
//
// libmpv itself is opened when the player first starts (see MpvLibrary); when it cannot be opened the
// player is unusable and `startError()` names the library and the reason.

#include "movie/MoviePlayer.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace tavrine {

class MpvFileProbe;
class MpvVideoWidget;
struct MpvLibrary;

class MpvPlayer : public QObject, public MoviePlayer {
    Q_OBJECT
public:
    enum class Output { Widget, Headless };

    // The libmpv the program opens: the soname of the one whose headers it is built with.
    static constexpr const char* defaultLibrary = "libmpv.so.2";

    // `library` is the libmpv to open (tests name one that does not exist).
    explicit MpvPlayer(Output output, QObject* parent = nullptr, std::string library = defaultLibrary);
    ~MpvPlayer() override;

    // Whether mpv could be created and initialised; when not, `startError()` says why and every load fails.
    bool isUsable() { return ensureStarted(); }
    // Starts mpv once; false when it cannot run here.
    bool ensureStarted();
    const std::string& startError() const { return startError_; }
    mpv_handle* handle() const { return handle_; }
    // libmpv's functions once the player has started; nullptr before or when it could not start.
    const MpvLibrary* library() const { return mpv_; }

    void setEvents(MoviePlayerEvents* events) override { events_ = events; }
    void load(const std::string& path) override;
    void unload() override;
    void play() override;
    void pause() override;
    bool isPaused() const override;
    void seekExact(double seconds) override;
    void step(int direction) override;
    std::optional<double> time() const override;
    std::optional<double> duration() const override;
    double frameRate() const override { return fps_; }
    MovieFileFacts fileFacts() const override { return facts_; }

    // The frame on screen as 8-bit grey values, row by row; empty when there is none. For checks.
    std::vector<unsigned char> currentFrameGrey(int* width, int* height) const;

    // In the widget mode a file is loaded once the widget's renderer exists (mpv draws nothing for a
    // file opened before it). The widget calls this when its renderer is ready, or with false when no
    // renderer can be made: the movie then plays without pictures.
    void rendererReady(bool drawing);

    // The widget whose render context must go before mpv does; it calls this with nullptr when it goes.
    void setRenderer(MpvVideoWidget* renderer);

    // Drains every pending mpv event (queued from mpv's wakeup callback).
    Q_INVOKABLE void drainEvents();

private:
    // mpv goes, with the render context made for it; the next load starts it again.
    void shutDown();
    void handleEvent(const mpv_event& event);
    void propertyChanged(const mpv_event& event);
    void commandReplied(const mpv_event& event);
    void propertyReplied(const mpv_event& event);
    void playbackRestarted();
    void finishLoadIfDone();
    void probed(uint64_t serial, const MovieFileFacts& facts);
    // The frame a cut-off file ends with stands for every time past it.
    std::optional<double> withinShownFrames(std::optional<double> seconds) const;
    void finishStepIfDone();
    void setPauseProperty(bool paused);
    bool command(const std::vector<std::string>& args, uint64_t reply);
    void askDouble(const char* name, uint64_t reply);

    Output output_;
    std::string libraryName_;
    const MpvLibrary* mpv_ = nullptr;
    bool started_ = false;
    mpv_handle* handle_ = nullptr;
    std::string startError_;
    MoviePlayerEvents* events_ = nullptr;
    double fps_ = 0;
    bool fileOpen_ = false;
    bool seekPending_ = false;        // a seek was asked for and its frame is not reported yet
    bool seekQueued_ = false;         // ... and mpv has taken the latest seek command
    uint64_t seekSerial_ = 0;         // the latest seek; replies for earlier ones are ignored
    bool loadRestartPending_ = false; // the first frame of a newly loaded file is on its way
    int loadRepliesPending_ = 0;      // values asked for once the first frame is shown
    bool stepPending_ = false;
    std::optional<double> stepFrom_;
    std::optional<double> observedTime_;
    std::optional<double> observedDuration_;
    bool paused_ = true;         // as last observed
    bool wantPaused_ = true;     // as last asked for, or observed when that is later
    bool reportedPaused_ = true; // as last told to the events
    int pauseSetsPending_ = 0;   // pause writes mpv has not answered yet
    bool draining_ = false;
    bool waitForRenderer_ = false;
    std::optional<std::string> deferredLoad_;
    QPointer<MpvVideoWidget> renderer_;
    std::string loadedPath_;
    uint64_t loadSerial_ = 0; // the latest load; a probe of an earlier one is ignored
    std::unique_ptr<MpvFileProbe> probe_;
    MovieFileFacts facts_;
};

} // namespace tavrine
