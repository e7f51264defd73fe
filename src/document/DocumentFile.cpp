#include "document/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "document/ArchiveCodec.h"
#include "platform/RegularFileOpen.h"
#include "platform/SystemFolders.h"

namespace tavrine {

namespace {

// The program's own words where it has them; else the system's.
std::string systemReason(int error) {
    if (error == ELOOP)
        return "Its path leads round a loop of symbolic links and never reaches a file.";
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

constexpr const char* SystemFile =
    "It is a system file whose size cannot be known (as under /proc or /sys), not a document.";

// A file that said it was empty and then gave bytes is, in practice, one the system makes as it is
// read on a file system not known above: reading it again would fail alike.
std::string changedWhileRead(const struct stat& info) {
    if (info.st_size == 0)
        return SystemFile;
    return "The file changed while it was read; open it again.";
}

constexpr const char* Missing = "The file does not exist.";

// Why what the path names cannot be a document; none for a regular file.
std::optional<std::string> refusalOfKind(mode_t mode) {
    if (S_ISDIR(mode))
        return std::string("It is a folder, not a document.");
    if (!S_ISREG(mode))
        return std::string("It is not a regular file.");
    return std::nullopt;
}

// Exactly the file's size, read into place; one byte more must find the end of the file.
std::optional<std::string> readWhole(int fd, const struct stat& info, std::string& bytes) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    for (;;) {
        char extra;
        char* into = done < bytes.size() ? bytes.data() + done : &extra;
        const ssize_t n = ::read(fd, into, done < bytes.size() ? bytes.size() - done : 1);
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

} // namespace

std::optional<std::string> readDocumentFile(const std::string& path, std::string& bytes, uint64_t maxBytes,
                                            const FileOpener& opener) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::string(Missing) : systemReason(errno);
    // Refused before it is opened: opening a device can do something of its own.
    if (auto refusal = refusalOfKind(info.st_mode))
        return refusal;
    // What the path names may have changed since: judged again by what was opened, which never waits.
    const OpenedFile opened = openRegularFile(path, opener);
    if (opened.error != 0)
        return opened.error == ENOENT ? std::string(Missing) : systemReason(opened.error);
    if (!opened.regular())
        return refusalOfKind(opened.info.st_mode);
    const Descriptor file{opened.fd};
    // Opened before its size is judged: a system file's size is no size (/proc/kcore's is terabytes).
    // The sizes of the files the kernel makes as they are read say nothing of what a read gives (0 under
    // /proc, 4,096 under /sys), so such a file would seem to change while it is read, every time.
    if (onSystemFileSystem(file.fd))
        return std::string(SystemFile);
    if (auto refusal = documentSizeRefusal(static_cast<uint64_t>(opened.info.st_size), maxBytes))
        return refusal;
    return readWhole(file.fd, opened.info, bytes);
}

std::optional<std::string> writeDocumentFile(const std::string& path, std::string_view bytes,
                                             const FileWriteCalls& calls) {
    const std::string saved = savedPath(path);
    const int error = replaceFileAtomically(saved, bytes, calls);
    if (error == EISDIR)
        return std::string("It is a folder, not a document.");
    if (error == ENAMETOOLONG)
        if (std::optional<std::string> longName = fileNameLengthProblem(saved))
            return longName;
    // The kernel's own answer there ("No such file or directory" for a folder that exists) misleads.
    if (error != 0 && isSystemFolder(std::filesystem::path(saved).parent_path().string()))
        return std::string(systemFolderReason);
    if (error != 0)
        return systemReason(error);
    return std::nullopt;
}

} // namespace tavrine
