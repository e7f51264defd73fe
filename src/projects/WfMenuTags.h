#pragma once
// Tags of the project-management window's menu items: an item is enabled by the selection its tag
// names (a member, a cue-based task or a global task picked with Alt-click).

namespace tavrine::wftag {
inline constexpr int RemoveMember = 24;
inline constexpr int RemoveTask = 26;
inline constexpr int RemoveGlobal = 27;
inline constexpr int EditMember = 28;
inline constexpr int CntxtRemoveMember = 49;
inline constexpr int CntxtEditMember = 50;
inline constexpr int CntxtRemoveTask = 51;
inline constexpr int CntxtRemoveGlobal = 52;
inline constexpr int EditTask = 117; // the context menu's edit-task item
} // namespace tavrine::wftag
