#include "platform/RegularFileOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavrine {

namespace {

OpenCall& installedOpen() {
    static OpenCall call;
    return call;
}

} // namespace

void setOpenCall(OpenCall call) {
    installedOpen() = std::move(call);
}

OpenedFile openRegularFile(const std::string& path) {
    OpenedFile opened;
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const OpenCall& open = installedOpen();
    const int fd = open ? open(path.c_str(), flags) : ::open(path.c_str(), flags);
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
        opened.error = errno;
    }
    ::close(fd);
    return opened;
}

} // namespace tavrine
