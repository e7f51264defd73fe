#pragma once
// What the timeline and the click track use of the movie window, and what the movie window asks of the
// click track. The movie window is reached through `mFAO.mvDelegate`; without a movie window every call
// of the timeline is skipped.

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine {

// The timeline's view of the movie window.
class MovieLink {
public:
    virtual ~MovieLink() = default;
    // The movie's own frame rate; 0 until it is known.
    virtual double movieFrameRate() const = 0;
    // The absolute frame count of the movie's first frame.
    virtual int64_t movieStartFrames() const = 0;
    // Shows the movie's frame at absolute frame `absFrame` exactly; false when there is no movie, no
    // known rate, or the frame lies before the movie's start.
    virtual bool seekToAbsFrame(int64_t absFrame) = 0;
    // Writes a timecode into the movie window's timecode field.
    virtual void setTimecodeText(const std::string& text) = 0;
    // Pauses a playing movie, else brings the movie window forward and plays.
    virtual void mvFrontAndPlay() = 0;
};

// The click track, started with the movie's play request and stopped when the movie pauses. Until the
// click track exists, nothing clicks.
class ClickTrackControl {
public:
    virtual ~ClickTrackControl() = default;
    virtual void start(int cueIndex, double movieSeconds) {
        (void)cueIndex;
        (void)movieSeconds;
    }
    virtual void stop() {}
    // The player of `movie` shows the frame that starts at `movieSeconds` and lasts `frameSeconds` (0 for
    // an exact clock); `jumped` after a seek. The clicks follow it.
    virtual void playerTime(const MovieLink& movie, double movieSeconds, double frameSeconds, bool jumped) {
        (void)movie;
        (void)movieSeconds;
        (void)frameSeconds;
        (void)jumped;
    }
    // The player of `movie` loads another file, unloads or goes away: a click track it runs stops.
    virtual void movieGone(const MovieLink& movie) { (void)movie; }

    // The program's click track; a silent one until another is installed.
    static ClickTrackControl& current();
    static void setCurrent(ClickTrackControl* clickTrack);
    static bool isInstalled();
};

} // namespace tavrine
