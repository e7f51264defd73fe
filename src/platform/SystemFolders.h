#pragma once
// The folders whose files the kernel makes itself as they are read: /proc, /sys and what is mounted
// under it. Their files' sizes say nothing of what a read gives, and no program makes a file in them:
// /proc answers "No such file or directory" to a new name in a folder that exists, /sys "Permission
// denied" even to root, neither of which tells the user why.

#include <string>

namespace tavrine {

// Whether the file or folder open as `fd` lies on such a file system.
bool onSystemFileSystem(int fd);

// Whether `folder` (the working folder when empty) lies on such a file system.
bool isSystemFolder(const std::string& folder);

// Why no file can be made in such a folder, as one sentence.
extern const char* const systemFolderReason;

// Why no file could be made in `folder` when the system answered `error`: the system's reason, or that
// the folder is such a folder, as one sentence ending in a full stop.
std::string fileMakingReason(const std::string& folder, int error);

} // namespace tavrine
