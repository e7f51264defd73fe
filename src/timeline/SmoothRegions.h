#pragma once
// Smooth (accelerando or ritardando) regions as the timeline recognises them: runs of generated quarter
// beats ("tmpoBt " M events) aimed at a T event at or near their end. The timeline keeps no record of
// regions; it finds one from the current events each time it is asked, and after every reload it finds the
// selected one again, so that the host never works on beats, frames or indices of an older reload.
//
//   block        generated beats no more than 0.51 apart, cut where a hit T event lies on one of them
//   target       the T event at the block's end, else the last one in the quarter before it, else the
//                first one within 4 beats after it (not for a block whose last beat carries the last
//                quarter's tempo on, as a region made by the menu ends), else the block's own last beat
//   selection end the lone generated beat that follows within 1.5 beats (the final anchor), else the later
//                of the block's end and the target

#include <optional>
#include <vector>

#include "timeline/TimelineValues.h"

namespace tavrine::timeline {

std::optional<SmoothRegionSelection> detectSmoothRegion(const std::vector<BeatEvent>& events, double beat);

bool containsBeat(const std::vector<double>& beats, double beat);

// A tempo range around [lowest, highest] widened by `margin` of the spread on each side and at least
// `minimumSpanFraction` of the middle tempo wide; never below 1 beat per minute, never unordered.
TempoRange paddedTempoRange(double lowest, double highest, double margin, double minimumSpanFraction);

// The zoom that shows the tempo points of a region; absent when none lies in it.
std::optional<TempoRange> zoomTempoRange(const std::vector<TempoPoint>& points,
                                         const SmoothRegionSelection& region);
// The current zoom widened (never narrowed) so that the region's tempo points still fit.
std::optional<TempoRange> refitTempoRange(const std::vector<TempoPoint>& points,
                                          const SmoothRegionSelection& region,
                                          const std::optional<TempoRange>& current);

} // namespace tavrine::timeline
