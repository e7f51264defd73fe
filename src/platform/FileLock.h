#pragma once
// An exclusive advisory lock (flock) that processes hold across a read, a change and a write of a file
// each of them replaces whole: the last writer would otherwise silently drop what the others added in
// between. The lock is taken on a file of its own, never on the file written: a write replaces that file
// by another, and a lock on the one replaced would guard nothing.
//
// The lock file lives only while it is held, so nothing stays beside the file it guards: its holder
// removes it before letting go. A process that opened it just before and then gets its lock finds that
// its name now names another file or none, and takes the lock again on what the name names then.

#include <chrono>
#include <string>

namespace tavrine {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file `path` (made when missing, in a folder that must exist), waiting while
    // another holds it, at most `patience`. 0 once held; ETIMEDOUT when another still held it; else the
    // error of the call that failed (EACCES in a folder that takes no new file, ...).
    int take(const std::string& path, std::chrono::milliseconds patience);
    bool held() const { return fd_ >= 0; }
    // Removes the lock file and lets go of the lock; nothing when it is not held.
    void release();

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace tavrine
