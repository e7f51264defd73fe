#pragma once
// What a cue edit hands the timing notes to conform to (TnConform.cpp).

#include <cstdint>
#include <string>

namespace tavrine {

// The values of a cue edit that the stored versions follow (the cue editor's frames before and after).
struct TnConformEdit {
    int64_t origInAtf = 0;
    int64_t newInAtf = 0;
    int64_t origOutAtf = 0;
    int64_t newOutAtf = 0;
    bool anchorPresenceChanged = false; // the edit added or removed the sync point
    // The rest of the edit, for the cue's live events and the other cues of its reel.
    int64_t origSpAtf = 0; // 0 for a cue that had no sync point
    int64_t newSpAtf = 0;
    int64_t diff = 0;           // old minus new frame of the anchor that drove the edit; shifts subtract it
    std::string qIdReel{};      // reel of the edited cue's ID
    bool spJustCreated = false; // one-shot: the sync-point T event is to be added
    bool spJustRemoved = false; // one-shot: the sync-point T event is to be removed
};

} // namespace tavrine
