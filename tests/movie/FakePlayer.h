#pragma once
// A movie player with a virtual clock for the movie window's logic: loading, seeking and stepping answer
// at once (or when the test says so), and playing advances frame by frame as the test moves the clock.

#include "movie/MoviePlayer.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavrine::movietest {

class FakePlayer : public MoviePlayer {
public:
    // What the next load finds; a failure reason makes it fail.
    double fileRate = 24.0;
    double fileDuration = 5.0;
    std::optional<std::string> failReason;
    MovieFileFacts facts; // what the next load finds beyond the rate and length
    bool answerLoadAtOnce = true;

    std::vector<std::string> loads;
    std::vector<double> seeks;
    std::vector<int> steps;
    int plays = 0;
    int unloads = 0;

    void setEvents(MoviePlayerEvents* events) override { events_ = events; }
    void load(const std::string& path) override {
        loads.push_back(path);
        open_ = false;
        paused_ = true;
        time_ = 0;
        if (answerLoadAtOnce)
            finishLoad();
    }
    void finishLoad() {
        if (failReason) {
            if (events_)
                events_->playerFailed(*failReason);
            return;
        }
        open_ = true;
        if (events_)
            events_->playerLoaded();
    }
    void unload() override {
        ++unloads;
        open_ = false;
    }
    void play() override {
        ++plays;
        if (!open_ || !paused_)
            return;
        paused_ = false;
        if (events_)
            events_->pauseChanged(false);
    }
    void pause() override {
        if (paused_)
            return;
        paused_ = true;
        if (events_)
            events_->pauseChanged(true);
    }
    bool isPaused() const override { return paused_; }
    void seekExact(double seconds) override {
        seeks.push_back(seconds);
        time_ = std::max(0.0, seconds);
        if (events_)
            events_->seekDone();
    }
    void step(int direction) override {
        steps.push_back(direction);
        pause();
        time_ = std::max(0.0, (std::llround(time_ * fileRate) + direction) / fileRate);
        if (events_)
            events_->stepDone();
    }
    std::optional<double> time() const override {
        if (!open_)
            return std::nullopt;
        return time_;
    }
    std::optional<double> duration() const override {
        if (!open_)
            return std::nullopt;
        return fileDuration;
    }
    double frameRate() const override { return open_ ? fileRate : 0.0; }
    MovieFileFacts fileFacts() const override { return open_ ? facts : MovieFileFacts{}; }

    // Moves the clock while playing: one time report per frame shown.
    void advance(double seconds) {
        const double end = time_ + seconds;
        while (!paused_ && time_ + 1.0 / fileRate <= end + 1e-9) {
            time_ = (std::llround(time_ * fileRate) + 1) / fileRate;
            if (events_)
                events_->timeChanged();
        }
    }
    // Puts the clock somewhere without a report (as the player's clock runs between reports).
    void setTime(double seconds) { time_ = seconds; }

private:
    MoviePlayerEvents* events_ = nullptr;
    bool open_ = false;
    bool paused_ = true;
    double time_ = 0;
};

} // namespace tavrine::movietest
