// Every export as the user runs it, from the command to the file on disk, on the large document (300
// cues of 100 timing-notes events, a team with tasks, four sessions): the panels and the question
// before a file is replaced are answered at once, and each file is written through the atomic writer
// into a folder of the run's own, replacing the one the iteration before wrote. Beside them, the atomic
// writer alone with a file of the cue sheet's size, and the calendar export into a calendar that already
// holds the events of 300 tasks.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/LargeDocument.h"
#include "document/ArraysToSaveLoad.h"
#include "exports/CsvArray.h"
#include "exports/CueSheetExport.h"
#include "exports/ExportDialogs.h"
#include "exports/StandardMidiFiles.h"
#include "exports/TempoMapSmf.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "projects/WfCalendar.h"
#include "projects/WorkFlowArrays.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {
namespace {

namespace fs = std::filesystem;

// A folder of this run's own, removed at exit.
const fs::path& folder() {
    static const struct Folder {
        fs::path path;
        Folder() {
            std::string pattern = (fs::temp_directory_path() / "tavrine-exports-bench-XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
        }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } made;
    return made.path;
}

// The large document in the models, as a window shows it after it was opened.
void openLargeDocument() {
    resetProgramWide();
    installTaskCueFollower();
    aTSL.apply(largeDocument(false));
    sOTO.setHeaderFromRow(sOTO.fileArray.front());
    sNA.spNtArray.assign(sOTO.fileArray.begin() + 1, sOTO.fileArray.end());
    sOTO.qsCount = static_cast<int>(sNA.spNtArray.size());
    // The timecode texts a window shows, which the document leaves to it.
    for (CueRow& row : sNA.spNtArray) {
        const int64_t frame = text::parseInt(row[cue::MxInFrames]).value_or(0);
        row[cue::MxInTc] = text::zeroPadded(frame / 86400, 2) + ":" + text::zeroPadded(frame / 1440 % 60, 2) +
                           ":" + text::zeroPadded(frame / 24 % 60, 2) + ":" + text::zeroPadded(frame % 24, 2);
    }
    rtCl.setFrPsec();
    atfCl.setTcRates();
    // Every second task of member 1 is due, some of them completed, for the calendar.
    for (size_t i = 0; i < wFA.allQsTsksArray.size(); ++i) {
        auto& row = wFA.allQsTsksArray[i];
        row[wftask::Due] = i % 2 ? "dYes" : "dNo";
        row[wftask::DueDate] = "03-" + std::to_string(10 + i % 18) + "-2025 09:00";
        row[wftask::Completed] = i % 7 ? "cNo" : "cYes";
        row[wftask::CompletedDate] = "04-01-2025 10:30";
    }
}

// Panels and questions answered as a user who exports into the folder and replaces what is there.
struct AnsweringUser {
    AnsweringUser() {
        AlertPresenter::setCurrent(&alerts);
        ExportDialogs::setCurrent(&dialogs);
    }
    ~AnsweringUser() {
        ExportDialogs::setCurrent(nullptr);
        AlertPresenter::setCurrent(nullptr);
    }
    // The answers of one run of a command that asks for `file` (empty: a folder) and may ask to replace.
    void willExportTo(const std::string& file) {
        alerts.clear();
        alerts.answer(0); // Replace
        if (file.empty())
            dialogs.answerFolder(FolderPanelAnswer{folder().string(), "Bench", true});
        else
            dialogs.answerSave(SavePanelAnswer{(folder() / file).string(), true});
    }
    ScriptedAlertPresenter alerts;
    ScriptedExportDialogs dialogs;
};

template <class Command> void runExport(benchmark::State& state, const std::string& file, Command command) {
    openLargeDocument();
    AnsweringUser user;
    for (auto _ : state) {
        user.willExportTo(file);
        command();
    }
    // Every alert but the question before a file is replaced says the export failed.
    for (const Alert& alert : user.alerts.shown())
        if (alert.buttons.empty() || alert.buttons.front() != "Replace")
            return state.SkipWithError((alert.messageText + " " + alert.informativeText).c_str());
    if (!file.empty())
        state.counters["file_bytes"] = static_cast<double>(fs::file_size(folder() / file));
}

void BM_ExportCueSheet(benchmark::State& state) {
    runExport(state, "Cue Sheet.csv", [] { cSEA.exportCueSheet(); });
}
BENCHMARK(BM_ExportCueSheet)->Unit(benchmark::kMillisecond);

void BM_ExportSuperCueList(benchmark::State& state) {
    runExport(state, "Super Cue List.csv", [] {
        csvA.rebuildScl();
        csvA.makeSclCsv();
    });
}
BENCHMARK(BM_ExportSuperCueList)->Unit(benchmark::kMillisecond);

void BM_ExportCuesAsMidiMarkers(benchmark::State& state) {
    runExport(state, "All cues.mid", [] { sMF.exportAllMid(); });
}
BENCHMARK(BM_ExportCuesAsMidiMarkers)->Unit(benchmark::kMillisecond);

void BM_ExportTempoMapOfACue(benchmark::State& state) {
    runExport(state, "1M01.mid", [] { tnSMF.exportCueSmf(0); });
}
BENCHMARK(BM_ExportTempoMapOfACue)->Unit(benchmark::kMillisecond);

void BM_ExportTempoMapsOfAllCues(benchmark::State& state) {
    runExport(state, "", [] { tnSMF.exportAllTnSmfs(); });
}
BENCHMARK(BM_ExportTempoMapsOfAllCues)->Unit(benchmark::kMillisecond);

void BM_ExportSessions(benchmark::State& state) {
    openLargeDocument();
    const std::string file = (folder() / "Sessions.csv").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(inA.writeXportCsv(file));
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_ExportSessions)->Unit(benchmark::kMillisecond);

// The member's 450 due tasks into a calendar that holds their events already, one task completed or
// reopened since the export before: read, matched, and written again with that event changed.
void BM_ExportCalendar(benchmark::State& state) {
    openLargeDocument();
    AnsweringUser user;
    CalendarExportContext context;
    context.production = "Bench";
    context.path = (folder() / "calendar" / "calendar.ics").string();
    auto now = std::chrono::system_clock::now();
    exportTasksToCalendar(1, context);
    for (auto _ : state) {
        context.now = now += std::chrono::seconds(1);
        auto& completed = wFA.allQsTsksArray[1][wftask::Completed];
        completed = completed == "cYes" ? "cNo" : "cYes";
        user.alerts.clear();
        benchmark::DoNotOptimize(exportTasksToCalendar(1, context));
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(context.path));
}
BENCHMARK(BM_ExportCalendar)->Unit(benchmark::kMillisecond);

// The write path alone: a file of 200 KB replaced whole.
void BM_ExportWritePath(benchmark::State& state) {
    const std::string bytes(200'000, 'x');
    const std::string file = (folder() / "written.csv").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceFileAtomically(file, bytes));
}
BENCHMARK(BM_ExportWritePath)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavrine
