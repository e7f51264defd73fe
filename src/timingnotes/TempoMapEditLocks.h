#pragma once
// The locks an edit is held to, measured where the cue's tempo-map file plays them.

#include <optional>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

// Cue q's locked events, each at the frame where the settle step puts it: what an edit of the cue starting
// now is held to (a beat drag or Find Tempo ending on `landedBeat` may move the lock there onto its hit).
TimingNotesArrays::EditLocks editLocks(const TimingNotesArrays& store, int q,
                                       std::optional<double> landedBeat = std::nullopt);

} // namespace tavrine
