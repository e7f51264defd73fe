// Setting and removing a cue's pickup bar: where in the bar Mx In falls, the pickup row that stands at the
// start of the bar, and the meter changes that a partial bar invalidates.
//
//   position     what the user types: a beat number of the pickup bar (1, 1.5, 2 ...) or, for a cue
//                counted in dotted quarters with an x/8 first meter, an eighth-note position (1 to n)
//   first beat   the beat the cue's first event gets: 1.0, or 1.5 / 1.33 / 1.67 when Mx In falls between
//   beats full bar     a pickup bar of a whole measure that ends where the first event begins

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double firstBeatMargin = 0.001;
const std::string pickupDescription = "Pickup Bar";

bool validCue(const std::vector<TnEventList>& cues, int q) {
    return q >= 0 && static_cast<size_t>(q) < cues.size();
}

// Whether an M event other than the first row stands at or after the last T event's beat: the events
// that the trim after the last T event would remove.
bool mEventsFromLastT(const TnEventList& rows) {
    std::optional<double> lastT;
    for (const auto& row : rows) {
        const auto beat = isT(row) ? beatOf(row) : std::nullopt;
        if (beat && (!lastT || *beat > *lastT))
            lastT = beat;
    }
    if (!lastT)
        return false;
    return std::any_of(rows.begin() + 1, rows.end(), [&](const TnEventRow& row) {
        const auto beat = isM(row) ? beatOf(row) : std::nullopt;
        return beat && *beat >= *lastT;
    });
}

// The cue list's count of the cue's events, which the clean-up rewrites.
std::optional<std::string> eventCountText(int q) {
    const auto& cues = sNA.spNtArray;
    if (q < 0 || static_cast<size_t>(q) >= cues.size() || cues[q].size() <= cue::EventCount)
        return std::nullopt;
    return cues[q][cue::EventCount];
}

void restoreEventCount(int q, const std::string& count) {
    if (eventCountText(q))
        sNA.spNtArray[q][cue::EventCount] = count;
}

// The meter text of the cue's first M event that carries one; empty when none does.
std::string firstMeter(const TnEventList& rows) {
    for (const auto& row : rows) {
        if (isM(row) && !cell(row, tn::Meter).empty())
            return std::string(cell(row, tn::Meter));
    }
    return {};
}

TimingNotesArrays::MeterOfBar1 barOfMeter(const std::string& meter, bool triplet) {
    const auto parts = TimingNotesArrays::meterParts(meter);
    const int numerator = parts ? parts->numerator : 4;
    const int denominator = parts ? parts->denominator : 4;
    return {double(numerator), double(denominator), beatsPerBar(numerator, denominator, triplet)};
}

// Mx In, moved onto `firstBeat` inside the pickup bar, stays the cue's first M event in beat order: the M
// events it passes (the quarter beats of a region from Mx In) now lie in the pickup bar, which plays one
// tempo, and go. Mx In carries on the tempo the last of them set, so that from Mx In on the music plays
// the tempos it played before. A locked one never lies there: the lock check refused the bar first.
void takeOverPassedEvents(TnEventList& rows, double firstBeat) {
    std::optional<double> lastBeat;
    std::optional<std::string> tempo;
    const auto passed = std::remove_if(rows.begin() + 1, rows.end(), [&](const TnEventRow& row) {
        const auto beat = isM(row) ? beatOf(row) : std::nullopt;
        if (!beat || !(*beat < firstBeat - smftiming::sameTick))
            return false;
        if (hasTempoText(row) && (!lastBeat || *beat >= *lastBeat)) {
            lastBeat = beat;
            tempo = std::string(cell(row, tn::Tempo));
        }
        return true;
    });
    rows.erase(passed, rows.end());
    if (tempo)
        rows.front()[tn::Tempo] = *tempo;
}

} // namespace

TimingNotesArrays::MeterOfBar1 TimingNotesArrays::meterOfBar1(int q, bool triplet) const {
    if (!validCue(qsEvntsArraysArray, q))
        return {};
    return barOfMeter(firstMeter(qsEvntsArraysArray[q]), triplet);
}

