#pragma once
// The timecode checks of the cue entry forms and the re-reading of every timing in a new frame-rate
// code. They are the checks the cue editor keeps too; both forms call these until the cue editor's
// checker takes them over, and the texts and rules are the same.
//
//   field   1 Mx In, 2 sync point, 3 Mx Out (the order of a cue's timings)

#include <string>

namespace tavrine::tccheck {

inline constexpr int MxInField = 1;
inline constexpr int SyncField = 2;
inline constexpr int MxOutField = 3;

// Whether `text`, read as written at frame-rate code `readCode` (";" before the frames for drop-frame),
// names a frame that exists at `checkCode`.
bool tcAdrsIsValid(const std::string& text, int readCode, int checkCode);

// Checks a typed timecode at the document's frame rate; on failure shows "Invalid Timecode Address"
// and sets the field's problem flag of the state object. Returns whether the text was valid.
bool checkTcAdrs(const std::string& text, int field);
void invalidTcAlert(int field);

// "Your timing doesn't work."
void badTimingAlert();

// The number of the document's timings (cue timings, live and stored timing-notes events) that are
// not valid addresses at `newCode` when read at `oldCode`.
int giveMeBadTmngsCount(int oldCode, int newCode);

// Re-reads every cue's Mx In, Mx Out and sync timecode texts at `oldCode` and rewrites them with their
// frame counts for the code now in force (`sOTO.tcType`); the timing notes follow when the document
// has any. The cue list is re-sorted, which rebuilds the grids and the document body.
void cnvrtTmngsToNewTcFrmt(int oldCode);

} // namespace tavrine::tccheck
