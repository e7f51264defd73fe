#pragma once
// Where things lie in one row: the bar lines and drawn beats of its measures, the x of a beat and the beat
// under an x, and the tempo axis. The painter, the hit tests and the playhead cursor all use one
// RowGeometry per row, so what is drawn is what is hit.
//
//   room      bar lines take 11 points before the first beat of every measure and a meter label 18 more;
//             the quarters of a beat divided by musical events lie 0.2 beat widths apart
//   xForBeat  never falls as the beat grows; a beat within 0.01 of such a quarter is drawn on it
//   beatForX  its inverse: the beat drawn at x; in the room a meter label takes, the beat that follows
//             it; outside the row, linear from the row's ends

#include <optional>
#include <string>
#include <vector>

#include "timeline/RowInputs.h"

namespace tavrine::timeline {

struct BarLineInfo {
    double beat = 0;
    int measureNum = 0;
};

struct MeterChangeInfo {
    double beat = 0;
    std::string meter; // as written
    int64_t eventIndex = 0;
};

struct BarLineData {
    int startMeasureNum = 1;
    std::vector<BarLineInfo> barLines; // strictly inside the row
    std::vector<MeterChangeInfo> meterChanges;
    std::vector<double> beats; // every drawn beat of the row, ascending
};

BarLineData calculateBarLines(const RowInputs& row, const CueMeters& meters);

inline constexpr double barLineRoom = 11;
inline constexpr double meterLabelRoom = 18;
inline constexpr double labelStop = 16;
inline constexpr double meterBarLineOffset = 29;
inline constexpr double tempoTopInset = 6;
inline constexpr double tempoBottomInset = 5;

class RowGeometry {
public:
    explicit RowGeometry(const RowInputs& row);

    const BarLineData& barLineData() const { return bars_; }
    const CueMeters& meters() const { return *meters_; }
    double rowStartBeat() const { return start_; }
    double rowEndBeat() const { return end_; }

    double xForBeat(double beat) const;
    double beatForX(double x) const;
    double barLineX(double beat) const;

    // Higher tempos higher up: the range's upper bound at y 6, its lower bound 5 points above the band's
    // bottom. Equal bounds put every tempo on the band's middle.
    double yForTempo(double tempo, double height) const;
    double tempoForY(double y, double height) const;

    // Where the selected smooth region lies in `row`: the left x and the width of its part of the row;
    // none without a selection or when it lies outside the row.
    struct Span {
        double x = 0;
        double width = 0;
    };
    std::optional<Span> smoothSelectionSpan(const RowInputs& row) const;

private:
    int measuresPassed(double beat) const;
    double unrefinedX(double beat) const;
    std::optional<double> snappedQuarter(double beat) const;

    double start_ = 1;
    double end_ = 1;
    double spacing_ = 60;
    double leftMargin_ = 60;
    TempoRange tempoRange_;
    std::shared_ptr<const CueMeters> meters_;
    BarLineData bars_;
    std::vector<double> measureStarts_; // the row's first beat, then every later measure start
};

} // namespace tavrine::timeline
