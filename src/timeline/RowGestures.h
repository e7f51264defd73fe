#pragma once
// The pointer on one row: presses, moves, releases and double-clicks in row coordinates (x as the row's
// geometry gives it, y from the top of the row's 285-point stack) with the keys held at that moment. A
// click on a beat marker selects or seeks, a drag of the selection's last beat aims it at a T event, a
// drag of the closing bar line shortens the last measure, and a click that nothing claims is a background
// tap. Every result goes to the root's handlers; the row keeps only its drag progress.

#include <optional>

#include "timeline/RowGeometry.h"
#include "timeline/TimelineInteraction.h"

namespace tavrine::timeline {

// The keys held, by the original's names; the window maps Alt to option, Ctrl to command and Meta to
// control.
struct TimelineModifiers {
    bool shift = false;
    bool option = false;
    bool command = false;
    bool control = false;
};

struct RowPoint {
    double x = 0;
    double y = 0;
};

// What a row keeps between renders while the pointer works on it.
struct RowGestureState {
    std::optional<double> draggingBarLineBeat;
    double barLineDragOffset = 0;
    enum class Target { None, Background, Beat, ClosingBarLine, BarLine, TempoBand } target = Target::None;
    double targetBeat = 0;
    bool draggable = false;
    bool dragging = false;
    RowPoint pressedAt;
    std::optional<TempoPoint> pressedDot; // the dot a click in the tempo band would tap
    // The curve drag and rubber band of the tempo band, in the band's coordinates.
    std::optional<double> curveDragBeat;
    std::optional<double> curveDragOriginalBPM;
    std::optional<double> curveDragCurrentBPM;
    std::optional<RowPoint> rubberBandStart;
    std::optional<RowPoint> rubberBandEnd;
    bool dragRejected = false;
    double curveDragZoom = 1.0;     // shown as "%.1f×" while a smooth region is selected
    double curveDragZoomBase = 1.0; // the factor the next pinch scales from
};

inline constexpr double beatLineTop = 35;     // the beat-line band within the row's stack
inline constexpr double markerCentreY = 30;   // within the beat-line band
inline constexpr double markerHitRadius = 11; // the drag ring's radius
inline constexpr double dragMinimum = 5;
inline constexpr double offRowAbove = -35; // beat-line coordinates of the row's edges
inline constexpr double offRowBelow = 250;
inline constexpr double closingHandleWidth = 36;
inline constexpr double closingHandleHeight = 50;
inline constexpr double closingHandleCentreY = 32.5;
inline constexpr double closingSnapFraction = 0.4;
inline constexpr double tempoBandTop = 125;
inline constexpr double tempoBandHeight = 160;
inline constexpr double dotClickRadius = 10;
inline constexpr double bandDragMinimum = 4;
inline constexpr double barLineHandleWidth = 36;
inline constexpr double curveGrabDistance = 14;
inline constexpr double defaultCurveTempo = 120;

class RowGestures {
public:
    RowGestures(TimelineInteraction& root, const RowInputs& row, const RowGeometry& geometry,
                RowGestureState& state);

    void press(RowPoint at, TimelineModifiers keys);
    void move(RowPoint at, TimelineModifiers keys);
    void release(RowPoint at, TimelineModifiers keys);
    void doubleClick(RowPoint at, TimelineModifiers keys);
    // The tempo graph's pinch, with the gesture's magnification: spreading the fingers makes the factor
    // smaller. Only while a smooth region is selected; it changes nothing but the factor shown.
    void pinchChanged(double magnification);
    void pinchEnded();

    // The drawn beat whose marker lies under the point, if any.
    std::optional<double> markerAt(RowPoint at) const;
    bool onClosingHandle(RowPoint at) const;
    // The tempo point whose dot's click circle holds the point; the later point where circles overlap.
    std::optional<TempoPoint> tempoDotAt(RowPoint at) const;
    bool closingBarLineDraggable() const;
    // The interior bar line whose 36-point handle holds the point, if any.
    std::optional<double> barLineHandleAt(RowPoint at) const;
    // Where a drag of the bar line at `beat` by `translation` points lands: one drag unit (the beat step of
    // the bar the move eats into) to the side it goes, and the x distance to there.
    struct BarLineMove {
        double unit = 1;
        double target = 0;
        double distance = 0;
        bool snapped = false;
    };
    BarLineMove barLineMove(double beat, double translation) const;
    // The sub-beat the keys at a drop ask for: half a beat, or in a triplet cue a third (two with Shift).
    double subBeatOffset(TimelineModifiers keys) const;

private:
    static double minimumFor(RowGestureState::Target target);
    double closingStep() const;
    double closingLimit() const;
    void closingDragMoved(RowPoint at);
    void barLineDragMoved(RowPoint at);
    void barLineDragEnded(RowPoint at);
    void curveDragChanged(RowPoint at);
    void curveDragEnded(RowPoint at);
    void resetCurveDrag();
    std::optional<TempoPoint> nearestDraggableDot(RowPoint bandStart) const;

    TimelineInteraction& root_;
    const RowInputs& row_;
    const RowGeometry& geometry_;
    RowGestureState& state_;
};

} // namespace tavrine::timeline
