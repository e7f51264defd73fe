/*
 * Writes export files whole, tests whether a folder takes new files, and builds the names exports
 * are saved under. The writing and testing functions turn a system error number into an
 * ExportProblem with a message and a reason, and return an empty optional on success. The naming
 * functions work on text alone and never touch the disk.
 */
#include "platform/ExportFiles.h"

#include "platform/AtomicFile.h"
#include "platform/SystemFolders.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine {

namespace {

ExportProblem writeProblem(const std::string& path, int error) {
    const std::filesystem::path file(path);
    // The reason about the name's length is asked for on ENAMETOOLONG alone; without one, the
    // folder and the error number supply the reason.
    const std::optional<std::string> longName =
        error == ENAMETOOLONG ? fileNameLengthProblem(path) : std::nullopt;
    return {"The file “" + file.filename().string() + "” could not be written.",
            longName.value_or(fileMakingReason(file.parent_path().string(), error)) +
                " Any file of that name was left as it was."};
}

} // namespace

std::optional<ExportProblem> writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (const int error = replaceFileAtomically(path, bytes))
        return writeProblem(path, error);
    return std::nullopt;
}

std::optional<ExportProblem> writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomically(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<ExportProblem> folderProblem(const std::string& folder) {
    const std::filesystem::path dir =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    // Making a file is the one true test: permissions, a read-only disk and immutable folders all show.
    std::string probe = (dir / ".tavrine-export-XXXXXX").string();
    // mkstemp replaces the X's in place, so `probe` must be writable and afterwards names the file
    // to remove.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        // Saved at once, because the string and path work below may change errno.
        const int error = errno;
        std::string name = folder;
        // filename() of "/a/b/" is empty, so trailing slashes go first. A lone "/" stays, yields
        // no name, and is then shown as the folder text itself.
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        name = std::filesystem::path(name).filename().string();
        return ExportProblem{"The folder \u201C" + (name.empty() ? folder : name) +
                                 "\u201D can\u2019t be written to.",
                             fileMakingReason(dir.string(), error) +
                                 " Nothing was exported; the files already there were left as they were."};
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string withExportExtension(const std::string& chosen, std::string_view extension) {
    const std::string name = std::filesystem::path(chosen).filename().string();
    // Strictly longer, so a file named just ".csv" counts as having no extension and becomes
    // ".csv.csv".
    bool ends = name.size() > extension.size();
    for (size_t i = 0; ends && i < extension.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
        const unsigned char b = static_cast<unsigned char>(extension[i]);
        ends = std::tolower(a) == std::tolower(b);
    }
    return ends ? chosen : chosen + std::string(extension);
}

std::string safeFileNamePart(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '/' || c == '\\' || c == '\0')
            c = '-';
    // Stops at the first character that isn't a dot: "..a.b" becomes "__a.b".
    for (char& c : out) {
        if (c != '.')
            break;
        c = '_';
    }
    return out;
}

std::string suggestedExportName(std::string_view production, std::string_view what,
                                std::string_view extension) {
    // Cleaned after joining, so only dots at the very start change: ".A" and ".B" give "_A_.B".
    // The extension is added afterwards and keeps its dot.
    return safeFileNamePart(std::string(production) + "_" + std::string(what)) + std::string(extension);
}

} // namespace tavrine
