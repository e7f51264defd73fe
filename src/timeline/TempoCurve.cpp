/*
 * Builds the corners of a row's tempo line: the tempo carried in from before the row, then two
 * corners for each change, and a last one at the row's end.
 */
#include "timeline/TempoCurve.h"

#include <algorithm>

namespace tavrine::timeline {

namespace {
constexpr double defaultTempo = 120;
} // namespace

double rowStartTempo(const RowInputs& row) {
    if (!row.allTempoPoints || row.allTempoPoints->empty())
        return defaultTempo;
    const TempoPoint* before = nullptr;
    // Of equal beats the later in the list, as a stable sort would leave it last.
    for (const TempoPoint& point : *row.allTempoPoints)
        if (point.beat < row.rowStartBeat && (!before || point.beat >= before->beat))
            before = &point;
    return before ? before->tempo : row.allTempoPoints->front().tempo;
}

std::vector<PathPoint> tempoCurvePath(const RowInputs& row, const RowGeometry& geometry, double height) {
    std::vector<const TempoPoint*> points;
    for (const TempoPoint& point : row.tempoPoints)
        points.push_back(&point);
    // Points on one beat keep their list order, so the last of them sets the tempo that runs on.
    std::stable_sort(points.begin(), points.end(),
                     [](const TempoPoint* a, const TempoPoint* b) { return a->beat < b->beat; });
    double tempo = rowStartTempo(row);
    std::vector<PathPoint> path{{geometry.barLineX(row.rowStartBeat), geometry.yForTempo(tempo, height)}};
    for (const TempoPoint* point : points) {
        const double x = geometry.xForBeat(point->beat);
        // With 120 in force and a point of 90, this corner ends the level line at 120 and the
        // next, at the same x, drops to 90.
        path.push_back({x, geometry.yForTempo(tempo, height)});
        tempo = point->tempo;
        path.push_back({x, geometry.yForTempo(tempo, height)});
    }
    path.push_back({geometry.xForBeat(row.rowEndBeat), geometry.yForTempo(tempo, height)});
    return path;
}

} // namespace tavrine::timeline