bool TimingNotesArrays::pickupInEighths(int q, bool triplet) const {
    return validCue(qsEvntsArraysArray, q) && triplet && meterOfBar1(q, true).denominator == 8;
}

std::string TimingNotesArrays::pickupPrompt(int q, bool triplet) const {
    if (pickupInEighths(q, triplet)) {
        return "Assuming the same meter as for bar 1, enter the eighth-note position in the bar where MX In "
               "should fall (1 to " +
               text::integer(static_cast<int64_t>(meterOfBar1(q, true).numerator)) +
               "). Positions 1, 4, 7… fall on a dotted-quarter beat; the others start a 1/3 or 2/3 of a beat "
               "later. Enter 1 to add a complete empty measure before the start of the cue:";
    }
    return "Assuming the same meter as for bar 1, enter the pickup bar's beat number where MX In should fall "
           "(e.g. 1.5, 2, 2.5, etc.). Enter 1 to add a complete empty measure before the start of the cue:";
}

TimingNotesArrays::PickupPosition TimingNotesArrays::pickupBeats(int q, bool triplet, double position) const {
    if (!validCue(qsEvntsArraysArray, q))
        return {std::nullopt, "There is no cue to add a pickup bar to."};
    const MeterOfBar1 bar = meterOfBar1(q, triplet);
    const double fraction = position - std::floor(position);
    std::optional<PickupBeats> beats;
    std::string allowed;
    if (pickupInEighths(q, triplet)) {
        const int64_t last = static_cast<int64_t>(bar.numerator);
        allowed = "Enter a whole eighth-note position from 1 to " + text::integer(last) + ".";
        if (position > 0 && fraction == 0 && position <= bar.numerator) {
            const int64_t c = static_cast<int64_t>(position);
            constexpr double thirdsBeats[] = {1.0, 1.33, 1.67};
            beats = c == 1 ? PickupBeats{1.0 - bar.beatsPerBar, 1.0}
                           : PickupBeats{1.0 - double((c - 1) / 3), thirdsBeats[(c - 1) % 3]};
        }
    } else {
        allowed = triplet ? "Enter a whole beat number of 1 or more (1, 2, 3…)."
                          : "Enter a beat number of 1 or more, whole or half (1, 1.5, 2, 2.5…).";
        if (position > 0 && (fraction == 0 || (fraction == 0.5 && !triplet))) {
            const double first = fraction == 0.5 ? 1.5 : 1.0;
            beats = position == 1 ? PickupBeats{1.0 - bar.beatsPerBar, 1.0}
                                  : PickupBeats{first - (position - 1), first};
        }
    }
    if (beats && beats->firstBeat > beats->pickupBeat && std::isfinite(beats->pickupBeat))
        return {beats, ""};
    return {std::nullopt, "MX In cannot fall at that position of the pickup bar. " + allowed};
}

bool TimingNotesArrays::isFullMeasurePickup(const std::string& meter, int q, double pickupBeat,
                                            double firstBeat) const {
    if (!(std::fabs(firstBeat - 1.0) < firstBeatMargin))
        return false;
    const MeterOfBar1 bar = barOfMeter(meter, isTripletCue(q));
    return std::fabs(pickupBeat + bar.beatsPerBar - 1.0) < firstBeatMargin;
}

