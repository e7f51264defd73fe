#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <random>

namespace tavrine {

namespace {

constexpr size_t SuffixLength = 6;
constexpr int NameAttempts = 100;
// Between the target's name and the writer's process id in a temporary's name.
constexpr std::string_view Marker = ".tavrine-";
constexpr size_t MostPidDigits = 10;
// What a temporary's name adds to the part of the target's name it carries: the leading dot, the
// marker, a process id of the most digits, the dash and the suffix.
constexpr size_t TemporaryNameExtra = 1 + Marker.size() + MostPidDigits + 1 + SuffixLength;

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

// The part of the target's name `name` that its temporaries carry: all of it when their names then fit
// into a file name, else its beginning, cut where a code point starts (the name of a hidden file, never
// shown, needs no more than that).
std::string_view carriedName(std::string_view name) {
    constexpr size_t Room = kFileNameBytes - TemporaryNameExtra;
    if (name.size() <= Room)
        return name;
    size_t cut = Room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// The name of a temporary of `name` written by this process, without its six last characters.
std::string temporaryStem(const std::string& folder, const std::string& name) {
    return folder + "/." + std::string(carriedName(name)) + std::string(Marker) + std::to_string(::getpid()) +
           "-";
}

std::string hiddenName(const std::string& folder, const std::string& name) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string suffix(SuffixLength, 'X');
    for (char& c : suffix)
        c = Letters[random() % (sizeof Letters - 1)];
    return temporaryStem(folder, name) + suffix;
}

// Whether the name `name` in `dir` is the file open as `fd`.
bool namesFile(int dir, const char* name, int fd) {
    struct stat named {
    }, opened{};
    return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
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

// Removes the temporary `entry` of `dir` written by `writer` when it is certainly what a killed write
// left: no process runs under the writer's id and no one holds a lock on it. Opened without waiting and
// without following a link: a FIFO or a link under such a name is no temporary, and stays.
void removeIfLeft(int dir, const char* entry, pid_t writer) {
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
        return;
    Descriptor file{::openat(dir, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat opened {};
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return;
    // A shared lock is enough to learn that no writer holds its exclusive one; it also keeps a writer
    // that has just made this name from taking it until the name is gone, which that writer then sees.
    if (::flock(file.fd, LOCK_SH | LOCK_NB) != 0)
        return;
    if (namesFile(dir, entry, file.fd))
        ::unlinkat(dir, entry, 0);
}

// Removes what killed writes of `name` left in `folder`.
void removeTemporariesOf(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir))
        if (const std::optional<pid_t> writer = writerOfTemporary(entry->d_name, name))
            removeIfLeft(::dirfd(dir), entry->d_name, *writer);
    ::closedir(dir);
}

// The flushed file `file`, named `hidden`, takes the target's place. Its lock stays with a second
// descriptor until then: the file is closed first, so that a late write error is heard before the old
// file is replaced.
int putInPlace(Descriptor& file, const std::string& hidden, const std::string& path) {
    Descriptor lock{::fcntl(file.fd, F_DUPFD_CLOEXEC, 0)};
    int error = lock.fd < 0 ? errno : file.close();
    if (error == 0 && ::rename(hidden.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(hidden.c_str());
    return error;
}

// Makes a hidden temporary of `path` with its name and locks it; ENOTSUP when the file system has no
// unnamed files is the only reason to make one so. Made again under another name when a removal of
// leftovers (of another machine, which cannot tell whether this process runs) took the name between
// its making and its lock.
int makeNamedTemporary(const std::string& path, Descriptor& file, std::string& hidden) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        hidden = temporaryStem(folderOf(path), nameOf(path)) + "XXXXXX";
        file.fd = ::mkostemp(hidden.data(), O_CLOEXEC);
        if (file.fd < 0)
            return errno;
        // Where the file system has no locks the name alone guards it, as for every writer there.
        if (::flock(file.fd, LOCK_EX) != 0 || namesFile(AT_FDCWD, hidden.c_str(), file.fd))
            return 0;
        file.close();
    }
    return EEXIST;
}

int writeThroughNamedTemporary(const std::string& path, std::string_view bytes, mode_t mode,
                               const FileWriteCalls& calls) {
    Descriptor file;
    std::string hidden;
    if (const int error = makeNamedTemporary(path, file, hidden))
        return error;
    int error = ::fchmod(file.fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(file.fd, bytes, calls);
    if (error != 0) {
        ::unlink(hidden.c_str());
        return error;
    }
    return putInPlace(file, hidden, path);
}

// The writer's id in `name` when it is a temporary's name carrying `carried` (see carriedName).
std::optional<pid_t> writerOfTemporaryCarrying(std::string_view name, std::string_view carried) {
    const size_t prefix = 1 + carried.size() + Marker.size();
    if (carried.empty() || name.size() < prefix + 2 + SuffixLength || name[0] != '.' ||
        name.substr(1, carried.size()) != carried || name.substr(1 + carried.size(), Marker.size()) != Marker)
        return std::nullopt;
    const std::string_view rest = name.substr(prefix);
    const std::string_view digits = rest.substr(0, rest.size() - SuffixLength - 1);
    if (digits.empty() || digits.size() > MostPidDigits || digits[0] < '1' || digits[0] > '9' ||
        rest[digits.size()] != '-')
        return std::nullopt;
    for (char c : rest.substr(digits.size() + 1))
        if (!isSuffixCharacter(c))
            return std::nullopt;
    int64_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() ||
        pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(pid);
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

std::optional<pid_t> writerOfTemporary(std::string_view name, std::string_view target) {
    const std::string_view carried = carriedName(target);
    if (const std::optional<pid_t> writer = writerOfTemporaryCarrying(name, carried))
        return writer;
    // A temporary an earlier version made carries the whole name, up to the longest that fitted.
    return carried.size() < target.size() ? writerOfTemporaryCarrying(name, target) : std::nullopt;
}

std::optional<std::string> fileNameLengthProblem(const std::string& path) {
    const size_t bytes = nameOf(path).size();
    if (bytes <= kFileNameBytes)
        return std::nullopt;
    return "Its name takes " + std::to_string(bytes) + " bytes; a file name can take at most " +
           std::to_string(kFileNameBytes) + " (a letter outside ASCII takes 2 to 4 bytes).";
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
    return writerOfTemporary(name, target).has_value();
}

void removeLeftTemporaries(const std::string& path) {
    removeTemporariesOf(folderOf(path), nameOf(path));
}

int replaceFileAtomically(const std::string& path, std::string_view bytes, const FileWriteCalls& calls) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return EISDIR;
    const std::string folder = folderOf(path), name = nameOf(path);
    // Refused before anything is made: no file system could give the file this name.
    if (name.size() > kFileNameBytes)
        return ENAMETOOLONG;
    const mode_t mode = modeFor(path);
    const auto& openUnnamed = calls.openUnnamed ? calls.openUnnamed : FileWriteCalls::system().openUnnamed;
    Descriptor file{openUnnamed(folder.c_str(), mode)};
    int error = file.fd < 0 ? errno : 0;
    if (error == 0) {
        // Locked before it has a name; a file system without locks leaves the name alone to guard it.
        ::flock(file.fd, LOCK_EX);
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
