// The timeline reloads on every refresh of a cue and asks every row where each beat lies; a long cue must
// still reload at once and a drag must find its beat under the pointer without delay.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/TextNumbers.h"
#include "timeline/RowGeometry.h"
#include "timeline/RowPainter.h"
#include "timeline/TimelineInteraction.h"

using namespace tavrine;
using namespace tavrine::timeline;

namespace {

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

// 300 bars of 4/4 with a 3/4 stretch, 1,500 events: a T event on most beats, a tempo every eight beats,
// and two smooth regions of generated quarter beats (beats 200-232 and 800-832).
std::vector<TnEventRow> longCue() {
    std::vector<TnEventRow> rows{event("M", 1, "120", "4/4", "Mx In")};
    const auto inRegion = [](double b) { return (b >= 200 && b <= 232) || (b >= 800 && b <= 832); };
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

void TimelineReloadLayoutGeometry(benchmark::State& state) {
    const auto rows = longCue();
    TimelineDataSource source;
    source.cueData = rows;
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    for (auto _ : state) {
        ++source.changeCount;
        root.dataChanged();
        double sum = 0;
        for (size_t i = 0; i < root.layout().rowLayouts().size(); ++i) {
            const RowInputs row = root.rowInputs(i);
            const RowGeometry g(row);
            for (double b : g.barLineData().beats)
                sum += g.xForBeat(b);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = static_cast<double>(root.layout().rowLayouts().size());
    state.counters["events"] = static_cast<double>(root.layout().events().size());
}
BENCHMARK(TimelineReloadLayoutGeometry)->Unit(benchmark::kMillisecond);

void TimelineReloadOnly(benchmark::State& state) {
    const auto rows = longCue();
    TimelineDataSource source;
    source.cueData = rows;
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    for (auto _ : state) {
        ++source.changeCount;
        root.dataChanged();
        benchmark::DoNotOptimize(root.layout().rowLayouts().data());
    }
}
BENCHMARK(TimelineReloadOnly)->Unit(benchmark::kMillisecond);

void TimelineBeatForX(benchmark::State& state) {
    const auto rows = longCue();
    TimelineDataSource source;
    source.cueData = rows;
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    // A row inside the first smooth region.
    size_t index = 0;
    while (root.layout().rowLayouts()[index].endBeat <= 210)
        ++index;
    const RowInputs row = root.rowInputs(index);
    const RowGeometry g(row);
    const double x0 = g.xForBeat(row.rowStartBeat);
    const double span = g.xForBeat(row.rowEndBeat) - x0;
    double x = x0;
    for (auto _ : state) {
        x += 7.3;
        if (x > x0 + span)
            x -= span;
        benchmark::DoNotOptimize(g.beatForX(x));
    }
}
BENCHMARK(TimelineBeatForX)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The draw commands of every row of the long cue, as a full repaint asks for them.
void TimelinePaintAllRows(benchmark::State& state) {
    TimelineDataSource source;
    source.cueData = longCue();
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    RowGestureState gestures;
    size_t commands = 0;
    for (auto _ : state) {
        commands = 0;
        for (size_t i = 0; i < root.layout().rowLayouts().size(); ++i) {
            const RowInputs row = root.rowInputs(i);
            const RowGeometry g(row);
            commands += paintRow(row, g, gestures, 1200).size();
        }
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(TimelinePaintAllRows)->Unit(benchmark::kMillisecond);

} // namespace
