#pragma once
// The beat line of a row: baseline, bar lines with their measure numbers, the closing bar line, meter
// labels, the highlight of a selected smooth region, one marker per drawn beat, the hit slashes between
// beats and an arrow over every T event. The drag state of the row's bar lines comes from its gestures.
//
//   hit slash   an off-beat hit of the hit analysis: "/" at the eighth, or "/" at both triplet thirds with
//               the hit's own third bold; a pickup whose Mx In lies on such a place gets the same marks

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "timeline/PaintList.h"
#include "timeline/RowGestures.h"

namespace tavrine::timeline {

inline constexpr double beatBandTop = beatLineTop;

struct HitSlash {
    double fraction = 0; // after the whole beat: 0.5, 1/3 or 2/3
    bool isHit = false;
    bool operator==(const HitSlash&) const = default;
};

// Slashes by the grid beat they follow, for the row's own grid beats.
std::map<double, std::vector<HitSlash>> hitSlashesByWholeBeat(const RowInputs& row);
// The marker at a beat takes its hit-slash form: a key lies within 0.01 of the beat.
bool rendersAsHitSlash(const std::map<double, std::vector<HitSlash>>& slashes, double beat);

// How one beat marker looks.
struct BeatMarkerLook {
    double beat = 0;
    bool selected = false;
    bool draggable = false;
    bool beingDragged = false;
    bool hovered = false;
    bool hitSlash = false;
    bool eighthMeterBeat = false;
    bool tripletCue = false;
    bool showsNumber = true;
    Paint state; // green hovered, orange dragged, accent selected, else black
    bool dimmed = false;
};

BeatMarkerLook beatMarkerLook(const RowInputs& row, const CueMeters& meters, double beat, bool hitSlash);
// Triplet cues show the whole number (truncated), others "%.1f"; a beat no integer holds shows none.
std::string beatNumberText(double beat, bool tripletCue);
// The marker centred at (x, y): halo, rings, glyph, triplet dot and number.
void paintBeatMarker(PaintList& list, const BeatMarkerLook& look, double x, double y);

// The beat-line band at its place in the row (y 35 to 95); measure numbers keep clear of the hit arrows,
// measured with `measure`.
void paintBeatLine(PaintList& list, const RowInputs& row, const RowGeometry& geometry,
                   const RowGestureState& state, const TextWidth& measure = estimatedTextWidth);

} // namespace tavrine::timeline
