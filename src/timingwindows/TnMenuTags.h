#pragma once
// Tags of the Timing Notes window's menu items (kept in QAction::data) and the one command that is judged
// by its action rather than its tag. TimeNotesViewController::validateMenuItem gives each its rule.

namespace tavrine::tnmenu {

inline constexpr int EditEvent = 78;        // "Edit Event" / "Find Tempo": an event selection exists
inline constexpr int CntxtEditEvent = 79;   // the same, in the context menu
inline constexpr int DeleteEvent = 80;      // one event selected, neither the first nor the last
inline constexpr int CntxtDeleteEvent = 81; // the same, in the context menu
inline constexpr int AddEvent = 82;         // no event selected
inline constexpr int TempoSearch = 91;      // as the tempo-search button
inline constexpr int FindTempo = 92;        // an M-to-T pair is selected; the rule of 78/79 with two rows
inline constexpr int AddPickupBar = 99;     // the shown cue has no pickup bar
inline constexpr int RemovePickupBar = 100; // the shown cue has one
inline constexpr int TnVersion = 114;       // the timeline's "Version" item, whose submenu lists the versions

// Judged by their action before any tag. Deleting the live version: while the cue has two versions or more.
inline constexpr const char* cntxtDeleteTnVersion = "cntxtDeleteTnVersion";
// The live version's renaming (also Alt and a choice in the pop-up): enabled while the cue has versions.
inline constexpr const char* renameTnVersion = "renameTnVersion";
// The menu route for the timeline's Alt drag that makes a smooth region: while a cue is shown.
inline constexpr const char* smoothTempoRegion = "smoothTempoRegion";
// The menu route for Alt-clicking an event: while one event is selected and the movie is shown.
inline constexpr const char* showSelectedEventInMovie = "showSelectedEventInMovie";

} // namespace tavrine::tnmenu
