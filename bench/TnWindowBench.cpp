// The Timing Notes window's two costs that grow with the document: reloading a long cue's table and
// registering one undo step of every cue's timing notes.

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingwindows/TimeNotesViewController.h"

#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

// Times the work of the Timing Notes controller with a view that draws nothing, so the figures
// hold the controller's and the arrays' cost but no display. makeDocument resets the program-wide
// state and fills sNA and tNA with matching cues; a benchmark then attaches a controller to a
// QuietView, sets the further state its command needs and calls that command in the loop. Except
// for the undo benchmark, they work on cue 1, the middle one of three.
struct QuietView : TnView {
    UndoManager undo;
    // What selectedRows reports to the controller; it stays empty unless a benchmark fills it, as
    // the deletion one does.
    std::vector<int> selected;
    bool hasWindow() const override { return true; }
    bool isWindowVisible() const override { return true; }
    void orderOut() override {}
    void closeWindow() override {}
    void setTitle(const std::string&) override {}
    void setSubtitle(const std::string&) override {}
    void saveFrame() override {}
    void showCueFields(const std::string&, const std::string&) override {}
    void reloadTable() override {}
    std::vector<int> selectedRows() const override { return selected; }
    void deselectAllRows() override {}
    void selectOnlyRow(int) override {}
    void selectRows(const std::vector<int>&) override {}
    void setAddEditTitle(const std::string&) override {}
    void setAddEditEnabled(bool) override {}
    void setTempoSearchEnabled(bool) override {}
    bool tempoSearchEnabled() const override { return true; }
    void showVersions(const std::vector<std::pair<int, std::string>>&, int) override {}
    bool optionHeld() const override { return false; }
    UndoManager* undoManager() override { return &undo; }
};

// `cues` cues of `events` events each: M events every 12 frames (120 BPM at 24 fps) between T events.
void makeDocument(int cues, int events) {
    resetProgramWide();
    sOTO.tcType = 5;
    rtCl.setFrPsec();
    std::vector<CueRow> rows;
    for (int k = 0; k < cues; ++k) {
        // Cues follow each other at a fixed distance: with 2,000 events it is 24,240 frames, so
        // cue 1 starts at 110,640. The second loop repeats this formula, and the two must stay
        // equal or the events would lie outside their cue.
        const int64_t in = 86400 + int64_t{k} * (events * 12 + 240);
        const std::string id = text::integer(1 + k / 99) + "M" + text::zeroPadded(1 + k % 99, 2);
        sNA.buildCueArray(in, in + int64_t{events} * 12, id, "Cue " + id, "in", "out", "", "BI", in + 24,
                          "hit", true, "cU", events);
        rows.push_back(sNA.cueArray);
    }
    sNA.spNtArray = rows;
    // All lists are created empty before any is filled, so the reference taken in the loop below
    // stays valid.
    tNA.qsEvntsArraysArray.assign(static_cast<size_t>(cues), {});
    for (int k = 0; k < cues; ++k) {
        const int64_t in = 86400 + int64_t{k} * (events * 12 + 240);
        auto& list = tNA.qsEvntsArraysArray[static_cast<size_t>(k)];
        for (int i = 0; i < events; ++i) {
            const int64_t frame = in + int64_t{i} * 12;
            // Every fourth event, from the second on, is a T, and so is the last one whatever its
            // position.
            const bool t = i % 4 == 1 || i == events - 1;
            list.push_back({text::frameText(frame), atfCl.backToSmpte(frame), "", "0", t ? "hit" : "",
                            text::shortest(1.0 + i), i == 0 ? "4/4" : "", i == 0 ? "120.0" : "", "0",
                            t ? "T" : "M"});
        }
    }
}

void BM_ReloadLongCue(benchmark::State& state) {
    makeDocument(3, static_cast<int>(state.range(0)));
    QuietView view;
    TimeNotesViewController vc(view);
    vc.setMSR(1);
    // Set after makeDocument, because the reset in there comes before everything else a benchmark
    // sets up.
    sOTO.doingTimngNotes = true;
    for (auto _ : state) {
        vc.loadTnData();
        benchmark::DoNotOptimize(vc.numberOfRows());
    }
}
BENCHMARK(BM_ReloadLongCue)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RegisterUndoStep(benchmark::State& state) {
    // The size here is the number of cues, not of events: 300 cues of 100 events make a document
    // of 30,000 events.
    makeDocument(static_cast<int>(state.range(0)), 100);
    QuietView view;
    TimeNotesViewController vc(view);
    sOTO.undoRedoType = "Change Hit Status";
    for (auto _ : state)
        vc.callUndo();
}
BENCHMARK(BM_RegisterUndoStep)->Arg(300)->Unit(benchmark::kMillisecond);

// Deleting an M event that changes the tempo: checks, the undo step, the deletion with the frames and
// beats recomputed over the whole cue, the Mx Out check and the commit.
void BM_DeleteTempoChange(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    makeDocument(3, events);
    // Row 2 is an M event on beat 3 (2 % 4 is not 1), so nearly the whole cue lies after the tempo
    // change.
    tNA.qsEvntsArraysArray[1][2][tn::Tempo] = "150.0";
    // Copied once the tempo is in, so the row that is put back changes the tempo again.
    const TnEventRow tempoChange = tNA.qsEvntsArraysArray[1][2];
    QuietView view;
    TimeNotesViewController vc(view);
    vc.setMSR(1);
    sOTO.doingTimngNotes = true;
    view.selected = {2};
    for (auto _ : state) {
        vc.deleteTnEvent();
        state.PauseTiming();
        auto& live = tNA.qsEvntsArraysArray[1];
        // The deleted row returns to index 2, the one the view reports as selected, so the next
        // round has a tempo change to delete. The other rows stay as the deletion left them.
        live.insert(live.begin() + 2, tempoChange);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteTempoChange)->Arg(2000)->Unit(benchmark::kMillisecond);

// Switching the live version of a 2,000-event cue back and forth.
void BM_SwitchVersion(benchmark::State& state) {
    makeDocument(3, static_cast<int>(state.range(0)));
    QuietView view;
    TimeNotesViewController vc(view);
    vc.setMSR(1);
    sOTO.doingTimngNotes = true;
    // Gives cue 1 a second version, as the loop needs two to switch between.
    tNA.addTnVersion(1);
    int number = 1;
    for (auto _ : state) {
        vc.switchTnVersion(1, number);
        // 3 - 1 is 2 and 3 - 2 is 1, so successive rounds ask for versions 1, 2, 1 and so on.
        number = 3 - number;
    }
}
BENCHMARK(BM_SwitchVersion)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
