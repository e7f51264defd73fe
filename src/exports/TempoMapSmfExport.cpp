// The commands that write the cues' tempo maps to disk: one cue through a save panel, or every cue into a
// folder under a file-name prefix.
//
// Which cues give a file is settled before anything is asked: the question about replacing files names
// exactly the files about to be written, and a cue left out (too few events, no tempo, a value the file
// has no room for) is named with its reason in the one alert that ends the export, together with every
// file that could not be written.

#include <algorithm>
#include <filesystem>

#include "exports/ExportDialogs.h"
#include "exports/ExportFileNames.h"
#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr size_t kFewestEvents = 3;
const std::string kNothingExported = " Nothing was exported.";

bool cueInList(int q) {
    return q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size() &&
           static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size();
}

const std::string& cueIdOf(int q) {
    return cueCell(sNA.spNtArray[static_cast<size_t>(q)], cue::CueId);
}

std::string eventsText(size_t count) {
    if (count == 0)
        return "no events";
    return "only " + text::integer(static_cast<int64_t>(count)) + (count == 1 ? " event" : " events");
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

void showAlert(std::string message, std::string informative) {
    Alert alert{std::move(message), std::move(informative), {}};
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
}

// The one alert that ends an all-cue export that left something unwritten.
void reportNotWritten(std::vector<TimingNotesSMFs::TnSmfPlan::Entry> entries, bool nothingWritten) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.q < b.q; });
    std::vector<std::string> lines;
    for (const auto& entry : entries)
        lines.push_back(cueIdOf(entry.q) + ": " + entry.text);
    std::string message;
    if (nothingWritten)
        message = "No tempo map was written.";
    else if (entries.size() == 1)
        message = "The tempo map of cue " + cueIdOf(entries.front().q) + " was not written.";
    else
        message = text::integer(static_cast<int64_t>(entries.size())) + " tempo maps were not written.";
    showAlert(message, joinedLines(lines));
}

} // namespace

std::optional<std::string> TimingNotesSMFs::whyNoCueSmf(int q, bool markers) {
    if (!cueInList(q))
        return "The cue is not in the cue list.";
    const size_t events = tNA.qsEvntsArraysArray[static_cast<size_t>(q)].size();
    if (events < kFewestEvents)
        return "The cue has " + eventsText(events) + "; a tempo map needs at least three.";
    const CueSmf smf = buildCueSmf(q, markers);
    if (!smf.refusal.empty()) {
        std::string why = smf.refusal;
        if (why.ends_with(kNothingExported))
            why.erase(why.size() - kNothingExported.size());
        return why;
    }
    if (smf.bytes.empty())
        return "No M event of the cue carries a tempo.";
    return std::nullopt;
}

std::string TimingNotesSMFs::cueSmfFileName(int q, const std::string& prefix) {
    const std::string id = cueInList(q) ? cueIdOf(q) : std::string();
    return fittedFileName(prefix + "_" + id, ".mid");
}

TimingNotesSMFs::TnSmfPlan TimingNotesSMFs::planTnSmfs(const std::string& folder, const std::string& prefix,
                                                       bool markers) {
    TnSmfPlan plan;
    const int cues = static_cast<int>(std::min(sNA.spNtArray.size(), tNA.qsEvntsArraysArray.size()));
    for (int q = 0; q < cues; ++q) {
        if (auto why = whyNoCueSmf(q, markers)) {
            plan.leftOut.push_back({q, *why});
            continue;
        }
        plan.files.push_back({q, cueSmfFileName(q, prefix)});
    }
    // Two cues whose IDs are the same once made safe ("1M01/a", "1M01-a"), or one ID used twice, would
    // write one file over the other.
    std::vector<std::string> names;
    for (const auto& file : plan.files)
        names.push_back(file.text);
    names = distinctFileNames(names);
    for (size_t i = 0; i < plan.files.size(); ++i) {
        plan.files[i].text = names[i];
        std::error_code error;
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / names[i], error))
            plan.existing.push_back(names[i]);
    }
    return plan;
}

void TimingNotesSMFs::exportCueSmf(int q) {
    if (!cueInList(q))
        return; // its callers pass the open cue; any other index names nothing to export
    if (auto why = whyNoCueSmf(q, false)) {
        showAlert("The tempo map of cue " + cueIdOf(q) + " can\u2019t be exported.", *why);
        return;
    }
    const SavePanelRequest request{"Export Tempo Map as MIDI", "Export", cueSmfFileName(q, sOTO.prdctnInfo),
                                   markersCheckboxTitle};
    const auto answer = ExportDialogs::current().runSavePanel(request);
    if (!answer || answer->path.empty())
        return;
    const auto path = settleSavePath(answer->path, ".mid");
    if (!path)
        return;
    const CueSmf smf = buildCueSmf(q, answer->markers);
    if (smf.bytes.empty()) {
        showAlert("The tempo map of cue " + cueIdOf(q) + " can\u2019t be exported.",
                  whyNoCueSmf(q, answer->markers).value_or(""));
        return;
    }
    reportExportProblem(writeFileAtomically(*path, smf.bytes));
}

std::optional<TimingNotesSMFs::SmfFolderChoice> TimingNotesSMFs::askSmfFolder() {
    const FolderPanelRequest request{"Export Tempo Maps as MIDI Files", "Export",
                                     "File name prefix:", sOTO.prdctnInfo, markersCheckboxTitle};
    const auto answer = ExportDialogs::current().runFolderPanel(request);
    if (!answer || answer->folder.empty())
        return std::nullopt;
    std::string prefix(text::trimmed(answer->prefix));
    if (prefix.empty())
        prefix = sOTO.prdctnInfo;
    return SmfFolderChoice{answer->folder, answer->markers, prefix};
}

std::optional<ExportProblem> TimingNotesSMFs::writeCueSmfFile(int q, const std::string& folder,
                                                              const std::string& fileName, bool markers) {
    const CueSmf smf = buildCueSmf(q, markers);
    if (smf.bytes.empty() || !cueInList(q))
        return ExportProblem{"The tempo map of cue " + (cueInList(q) ? cueIdOf(q) : text::integer(q)) +
                                 " can\u2019t be exported.",
                             whyNoCueSmf(q, markers).value_or("")};
    return writeFileAtomically((std::filesystem::path(folder) / fileName).string(), smf.bytes);
}

void TimingNotesSMFs::exportAllTnSmfs() {
    if (sNA.spNtArray.empty()) {
        showAlert("The document has no cues.",
                  "Add cues and their timing notes, then export the tempo maps.");
        return;
    }
    // Nothing to write at all is said before a folder is asked for.
    if (const TnSmfPlan check = planTnSmfs("", sOTO.prdctnInfo, false); check.files.empty()) {
        reportNotWritten(check.leftOut, true);
        return;
    }
    const auto choice = askSmfFolder();
    if (!choice || reportExportProblem(folderProblem(choice->folder)))
        return;
    const TnSmfPlan plan = planTnSmfs(choice->folder, choice->prefix, choice->markers);
    if (!plan.existing.empty() && AlertPresenter::current().runAlert(replaceAlert(plan.existing)) != 0)
        return;
    std::vector<TnSmfPlan::Entry> notWritten = plan.leftOut;
    for (const auto& file : plan.files)
        if (auto problem = writeCueSmfFile(file.q, choice->folder, file.text, choice->markers))
            notWritten.push_back({file.q, problem->message + " " + problem->informative});
    if (!notWritten.empty())
        reportNotWritten(notWritten, notWritten.size() - plan.leftOut.size() == plan.files.size());
}

} // namespace tavrine
