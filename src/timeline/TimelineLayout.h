#pragma once
// The timeline's layout of one cue: its events and tempo points, the current meter, the meter map and the
// rows of measures, rebuilt whole at every reload (events) or width change (rows). Every measure walk asks
// CueMeters, and through it the model's beats-per-bar rule, and stops after maxMeasureWalk measures.
//
//   row        whole measures from `startBeat` to `endBeat` (end excluded); a row is as wide as fits
//              `availableWidth` less the margins, but holds at least one measure
//   pickup     the rows start with the pickup bar, at its start: the bars are the model's, counted from
//              there (measureWalkSpan); the pickup bar is numbered 0, the first bar from beat 1 on is bar 1
//   events     the rows that stand on the beat line (beatLineEvents); a cue whose rows have no beat shows
//              bar 1

#include <memory>
#include <string>
#include <vector>

#include "timeline/CueMeters.h"
#include "timeline/RowInputs.h"
#include "timeline/TimelineValues.h"

namespace tavrine::timeline {

struct MeterEntry {
    double beat = 0;
    int numerator = 4;
    int denominator = 4;
};

struct RowLayout {
    int startMeasure = 1;
    int measureCount = 1;
    double startBeat = 1;
    double endBeat = 1;
};

inline constexpr double beatSpacing = 60;
inline constexpr double rowHeight = 150;
inline constexpr double tempoGraphHeight = 160;
inline constexpr double leftMargin = 60;
inline constexpr double rightMargin = 40;
inline constexpr double measureGap = 11;
inline constexpr double meterLabelWidth = 29;

class TimelineLayout {
public:
    using Rows = std::vector<TnEventRow>;

    explicit TimelineLayout(Rows creationRows = {});

    // Rebuilds the events from `rows` (or from the creation rows while `rows` is empty), then the tempo
    // points, the current meter and the rows.
    void loadEvents(const Rows& rows, bool tripletCue);
    void buildTempoPoints();
    void updateCurrentMeter();
    void computeRowLayouts();
    void widthChanged(double width);

    Meter meterAtBeat(double beat) const;
    bool hasMeterChangeAt(double beat) const;
    double measureLengthAt(double beat) const;
    TempoRange defaultTempoRange() const;

    const std::vector<BeatEvent>& events() const { return *events_; }
    std::shared_ptr<const EventList> sharedEvents() const { return events_; }
    const std::vector<TempoPoint>& tempoPoints() const { return *tempoPoints_; }
    std::shared_ptr<const TempoPointList> sharedTempoPoints() const { return tempoPoints_; }
    // A live preview of a dragged tempo point; false when no point has that identity.
    bool previewTempo(TimelineId id, double tempo);
    const std::string& currentMeter() const { return currentMeter_; }
    int beatsPerMeasure() const { return beatsPerMeasure_; }
    const std::vector<MeterEntry>& meterMap() const { return meterMap_; }
    const std::vector<RowLayout>& rowLayouts() const { return rowLayouts_; }
    std::shared_ptr<const CueMeters> meters() const { return meters_; }
    double availableWidth() const { return availableWidth_; }
    void setAvailableWidth(double width) { availableWidth_ = width; }
    bool tripletCue() const { return tripletCue_; }

private:
    Rows creationRows_;
    bool cueHasRows_ = false; // rows without a beat still give bar 1
    std::shared_ptr<EventList> events_ = std::make_shared<EventList>();
    std::shared_ptr<TempoPointList> tempoPoints_ = std::make_shared<TempoPointList>();
    std::string currentMeter_ = "4/4";
    int beatsPerMeasure_ = 4;
    std::vector<MeterEntry> meterMap_;
    std::vector<RowLayout> rowLayouts_;
    std::shared_ptr<const CueMeters> meters_;
    double availableWidth_ = 1200;
    bool tripletCue_ = false;
};

} // namespace tavrine::timeline
