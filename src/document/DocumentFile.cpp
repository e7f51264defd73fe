#include "document/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "document/ArchiveCodec.h"

namespace tavrine {

namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file a save replaces: the target of a symbolic link, so that the link stays a link.
std::string savedPath(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A file that said it was empty and then gave bytes is, in practice, one the system makes as it is
// read (those under /proc and /sys all report a size of 0): reading it again would fail alike.
std::string changedWhileRead(const struct stat& info) {
    if (info.st_size == 0)
        return "It is a system file whose size cannot be known (as under /proc or /sys), not a document.";
    return "The file changed while it was read; open it again.";
}

} // namespace

std::optional<std::string> readDocumentFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::string("The file does not exist.") : systemReason(errno);
    if (S_ISDIR(info.st_mode))
        return std::string("It is a folder, not a document.");
    if (!S_ISREG(info.st_mode))
        return std::string("It is not a regular file.");
    if (auto refusal = documentSizeRefusal(static_cast<uint64_t>(info.st_size), maxBytes))
        return refusal;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return systemReason(errno);
    // Exactly the file's size, read into place; one byte more must find the end of the file.
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    for (;;) {
        char extra;
        char* into = done < bytes.size() ? bytes.data() + done : &extra;
        const ssize_t n = ::read(file.fd, into, done < bytes.size() ? bytes.size() - done : 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            break;
        if (done >= bytes.size())
            return changedWhileRead(info);
        done += static_cast<size_t>(n);
    }
    if (done != bytes.size())
        return std::string("The file changed while it was read; open it again.");
    return std::nullopt;
}

std::optional<std::string> writeDocumentFile(const std::string& path, std::string_view bytes,
                                             const FileWriteCalls& calls) {
    const int error = replaceFileAtomically(savedPath(path), bytes, calls);
    if (error == EISDIR)
        return std::string("It is a folder, not a document.");
    if (error != 0)
        return systemReason(error);
    return std::nullopt;
}

} // namespace tavrine
