#pragma once
// The movie player as the movie window's logic sees it: a file is loaded, played, paused, sought to an
// exact time and stepped one frame at a time. Times are seconds of the movie; what the player has not
// learnt yet (the time before a load, a rate the file does not carry) is absent or 0, never guessed.
// Everything happens on the main thread; the player reports through MoviePlayerEvents.

#include <optional>
#include <string>

namespace tavrine {

// What the player found out about a file beyond its rate and length, known once it is loaded.
struct MovieFileFacts {
    bool stillPicture = false; // a picture, not a movie
    bool rateVaries = false;   // its frames do not stand where its rate puts them
    // The time of the last frame that can be shown, when the file ends before the length it gives (a
    // file cut off after its index was written); the player's length then ends one frame after it.
    std::optional<double> lastFrame;
};

class MoviePlayerEvents {
public:
    virtual ~MoviePlayerEvents() = default;
    // The file is open: duration and frame rate can be read.
    virtual void playerLoaded() = 0;
    // The file cannot be played; `reason` is the player's own words.
    virtual void playerFailed(const std::string& reason) = 0;
    // An exact seek has reached its frame.
    virtual void seekDone() = 0;
    // A frame step has arrived and the player is paused on the new frame.
    virtual void stepDone() = 0;
    virtual void pauseChanged(bool paused) = 0;
    // The shown frame changed (each new frame while playing).
    virtual void timeChanged() = 0;
};

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    virtual void setEvents(MoviePlayerEvents* events) = 0;

    // Starts loading a checked local file; the answer comes as playerLoaded or playerFailed.
    virtual void load(const std::string& path) = 0;
    // Lets go of the file and of everything taken to play it (the movie is removed, the document goes
    // away).
    virtual void unload() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPaused() const = 0;
    // Shows the frame at `seconds` exactly, not the nearest key frame.
    virtual void seekExact(double seconds) = 0;
    // Pauses and steps one frame forward (+1) or back (-1).
    virtual void step(int direction) = 0;

    virtual std::optional<double> time() const = 0;
    virtual std::optional<double> duration() const = 0;
    // Frames per second of the video; 0 while unknown or when the file has none.
    virtual double frameRate() const = 0;
    virtual MovieFileFacts fileFacts() const { return {}; }
};

} // namespace tavrine
