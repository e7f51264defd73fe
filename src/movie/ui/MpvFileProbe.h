#pragma once
// A look through a movie file before the player calls it loaded, with an mpv of its own on a thread of
// its own: it waits on that mpv for each answer, which the player's GUI thread must never do. It finds
// whether the file is a still picture, whether its frames stand where the rate it gives puts them, and
// whether it ends before the length it gives (a file cut off after its index was written at its front)
// and at which frame. Each answer is a seek of its own: a seek past the end a cut-off file can show finds
// no frame, so the last key frame it can show is found by halving, and the last frame from there.
//
// The facts are handed to `done` on the probe's thread; the probe stops (and is waited for) when it goes.

#include "movie/MoviePlayer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

struct mpv_handle;

namespace tavrine {

struct MpvLibrary;

class MpvFileProbe {
public:
    using Done = std::function<void(const MovieFileFacts&)>;

    // Looks at `path`, whose rate and length the player has read.
    MpvFileProbe(const MpvLibrary& mpv, std::string path, double fps, double duration, Done done);
    ~MpvFileProbe();
    MpvFileProbe(const MpvFileProbe&) = delete;
    MpvFileProbe& operator=(const MpvFileProbe&) = delete;

private:
    void run();
    bool start();
    MovieFileFacts look();
    std::optional<double> lastFrameShown(int64_t lastIndex, double firstShown);
    bool rateVaries(double end) const;
    // The time of the frame an exact (or key-frame) seek to `seconds` shows; none where none can be.
    std::optional<double> shownAt(double seconds, bool exact) const;
    bool stillPicture() const;
    bool stopped() const;

    const MpvLibrary& mpv_;
    const std::string path_;
    const double fps_;
    const double duration_;
    Done done_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tavrine
