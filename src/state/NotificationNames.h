#pragma once
// The names under which windows and models tell each other about changes on the default
// NotificationCenter. Each constant's text is its own name, so "closingFile" is
// notification::closingFile. Observers register without an object filter.

namespace tavrine::notification {

#define TAVRINE_NOTIFICATION_NAME(name) inline constexpr char name[] = #name

TAVRINE_NOTIFICATION_NAME(closeExEditQ);       // the cue editor is about to appear
TAVRINE_NOTIFICATION_NAME(closingFile);        // the document is closing: every window of it closes
TAVRINE_NOTIFICATION_NAME(closeExQInfo);       // the cue info window is about to appear
TAVRINE_NOTIFICATION_NAME(closeExTn);          // the Timing Notes window is about to appear
TAVRINE_NOTIFICATION_NAME(closeCueEditors);    // the open cue's editors must close
TAVRINE_NOTIFICATION_NAME(closePerCueWindows); // windows showing one cue's timing notes must go
TAVRINE_NOTIFICATION_NAME(MovieToFront);       // bring the movie forward and play or pause
TAVRINE_NOTIFICATION_NAME(qInfOrEditOpnCls);   // a cue info window, cue editor or event sheet opened/closed
TAVRINE_NOTIFICATION_NAME(tellMv);             // the movie window must let go of its movie
TAVRINE_NOTIFICATION_NAME(yesSp);              // the cue being edited has a sync point
TAVRINE_NOTIFICATION_NAME(noSp);               // the cue being edited has no sync point
TAVRINE_NOTIFICATION_NAME(changeStart);        // movie start, pre-roll or frame address changed by undo/redo
TAVRINE_NOTIFICATION_NAME(regUndo);            // register a spotting-notes undo step before a change
TAVRINE_NOTIFICATION_NAME(mvWndOpnd);          // open the cue info window again
TAVRINE_NOTIFICATION_NAME(mvNameToWrkPrnt);    // the movie's name is known
TAVRINE_NOTIFICATION_NAME(doISOadrs);          // a frame address was taken from the movie
TAVRINE_NOTIFICATION_NAME(wfRegUndo);          // register a project-management undo step
TAVRINE_NOTIFICATION_NAME(InstRegUndo);        // register an instrumentation undo step
TAVRINE_NOTIFICATION_NAME(loadTheMovie);       // a movie was chosen
TAVRINE_NOTIFICATION_NAME(updateMe);           // the models changed: windows reload
TAVRINE_NOTIFICATION_NAME(updateScl);          // the super cue list must be rebuilt
TAVRINE_NOTIFICATION_NAME(updateWfInst);       // nothing posts or observes it
TAVRINE_NOTIFICATION_NAME(hidePrgrmStrt);      // the program start was changed by undo/redo
TAVRINE_NOTIFICATION_NAME(showPrgrmStrt);      // show the program-start display
TAVRINE_NOTIFICATION_NAME(timelineDataDidChange); // a cue's timing notes changed or another cue was selected
TAVRINE_NOTIFICATION_NAME(playheadFrameUpdate);   // the movie playhead moved

#undef TAVRINE_NOTIFICATION_NAME

// userInfo keys.
inline constexpr char cueIndexKey[] = "cueIndex"; // int: row in the cue list; absent for all cues
inline constexpr char absFrameKey[] = "absFrame"; // int: the playhead's absolute frame count

} // namespace tavrine::notification
