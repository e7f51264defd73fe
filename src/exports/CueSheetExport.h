#pragma once
// The cue sheet as CSV: two rows of 18 fields per cue, in cue-list order, no header row. The composer
// row carries the cue's position, title, usage, its Mx In and Mx Out measured from the program start
// (hours, minutes, seconds), its duration (minutes, seconds with hundredths) and the composer with the
// organisation and share; the publisher row under it carries the publisher. Composer, publisher and
// performing rights organisation all come from the header's composer text, "name/publisher/PRO".
//
// Times are written in an explicit form, whatever the cue list last formatted: In and Out as whole
// hours, minutes and seconds; durations as every minute of the span and seconds with hundredths.

#include <optional>
#include <string>
#include <vector>

#include "platform/CsvWriter.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramWide.h"

namespace tavrine {

// Fields of a cue-sheet row (buildQSheetRows gives one 18-field row per cue, pairQSheetRows two).
namespace qsheet {
inline constexpr size_t Position = 0;
inline constexpr size_t Title = 1;
inline constexpr size_t Usage = 2;
inline constexpr size_t InHours = 3;
inline constexpr size_t InMinutes = 4;
inline constexpr size_t InSeconds = 5;
inline constexpr size_t OutHours = 6;
inline constexpr size_t OutMinutes = 7;
inline constexpr size_t OutSeconds = 8;
inline constexpr size_t DurMinutes = 9;
inline constexpr size_t DurSeconds = 10;
inline constexpr size_t Role = 11; // "Composer" / "Publisher"
inline constexpr size_t FirstName = 12;
inline constexpr size_t LastName = 13;
inline constexpr size_t Publisher = 14; // "Publisher" in a one-row-per-cue row
inline constexpr size_t PublisherName = 15;
inline constexpr size_t Organisation = 16;
inline constexpr size_t Share = 17;
inline constexpr size_t CellCount = 18;
} // namespace qsheet

struct CueSheetOutcome {
    std::string bytes;
    std::optional<ExportProblem> problem;
};

class CueSheetExportArray {
public:
    std::string compFirst; // first (and middle) names
    std::string compLast;
    std::string publshr;
    std::string prfRtsOrg;

    // Per cue: Mx In and Mx Out from the program start as "h:mm:ss", the duration as "m:ss.ss", and
    // each split at its colons. Empty lists when the document has no frame rate.
    std::vector<std::string> qSheetInTms() const;
    std::vector<std::string> qSheetOutTms() const;
    std::vector<std::string> qSheetDurTms() const;
    std::vector<std::vector<std::string>> qSheetInFlds() const;
    std::vector<std::vector<std::string>> qSheetOutFlds() const;
    std::vector<std::vector<std::string>> qSheetDurFlds() const;

    // Words of a name, blanks trimmed: the last is the last name, the others, joined by one blank, the
    // first name.
    void splitCmpsrName(const std::string& name);
    // Name, publisher and organisation from `sOTO.cmpsrInfo`, each piece trimmed.
    void splitCmpsrInfo();

    std::vector<CsvRow> buildQSheetRows();
    static std::vector<CsvRow> pairQSheetRows(const std::vector<CsvRow>& rows);

    // The CSV bytes of the whole cue sheet; a problem when the times have no origin or rate.
    CueSheetOutcome cueSheetCsv();
    // Builds the cue sheet and writes it to `path` (its name settled with withExportExtension).
    std::optional<ExportProblem> exportCueSheet(const std::string& path);
    // The export command: builds the cue sheet, asks for a file and writes it there. A document without
    // cues, or whose times cannot be written, is reported before the panel opens.
    void exportCueSheet();

private:
    std::optional<int64_t> programStart() const;
    std::vector<std::string> spans(bool fromProgramStart, size_t frameCell) const;
};

TAVRINE_PROGRAM_WIDE(CueSheetExportArray, cSEA);

} // namespace tavrine
