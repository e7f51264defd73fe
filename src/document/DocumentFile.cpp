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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the target of a symbolic link, so that the link stays a link.
std::string savedPath(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The permissions a new file gets, or those of the file it replaces.
mode_t modeFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::optional<std::string> writeAll(int fd, std::string_view bytes, const FileWriteCalls& calls) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            return systemReason(EIO);
        done += static_cast<size_t>(n);
    }
    if (calls.fsync(fd) != 0)
        return systemReason(errno);
    return std::nullopt;
}

} // namespace

const FileWriteCalls& FileWriteCalls::system() {
    static const FileWriteCalls calls{
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); }};
    return calls;
}

namespace {
const FileWriteCalls* installedCalls = nullptr;
}

const FileWriteCalls& FileWriteCalls::current() {
    return installedCalls ? *installedCalls : system();
}

void FileWriteCalls::setCurrent(const FileWriteCalls* calls) {
    installedCalls = calls;
}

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
            return std::string("The file changed while it was read; open it again.");
        done += static_cast<size_t>(n);
    }
    if (done != bytes.size())
        return std::string("The file changed while it was read; open it again.");
    return std::nullopt;
}

std::optional<std::string> writeDocumentFile(const std::string& path, std::string_view bytes,
                                             const FileWriteCalls& calls) {
    const std::string target = savedPath(path);
    const std::string folder = folderOf(target);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return std::string("It is a folder, not a document.");
    std::string temporary = target + ".XXXXXX";
    Descriptor file{::mkstemp(temporary.data())};
    if (file.fd < 0)
        return systemReason(errno);
    std::optional<std::string> failure;
    if (::fchmod(file.fd, modeFor(target)) != 0)
        failure = systemReason(errno);
    if (!failure)
        failure = writeAll(file.fd, bytes, calls);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && !failure)
        failure = systemReason(errno);
    if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = systemReason(errno);
    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The new name reaches the disk with the folder; a failure here leaves a complete file either way.
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return std::nullopt;
}

} // namespace tavrine
