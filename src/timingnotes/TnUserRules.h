#pragma once
// Rules an edit of the timing notes keeps that the windows state to the user where they meet them, asked
// before the edit runs: where a bar starts, which event Find Tempo can start from, and which M events an
// earlier Mx Out leaves outside the cue.

#include <optional>
#include <string>
#include <utility>

#include "timingnotes/TnConformEdit.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine {

class TimingNotesArrays;

namespace tnrules {

// The bar lines at or before `beat` and after it, by the rule of `isDnBt` (whole bars after the last
// meter before the beat); none where that rule finds no meter.
std::optional<std::pair<double, double>> barLinesAround(const TimingNotesArrays& store, int q, double beat);

// Why the event at `idx` cannot start Find Tempo (a T event, or an M event between half beats, where no
// tempo of the cue changes); empty when it can.
std::string findTempoStartRefusal(const TimingNotesArrays& store, int q, int idx);

// An inner M event after frame `limit`: one that an Mx Out moved to `limit` leaves outside the cue.
bool isMEventPastFrame(const TnEventList& events, size_t i, int64_t limit);

// The live M events that a cue edit would remove because they lie after its new, earlier Mx Out.
TnEventList droppedMEvents(const TimingNotesArrays& store, int q, int scope, int anchor,
                           const TnConformEdit& edit);

} // namespace tnrules
} // namespace tavrine
