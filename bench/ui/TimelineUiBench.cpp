// The timeline window under the offscreen platform: a data change of a 300-bar cue (reload, layout and the
// repaint of a 1200 x 800 viewport) and a playhead move, which repaints only two thin strips.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <clocale>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timeline/ui/TimelineCanvas.h"

using namespace tavrine;
using namespace tavrine::timeline;

namespace {

// Cells not set here stay empty. Frames run at 12 to a beat whatever the tempo cell says: beat 1
// gives 86412 and a quarter beat adds 3, so the cast drops nothing for longCue's beats.
TnEventRow event(const char* type, double beat, const std::string& tempo, const std::string& meter,
                 const std::string& description) {
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(static_cast<int64_t>(86400 + beat * 12));
    row[tn::PicEdtType] = "0";
    row[tn::Description] = description;
    row[tn::Beat] = text::shortest(beat);
    row[tn::Meter] = meter;
    row[tn::Tempo] = tempo;
    row[tn::Hit] = "0";
    row[tn::Type] = type;
    return row;
}

// The cue of the core benchmark: 300 bars, 1,500 events, two smooth regions.
std::vector<TnEventRow> longCue() {
    std::vector<TnEventRow> rows{event("M", 1, "120", "4/4", "Mx In")};
    const auto inRegion = [](double b) { return (b >= 200 && b <= 232) || (b >= 800 && b <= 832); };
    // Quarter steps are exact in a double, so the == tests below hold. Outside the regions eight
    // beats give nine rows, one M and eight T; a region gives a row per quarter beat, 129 from 200
    // to 232. The region test comes first, so q = 201 gets no tempo.
    for (double q = 1.25; rows.size() < 1500; q += 0.25) {
        if (inRegion(q))
            rows.push_back(event("M", q, "", "", "tmpoBt " + text::shortest(q)));
        else if (std::fmod(q, 8) == 1)
            rows.push_back(event("M", q, text::shortest(100 + std::fmod(q, 40)), q == 401 ? "3/4" : "", ""));
        else if (std::fmod(q, 1) == 0.5)
            rows.push_back(event("T", q, "", "", "hit"));
    }
    return rows;
}

// Members are destroyed in reverse order: area goes first with the canvas it owns, then root, then
// the source that root was built on.
struct Window {
    TimelineDataSource source;
    TimelineInteraction root{source, nullptr};
    QScrollArea area;
    TimelineCanvas* canvas = nullptr;
    Window() {
        source.cueData = longCue();
        // The callback uses canvas, which stays null until it is made below, so no change may be
        // reported before then.
        source.onChange = [this] {
            root.dataChanged();
            canvas->timelineChanged();
        };
        root.appear(1200);
        area.setWidgetResizable(true);
        canvas = new TimelineCanvas(root);
        canvas->setScrollArea(&area);
        area.setWidget(canvas);
        area.resize(1200, 800);
        area.show();
        QApplication::processEvents();
    }
};

void TimelineDataChangeRepaint(benchmark::State& state) {
    Window w;
    const auto rows = w.source.cueData;
    for (auto _ : state) {
        w.source.updateData(rows);
        // repaint() paints before it returns, so the cost falls inside the iteration; update()
        // would only queue it.
        w.area.viewport()->repaint();
    }
    state.counters["rowsDrawn"] = w.canvas->rowsDrawn();
}
BENCHMARK(TimelineDataChangeRepaint)->Unit(benchmark::kMillisecond);

void TimelinePlayheadMove(benchmark::State& state) {
    Window w;
    w.area.viewport()->repaint();
    double beat = 1.5;
    for (auto _ : state) {
        // Climbs from 1.5 in tenths until past 12, then starts over, so the beat differs from one
        // iteration to the next however many are run.
        beat = beat > 12 ? 1.5 : beat + 0.1;
        playheadState().beat = beat;
        w.canvas->playheadMoved();
        w.area.viewport()->repaint();
    }
}
BENCHMARK(TimelinePlayheadMove)->Unit(benchmark::kMicrosecond);

} // namespace
