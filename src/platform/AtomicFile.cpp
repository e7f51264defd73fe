#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace tavrine {

namespace {

constexpr size_t SuffixLength = 6;
constexpr int NameAttempts = 100;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now, reporting what close says (a late write error of a network file system).
    int close() {
        const int was = fd;
        fd = -1;
        return ::close(was) == 0 ? 0 : errno;
    }
};

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions of the file a write replaces, or what a new file gets under the process's umask.
mode_t modeFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool isSuffixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string hiddenName(const std::string& folder, const std::string& name) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string suffix(SuffixLength, 'X');
    for (char& c : suffix)
        c = Letters[random() % (sizeof Letters - 1)];
    return folder + "/." + name + "." + suffix;
}

int writeAll(int fd, std::string_view bytes, const FileWriteCalls& calls) {
    const FileWriteCalls& system = FileWriteCalls::system();
    const auto& write = calls.write ? calls.write : system.write;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return (calls.fsync ? calls.fsync : system.fsync)(fd) == 0 ? 0 : errno;
}

// Gives the unnamed file `fd` a hidden unique name beside the target, through its /proc link.
int linkHidden(int fd, const std::string& folder, const std::string& name, std::string& hidden) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        hidden = hiddenName(folder, name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Removes what killed writes of `name` left in `folder`.
void removeTemporariesOf(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryOf(entry->d_name, name))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
}

// The flushed file `file`, named `hidden`, takes the target's place.
int putInPlace(Descriptor& file, const std::string& hidden, const std::string& path) {
    int error = file.close();
    if (error == 0 && ::rename(hidden.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(hidden.c_str());
    return error;
}

// Writes through a hidden temporary made with a name from the start; ENOTSUP when the file system has
// no unnamed files is the only reason to come here.
int writeThroughNamedTemporary(const std::string& path, std::string_view bytes, mode_t mode,
                               const FileWriteCalls& calls) {
    std::string hidden = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    Descriptor file{::mkostemp(hidden.data(), O_CLOEXEC)};
    if (file.fd < 0)
        return errno;
    int error = ::fchmod(file.fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(file.fd, bytes, calls);
    if (error != 0) {
        ::unlink(hidden.c_str());
        return error;
    }
    return putInPlace(file, hidden, path);
}

bool lacksUnnamedFiles(int error) {
    // EISDIR and EINVAL: a kernel or file system that does not know O_TMPFILE; ENOENT on linking: no /proc.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

const FileWriteCalls& FileWriteCalls::system() {
    static const FileWriteCalls calls{
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* folder, mode_t mode) {
            return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        }};
    return calls;
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
    const size_t prefix = 1 + target.size() + 1;
    if (target.empty() || name.size() != prefix + SuffixLength || name[0] != '.' ||
        name.substr(1, target.size()) != target || name[prefix - 1] != '.')
        return false;
    for (char c : name.substr(prefix))
        if (!isSuffixCharacter(c))
            return false;
    return true;
}

void removeLeftTemporaries(const std::string& path) {
    removeTemporariesOf(folderOf(path), nameOf(path));
}

int replaceFileAtomically(const std::string& path, std::string_view bytes, const FileWriteCalls& calls) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return EISDIR;
    const std::string folder = folderOf(path), name = nameOf(path);
    const mode_t mode = modeFor(path);
    const auto& openUnnamed = calls.openUnnamed ? calls.openUnnamed : FileWriteCalls::system().openUnnamed;
    Descriptor file{openUnnamed(folder.c_str(), mode)};
    int error = file.fd < 0 ? errno : 0;
    if (error == 0) {
        // The umask applies to a new file; the target's own permissions are kept.
        error = ::fchmod(file.fd, mode) == 0 ? 0 : errno;
        if (error == 0)
            error = writeAll(file.fd, bytes, calls);
        std::string hidden;
        if (error == 0)
            error = linkHidden(file.fd, folder, name, hidden);
        if (error == 0)
            error = putInPlace(file, hidden, path);
        else if (error == ENOENT)
            error = EOPNOTSUPP; // no /proc to name the file through: write it again the other way
    }
    if (lacksUnnamedFiles(error))
        error = writeThroughNamedTemporary(path, bytes, mode, calls);
    if (error != 0)
        return error;
    // The new name reaches the disk with the folder; a failure here leaves a complete file either way.
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    removeTemporariesOf(folder, name);
    return 0;
}

} // namespace tavrine
