#pragma once
// The metronome click that plays with the movie while a cue's Timing Notes and the timeline are open.
// A start works out the cue's clicks, the clicks this start sounds and their output samples, and starts
// the audio output; the audio thread mixes them to the sample, ahead of the device. While the movie
// plays, each of the player's time notices is compared with the output: when they are more than 1 ms
// apart the clicks not yet sounded move to the player's clock (a new schedule, swapped in whole), so a
// click is never doubled or lost; a seek starts the clicks afresh from the new time. A pause, or the
// movie going away, stops the click track.
//
// The program's one click track (`clkTrk`) is made by the movie window with the program's audio output
// and installed as ClickTrackControl::current().

#include <functional>
#include <string>
#include <vector>

#include "movie/AudioOut.h"
#include "movie/ClickBuild.h"
#include "movie/ClickStream.h"
#include "movie/MovieLinks.h"

namespace tavrine {

inline constexpr double clickDriftTolerance = 0.001; // seconds

class ClickTrack : public ClickTrackControl {
public:
    explicit ClickTrack(AudioOut& out, NanoClock clock = steadyNanos);
    ~ClickTrack() override;
    ClickTrack(const ClickTrack&) = delete;
    ClickTrack& operator=(const ClickTrack&) = delete;

    void start(int cueIndex, double movieSeconds) override;
    void stop() override;
    void playerTime(const MovieLink& movie, double movieSeconds, double frameSeconds, bool jumped) override;
    void movieGone(const MovieLink& movie) override;

    // The clicks of the open cue for the movie window `movie`, from the timing-notes store.
    static std::vector<ClickEntry> buildClicks(int cueIndex, const MovieLink& movie);

    // Told once when the output does not start (until one starts again), with the output's reason.
    void setNoOutputNotice(std::function<void(const std::string& reason)> notice) {
        noOutput_ = std::move(notice);
    }

    bool running() const { return running_; }
    const std::vector<ClickEntry>& clicks() const { return clicks_; }
    const std::vector<ClickEntry>& played() const { return played_; }
    const ClickAnchor& anchor() const { return anchor_; }
    int reanchors() const { return reanchors_; }
    ClickStream& stream() { return stream_; }
    const ClickStream& stream() const { return stream_; }

private:
    void publishFresh(double movieSeconds, int64_t heard, int64_t cutover);

    AudioOut& out_;
    ClickStream stream_;
    bool running_ = false;
    const MovieLink* owner_ = nullptr; // the movie window whose player the schedule follows
    std::vector<ClickEntry> clicks_;
    std::vector<ClickEntry> played_;
    ClickAnchor anchor_;
    double lead_ = 0;
    int reanchors_ = 0;
    bool outputFailureTold_ = false;
    std::function<void(const std::string&)> noOutput_;
};

} // namespace tavrine
