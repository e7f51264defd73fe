#pragma once
// Tags of menu items (kept in QAction::data) that the shell's enabling rules and the "TN Version"
// submenu refer to.

namespace tavrine::menutag {

inline constexpr int TimingNotesWindow = 76; // the Window menu item after which "TN Version" goes
inline constexpr int TnVersion = 115;        // the "TN Version" submenu item

} // namespace tavrine::menutag
