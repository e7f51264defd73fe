#pragma once
// The one way the program writes a file (a document, an export, the calendar store): the new contents
// go into an unnamed file in the target's folder (O_TMPFILE), flushed to the disk, which gets a name only
// once it is whole: a hidden unique name first, then a rename over the target. A failed write leaves the
// old file as it was; a killed one leaves nothing, except in the microseconds between the two names,
// when it leaves one hidden ".name.XXXXXX" that the next successful write of that file removes. Where
// the file system has no unnamed files, the contents go to such a hidden temporary from the start.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace tavrine {

// The system calls a write makes. A test gives a write calls of its own, which fail as a full disk does
// or as a file system without unnamed files does; every other write makes the system's. An empty call is
// the system's own.
struct FileWriteCalls {
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    // Opens an unnamed file in `folder` for writing with permissions `mode`, as open(2) with O_TMPFILE.
    std::function<int(const char* folder, mode_t mode)> openUnnamed;
    // The system's calls, which every write makes unless it is given others.
    static const FileWriteCalls& system();
};

// Replaces the file at `path` with `bytes`, keeping the permissions of the file it replaces. 0 on
// success, else the error number of the call that failed (EISDIR when `path` is a folder). The write
// makes `calls`.
int replaceFileAtomically(const std::string& path, std::string_view bytes,
                          const FileWriteCalls& calls = FileWriteCalls::system());

// Whether `name` is the name of a hidden temporary that writing `target` (a file name) leaves when
// killed: "." + target + "." + six letters or digits.
bool isTemporaryOf(std::string_view name, std::string_view target);

// Removes the hidden temporaries that killed writes of the file at `path` left beside it, for a caller
// that may not write the file this time and must not leave them lying there.
void removeLeftTemporaries(const std::string& path);

} // namespace tavrine
