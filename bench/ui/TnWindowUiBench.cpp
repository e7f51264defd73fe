// The Timing Notes window's reload as the user sees it: the controller's display rows, the Qt model's
// reset and the table's first paint, for a long cue. Runs on the offscreen platform.

#include "app/Document.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/ui/TnWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QStandardPaths>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <clocale>

using namespace tavrine;

namespace {

// Three cues; the middle one holds `events` events: M events every 12 frames (120 BPM at 24 fps)
// with a T event at every fourth and at Mx Out.
void makeDocument(int events) {
    resetProgramWide();
    sOTO.tcType = 5;
    sOTO.prdctnInfo = "Picture";
    rtCl.setFrPsec();
    std::vector<CueRow> rows;
    for (int k = 0; k < 3; ++k) {
        const int64_t in = 86400 + int64_t{k} * (events * 12 + 240);
        const std::string id = "1M0" + text::integer(k + 1);
        sNA.buildCueArray(in, in + int64_t{events} * 12, id, "Cue " + id, "in", "out", "", "BI", in + 24,
                          "hit", true, "cU", events);
        rows.push_back(sNA.cueArray);
    }
    sNA.spNtArray = rows;
    tNA.qsEvntsArraysArray.assign(3, {});
    for (int k = 0; k < 3; ++k) {
        const int64_t in = 86400 + int64_t{k} * (events * 12 + 240);
        auto& list = tNA.qsEvntsArraysArray[static_cast<size_t>(k)];
        for (int i = 0; i < events; ++i) {
            const int64_t frame = in + int64_t{i} * 12;
            const bool t = i % 4 == 1 || i == events - 1;
            list.push_back({text::frameText(frame), atfCl.backToSmpte(frame), "", "0", t ? "hit" : "",
                            text::shortest(1.0 + i), i == 0 ? "4/4" : "", i == 0 ? "120.0" : "", "0",
                            t ? "T" : "M"});
        }
    }
    sOTO.hasTimingNotes = true;
}

void BM_TnWindowReloadAndFirstPaint(benchmark::State& state) {
    makeDocument(static_cast<int>(state.range(0)));
    Document document(nullptr);
    document.makeWindowControllers();
    TnWindow* window = document.tnWindow();
    window->resize(900, 600);
    window->controller().setMSR(1);
    sOTO.doingTimngNotes = true;
    window->showForCue();
    QApplication::processEvents();
    for (auto _ : state) {
        window->controller().loadTnData();
        // The table's first paint after the reset: every visible row's cells are asked for.
        QPixmap shot = window->table()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
    state.counters["rows"] = window->table()->model()->rowCount();
    resetProgramWide();
    window->hide();
    // The document has no controller here: it goes with its windows, and the models are emptied.
}
BENCHMARK(BM_TnWindowReloadAndFirstPaint)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
