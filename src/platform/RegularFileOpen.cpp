/*
 * Turns a path into a blocking descriptor on a regular file, and reads a descriptor within a byte
 * limit. Failures come back as errno values. A folder or FIFO that opens gives neither a
 * descriptor nor an error, so callers tell it by the file information.
 */
#include "platform/RegularFileOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavrine {

int FileOpener::open(const char* path, int flags) const {
    return ::open(path, flags);
}

const FileOpener& FileOpener::system() {
    static const FileOpener opener;
    return opener;
}

OpenedFile openRegularFile(const std::string& path, const FileOpener& opener) {
    OpenedFile opened;
    // O_NOCTTY keeps a terminal opened by this path from becoming the program's controlling
    // terminal.
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = opener.open(path.c_str(), flags);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    if (::fstat(fd, &opened.info) != 0) {
        opened.error = errno;
    } else if (S_ISREG(opened.info.st_mode)) {
        // Reads of a regular file never wait; the flag goes all the same, so that they behave as usual
        // on every file system.
        if (::fcntl(fd, F_SETFL, 0) == 0) {
            opened.fd = fd;
            return opened;
        }
        // Saved before close(), which may change errno.
        opened.error = errno;
    }
    ::close(fd);
    return opened;
}

int readAtMost(int fd, uint64_t limit, std::string& out) {
    char buffer[65536];
    while (out.size() <= limit) {
        // With a limit of 10 and 8 bytes in `out`, at most 3 are requested, so `out` ends at 11 or
        // fewer.
        const uint64_t stillAllowed = limit + 1 - out.size();
        const ssize_t n =
            ::read(fd, buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, stillAllowed)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return 0;
}

} // namespace tavrine
