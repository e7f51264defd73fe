#pragma once
// What the timeline host reaches outside the timing-notes store, each behind an interface whose default
// does what happens without it: no movie, no tempo search window, no export. The tempo edits' interface
// lets tests stand in for the model; the host's default makes them through the model (ModelTempoEdits).

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine::timeline {

// The movie window. Without one nothing is visible, so every seek stops before it starts.
class MovieLink {
public:
    virtual ~MovieLink() = default;
    virtual bool visible() const { return false; }
    virtual double frameRate() const { return 0; }
    virtual int64_t mvStrtTotFr() const { return 0; }
    // Seeks the player to a movie frame (time = frame × 600 ÷ frame rate on a scale of 600); with
    // `thenToggle` the movie toggles playback once the seek completes.
    virtual void seekToMovieFrame(int64_t /*movieFrame*/, bool /*thenToggle*/) {}
    virtual void setTimecodeField(const std::string& /*timecode*/) {}
};

// The tempo search window, which the Timing Notes window opens: never visible, and never opened, without
// one.
class TempoSearchLink {
public:
    virtual ~TempoSearchLink() = default;
    virtual bool visible() const { return false; }
    virtual void close() {}
    // Whether a window can open at all; without one the command is not offered.
    virtual bool canOpen() const { return false; }
    // Opens the window on the range just written to the search.
    virtual void open() {}
    // The range changed under an open window: the offset pop-ups follow, the old results go.
    virtual void updateOfstPups() {}
    virtual void clearSrchRslts() {}
};

// The tempo-map MIDI export of the open cue: nothing is exported without one.
class SmfExportLink {
public:
    virtual ~SmfExportLink() = default;
    virtual void exportCueSmf(int /*q*/) {}
};

// The tempo edits of the timing-notes model that the host calls. The defaults here change nothing, so
// the host registers no undo step for them.
class TimelineTempoEdits {
public:
    virtual ~TimelineTempoEdits() = default;
    // The tempo change that puts `endBeat` on the T event at `targetIndex` (stored index), or the leeway
    // dialog first when the model's `showLeeway` is set.
    virtual void giveMeTempoFromDraggedBeats(int /*q*/, int64_t /*targetIndex*/, double /*startBeat*/,
                                             double /*endBeat*/) {}
    // True when the model refused the drag with an alert of its own, which is then the user's one signal.
    virtual bool applySmoothRegionCurveDrag(int /*q*/, int64_t /*targetIndex*/, double /*startBeat*/,
                                            double /*selectionEndBeat*/, double /*targetBeat*/,
                                            double /*beat*/, double /*bpm*/) {
        return false;
    }
    // One slope step less (+1) or more (-1) for the region; the model keeps the step within 0 to 3.
    virtual void adjustSmoothRegionSlope(int /*q*/, double /*startBeat*/, double /*selectionEndBeat*/,
                                         double /*targetBeat*/, int64_t /*targetIndex*/, int /*change*/) {}
    // The region's slope step (0 as drawn to 3 flattest); absent asks the host to read the stored step.
    virtual std::optional<int> giveMeSlopeState(int /*q*/, double /*startBeat*/, double /*targetBeat*/,
                                                int64_t /*targetIndex*/) {
        return std::nullopt;
    }
};

// The window's own part: its beep, the pickup entry and whether it is on screen.
class TnLayoutFace {
public:
    virtual ~TnLayoutFace() = default;
    virtual bool hasWindow() const { return false; }
    virtual bool windowVisible() const { return false; }
    virtual void beep() {}
    // The "Add Pickup Bar" alert with its text field; absent when the user did not choose "Add".
    virtual std::optional<std::string> askPickupEntry(const std::string& /*informativeText*/) {
        return std::nullopt;
    }
    virtual void setWindowTitle(const std::string& /*title*/) {}
    virtual void orderOut() {}
    // The timeline's data or selection changed: the window redraws.
    virtual void timelineChanged() {}
    virtual void playheadMoved() {}
    virtual void closeWindow() {}
};

} // namespace tavrine::timeline
