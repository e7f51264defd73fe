#pragma once
// The application shell's decisions that need no window: copy names, menu enabling, the quit
// questions and the "TN Version" submenu's fingerprint. The Qt classes beside this file apply them.

#include "platform/AlertPresenter.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrine::shell {

// The path of a copy next to `path` that does not exist yet: "Cues.tavrine" gives "Cues copy.tavrine",
// then "Cues copy 2.tavrine", "Cues copy 3.tavrine", ... (never "copy 1"). Only existence is tested. A
// long name loses the end of its base, at a character boundary, so that the copy's name still fits
// into a file name (kFileNameBytes).
std::string uniqueCopyPath(const std::string& path, const std::function<bool(const std::string&)>& exists);

// "cue|[v1, v2, ...]|live": the submenu is rebuilt only when this text changes, so renaming a version
// alone leaves it as it is.
std::string tnVersionMenuFingerprint(int cue, const std::vector<int>& versionNumbers, int liveVersion);

// Document commands that need at least one cue and must not run while the cue editor is open.
bool isCueCommandTag(int tag);
bool documentMenuItemEnabled(int tag, size_t cueCount, bool editQVisible);

// The File menu's "Send by Email" (the desktop's mail handler with the document attached): only a
// saved, unedited document with cues, while the cue editor is closed.
bool sendByMailEnabled(size_t cueCount, bool editQVisible, bool edited, bool hasFile);
// "Open Recent" is disabled while a document with cues has unsaved changes.
bool openRecentEnabled(size_t cueCount, bool edited);

// The question asked before quitting, if any: data that were never saved take precedence over
// unsaved changes. Its first button, "Cancel Quit", cancels; "Quit Anyway" quits.
std::optional<Alert> quitQuestion(bool unsavedGlblData, bool edited);
inline constexpr int kCancelQuit = 0;

// "Save changes before going on?": the first button, "Save", leads to the save panel; "Go on" discards.
Alert saveChangesQuestion();
inline constexpr int kSaveChanges = 0;
inline constexpr int kGoOn = 1;

// Alerts naming the file and the reason of a failed read or write.
Alert openFailedAlert(const std::string& path, const std::string& reason);
Alert saveFailedAlert(const std::string& path, const std::string& reason);
// The document opened without a part of it that could not be read; `notice` says which.
Alert partLeftOutAlert(const std::string& path, const std::string& notice);
// The desktop has no file manager that could show the file.
Alert fileManagerFailedAlert(const std::string& path);

} // namespace tavrine::shell
