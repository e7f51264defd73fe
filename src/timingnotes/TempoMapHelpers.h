#pragma once
// Free helpers of the tempo map that windows, the timeline and the MIDI writer share with the model.
//
//   lock marker   "🔒" after a blank at the end of an M event's description: its tempo and frame are locked
//   region key    "q_startBeat" ("3_17.0"): one smooth region of cue q in the smooth-region dictionaries

#include <string>
#include <string_view>

namespace tavrine {

// U+1F512, the marker that locks an M event's tempo.
inline constexpr std::string_view tempoLockMarker = "\xF0\x9F\x94\x92";

// The description without any lock marker, blanks and tabs trimmed from both ends.
std::string removeLockMarker(std::string_view description);

// True when `key` is not a region key of cue q (it does not begin with q's decimal text and "_").
bool isKeyOfOtherCue(std::string_view key, int q);

// Refusals of the frame/beat passes; an empty text means every event was converted.
inline constexpr const char* noFrameRateRefusal =
    "No frame rate is set for this document: choose one before converting between frames and beats.";
inline constexpr const char* noTempoRefusal =
    "Some events were left as they were: no tempo above 0 is in force before them.";
inline constexpr const char* unreadableEventRefusal =
    "Some events were left as they were: their frame or beat cannot be read.";

} // namespace tavrine
