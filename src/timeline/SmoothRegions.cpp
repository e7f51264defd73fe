/*
 * Finds the run of generated beats around a given beat, decides which event that run leads to, and
 * works out tempo ranges that show it. Detection sorts the generated beats, cuts them into blocks
 * at gaps and hits, picks the block holding the beat, then looks for its target and for a lone
 * generated beat trailing behind. The resulting selection supplies the beat limits within which
 * the range functions gather tempos: one builds a fresh range, the other stretches an existing
 * one.
 */
#include "timeline/SmoothRegions.h"

#include <algorithm>
#include <cmath>

#include "timeline/CueMeters.h"

namespace tavrine::timeline {

namespace {

// Slightly more than half a beat, so generated beats a half apart stay in one block despite
// rounding.
constexpr double blockGap = 0.51;
constexpr double quarter = 0.25;
// Slightly more than a quarter, so a T event one quarter before the end still counts: an end at
// 8.25 reaches back to 7.99 and finds 8.
constexpr double beforeEndWindow = 0.26;
constexpr double afterEndWindow = 4.0;
constexpr double trailingWindow = 1.5;
constexpr double lowestTempo = 1.0;

bool same(double a, double b) {
    return std::abs(a - b) < sameBeat;
}

// Needs a non-empty list sorted by beat. With beats 4.25, 4.5, 4.75, 5, 5.25 and a hit at 5, the
// blocks are 4.25 to 5 and 5 to 5.25, sharing the beat at 5. The distance test against the block's
// first beat keeps a hit on that first beat from splitting off a block of its own.
std::vector<std::vector<const BeatEvent*>> blocksOf(const std::vector<const BeatEvent*>& generated,
                                                    const std::vector<double>& hitBeats) {
    std::vector<std::vector<const BeatEvent*>> blocks;
    std::vector<const BeatEvent*> current{generated.front()};
    for (size_t i = 1; i < generated.size(); ++i) {
        const double previous = generated[i - 1]->beatNumber;
        const double step = generated[i]->beatNumber - previous;
        if (step > blockGap) {
            blocks.push_back(std::move(current));
            current = {generated[i]};
        } else if (containsBeat(hitBeats, previous) &&
                   std::abs(previous - current.front()->beatNumber) > sameBeat) {
            // A hit inside a run ends one region and starts the next on the same beat.
            blocks.push_back(std::move(current));
            current = {generated[i - 1], generated[i]};
        } else {
            current.push_back(generated[i]);
        }
    }
    blocks.push_back(std::move(current));
    return blocks;
}

// Expects timeEvents sorted by beat. A T event on the end wins, then the nearest one just before
// it, and only then, if reachAfter allows, the first one less than four beats later. Null means
// none qualified.
const BeatEvent* targetOf(const std::vector<const BeatEvent*>& timeEvents, double regionEnd,
                          bool reachAfter) {
    for (const BeatEvent* event : timeEvents)
        if (same(event->beatNumber, regionEnd))
            return event;
    const BeatEvent* before = nullptr;
    for (const BeatEvent* event : timeEvents)
        if (regionEnd - beforeEndWindow < event->beatNumber && event->beatNumber < regionEnd)
            before = event; // sorted: the last one is the highest
    if (before || !reachAfter)
        return before;
    for (const BeatEvent* event : timeEvents)
        if (regionEnd < event->beatNumber && event->beatNumber < regionEnd + afterEndWindow)
            return event;
    return nullptr;
}

// The region's last generated beat repeats the tempo of the quarter before it: it carries the region's
// last tempo on, and the region ends there.
bool endsOnItsOwnBeat(const std::vector<const BeatEvent*>& region) {
    if (region.size() < 2)
        return false;
    const BeatEvent& last = *region.back();
    const BeatEvent& before = *region[region.size() - 2];
    return last.tempoChange && before.tempoChange && same(last.beatNumber - before.beatNumber, quarter) &&
           *last.tempoChange == *before.tempoChange;
}

} // namespace

// Scans the list with the sameBeat tolerance, so the beats need no order.
bool containsBeat(const std::vector<double>& beats, double beat) {
    return std::any_of(beats.begin(), beats.end(), [beat](double b) { return same(b, beat); });
}

std::optional<SmoothRegionSelection> detectSmoothRegion(const std::vector<BeatEvent>& events, double beat) {
    std::vector<const BeatEvent*> generated;
    std::vector<const BeatEvent*> timeEvents;
    std::vector<double> hitBeats;
    for (const BeatEvent& event : events) {
        if (event.isGeneratedBeat())
            generated.push_back(&event);
        if (event.isTime()) {
            timeEvents.push_back(&event);
            if (event.needsHit)
                hitBeats.push_back(event.beatNumber);
        }
    }
    if (generated.empty())
        return std::nullopt;
    const auto byBeat = [](const BeatEvent* a, const BeatEvent* b) { return a->beatNumber < b->beatNumber; };
    std::stable_sort(generated.begin(), generated.end(), byBeat);
    // The beat must lie on a generated beat or one quarter before one. A region whose first
    // generated beat is 4.25 can therefore be entered from 4, where it musically begins.
    const bool entered = std::any_of(generated.begin(), generated.end(), [beat](const BeatEvent* g) {
        return same(g->beatNumber, beat) || same(g->beatNumber, beat + quarter);
    });
    if (!entered)
        return std::nullopt;
    const auto blocks = blocksOf(generated, hitBeats);
    const std::vector<const BeatEvent*>* region = nullptr;
    // Blocks come in beat order and the first match wins, so a hit beat shared by two blocks
    // selects the earlier one.
    for (const auto& block : blocks) {
        const double first = block.front()->beatNumber;
        const double last = block.back()->beatNumber;
        if ((beat >= first - sameBeat && beat <= last + sameBeat) ||
            std::abs(first - beat - quarter) < sameBeat) {
            region = &block;
            break;
        }
    }
    if (!region)
        return std::nullopt;
    const double regionStart = region->front()->beatNumber;
    const double regionEnd = region->back()->beatNumber;
    std::stable_sort(timeEvents.begin(), timeEvents.end(), byBeat);
    // A region made by its numbers (the menu's command) need not end at or near a T event: it ends on its
    // own last generated beat, which stands on the frame the region lands on and carries the last quarter's
    // tempo on. Such a beat ends the region also when a T event follows within four beats: that event is
    // the next hit of the music, not the one the region was made to reach.
    const BeatEvent* target = targetOf(timeEvents, regionEnd, !endsOnItsOwnBeat(*region));
    // With no T event in reach the region's last generated beat is its own target, so target is
    // never null below.
    if (!target)
        target = region->back();

    // Beats of other runs may not serve as the trailing anchor. Blocks of one beat are left out of
    // this list, since such a lone beat is just what the anchor search wants.
    std::vector<double> otherBlockBeats;
    for (const auto& block : blocks) {
        if (block.size() < 2)
            continue;
        if (block.front()->beatNumber != regionStart || block.back()->beatNumber != regionEnd)
            for (const BeatEvent* g : block)
                otherBlockBeats.push_back(g->beatNumber);
    }
    // The target can lie before or after the last generated beat, so the search starts behind the
    // later of the two.
    const double blockEnd = std::max(regionEnd, target->beatNumber);
    std::optional<double> finalAnchor;
    // The beats are sorted, so the first hit is the nearest. With blockEnd 8, a lone generated
    // beat at 9 becomes the anchor; if 9 and 9.25 form another run, both are passed over and the
    // end stays at 8.
    for (const BeatEvent* g : generated) {
        const double b = g->beatNumber;
        if (blockEnd < b && b <= blockEnd + trailingWindow && !containsBeat(otherBlockBeats, b)) {
            finalAnchor = b;
            break;
        }
    }
    return SmoothRegionSelection{regionStart,         regionEnd,          target->beatNumber,
                                 target->smpteFrames, target->arrayIndex, finalAnchor.value_or(blockEnd)};
}

// Tempos 100 to 140 with both fractions at 0.1 give a middle of 120 and a span of 48, so 96 to
// 144. A steady 120 would have no span, and the minimum makes it 114 to 126.
TempoRange paddedTempoRange(double lowest, double highest, double margin, double minimumSpanFraction) {
    if (highest < lowest)
        std::swap(lowest, highest);
    const double mid = (lowest + highest) / 2;
    const double span = std::max((highest - lowest) * (1 + 2 * margin), mid * minimumSpanFraction);
    const double lower = std::max(mid - span / 2, lowestTempo);
    // The upper end is counted from the clamped lower one, so a range pushed up to the lowest
    // tempo keeps its full span.
    return {lower, std::max(lower, lower + span)};
}

namespace {

// Returns the lowest and highest tempo between the region's start and its selection end, both
// included within sameBeat, or nothing when no point lies there.
std::optional<std::pair<double, double>> regionTempos(const std::vector<TempoPoint>& points,
                                                      const SmoothRegionSelection& region) {
    std::optional<std::pair<double, double>> found;
    for (const TempoPoint& point : points) {
        if (point.beat < region.regionStartBeat - sameBeat || point.beat > region.selectionEndBeat + sameBeat)
            continue;
        if (!found)
            found = {point.tempo, point.tempo};
        found->first = std::min(found->first, point.tempo);
        found->second = std::max(found->second, point.tempo);
    }
    return found;
}

} // namespace

std::optional<TempoRange> zoomTempoRange(const std::vector<TempoPoint>& points,
                                         const SmoothRegionSelection& region) {
    const auto tempos = regionTempos(points, region);
    if (!tempos)
        return std::nullopt;
    return paddedTempoRange(tempos->first, tempos->second, 0.1, 0.1);
}

// Each edge moves only when the region's tempos plus a tenth of their spread overstep it, so the
// view does not shrink as tempos draw together. From 96 to 144, tempos of 100 to 150 have a margin
// of 5 and give 95 to 155. Without a current range or any points, current is returned as it came.
std::optional<TempoRange> refitTempoRange(const std::vector<TempoPoint>& points,
                                          const SmoothRegionSelection& region,
                                          const std::optional<TempoRange>& current) {
    if (!current)
        return current;
    const auto tempos = regionTempos(points, region);
    if (!tempos)
        return current;
    const auto [lowest, highest] = *tempos;
    const double margin = (highest - lowest) * 0.1;
    TempoRange range = *current;
    if (range.lower > lowest - margin)
        range.lower = std::max(lowestTempo, lowest - margin);
    if (highest + margin > range.upper)
        range.upper = highest + margin;
    range.upper = std::max(range.upper, range.lower);
    return range;
}

} // namespace tavrine::timeline
