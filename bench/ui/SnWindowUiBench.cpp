// The spotting notes' rows given their heights again, as when the window is resized and its notes wrap
// otherwise, for documents of many cues. Runs on the offscreen platform.

#include "app/Document.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "spotting/ui/SnWindow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

// `cues` cues of 30 seconds each at 24 fps, each with a note that wraps in a narrow window.
void makeDocument(int cues) {
    resetProgramWide();
    sOTO.tcType = 5;
    std::vector<CueRow> rows;
    for (int k = 0; k < cues; ++k) {
        const int64_t in = 86400 + int64_t{k} * 960;
        const std::string id = "1M" + text::integer(k + 1);
        sNA.buildCueArray(in, in + 720, id, "Cue " + id, "in on the cut", "out under the dialogue",
                          "Strings enter softly under the dialogue, building as the boat leaves the harbour",
                          "BI", in + 24, "hit", true, "cU", 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    sOTO.buildFileArray(sNA.spNtArray);
    sOTO.fileOpening = true;
}

void BM_SnWindowRowHeights(benchmark::State& state) {
    makeDocument(static_cast<int>(state.range(0)));
    Document document(nullptr);
    document.makeWindowControllers();
    SnWindow* window = document.snViewCntrlrDoc();
    window->resize(960, 720);
    window->showAndLoad();
    QApplication::processEvents();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        window->resize(narrow ? 560 : 960, 720);
        QApplication::processEvents(); // the heights follow the resize
    }
    state.counters["rows"] = window->table()->model()->rowCount();
    window->hide();
    resetProgramWide();
}
BENCHMARK(BM_SnWindowRowHeights)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
