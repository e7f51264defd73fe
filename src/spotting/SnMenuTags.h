#pragma once
// Tags of the spotting-notes window's menu items; the window's menu validation enables each item by its
// tag (see SNViewController::validateMenuItem for the groups).

namespace tavrine::snmenu {

inline constexpr int DeleteCue = 10;   // a cue is selected, the cue editor is not open
inline constexpr int EditCue = 11;     // a cue is selected, the cue editor is not open
inline constexpr int CueInfo = 12;     // a frame rate is chosen, no cue is selected
inline constexpr int AddNoteItem = 18; // a frame rate is chosen, no cue is selected
inline constexpr int Print = 55;       // cues exist, no cue is selected
inline constexpr int ExportPdf = 57;   // cues exist, no cue is selected
inline constexpr int TimingNotes = 76; // a cue is selected, the document has timing notes
inline constexpr int TimingNotesAndTimeline = 77;

} // namespace tavrine::snmenu
