#pragma once
// The timeline by keyboard. Every key goes through the handler the pointer's gesture uses, so a key
// selects exactly what the matching click selects and the host hears of it in the same way.
//
//   beats     the keys step over the beats a click can select: the drawn beats of every row, less the
//             beats of a pickup bar before Mx In
//   cursor    the keyboard stands on the moving end of the beat selection (the beat a Shift-click last
//             took), else on the first beat of a selected smooth region; with neither, Previous and Next
//             start at the first beat, as in a list
//   extend    Shift with a move moves the selection's end and keeps its start, as a Shift-click does; an
//             end moved back onto the start leaves that one beat selected, not a range of one
//   region    Down takes the tempo graph under the selection: one beat as a click on its dot does, a
//             range as a sideways drag over the graph does; Up goes back to the region's first beat
//   clear     Escape clears what a click on the background clears, when something is selected

#include <cstddef>
#include <optional>
#include <vector>

#include "timeline/TimelineInteraction.h"

namespace tavrine::timeline {

enum class TimelineKey { Previous, Next, First, Last, ToRegion, ToBeats, Clear };

// The beats a click can select, ascending.
std::vector<double> selectableBeats(const TimelineInteraction& root);

// The beat the keyboard stands on; none while nothing is selected.
std::optional<double> keyboardBeat(const TimelineViewState& state);

// Acts on a key (`extend`: Shift held). True when the key is the timeline's: the moves whenever the
// timeline has a beat, Escape only while it clears something.
bool timelineKey(TimelineInteraction& root, TimelineKey key, bool extend);

// Where a beat is drawn: its row and its x in that row.
struct BeatPlace {
    size_t row = 0;
    double x = 0;
};
std::optional<BeatPlace> placeOfBeat(const TimelineInteraction& root, double beat);

} // namespace tavrine::timeline
