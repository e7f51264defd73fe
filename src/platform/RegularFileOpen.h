#pragma once
// Opening a file from outside the program (a document, the calendar store) for reading. What a path
// names can change between a look at it and its opening: a FIFO put there in between would hold a plain
// open until some other program writes to it, for ever if none does. So the open never waits (a FIFO
// or a device opens at once that way), and what was opened is judged by its descriptor, not its path.

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace tavrine {

struct OpenedFile {
    int fd = -1;         // open for blocking reads on a regular file, else -1; the caller closes it
    int error = 0;       // errno of a failed open, else 0
    struct stat info {}; // of what was opened, when `error` is 0 (a folder or a FIFO too)

    bool regular() const { return fd >= 0; }
};

// How a file from outside is opened: open(2). A test gives a reader one of its own, which changes what
// a path names at the very moment between the reader's look at it and its opening, a moment a swap made
// from outside meets only by chance.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual int open(const char* path, int flags) const;
    // The system's open(2), which every reader uses unless it is given another.
    static const FileOpener& system();
};

// Opens `path` read-only and close-on-exec; anything but a regular file is closed again at once.
OpenedFile openRegularFile(const std::string& path, const FileOpener& opener = FileOpener::system());

// Appends what `fd` gives to `out` up to its end, or until `out` holds more than `limit` bytes: a file
// that grew after its size was judged is read no further than one byte past the limit, and the caller
// refuses it by the size of `out`. 0, or the errno of a failed read.
int readAtMost(int fd, uint64_t limit, std::string& out);

} // namespace tavrine
