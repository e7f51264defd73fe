// The Super Cue List window's rebuild as a refresh runs it: item names, headers and task states, every
// cue's row and the totals rows, then the columns sized to their widest cell, for 500 cues with 10
// cue-based tasks and 15 note items. Text widths come from a per-character estimate here; the window
// measures with the font.

#include "exports/SclViewController.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "projects/WorkFlowArrays.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

struct QuietSclView : SclView {
    bool isVisible() const override { return true; }
    void rebuildColumns() override {}
    void reloadTable() override {}
    void selectColumn(int) override {}
    void selectRow(int) override {}
    void beep() override {}
    UndoManager* undoManager() override { return nullptr; }
    void orderOut() override {}
    void closeWindow() override {}
};

void makeDocument(int cues, int tasks, int items) {
    resetProgramWide();
    installTaskCueFollower();
    sOTO.tcType = 5;
    std::string note;
    for (int i = 0; i < items; ++i)
        note += "Item " + text::integer(i) + CsvArray::itemSprtr + "value " + text::integer(i) + "\r";
    note += CsvArray::noteDvdr + "\rfree note";
    sOTO.hasNoteItems = true;
    std::vector<CueRow> rows;
    for (int k = 0; k < cues; ++k) {
        const std::string id = text::integer(1 + k / 99) + "M" + text::zeroPadded(1 + k % 99, 2);
        sNA.buildCueArray(1000 + int64_t{k} * 500, 1400 + int64_t{k} * 500, id, "Cue " + id, "", "", note,
                          "BI", 0, "", false, k % 3 ? "cU" : "tS", 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    wFA.teamArray = {{"Ann", ""}, {"Ben", ""}, {"Cy", ""}, {"Dee", ""}, {"Eve", ""}};
    for (int t = 0; t < tasks; ++t)
        wFA.addQsTask("Task " + text::integer(t));
    for (size_t i = 0; i < wFA.allQsTsksArray.size(); ++i) {
        auto& row = wFA.allQsTsksArray[i];
        row[wftask::Assignment] = i % 3 ? "01000" : "00000";
        row[wftask::Due] = i % 2 ? "dYes" : "dNo";
        row[wftask::Completed] = i % 5 ? "cNo" : "cYes";
    }
}

void BM_SclRebuild(benchmark::State& state) {
    makeDocument(500, 10, 15);
    QuietSclView view;
    SclViewController controller(view);
    controller.setTextWidth([](const AttributedString& t) { return 6.5 * static_cast<double>(t.length()); });
    for (auto _ : state) {
        controller.rebuild();
        benchmark::DoNotOptimize(controller.columns().data());
    }
    state.counters["columns"] = static_cast<double>(controller.columns().size());
    state.counters["rows"] = static_cast<double>(controller.numberOfRows());
}
BENCHMARK(BM_SclRebuild)->Unit(benchmark::kMillisecond);

} // namespace
