// One session check box toggled: the window's whole refresh behind it (totals, headers, the four
// display grids and each session's shown order), for a large score: 60 instruments over 300 cues,
// with one session shown sorted and one in a custom order.

#include "instrumentation/InstrmntViewController.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

struct QuietView : InstView {
    UndoManager undo;
    void reloadInstTable() override {}
    void reloadSsnTables() override {}
    void rebuildSsnColumns() override {}
    void setSsnHeaders(int, const std::vector<AttributedString>&) override {}
    void selectInstRow(int) override {}
    void setAddButtonTitle(const std::string&) override {}
    void setSsnControlsEnabled(int, bool) override {}
    void setOrderButton(int, int) override {}
    void setSsnNameField(int, const std::string&) override {}
    void setSsnNameEditable(int, bool) override {}
    void setSsnDateField(int, const std::string&) override {}
    std::optional<std::pair<int, std::string>> editedSsnName() const override { return std::nullopt; }
    void showOverdubs(int, bool, bool) override {}
    void setTableHeights(int, int) override {}
    void setComposerEditor(const std::string&, const std::string&) override {}
    void openInstSheet() override {}
    bool isVisible() const override { return true; }
    void orderOut() override {}
    void showAgain() override {}
    void closeWindow() override {}
    void saveFrame() override {}
    void beep() override {}
    UndoManager* undoManager() const override { return const_cast<UndoManager*>(&undo); }
};

// The score: `cues` cues and `instruments` instruments, the window open with session 1 sorted and
// session 2 in a custom order.
void openScore(InstrmntViewController& vc, int instruments, int cues) {
    resetProgramWide();
    std::vector<CueRow> rows;
    for (int i = 0; i < cues; ++i) {
        const int64_t in = 86400 + 2400 * i;
        const std::string id = text::integer(1 + i / 99) + "M" + text::zeroPadded(1 + i % 99, 2);
        sNA.buildCueArray(in, in + 1500, id, "Cue " + id, "", "", "", "BI", 0, "", false, "cU", 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    vc.viewDidLoad();
    for (int i = 0; i < instruments; ++i)
        inA.addNewInst("Instrument number " + std::to_string(i), std::to_string(1 + i % 12));
    vc.viewWillAppear();
    sOTO.allowInstSort = true;
    vc.showSsnOrder(1, instorder::Sorted);
    vc.showSsnOrder(2, instorder::Custom);
}

void BM_ToggleRefresh(benchmark::State& state) {
    const int instruments = static_cast<int>(state.range(0)), cues = static_cast<int>(state.range(1));
    QuietView view;
    InstrmntViewController vc(view);
    openScore(vc, instruments, cues);
    int k = 0;
    for (auto _ : state) {
        vc.instOnOff(0, k % instruments, (k * 7) % cues, (k / cues) % 2 == 0);
        ++k;
        view.undo.removeAllActions();
        benchmark::DoNotOptimize(inA.allinstQsDsplyArraysArr.data());
    }
}
BENCHMARK(BM_ToggleRefresh)->Args({60, 300})->Unit(benchmark::kMillisecond);

// The same refresh without the undo step's whole copy of the sessions that the toggle registers first.
void BM_ToggleRefreshWithoutUndoCopy(benchmark::State& state) {
    const int instruments = static_cast<int>(state.range(0)), cues = static_cast<int>(state.range(1));
    QuietView view;
    InstrmntViewController vc(view);
    openScore(vc, instruments, cues);
    int k = 0;
    for (auto _ : state) {
        const std::string id = std::to_string(k % instruments) + "," + std::to_string((k * 7) % cues);
        inA.instOnOff(0, id, (k / cues) % 2 == 0 ? 1 : 0);
        ++k;
        benchmark::DoNotOptimize(inA.allinstQsDsplyArraysArr.data());
    }
}
BENCHMARK(BM_ToggleRefreshWithoutUndoCopy)->Args({60, 300})->Unit(benchmark::kMillisecond);

} // namespace
