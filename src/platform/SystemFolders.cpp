/*
 * Recognises kernel-made file systems by the type number that statfs reports, and words the reason
 * when a file cannot be made there.
 */
#include "platform/SystemFolders.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tavrine {

namespace {

bool isSystemFileSystem(const struct statfs& system) {
    static constexpr unsigned long KernelFileSystems[] = {
        PROC_SUPER_MAGIC, SYSFS_MAGIC,   CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        DEBUGFS_MAGIC,    TRACEFS_MAGIC, SECURITYFS_MAGIC,   BPF_FS_MAGIC,
    };
    // The type of f_type differs between platforms; the cast compares it as the table's own type.
    return std::find(std::begin(KernelFileSystems), std::end(KernelFileSystems),
                     static_cast<unsigned long>(system.f_type)) != std::end(KernelFileSystems);
}

} // namespace

bool onSystemFileSystem(int fd) {
    struct statfs system {};
    // A failed query counts as an ordinary file system.
    return ::fstatfs(fd, &system) == 0 && isSystemFileSystem(system);
}

const char* const systemFolderReason =
    "It is a folder of the system (as /proc and /sys are), whose files the system makes itself: no file can "
    "be made in it.";

bool isSystemFolder(const std::string& folder) {
    struct statfs system {};
    return ::statfs(folder.empty() ? "." : folder.c_str(), &system) == 0 && isSystemFileSystem(system);
}

std::string fileMakingReason(const std::string& folder, int error) {
    // Asked before the error is worded, since the folder's kind explains more than errno does.
    // `error` is a copy, so the statfs call here cannot alter it.
    if (isSystemFolder(folder))
        return systemFolderReason;
    return std::string(std::strerror(error)) + ".";
}

} // namespace tavrine
