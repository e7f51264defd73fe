#pragma once
// The one object that knows which movie file belongs to the open document: it asks the user for a movie,
// finds the document's stored movie again (at its stored place or beside the document), hands it to the
// movie window through "loadTheMovie", and removes the link between document and movie.
//
// A movie path is only ever opened as a local regular file: the path of a file URL, resolved, a readable
// regular file. Any other scheme, a folder or a device counts as a missing movie. There is no cloud-drive
// download to wait for on this desktop: a movie that is neither at its stored place nor beside the
// document is named to the user, who may locate it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ProgramWide.h"
#include "platform/RegularFileOpen.h"

namespace tavrine {

// The movie window's operations that other windows call through `mFAO.mvDelegate`.
class DoMovieStuff {
public:
    virtual ~DoMovieStuff() = default;
    virtual void chngBttnTitle() = 0;
    virtual void resetBttnTitle() = 0;
    virtual void startPlayHereWithPreRoll(int64_t preRoll) = 0;
    virtual void showAndLoadMovie() = 0;
};

// The open panel for movies. Tests script it.
class MovieFileChooser {
public:
    virtual ~MovieFileChooser() = default;
    // The chosen file's path; none when the user cancels or the panel yields no file.
    virtual std::optional<std::string> chooseMovie(const std::string& title) = 0;
};

namespace moviefile {
// The resolved path of `path` when it names a readable regular file (symbolic links followed); none for
// a relative path, a folder, a device, a missing or unreadable file. The file is opened by `opener`.
std::optional<std::string> checkedPath(const std::string& path,
                                       const FileOpener& opener = FileOpener::system());
// Whether something (a file, a folder, a FIFO, a device) is at `path`, readable or not.
bool somethingAt(const std::string& path);
// "file://" followed by the percent-encoded absolute path.
std::string fileUrlText(const std::string& absolutePath);
// The local path of a "file://" URL text (empty or "localhost" host); none for any other scheme, a
// remote host, a relative path, a bad escape or an encoded NUL.
std::optional<std::string> pathOfFileUrl(const std::string& urlText);
// The last component of a path or a file URL text, for messages.
std::string displayName(const std::string& pathOrUrl);
} // namespace moviefile

class MovieFindAndOpen {
public:
    DoMovieStuff* mvDelegate = nullptr;  // the movie window's logic; it sets and clears it
    MovieFileChooser* chooser = nullptr; // the open panel; without one nothing can be chosen
    std::string documentFile;            // the open document's file, empty while untitled

    std::optional<std::string> fileURL; // checked local path of the movie the movie window loads next
    bool oldUrl = false;                // the header row names a movie
    bool readyToDsply = false;
    bool mvStartHasChngd = false;
    int64_t ourNewStartTf = 0;
    std::string ourNewStartSmpte;

    // Asks for a movie; only a checked file is taken and posted.
    void chooseMv();
    void chkForOldUrl();
    // "Show Movie": asks for a movie, or finds the stored one and posts it. A stored movie that cannot
    // be found is named, and the user may locate it (keeping its movie start and program start) or
    // cancel (the document stays as it was).
    void openOrFindMv();
    // The stored movie at its place, else a file of the same name beside the document.
    std::optional<std::string> locateMv() const;
    void postLoadTheMovie();
    // Removes the link between document and movie, with the "Remove Movie" undo step when a movie start
    // existed.
    void loseMv();
    // The document lets go of its movie: its place, start and program start are cleared, in the file's
    // header too, and the movie window is told. No undo step: the caller's command has its own.
    static void unlinkDocumentMovie();

private:
    void locateMissingMv();
};

TAVRINE_PROGRAM_WIDE(MovieFindAndOpen, mFAO);

} // namespace tavrine
