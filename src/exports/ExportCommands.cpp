// The export commands of the spotting-notes and Super Cue List windows: all cues as MIDI markers, the
// cue sheet and the Super Cue List as CSV. Each builds its file before a panel opens, so a document that
// gives no file says why without asking for a name; the name chosen gets its extension before the
// question about replacing a file; the file is written whole or not at all, and a failure is reported.

#include "exports/CsvArray.h"
#include "exports/CueSheetExport.h"
#include "exports/ExportDialogs.h"
#include "exports/StandardMidiFiles.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

bool reportNoCues(const std::string& informative) {
    if (!sNA.spNtArray.empty())
        return false;
    return reportExportProblem(ExportProblem{"The document has no cues.", informative});
}

// The path the user chose for a file with `extension`, settled; none when the export ends here.
std::optional<std::string> askSavePath(SavePanelRequest request, std::string_view extension, bool* markers) {
    const auto answer = ExportDialogs::current().runSavePanel(request);
    if (!answer || answer->path.empty())
        return std::nullopt;
    if (markers)
        *markers = answer->markers;
    return settleSavePath(answer->path, extension);
}

} // namespace

void StandardMidiFiles::exportAllMid() {
    if (reportNoCues("Add cues, then export them as MIDI markers."))
        return;
    if (reportExportProblem(smfFile(false).problem))
        return;
    bool markers = false;
    const auto path = askSavePath(
        {"Export Cues as MIDI Markers", "Export", defaultFileName(), markersCheckboxTitle}, ".mid", &markers);
    if (path)
        reportExportProblem(writeAllMid(*path, markers));
}

void CueSheetExportArray::exportCueSheet() {
    if (reportNoCues("Add cues, then export the cue sheet."))
        return;
    // The composer fields are split, and the rows built, before the panel opens.
    const CueSheetOutcome sheet = cueSheetCsv();
    if (reportExportProblem(sheet.problem))
        return;
    if (const auto path = askSavePath(
            {"Export Cue Sheet", "", suggestedExportName(sOTO.prdctnInfo, "Cue Sheet", ".csv"), ""}, ".csv",
            nullptr))
        reportExportProblem(writeFileAtomically(*path, sheet.bytes));
}

void CsvArray::makeSclCsv() const {
    // The table as the window last built it, whatever happens while the panel is open.
    const SclCsvOutcome csv = sclCsv();
    if (reportExportProblem(csv.problem))
        return;
    if (const auto path = askSavePath(
            {"Export Super Cue List", "", suggestedExportName(sOTO.prdctnInfo, "Super Cue List", ".csv"), ""},
            ".csv", nullptr))
        reportExportProblem(writeFileAtomically(*path, csv.bytes));
}

} // namespace tavrine
