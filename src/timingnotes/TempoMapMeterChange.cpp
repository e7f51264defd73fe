// Re-barring a run of bars: the bars take a new meter, and every meter change after them moves by the
// change in the run's length, so each later bar keeps its meter at the same bar position. Nothing moves in
// time: tempos, M-event beats and T-event frames stay; only meter annotations are cleared, written,
// created and moved.

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

bool sameBeatAs(double a, double b) {
    return std::fabs(a - b) < sameBeat;
}

// Writes meters on the M events at given beats, or on new ones made from the cue's first M event; the
// rows' beats are read once for the whole change.
class MeterPlacer {
public:
    explicit MeterPlacer(TnEventList& rows) : beats_(rows) {
        const auto first = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return isM(r); });
        if (first != rows.end())
            template_ = *first;
    }
    void place(double beat, const std::string& meter) {
        auto& rows = beats_.rows();
        if (const auto found = beats_.mEventNear(beat)) {
            rows[*found][tn::Meter] = meter;
            return;
        }
        if (!template_) {
            consoleLine("🎵 makeMEventWithMeter: the cue has no M event to copy; nothing added");
            return;
        }
        beats_.insertInBeatOrder(meterEventRow(*template_, beat, meter));
    }
    // The meter on the M event at `beat`, empty when there is none.
    std::string meterNear(double beat) const {
        const auto found = beats_.mEventNear(beat);
        return found ? std::string(cell(beats_.rows()[*found], tn::Meter)) : std::string();
    }

private:
    CueBeats beats_;
    std::optional<TnEventRow> template_;
};

struct MovedMeter {
    double beat = 0;
    std::string meter;
};

// Clears the annotations inside the old run and takes up those from its end on, to be placed again.
std::vector<MovedMeter> clearOldRun(TnEventList& rows, double startBeat, double oldEnd) {
    std::vector<MovedMeter> moved;
    for (auto& row : rows) {
        if (!isM(row) || cell(row, tn::Meter).empty())
            continue;
        const auto beat = beatOf(row);
        if (!beat)
            continue;
        // An annotation within 0.01 of the old end is the next bar's, written with two decimals.
        const bool fromEnd = *beat >= oldEnd || sameBeatAs(*beat, oldEnd);
        if (fromEnd)
            moved.push_back({*beat, row[tn::Meter]});
        if (fromEnd || *beat > startBeat)
            row[tn::Meter].clear();
    }
    return moved;
}

} // namespace

bool TimingNotesArrays::applyMeterChange(int q, double startBeat, const std::string& newMeter,
                                         int numberOfBars, bool skipMeterRestore) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const auto parts = meterParts(newMeter);
    if (!parts || numberOfBars < 1 || numberOfBars > maxBarWalk || !std::isfinite(startBeat)) {
        consoleLine("🎼 applyMeterChange: \"" + newMeter + "\" over " + text::integer(numberOfBars) +
                    " bars is no meter change; nothing changed");
        return false;
    }
    const BarsWalked old = btAfterBars(q, numberOfBars, startBeat);
    const double oldBeats = old.beat - startBeat;
    const double newBeats = beatsPerBar(parts->numerator, parts->denominator, isTripletCue(q)) * numberOfBars;
    const double shift = newBeats - oldBeats;
    const std::string remembered = meterAtBt(q, old.beat);
    consoleLine("🎼 applyMeterChange: " + newMeter + " from beat " + text::shortest(startBeat) + " over " +
                text::integer(numberOfBars) + " bars; old end " + text::shortest(old.beat) + ", shift " +
                text::shortest(shift));

    auto& rows = qsEvntsArraysArray[q];
    const std::vector<MovedMeter> moved = clearOldRun(rows, startBeat, old.beat);
    MeterPlacer placer(rows);
    placer.place(startBeat, newMeter);
    for (const auto& m : moved)
        placer.place(m.beat + shift, m.meter);

    const double newEnd = startBeat + newBeats;
    if (!skipMeterRestore && remembered != newMeter && placer.meterNear(newEnd).empty())
        placer.place(newEnd, remembered);

    giveMeAllFrmSyncsFromBt(q, false, 0);
    giveMeAllBtSyncsFromFrame(q, false, 1);
    normalizeMeterAnnotations(q);
    removeEmptyMEvents(q);
    removeMEventsAfterLastT(q);
    return true;
}

void TimingNotesArrays::deleteMeter(int q, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    const auto& rows = qsEvntsArraysArray[q];
    constexpr double margin = 0.001;
    // The meter before: the last annotation by beat strictly before this one (list order among equals).
    std::string previous(defaultMeter);
    std::optional<double> previousBeat;
    std::optional<double> nextBeat;
    for (const auto& row : rows) {
        if (cell(row, tn::Meter).empty())
            continue;
        const auto b = beatOf(row);
        if (b.value_or(-1.0) < beat - margin && (!previousBeat || b.value_or(0.0) >= *previousBeat)) {
            previousBeat = b.value_or(0.0);
            previous = row[tn::Meter];
        }
        if (isM(row) && b && *b > beat + margin && (!nextBeat || *b < *nextBeat))
            nextBeat = b;
    }
    const std::string deleted = meterAtBt(q, beat);
    int bars = 1;
    if (const auto length = beatsPerBar(deleted, isTripletCue(q)); nextBeat && length) {
        const double spanned = std::round((*nextBeat - beat) / *length);
        bars = spanned > 1 ? static_cast<int>(std::min(spanned, double(maxBarWalk))) : 1;
    }
    consoleLine("🎼 deleteMeter: " + deleted + " at beat " + text::shortest(beat) + " gives its " +
                text::integer(bars) + " bars back to " + previous);
    applyMeterChange(q, beat, previous, bars, true);
}

} // namespace tavrine
