#pragma once
// The two text bands of a row: above the beat line the T events with their relative time and the start of
// their description, below it the M events that have something to say (a description or a tempo lock).
// The in-between quarters of a smooth region and the generated beats without a lock stay unlabelled.

#include <string>
#include <vector>

#include "timeline/PaintList.h"
#include "timeline/RowGeometry.h"

namespace tavrine::timeline {

inline constexpr double filmBandTop = 0;
inline constexpr double musicalBandTop = 95;
inline constexpr size_t labelCharacters = 12;

// T events with rowStartBeat <= beat < rowEndBeat, in the cue's order.
std::vector<const BeatEvent*> timeEventsInRow(const RowInputs& row);
// An in-between quarter of a smooth region: a quarter, half or three-quarter position that carries a
// generated beat or lies in a beat divided into quarters by musical events.
bool isSmoothQuarterBeat(const RowInputs& row, const CueMeters& meters, double beat);
std::vector<const BeatEvent*> labeledMusicalEvents(const RowInputs& row, const CueMeters& meters);
// The second line of an M event's label: its description without the lock marker, the marker (if any)
// moved to the end after one blank; a generated beat shows only the marker.
std::string musicalLabelText(const BeatEvent& event);

// The labels that fit (LabelLayout.h), measured with `measure`.
void paintFilmEvents(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                     const TextWidth& measure = estimatedTextWidth);
void paintMusicalEvents(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                        const TextWidth& measure = estimatedTextWidth);

} // namespace tavrine::timeline
