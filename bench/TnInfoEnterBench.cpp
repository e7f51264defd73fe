// The event sheet's Enter of an M event with a tempo in a 2,000-event cue of a 300-cue document: the
// checks, the undo copy, the clean-up after the beat, both passes, the commit and the undo step.

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingwindows/TimeNotesViewController.h"
#include "timingwindows/TnInfoViewController.h"

#include <benchmark/benchmark.h>

using namespace tavrine;

namespace {

// Times the Enter command of the event sheet without a real window: QuietWindow and QuietSheet
// answer the controllers' questions with fixed values and ignore what they are told to display.
// makeDocument fills the global sNA and tNA, and the benchmark makes the window controller tNA's
// delegate. Each round, with the clock stopped, puts the document back, opens a new sheet on cue 1
// and types a beat and a tempo; only the Enter itself is timed.
struct QuietWindow : TnView {
    UndoManager undo;
    bool hasWindow() const override { return true; }
    bool isWindowVisible() const override { return true; }
    void orderOut() override {}
    void closeWindow() override {}
    void setTitle(const std::string&) override {}
    void setSubtitle(const std::string&) override {}
    void saveFrame() override {}
    void showCueFields(const std::string&, const std::string&) override {}
    void reloadTable() override {}
    std::vector<int> selectedRows() const override { return {}; }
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

struct QuietSheet : TnInfoView {
    bool hasWindow() const override { return true; }
    void closeWindow() override {}
    void bringToFront() override {}
    void saveFrame() override {}
    void stateChanged() override {}
};

// 300 cues; cue 1 holds `events` events, the others 20: an M event every beat at 120 BPM, 24 fps, with a
// T event every fourth.
void makeDocument(int events) {
    resetProgramWide();
    sOTO.tcType = 5;
    rtCl.setFrPsec();
    const int cues = 300;
    int64_t in = 86400;
    for (int k = 0; k < cues; ++k) {
        const int n = k == 1 ? events : 20;
        // The part number goes up after 99 cues: k = 98 gives 1M99, k = 99 gives 2M01 and the
        // last, k = 299, gives 4M03.
        const std::string id = text::integer(1 + k / 99) + "M" + text::zeroPadded(1 + k % 99, 2);
        // The cue ends on its last event, n - 1 beats of 12 frames after its start. The row is
        // built in sNA.cueArray, so it must be copied out before the next call.
        sNA.buildCueArray(in, in + int64_t{n - 1} * 12, id, "Cue " + id, "in", "out", "", "BI", in + 12,
                          "hit", true, "cU", n);
        sNA.spNtArray.push_back(sNA.cueArray);
        TnEventList list;
        for (int i = 0; i < n; ++i) {
            const int64_t frame = in + int64_t{i} * 12;
            // The last event is always a T; in a cue of 20, i = 19 would otherwise be an M.
            const bool t = i % 4 == 1 || i == n - 1;
            // The cells are given by position, so their order has to follow the tn cell indexes.
            list.push_back({text::frameText(frame), atfCl.backToSmpte(frame), "", "0", t ? "hit" : "bar",
                            text::shortest(1.0 + i), i == 0 ? "4/4" : "", i == 0 ? "120.0" : "", "0",
                            t ? "T" : "M"});
        }
        // One list is added for each cue row, so both arrays share the index k.
        tNA.qsEvntsArraysArray.push_back(std::move(list));
        in += int64_t{n} * 12 + 240;
    }
}

void BM_EnterMEventWithTempo(benchmark::State& state) {
    makeDocument(static_cast<int>(state.range(0)));
    QuietWindow window;
    TimeNotesViewController tnWindow(window);
    tnWindow.setMSR(1);
    tNA.tnDelegate = &tnWindow;
    // Both halves of the document are saved here, as without restoring them each round would enter
    // its event into a cue that already holds the earlier ones.
    const TnSnapshot start = tNA.tnSnapshot();
    const auto cueRows = sNA.spNtArray;
    for (auto _ : state) {
        state.PauseTiming();
        tNA.restoreTnSnapshot(start);
        sNA.spNtArray = cueRows;
        QuietSheet view;
        TnInfoViewController sheet(view);
        tNA.tnQ = 1;
        sheet.viewDidLoad();
        sheet.viewWillAppear();
        sheet.viewDidAppear();
        // Halfway between the M events on beats 1000 and 1001, so about half of the 2,000 events
        // lie after the new one.
        sheet.setText(tnctl::Beat, "1000.5");
        sheet.setText(tnctl::Tempo, "120");
        state.ResumeTiming();
        benchmark::DoNotOptimize(sheet.enterBttnClicked());
    }
    // tnWindow is local while tNA outlives this function, so the pointer must not stay behind.
    tNA.tnDelegate = nullptr;
}
BENCHMARK(BM_EnterMEventWithTempo)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
