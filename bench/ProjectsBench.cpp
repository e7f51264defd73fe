// The project-management clean-up that ends every change: the task names counted, both displays
// rebuilt and styled, and the three tables reloaded, for a document of 20 cue-based tasks over 500
// cues and 50 global tasks.

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "projects/WfView.h"
#include "projects/WorkFlowArrays.h"
#include "projects/WrkFloViewController.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

// Times the controller's wfCleanUp on a project held in the shared sNA and wFA models. The view's
// overrides do nothing, so the figure covers model and controller work without any drawing. The
// models are filled first, then the controller is made on the view and loaded, and only the
// clean-up is inside the timed loop.
struct QuietView : WfView {
    void reloadTable(WfTable) override {}
    void rebuildCueColumns() override {}
    void selectRow(WfTable, int) override {}
    void setTaskButtonTitle(const std::string&) override {}
    void setMemberButtonTitle(const std::string&) override {}
    void setWorkprint(const std::string&) override {}
    void showEditor(const WfEditorFace&) override {}
    void openTaskSheet() override {}
    void openMemberSheet() override {}
    bool isVisible() const override { return true; }
    void orderOut() override {}
    void showAgain() override {}
    void closeWindow() override {}
    void saveFrame() override {}
};

void makeProject(int tasks, int cues, int globals) {
    resetProgramWide();
    installTaskCueFollower();
    std::vector<CueRow> rows;
    for (int k = 0; k < cues; ++k) {
        const std::string id = text::integer(1 + k / 99) + "M" + text::zeroPadded(1 + k % 99, 2);
        // The int64_t makes the products 64-bit. Cues are 400 long with gaps of 100: cue 0 runs
        // from 1000 to 1400, cue 1 from 1500 to 1900.
        sNA.buildCueArray(1000 + int64_t{k} * 500, 1400 + int64_t{k} * 500, id, "Cue " + id, "", "", "", "",
                          0, "", false, "cU", 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    // Four members, as many as the characters in the assignment strings below; change the two
    // together.
    wFA.teamArray = {{"Ann", ""}, {"Ben", ""}, {"Cy", ""}, {"Dee", ""}};
    for (int t = 0; t < tasks; ++t)
        wFA.addQsTask("Task " + text::integer(t));
    // The two patterns repeat every six rows, so all combinations occur: row 0 is neither assigned
    // nor due, row 1 both, row 2 only assigned, row 3 only due.
    for (size_t i = 0; i < wFA.allQsTsksArray.size(); ++i) {
        auto& row = wFA.allQsTsksArray[i];
        row[wftask::Assignment] = i % 3 ? "0100" : "0000";
        row[wftask::Due] = i % 2 ? "dYes" : "dNo";
    }
    for (int g = 0; g < globals; ++g)
        wFA.addGlblTask("Global " + text::integer(g));
}

void BM_WfCleanUp(benchmark::State& state) {
    makeProject(20, 500, 50);
    QuietView view;
    WrkFloViewController vc(view);
    vc.viewDidLoad();
    for (auto _ : state) {
        vc.wfCleanUp();
        benchmark::DoNotOptimize(wFA.tsksQsDisplayArray.data());
    }
    // The label is fixed text and repeats the arguments given to makeProject above, so a change to
    // those has to be made here too.
    state.SetLabel("20 tasks x 500 cues, 50 global tasks");
}
BENCHMARK(BM_WfCleanUp)->Unit(benchmark::kMillisecond);

} // namespace
