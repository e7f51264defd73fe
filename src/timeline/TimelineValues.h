#pragma once
// The timeline's own values, rebuilt from the open cue's event rows at every reload. None of them refers
// back to the timing-notes store: the timeline reads rows, never the model's objects.
//
//   identity   a counter drawn afresh at every construction, so lists keyed by it replace every item on
//              a reload and an identity remembered across a reload matches nothing new
//   arrayIndex the row's position in the list the timeline was given (the pickup row first when the cue
//              has one), not the event's index in the cue's store

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine::timeline {

using TimelineId = uint64_t;
TimelineId nextTimelineId();

inline constexpr const char* timeType = "time";
inline constexpr const char* musicalType = "musical";
inline constexpr const char* generatedBeatPrefix = "tmpoBt ";

struct BeatEvent {
    TimelineId id = nextTimelineId();
    int64_t smpteFrames = 0;
    std::string smpteTimecode;
    std::string relativeTime;
    std::string pictureEdit;
    std::string description;
    double beatNumber = 0;
    std::optional<std::string> meterChange;
    std::optional<double> tempoChange;
    bool needsHit = false;
    std::string timingType = musicalType;
    int64_t arrayIndex = 0;

    bool isTime() const { return timingType == timeType; }
    bool isMusical() const { return timingType == musicalType; }
    bool isGeneratedBeat() const;
};

// Every cell that is missing or does not read falls back as an empty cell would: frame and beat 0, no
// meter, no tempo, no hit, a musical event. Non-finite numbers ("inf", "nan", "1e999") do not read.
BeatEvent makeBeatEvent(const TnEventRow& row, int64_t arrayIndex);

// The events of a cue's rows that stand on the beat line, each with its position among the rows. A row
// whose beat does not read (a T event's beat may be left empty) has no place there: counted as beat 0, it
// would start the bars and the clicks before beat 1.
std::vector<BeatEvent> beatLineEvents(const std::vector<TnEventRow>& rows);

struct TempoPoint {
    TimelineId id = nextTimelineId();
    double beat = 0;
    double tempo = 0;
};

struct BeatSelection {
    double startBeat = 0;
    double endBeat = 0;
    bool contains(double beat) const;
};

struct TempoSelection {
    double startBeat = 0;
    double endBeat = 0;
    bool contains(double beat) const;
};

struct SmoothRegionSelection {
    double regionStartBeat = 0;
    double regionEndBeat = 0;
    double targetBeat = 0;
    int64_t targetFrame = 0;
    int64_t targetArrayIndex = 0;
    double selectionEndBeat = 0;
    bool operator==(const SmoothRegionSelection&) const = default;
};

// A closed range of tempos, lower bound first.
struct TempoRange {
    double lower = 60;
    double upper = 120;
    bool operator==(const TempoRange&) const = default;
};

} // namespace tavrine::timeline
