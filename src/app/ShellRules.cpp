/*
 * Works out the shell's answers from plain values: a free path for a copy, whether a menu item is
 * on, and the wording and buttons of each alert. The functions keep no state between calls. The
 * caller passes in counts, flags and the test for an existing path, and has to show a returned
 * Alert and act on the button chosen. Button positions are tied to the index constants in the
 * header.
 */
#include "app/ShellRules.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/UserCharacters.h"

namespace tavrine::shell {

namespace {

struct PathParts {
    std::string folder;    // with its trailing '/', or empty
    std::string base;      // name without the extension
    std::string extension; // with its '.', or empty
};

// Folder, base and extension joined again give `path` back unchanged. Only the last dot counts:
// "/a/b.tar.gz" splits into "/a/", "b.tar" and ".gz", while "/a/.cues" has the base ".cues" and no
// extension.
PathParts splitPath(const std::string& path) {
    PathParts parts;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, nameStart);
    std::string name = path.substr(nameStart);
    size_t dot = name.rfind('.');
    // A leading dot names a hidden file; it does not start an extension.
    if (dot == std::string::npos || dot == 0) {
        parts.base = name;
    } else {
        parts.base = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// `parts` with `mark` (" copy", " copy 2") after the base, the base cut at a character boundary so that
// the name fits into a file name.
std::string markedPath(const PathParts& parts, const std::string& mark) {
    const size_t tail = mark.size() + parts.extension.size();
    // The sizes are unsigned, so without this test a tail longer than the limit would wrap round
    // to a huge room. For " copy 2" and ".tavrine" the tail is 7 + 8 = 15 bytes.
    const size_t room = kFileNameBytes > tail ? kFileNameBytes - tail : 0;
    return parts.folder + firstCharactersWithinBytes(parts.base, room) + mark + parts.extension;
}

std::string inQuotes(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

} // namespace

std::string uniqueCopyPath(const std::string& path, const std::function<bool(const std::string&)>& exists) {
    const PathParts parts = splitPath(path);
    std::string candidate = markedPath(parts, " copy");
    // Each try starts again from the original parts, so marks do not pile up within one search. A
    // path that is itself a copy gets a second mark: "Cues copy.tavrine" gives "Cues copy
    // copy.tavrine". The loop ends only when `exists` returns false.
    for (long n = 2; exists(candidate); ++n)
        candidate = markedPath(parts, " copy " + std::to_string(n));
    return candidate;
}

// Cue 3 with versions 1 and 2, the second live, gives "3|[1, 2]|2"; without versions the middle
// part is "[]". The order of the numbers counts too.
std::string tnVersionMenuFingerprint(int cue, const std::vector<int>& versionNumbers, int liveVersion) {
    std::string list = "[";
    for (size_t i = 0; i < versionNumbers.size(); ++i) {
        if (i > 0)
            list += ", ";
        list += std::to_string(versionNumbers[i]);
    }
    list += "]";
    return std::to_string(cue) + "|" + list + "|" + std::to_string(liveVersion);
}

bool isCueCommandTag(int tag) {
    // A tag missing here is treated as always enabled by documentMenuItemEnabled, so a new command
    // that needs cues must be added to the list.
    static constexpr int kTags[] = {5, 6, 61, 62, 63};
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

bool documentMenuItemEnabled(int tag, size_t cueCount, bool editQVisible) {
    if (!isCueCommandTag(tag))
        return true;
    return cueCount > 0 && !editQVisible;
}

bool sendByMailEnabled(size_t cueCount, bool editQVisible, bool edited, bool hasFile) {
    return cueCount > 0 && !editQVisible && !edited && hasFile;
}

bool openRecentEnabled(size_t cueCount, bool edited) {
    // Unsaved edits block the item only together with cues; an edited document with no cues leaves
    // it on.
    return !(cueCount > 0 && edited);
}

std::optional<Alert> quitQuestion(bool unsavedGlblData, bool edited) {
    // Stays empty when neither flag is set, which means there is nothing to ask. With both set,
    // the first branch wins.
    std::optional<Alert> question;
    if (unsavedGlblData)
        question = Alert{
            "Data will not be saved.", "Unless you save the document first.", {"Cancel Quit", "Quit Anyway"}};
    else if (edited)
        question = Alert{"There are unsaved changes.",
                         "Would you like to cancel quitting?",
                         {"Cancel Quit", "Quit Anyway"}};
    // The index refers to the button lists above, so "Cancel Quit" must stay first in both of
    // them.
    if (question)
        question->cancelButton = kCancelQuit;
    return question;
}

Alert saveChangesQuestion() {
    // The button order must match kSaveChanges (0) and kGoOn (1).
    return Alert{"Save changes before going on?", "Or unsaved changes will be lost.", {"Save", "Go on"}};
}

Alert openFailedAlert(const std::string& path, const std::string& reason) {
    Alert alert{"The document could not be opened.", inQuotes(path) + ": " + reason, {}};
    alert.warning = true;
    return alert;
}

Alert partLeftOutAlert(const std::string& path, const std::string& notice) {
    Alert alert{"Part of the document could not be read.", inQuotes(path) + ": " + notice, {}};
    alert.warning = true;
    return alert;
}

Alert saveFailedAlert(const std::string& path, const std::string& reason) {
    Alert alert{"The document could not be saved.", inQuotes(path) + ": " + reason, {}};
    alert.warning = true;
    return alert;
}

Alert fileManagerFailedAlert(const std::string& path) {
    Alert alert{"The file manager couldn\u2019t be opened.",
                "No file manager is set up to show " + inQuotes(path) + ".",
                {}};
    alert.warning = true;
    return alert;
}

} // namespace tavrine::shell
