/*
 * Finds, checks and links the document's movie file, and holds the pointer to the installed click
 * track. A path from the chooser or from the stored URL must pass the same file check before it
 * becomes fileURL and the load notification is posted. The document itself stores the movie as a
 * percent-encoded file URL, so the path helpers convert in both directions. Opening depends on
 * oldUrl, which is read from the header row beforehand, and on the stored movie start.
 */
#include "movie/MovieFindAndOpen.h"

#include "movie/MovieLinks.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/RegularFileOpen.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace tavrine {

namespace fs = std::filesystem;

namespace moviefile {

std::optional<std::string> checkedPath(const std::string& path, const FileOpener& opener) {
    // A NUL inside the string would end the path early in the system calls, so a different file
    // from the one named would be checked.
    if (path.empty() || path.find('\0') != std::string::npos || path.front() != '/')
        return std::nullopt;
    std::error_code ec;
    // The error_code forms turn a missing file or a broken link into an empty result instead of an
    // exception.
    const fs::path resolved = fs::canonical(fs::path(path), ec);
    if (ec || !fs::is_regular_file(resolved, ec) || ec)
        return std::nullopt;
    // Readable, and still a regular file once opened: a FIFO put in its place would hold a plain open.
    const OpenedFile opened = openRegularFile(resolved.string(), opener);
    if (!opened.regular())
        return std::nullopt;
    ::close(opened.fd);
    return resolved.string();
}

// Uses stat, which needs no read permission on the file itself, so an unreadable file still
// counts. It follows links, so a link to nothing counts as nothing there.
bool somethingAt(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

namespace {

// Plain ASCII ranges keep the result independent of the locale. The slash stays as it is because
// it separates the path's parts.
bool keepsUnescaped(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the escape starts at 1 and would need
        // index 3, which is past the end.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        // %00 is refused too, since a decoded NUL would cut the path short.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            return std::nullopt;
        // "%41" gives 4 x 16 + 1 = 65, the letter A. The loop's own step passes the percent sign,
        // and the extra 2 passes the digits.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::string fileUrlText(const std::string& absolutePath) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "file://";
    // Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". The bytes must be unsigned, or
    // on platforms with signed char those above 127 would give negative indexes into `digits`.
    for (unsigned char c : absolutePath) {
        if (keepsUnescaped(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> pathOfFileUrl(const std::string& urlText) {
    if (!startsWithNoCase(urlText, "file://"))
        return std::nullopt;
    std::string rest = urlText.substr(7);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
        return std::nullopt;
    rest = rest.substr(slash);
    // Query and fragment parts do not belong to a file's path.
    if (rest.find_first_of("?#") != std::string::npos)
        return std::nullopt;
    // Decoding comes last, so a question mark or hash that belongs to the file name, written as
    // %3F or %23, passes the check above.
    return percentDecoded(rest);
}

std::string displayName(const std::string& pathOrUrl) {
    std::string path = pathOfFileUrl(pathOrUrl).value_or(pathOrUrl);
    // Trailing slashes are dropped so that "/movies/clips/" shows as "clips". A lone "/" is kept
    // by the loop and then yields an empty name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace moviefile

namespace {

void notAMovieAlert(const std::string& chosen) {
    AlertPresenter::current().runAlert(
        {"\u201c" + moviefile::displayName(chosen) + "\u201d can\u2019t be opened as a movie.",
         "It isn\u2019t a readable file.",
         {"OK"}});
}

} // namespace

void MovieFindAndOpen::chooseMv() {
    if (!chooser)
        return;
    const auto chosen = chooser->chooseMovie("Choose a Movie");
    if (!chosen)
        return;
    const auto checked = moviefile::checkedPath(*chosen);
    if (!checked) {
        notAMovieAlert(*chosen);
        return;
    }
    // Nothing is changed before this point, so a cancelled or refused choice leaves the earlier
    // movie's path and URL as they were.
    fileURL = *checked;
    sOTO.mvUrlStr = moviefile::fileUrlText(*checked);
    postLoadTheMovie();
}

// The first row must be long enough to reach the MovieUrl column before it is indexed; a shorter
// row counts as naming no movie. openOrFindMv branches on the result, so it relies on this having
// run for the open document.
void MovieFindAndOpen::chkForOldUrl() {
    const auto& body = sOTO.fileArray;
    oldUrl =
        !body.empty() && body.front().size() > header::MovieUrl && !body.front()[header::MovieUrl].empty();
}

void MovieFindAndOpen::openOrFindMv() {
    readyToDsply = false;
    if (!oldUrl) {
        chooseMv();
        return;
    }
    // A stored movie without a movie start has nothing to keep: it is dropped and another is asked for.
    if (sOTO.mvSmpteStrt.empty()) {
        // With an empty movie start, loseMv posts no undo step here. The link is gone even if the
        // user then cancels the chooser.
        loseMv();
        chooseMv();
        return;
    }
    if (auto located = locateMv()) {
        // mvUrlStr is left alone, so a movie found beside the document is loaded from there while
        // the stored URL still names its old place.
        fileURL = *located;
        postLoadTheMovie();
        return;
    }
    locateMissingMv();
}

void MovieFindAndOpen::locateMissingMv() {
    const std::string name = moviefile::displayName(sOTO.mvUrlStr);
    // A FIFO, a folder or an unreadable file where the movie was saved is not a movie gone missing.
    const auto stored = moviefile::pathOfFileUrl(sOTO.mvUrlStr);
    // A stored URL that yields no local path counts as not occupied, so the message says the movie
    // can't be found.
    const bool occupied = stored && moviefile::somethingAt(*stored);
    const std::string what = occupied ? "The movie \u201c" + name + "\u201d can\u2019t be opened."
                                      : "The movie \u201c" + name + "\u201d can\u2019t be found.";
    const std::string why = occupied ? "What is at its saved place isn\u2019t a readable movie file."
                                     : "It isn\u2019t at its saved place or beside the document.";
    const int answer = AlertPresenter::current().runAlert(
        {what,
         why + " Locate it to keep the movie start (" + sOTO.mvSmpteStrt +
             ") and the program start, or cancel to leave the document as it is.",
         {"Locate\u2026", "Cancel"}});
    // Answer 0 is the first button, Locate; any other answer returns before anything in the
    // document has changed.
    if (answer != 0 || !chooser)
        return;
    const auto chosen = chooser->chooseMovie("Locate \u201c" + name + "\u201d");
    const auto checked = chosen ? moviefile::checkedPath(*chosen) : std::nullopt;
    if (!checked) {
        if (chosen)
            notAMovieAlert(*chosen);
        return;
    }
    // The located file keeps the document's movie start and program start; only its place changes,
    // which the document must save.
    fileURL = *checked;
    sOTO.mvUrlStr = moviefile::fileUrlText(*checked);
    sOTO.buildFileArray(sNA.spNtArray);
    sOTO.unsavedGlblData = true;
    postLoadTheMovie();
}

std::optional<std::string> MovieFindAndOpen::locateMv() const {
    if (sOTO.mvUrlStr.empty())
        return std::nullopt;
    const auto stored = moviefile::pathOfFileUrl(sOTO.mvUrlStr);
    // The file name for the second search also comes from this path, so an unusable URL ends the
    // search here.
    if (!stored)
        return std::nullopt;
    if (auto found = moviefile::checkedPath(*stored))
        return found;
    if (documentFile.empty())
        return std::nullopt;
    // A movie stored as /a/clip.mov with a document at /b/notes is looked for at /b/clip.mov.
    const fs::path beside = fs::path(documentFile).parent_path() / fs::path(*stored).filename();
    return moviefile::checkedPath(beside.string());
}

void MovieFindAndOpen::postLoadTheMovie() {
    NotificationCenter::defaultCenter().post(notification::loadTheMovie);
}

void MovieFindAndOpen::loseMv() {
    auto& center = NotificationCenter::defaultCenter();
    // The undo step is posted while the movie fields still hold their values; unlinkDocumentMovie
    // empties them below.
    if (!sOTO.mvSmpteStrt.empty()) {
        sOTO.undoRedoType = "Remove Movie";
        center.post(notification::regUndo);
    }
    fileURL.reset();
    oldUrl = false;
    readyToDsply = false;
    mvStartHasChngd = false;
    ourNewStartSmpte.clear();
    unlinkDocumentMovie();
}

void MovieFindAndOpen::unlinkDocumentMovie() {
    sOTO.mvUrlStr.clear();
    sOTO.mvSmpteStrt.clear();
    sOTO.mvStartAbsTotFrms.clear();
    sOTO.mvPrgrmStrt.clear();
    sOTO.mvPrgrmStrtAbsTotFrms.clear();
    sOTO.hasMovie = false;
    // Rebuilt after the fields are cleared, so that the header no longer carries the movie, and
    // before the movie window is told.
    sOTO.buildFileArray(sNA.spNtArray);
    NotificationCenter::defaultCenter().post(notification::tellMv);
}

namespace {
// Stands in while no click track is installed, so callers of current() get a usable object and
// need no null check.
ClickTrackControl silentClickTrack;
ClickTrackControl* installedClickTrack = nullptr;
} // namespace

ClickTrackControl& ClickTrackControl::current() {
    return installedClickTrack ? *installedClickTrack : silentClickTrack;
}

// Only the pointer is kept, without ownership, so the installed object must be uninstalled before
// it dies. ClickTrack's destructor does this when it is the current one.
void ClickTrackControl::setCurrent(ClickTrackControl* clickTrack) {
    installedClickTrack = clickTrack;
}

bool ClickTrackControl::isInstalled() {
    return installedClickTrack != nullptr;
}

} // namespace tavrine
