#pragma once
// A document's file on disk. Reading refuses what cannot be a document before loading it and then
// reads exactly the file's bytes, once. Writing goes to a temporary file beside the target, flushed to
// the disk, that replaces the target only once it is complete, so a failed save (a full disk, a lost
// connection) leaves the old file as it was and no temporary file behind. Failures say the system's
// reason ("No space left on device").

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

// The system calls a write makes, replaceable so that tests can make them fail as a full disk does.
struct FileWriteCalls {
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    static const FileWriteCalls& system();
    // The system's calls unless a test installed others; nullptr puts the system's back.
    static const FileWriteCalls& current();
    static void setCurrent(const FileWriteCalls* calls);
};

// The bytes of the file at `path`; nullopt with the reason when it is missing, not a regular file,
// larger than `maxBytes` or unreadable.
std::optional<std::string> readDocumentFile(const std::string& path, std::string& bytes, uint64_t maxBytes);

// Replaces the file at `path` (the file a symbolic link points to, for a link) with `bytes`; nullopt on
// success, else the reason.
std::optional<std::string> writeDocumentFile(const std::string& path, std::string_view bytes,
                                             const FileWriteCalls& calls = FileWriteCalls::current());

} // namespace tavrine
