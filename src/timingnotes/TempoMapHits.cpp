// Which hits of a cue fall between beats, for the timeline's slashes: at the eighth-note position (half a
// beat) or at a third of a beat, within a few frames at the tempo in force. Reads the model, changes
// nothing.
//
//   fraction    where a hit lies inside its beat, in [0, 1), measured from the grid offset
//   grid offset 0.5 for hits in a bar that starts on a half beat (after an odd number of eighths), else 0
//   btDif       the sub-beat position minus the fraction: positive when the hit lies before the position

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double barLookAhead = 0.25; // a hit up to a quarter beat before a bar line counts in the new bar

constexpr char locationHalf = '1';
constexpr char locationFirstThird = '2';
constexpr char locationSecondThird = '3';
constexpr char noLocation = '\0';

bool within(double f, double lo, double hi) {
    return f >= lo && f <= hi;
}

struct Placement {
    char location = noLocation; // the fraction lies at no marked position
    double btDif = 0;
};

Placement eighthOnly(double f) {
    if (within(f, 0, 0.25) || within(f, 0.75, 0.99))
        return {};
    return {locationHalf, 0.5 - f};
}

Placement tripletOnly(double f) {
    if (within(f, 0.17, 0.49))
        return {locationFirstThird, oneThird - f};
    if (within(f, 0.5, 0.83))
        return {locationSecondThird, twoThirds - f};
    return {};
}

Placement eighthAndTriplet(double f) {
    if (within(f, 0.41, 0.58))
        return {locationHalf, 0.5 - f};
    if (within(f, 0.26, 0.4))
        return {locationFirstThird, oneThird - f};
    if (within(f, 0.59, 0.74))
        return {locationSecondThird, twoThirds - f};
    return {};
}

double fractionOf(const std::vector<std::string>& row) {
    const double beat = text::parseDouble(row[showhit::Beat]).value_or(0.0);
    const double offset = text::parseDouble(row[showhit::Offset]).value_or(0.0);
    double f = std::fmod(beat - offset, 1.0);
    return f < 0 ? f + 1.0 : f;
}

} // namespace

std::vector<std::vector<std::string>> TimingNotesArrays::giveMeShowHitsArray(int q, bool showEighth,
                                                                             bool showTriplet) const {
    std::vector<std::vector<std::string>> hits;
    if ((!showEighth && !showTriplet) || q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return hits;
    const auto& rows = qsEvntsArraysArray[q];
    std::string tempoInForce;
    std::vector<double> beats;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!cell(rows[i], tn::Tempo).empty())
            tempoInForce = rows[i][tn::Tempo];
        if (!isHitText(cell(rows[i], tn::Hit)))
            continue;
        std::vector<std::string> hit(showhit::CellCount);
        hit[showhit::Index] = text::integer(static_cast<int64_t>(i));
        hit[showhit::Beat] = std::string(cell(rows[i], tn::Beat));
        hit[showhit::Tempo] = tempoInForce;
        beats.push_back(beatOf(rows[i]).value_or(0.0));
        hits.push_back(std::move(hit));
    }
    const std::vector<double> offsets = giveMeHitGridOfsts(q, beats);
    for (size_t k = 0; k < hits.size(); ++k)
        hits[k][showhit::Offset] = text::shortest(offsets[k]);

    // Two frames early and three late for one kind of mark; one and two when both kinds are marked.
    const bool both = showEighth && showTriplet;
    const double earlyFrames = both ? -1.0 : -2.0;
    const double lateFrames = both ? 2.0 : 3.0;
    const double fps = rtCl.frPsec;
    std::vector<std::vector<std::string>> kept;
    for (auto& hit : hits) {
        const double f = fractionOf(hit);
        const Placement p = both ? eighthAndTriplet(f) : showEighth ? eighthOnly(f) : tripletOnly(f);
        if (p.location == noLocation)
            continue;
        hit[showhit::Location].assign(1, p.location);
        // Without a tempo the frames cannot be turned into beats: the position alone decides.
        if (const auto tempo = text::parseDouble(hit[showhit::Tempo])) {
            const double earlyMax = *tempo * (earlyFrames / fps) / 60.0;
            const double lateMax = *tempo * (lateFrames / fps) / 60.0;
            if ((p.btDif > 0 && p.btDif > lateMax) || (p.btDif < 0 && p.btDif < earlyMax))
                continue;
        }
        kept.push_back(std::move(hit));
    }
    return kept;
}

std::vector<double> TimingNotesArrays::giveMeHitGridOfsts(int q, const std::vector<double>& beats) const {
    std::vector<double> offsets(beats.size(), 0.0);
    if (beats.empty() || isTripletCue(q) || q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return offsets;
    const auto pickup = pickupEvents.find(q);
    const TnEventRow* pickupRow = pickup == pickupEvents.end() ? nullptr : &pickup->second;
    double start = pickupRow ? beatOf(*pickupRow).value_or(1.0) : 1.0;
    const double last = *std::max_element(beats.begin(), beats.end()) + barLookAhead;
    const MeterIndex meters(qsEvntsArraysArray[q], pickupRow);
    std::vector<double> starts;
    for (int bars = 0; start <= last && bars < maxBarWalk; ++bars) {
        starts.push_back(start);
        const double length = beatsPerBar(meters.meterAt(start), false).value_or(4.0);
        if (!(start + length > start))
            break;
        start += length;
    }
    for (size_t k = 0; k < beats.size(); ++k) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), beats[k] + barLookAhead);
        const double barStart = after == starts.begin() ? 1.0 : *(after - 1);
        offsets[k] = std::fabs(barStart - std::floor(barStart) - 0.5) < sameBeat ? 0.5 : 0.0;
    }
    return offsets;
}

} // namespace tavrine
