#pragma once
// Writing an export to disk, and the names it is written under.
//
// An export file replaces the chosen file only once it is complete, through the program's atomic writer.
// A failed write leaves the old file as it was and says why.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

// Why an export could not be made or written, for an alert: a message and an informative text.
struct ExportProblem {
    std::string message;
    std::string informative;
    bool operator==(const ExportProblem&) const = default;
};

// Writes `bytes` to `path` atomically; nullopt on success.
std::optional<ExportProblem> writeFileAtomically(const std::string& path, std::string_view bytes);
std::optional<ExportProblem> writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Whether files can be made in `folder` (an empty text is the current folder): nullopt when they can,
// else why not. Asked before an export asks about replacing anything, so a folder that takes no file is
// reported once instead of once per file after the user agreed to replace them.
std::optional<ExportProblem> folderProblem(const std::string& folder);

// `chosen` with `extension` (".csv", ".mid") added unless its file name already ends with it, in any
// case: "map.txt" becomes "map.txt.mid", "Cues.CSV" stays. Applied to the name typed in a save
// dialog before the dialog asks about replacing a file, never after.
std::string withExportExtension(const std::string& chosen, std::string_view extension);

// Document text made safe as (part of) a file name: path separators become "-" and leading dots "_",
// so the name stays inside the chosen folder and is not hidden.
std::string safeFileNamePart(std::string_view text);

// The name a save panel suggests for an export: the production, "_", what the file holds and the
// extension, made safe as above ("A/B", "Cue Sheet", ".csv" give "A-B_Cue Sheet.csv"), as the MIDI
// exports name theirs ("A-B_All.mid", "A-B_1M1.mid").
std::string suggestedExportName(std::string_view production, std::string_view what,
                                std::string_view extension);

} // namespace tavrine