std::string TimingNotesArrays::setPickupBar(int q, double pickupBeat, double firstBeat) {
    if (!validCue(qsEvntsArraysArray, q) || qsEvntsArraysArray[q].empty() || !(firstBeat > pickupBeat))
        return {};
    if (auto refusal = pickupLockConflict(q, firstBeat))
        return *refusal;
    auto& rows = qsEvntsArraysArray[q];
    rows[0].resize(std::max(rows[0].size(), tn::CellCount));
    const int64_t mxIn = frameOf(rows[0]).value_or(0);
    const double tempo = pickupTempo(rows);
    std::string meter(defaultMeter);
    const auto firstM = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return isM(r); });
    if (firstM != rows.end() && !cell(*firstM, tn::Meter).empty())
        meter = (*firstM)[tn::Meter];
    const double distance = (snapToThirds(firstBeat) - pickupBeat) * 60.0 / tempo * rtCl.frPsecOr24();
    const auto pickupFrame = shiftedFrame(mxIn, -distance);
    if (!pickupFrame) {
        consoleLine("setPickupBar: the pickup bar's start cannot be counted in frames; nothing changed");
        return "The pickup bar is too long to place before the start of the cue.";
    }
    picEdtType = 0;
    pickupEvents[q] = makeTnEventRow(mxIn, *pickupFrame, 0, pickupDescription, text::shortest(pickupBeat),
                                     meter, text::shortest(tempo), 0, "M");
    if (std::fabs(firstBeat - 1.0) > firstBeatMargin) {
        rows[0][tn::Beat] = text::shortest(firstBeat);
        takeOverPassedEvents(rows, firstBeat);
        giveMeAllFrmSyncsFromBt(q, false, 0);
        giveMeAllBtSyncsFromFrame(q, false, 1);
    }
    rows[0][tn::Meter].clear();
    if (!isFullMeasurePickup(meter, q, pickupBeat, firstBeat))
        clearMeterChangesAfterBt1(q);
    return {};
}

std::string TimingNotesArrays::removePickupBar(int q) {
    if (!validCue(qsEvntsArraysArray, q) || qsEvntsArraysArray[q].empty()) {
        pickupEvents.erase(q);
        return {};
    }
    const auto pickup = pickupEvents.find(q);
    if (pickup == pickupEvents.end())
        return {};
    if (auto refusal = pickupLockConflict(q, std::nullopt))
        return *refusal;
    auto& rows = qsEvntsArraysArray[q];
    const TnEventList rowsBefore = rows;
    const std::optional<std::string> countBefore = eventCountText(q);
    rows[0].resize(std::max(rows[0].size(), tn::CellCount));
    const TnEventRow pickupRow = pickup->second;
    const double firstBeat = beatOf(rows[0]).value_or(1.0);
    const bool full = isFullMeasurePickup(std::string(cell(pickupRow, tn::Meter)), q,
                                          beatOf(pickupRow).value_or(0.0), firstBeat);
    if (!cell(pickupRow, tn::Meter).empty() && cell(rows[0], tn::Meter).empty())
        rows[0][tn::Meter] = pickupRow[tn::Meter];
    if (firstBeat > 1.0 + firstBeatMargin) {
        rows[0][tn::Beat] = "1.0";
        giveMeAllFrmSyncsFromBt(q, false, 0);
        giveMeAllBtSyncsFromFrame(q, false, 1);
    }
    pickupEvents.erase(q);
    if (full)
        return {};
    clearMeterAnnotationsAfterBt1(q);
    // With Mx In back on beat 1 every later M event lies further from it: one that now falls at or after
    // the last T event would be trimmed away unseen. The removal is refused whole instead.
    if (mEventsFromLastT(rows)) {
        rows = rowsBefore;
        pickupEvents[q] = pickupRow;
        if (countBefore)
            restoreEventCount(q, *countBefore);
        consoleLine("removePickupBar: beat events would fall at or after Mx Out; nothing changed");
        return pickupRemovalPastMxOut;
    }
    removeMEventsAfterLastT(q);
    return {};
}

void TimingNotesArrays::clearMeterAnnotationsAfterBt1(int q) {
    for (auto& row : qsEvntsArraysArray[q]) {
        const auto beat = beatOf(row);
        if (isM(row) && !cell(row, tn::Meter).empty() && beat && *beat > 1.0 + firstBeatMargin)
            row[tn::Meter].clear();
    }
    removeEmptyMEvents(q);
}

void TimingNotesArrays::clearMeterChangesAfterBt1(int q) {
    if (!validCue(qsEvntsArraysArray, q))
        return;
    clearMeterAnnotationsAfterBt1(q);
    removeMEventsAfterLastT(q);
}

} // namespace tavrine
