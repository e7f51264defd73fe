#pragma once
// The one way the program writes a file (a document, an export, the calendar store): the new contents
// go into an unnamed file in the target's folder (O_TMPFILE), flushed to the disk, which gets a name only
// once it is whole: a hidden name first, then a rename over the target. Where the file system has no
// unnamed files, the contents go to such a hidden temporary from the start.
//
// A temporary's name says whose it is: "." + target + ".tavrine-" + the writing process's id + "-" + six
// letters or digits. A target whose name would make that longer than a name can be (kFileNameBytes) lends
// its temporaries only its beginning, cut at a character's start, so that every name a file can have can
// be written. Its writer holds an exclusive advisory lock (flock) on it until it has taken the
// target's place (an unnamed file is locked before it gets its name; a temporary made with its name is
// locked just after, and made again when its name was taken from it in between). A write killed while its
// temporary has a name leaves that temporary; it is removed later only when it is certainly such a leftover:
// its name is of that form, no process runs under the id in it, and no one holds a lock on it. So a temporary
// that another running writer (of this machine or, where the file system carries locks, of another) is still
// filling is never taken for a leftover, and no file without that form, whatever it is called, is ever
// removed.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

// The most bytes a file name may have on the file systems Tavrine writes to (Linux's NAME_MAX).
inline constexpr size_t kFileNameBytes = 255;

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
// success, else the error number of the call that failed (EISDIR when `path` is a folder, ENAMETOOLONG
// before anything is written when its file name is longer than kFileNameBytes). The write makes `calls`.
int replaceFileAtomically(const std::string& path, std::string_view bytes,
                          const FileWriteCalls& calls = FileWriteCalls::system());

// Why a write of `path` was refused when the system answered ENAMETOOLONG: its file name's length, when
// that is what was too long; nothing when the path as a whole was (the system's words say that).
std::optional<std::string> fileNameLengthProblem(const std::string& path);

// The id of the process whose write of `target` (a file name) named its temporary `name`, when `name`
// has the form of such a temporary (carrying the whole target, as earlier versions named every one, or
// the beginning a long target lends); nothing for every other name.
std::optional<pid_t> writerOfTemporary(std::string_view name, std::string_view target);
bool isTemporaryOf(std::string_view name, std::string_view target);

// Removes the temporaries that killed writes of the file at `path` certainly left beside it (see above),
// for a caller that may not write the file this time and must not leave them lying there.
void removeLeftTemporaries(const std::string& path);

} // namespace tavrine
