#pragma once
// The timeline's root: its layout, its selections and drag feedback, and the handlers through which every
// gesture of a row reaches the host. A handler changes the root's state and calls the host's callbacks;
// the host turns them into timing-notes operations. Nothing here calls the timing-notes model.
//
//   reload    every change notice of the data source reloads the events once; a smooth-region selection
//             is then found again at its first beat and replaced (and reported), or dropped with its zoom
//             (and reported), so the host never aims a curve drag or a slope step at stale values

#include <cstdint>
#include <optional>

#include "timeline/RowInputs.h"
#include "timeline/TimelineDataSource.h"
#include "timeline/TimelineLayout.h"

namespace tavrine::timeline {

// The host's eleven callbacks. The default does nothing: a timeline without a host keeps its own state and
// reaches no one.
class TimelineHostCallbacks {
public:
    virtual ~TimelineHostCallbacks() = default;
    virtual void onBeatDrag(double /*start*/, double /*end*/, int64_t /*targetIndex*/, bool /*smooth*/,
                            bool /*leeway*/, double /*subBeatOffset*/) {}
    virtual void onTempoDrag(double /*start*/, double /*end*/, double /*beat*/, double /*tempo*/) {}
    virtual void onBarLineDrag(double /*from*/, double /*to*/) {}
    virtual void onBeatDoubleClick(double /*beat*/) {}
    virtual void onSmoothRegionSelected(double /*regionStart*/, double /*regionEnd*/, double /*targetBeat*/,
                                        double /*selectionEnd*/, int64_t /*targetArrayIndex*/,
                                        int64_t /*targetFrame*/) {}
    virtual void onSmoothRegionDeselected() {}
    virtual void onSmoothCurveDrag(double /*beat*/, double /*tempo*/) {}
    virtual void onBeatOptionClick(double /*beat*/) {}
    virtual void onBeatControlClick(double /*beat*/) {}
    virtual void onBeatSelected(double /*start*/, std::optional<double> /*end*/) {}
    virtual void onBeatDeselected() {}
    // Not a host callback: the window shows "Adjust window size to drag and drop on one line." after a
    // beep, once the gesture has been handled.
    virtual void onDropOffRowAlert() {}
    // Not a host callback: a beat dropped on its row with no T event within reach; the window beeps.
    virtual void onDropWithoutTarget() {}
};

struct TimelineViewState {
    std::optional<BeatSelection> beatSelection;
    std::optional<TempoSelection> tempoSelection;
    std::optional<SmoothRegionSelection> smoothRegionSelection;
    std::optional<int64_t> hoveredTimeEvent;
    bool isDraggingBeat = false;
    std::optional<double> draggedBeat;
    std::optional<TempoRange> zoomedTempoRange;
};

inline constexpr double timeEventRadius = 2.5;
inline constexpr double pickupTapTolerance = 0.001;
inline constexpr const char* dropOffRowMessage = "Adjust window size to drag and drop on one line.";

class TimelineInteraction {
public:
    // `host` may be null (the placeholder view); the data source must outlive the interaction.
    TimelineInteraction(TimelineDataSource& dataSource, TimelineHostCallbacks* host,
                        TimelineLayout::Rows creationRows = {});

    // The view comes on screen with its width: the first load.
    void appear(double width);
    void widthChanged(double width);
    // The data source's change notice: one reload, then the selected region is found again.
    void dataChanged();

    // Handlers of the rows' callbacks.
    void beatTap(double beat, bool extend);
    void beatDragChanged(double beat);
    void beatDragOffRow(bool off);
    void beatDragEnded(double beat, bool smooth, bool leeway, double subBeatOffset);
    void beatDropOffRow();
    void tempoTap(double beat, bool extend);
    void tempoDragChanged(const TempoPoint& point, double tempo);
    void tempoDragEnded(const TempoPoint& point, double tempo);
    void barLineDrag(double from, double to);
    void beatDoubleClick(double beat);
    void backgroundTap();
    void smoothDragSelect(double startBeat, double endBeat);
    void smoothCurveDrag(double beat, double tempo);
    void beatOptionClick(double beat);
    void beatControlClick(double beat);

    const TimelineLayout& layout() const { return layout_; }
    const TimelineViewState& state() const { return state_; }
    const TimelineDataSource& dataSource() const { return dataSource_; }
    TempoRange tempoRange() const;
    // The inputs of row i (i must index `layout().rowLayouts()`).
    RowInputs rowInputs(size_t i) const;
    std::optional<int64_t> nearestTimeEvent(double beat) const;

private:
    TimelineHostCallbacks& host() const;
    void clearBeatSelection();
    void dropSmoothRegion(bool withZoom);
    void selectRegion(const SmoothRegionSelection& region);
    void reload();

    TimelineDataSource& dataSource_;
    TimelineHostCallbacks* host_;
    TimelineLayout layout_;
    TimelineViewState state_;
    int64_t seenChangeCount_ = 0;
    int64_t seenClearSelectionCount_ = 0;
};

} // namespace tavrine::timeline
