#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace tavrine {

namespace {

// How long a waiting process sleeps between two tries: an export holds the lock for milliseconds.
constexpr auto RetryPause = std::chrono::milliseconds(5);

// Whether `path` still names the file open as `fd`: its holder may have removed it in between.
bool pathNamesLockedFile(const std::string& path, int fd) {
    struct stat named {
    }, opened{};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

} // namespace

int FileLock::take(const std::string& path, std::chrono::milliseconds patience) {
    release();
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        // Not waited for inside flock: a holder that is stopped (or hangs) must not stop this process.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(RetryPause);
        const int error = locked == 0 ? 0 : errno;
        if (error == 0 && pathNamesLockedFile(path, fd)) {
            path_ = path;
            fd_ = fd;
            return 0;
        }
        ::close(fd);
        if (error == EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp)
            return ETIMEDOUT;
        if (error != 0 && error != EINTR)
            return error;
    }
}

void FileLock::release() {
    if (fd_ < 0)
        return;
    // Removed while still locked: whoever opened it meanwhile sees, once it has the lock, that the name
    // has gone, and takes the lock of a new file.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace tavrine
