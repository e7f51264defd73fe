// Meters in force, bar lines, downbeats and meter events of a cue.
//
//   annotation    an M event whose meter cell is not empty; its meter holds from its beat to the next one
//   bar walk      from the start of the pickup bar (or beat 1), bar after bar, each bar as long as the
//                 meter in force at its own first beat says (`beatsPerBar`)
//   downbeat      a beat a whole number of bars (at least one) after the last annotation before it

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double unreadableBarBeats = 4.0; // a bar whose meter cannot be read counts as 4/4
constexpr double firstBarStart = 1.0;

// The pointer leads into the map and holds only while that cue's entry stays there.
const TnEventRow* pickupRowOf(const std::map<int, TnEventRow>& pickups, int q) {
    const auto found = pickups.find(q);
    return found == pickups.end() ? nullptr : &found->second;
}

} // namespace

// Looks up with find, so asking about a cue without an entry adds none and answers false.
bool TimingNotesArrays::isTripletCue(int q) const {
    const auto found = isTripletMeterCues.find(q);
    return found != isTripletMeterCues.end() && found->second;
}

// A cue index out of range gives 4/4 rather than an error. Each call passes over all rows of the
// cue, so walks over many bars build a MeterIndex instead.
std::string TimingNotesArrays::meterAtBt(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::string(defaultMeter);
    return meterInForce(qsEvntsArraysArray[q], pickupRowOf(pickupEvents, q), beat);
}

int TimingNotesArrays::meterNmrtrAtBt(int q, double beat) const {
    const auto parts = meterParts(meterAtBt(q, beat));
    return parts ? parts->numerator : 4;
}

// The result lies strictly before `beat` unless `beat` is at or before the start, which is then
// returned itself. With 4-beat bars from beat 1, beat 10 gives 9, but beat 9 gives 5, because the
// loop ends once `current` reaches the beat and `previous` is one bar behind.
double TimingNotesArrays::prevBarLineBt(int q, double beat) const {
    double start = firstBarStart;
    if (const TnEventRow* pickup = pickupRowOf(pickupEvents, q))
        start = beatOf(*pickup).value_or(firstBarStart);
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return start;
    const MeterIndex meters(qsEvntsArraysArray[q], pickupRowOf(pickupEvents, q));
    const bool triplet = isTripletCue(q);
    double previous = start;
    double current = start;
    for (int bars = 0; beat > current; ++bars) {
        // Bounds the walk for a very distant or infinite beat; the result is then the last bar
        // line but one that was reached.
        if (bars == maxBarWalk) {
            consoleLine("🎵 prevBarLineBt: stopped after " + text::integer(bars) + " bars before beat " +
                        text::shortest(beat));
            break;
        }
        previous = current;
        current += beatsPerBar(meters.meterAt(current), triplet).value_or(unreadableBarBeats);
    }
    return previous;
}

namespace {

// The last annotation in the list whose beat lies strictly before `beat` (else the pickup row's, when it
// carries a meter and lies before), and the length of its bar: bar lines stand whole bars after it.
std::optional<std::pair<double, double>> barOrigin(const TnEventList& rows, const TnEventRow* pickup,
                                                   double beat, bool triplet) {
    std::optional<double> origin;
    std::string_view meter;
    // Runs from the end of the list and stops at the first match, so list order decides, not the
    // highest beat.
    for (size_t i = rows.size(); i-- > 0 && !origin;) {
        const auto b = beatOf(rows[i]);
        if (!cell(rows[i], tn::Meter).empty() && b && *b < beat) {
            origin = b;
            meter = cell(rows[i], tn::Meter);
        }
    }
    if (!origin && pickup) {
        const auto b = beatOf(*pickup);
        if (!cell(*pickup, tn::Meter).empty() && b && *b < beat) {
            origin = b;
            meter = cell(*pickup, tn::Meter);
        }
    }
    const auto barBeats = origin ? beatsPerBar(meter, triplet) : std::nullopt;
    // Without a readable meter of positive length there is no origin. Callers divide by the bar
    // length, so zero must not get through, and no 4/4 is assumed here.
    if (!barBeats || !(*barBeats > 0))
        return std::nullopt;
    return std::pair{*origin, *barBeats};
}

} // namespace

// The origin lies strictly before `beat`, so a beat that carries an annotation is measured from
// the one before it. With an annotation at 1 and 4-beat bars, beat 9 is 8 beats on and leaves no
// remainder, so it is a downbeat; beat 7 leaves 2 and is not.
bool TimingNotesArrays::isDnBt(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const auto origin = barOrigin(qsEvntsArraysArray[q], pickupRowOf(pickupEvents, q), beat, isTripletCue(q));
    if (!origin)
        return false;
    const double distance = beat - origin->first;
    return distance / origin->second >= 1.0 && std::fmod(distance, origin->second) == 0.0;
}

// Gives the bar line at or before `beat` and the one after it. From an origin at 1 with 4-beat
// bars, beat 7 gives 5 and 9, and beat 9 gives 9 and 13. The second value is one bar length on,
// even if another annotation comes sooner.
std::optional<std::pair<double, double>> tnrules::barLinesAround(const TimingNotesArrays& store, int q,
                                                                 double beat) {
    if (q < 0 || static_cast<size_t>(q) >= store.qsEvntsArraysArray.size() || !std::isfinite(beat))
        return std::nullopt;
    const auto origin = barOrigin(store.qsEvntsArraysArray[q], pickupRowOf(store.pickupEvents, q), beat,
                                  store.isTripletCue(q));
    if (!origin)
        return std::nullopt;
    const auto [from, bar] = *origin;
    const double before = from + std::floor((beat - from) / bar) * bar;
    return std::pair{before, before + bar};
}

// False means only that the cue index or the new meter was refused, before anything changed. True
// also covers the cases where no event was created, so it does not prove that an annotation now
// stands at the beat.
bool TimingNotesArrays::setMeter(int q, double beat, const std::string& newMeter,
                                 const std::string& meterBefore) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || !meterParts(newMeter))
        return false;
    auto& rows = qsEvntsArraysArray[q];
    CueBeats beats(rows);
    if (const auto found = beats.mEventNear(beat)) {
        // A meter that repeats the one in force is no change of meter.
        rows[*found][tn::Meter] = newMeter == meterBefore ? std::string() : newMeter;
        return true;
    }
    // With no M event near the beat, a meter equal to the one before needs no annotation, so no
    // event is made for it.
    if (newMeter == meterBefore)
        return true;
    const auto frame = smftiming::frameWhereFilePlaysBeat(q, beat);
    if (!frame) {
        consoleLine("🎼 setMeter: no frame for beat " + text::shortest(beat) + "; nothing created");
        return true;
    }
    // Stays 0 when the cue has no row in the cue list or its Mx In cell does not read as a number.
    int64_t mxIn = 0;
    if (static_cast<size_t>(q) < sNA.spNtArray.size() && !sNA.spNtArray[q].empty())
        mxIn = text::parseInt(sNA.spNtArray[q][cue::MxInFrames]).value_or(0);
    // The row is appended behind the back of `beats`, whose arrays no longer match the list, so
    // that view must not be used after this.
    rows.push_back(makeTnEventRow(mxIn, *frame, 0, "", text::shortest(beat), newMeter, "", 0, "M"));
    return true;
}

// Does not look for an M event already at the beat, so a second one can come to stand there.
// setMeter and MeterPlacer search first.
void TimingNotesArrays::makeMEventWithMeter(int q, double beat, const std::string& meter) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    const auto templateRow =
        std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return isM(r); });
    if (templateRow == rows.end()) {
        consoleLine("🎵 makeMEventWithMeter: the cue has no M event to copy; nothing added");
        return;
    }
    // The new row is fully copied before the insert starts, which matters because the insert may
    // reorder or reallocate the rows and leave `templateRow` dangling.
    CueBeats(rows).insertInBeatOrder(meterEventRow(*templateRow, beat, meter));
    consoleLine("🎵 makeMEventWithMeter: " + meter + " at beat " + text::fixed2(beat));
}

// Compares beats exactly, without the 0.01 tolerance of mEventNear. A row whose beat does not read
// never matches.
bool TimingNotesArrays::hasMeterAtBt(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    for (const auto& row : qsEvntsArraysArray[q]) {
        if (isM(row) && !cell(row, tn::Meter).empty() && beatOf(row) == beat)
            return true;
    }
    return false;
}

// Answers true only when asked about beat 1. An annotation at another beat, earlier ones included,
// or one whose beat does not read makes it false; a cue without annotations gives true.
bool TimingNotesArrays::noMeterChangesAfterBt1(int q, double beat) const {
    if (beat != 1.0 || q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    for (const auto& row : qsEvntsArraysArray[q]) {
        if (isM(row) && !cell(row, tn::Meter).empty() && beatOf(row) != 1.0)
            return false;
    }
    return true;
}

// Each bar takes the meter in force at its own first beat. With 4-beat bars from beat 1 and a
// 3-beat meter at 9, three bars go 1, 5, 9, 12. The returned `bars` can be lower than asked,
// through the walk limit or an unreadable meter, and `beat` then belongs to the bars really
// walked.
TimingNotesArrays::BarsWalked TimingNotesArrays::btAfterBars(int q, int bars, double startBeat) const {
    BarsWalked walked{0, startBeat};
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return walked;
    const MeterIndex meters(qsEvntsArraysArray[q], pickupRowOf(pickupEvents, q));
    const bool triplet = isTripletCue(q);
    const int limit = std::min(bars, maxBarWalk);
    while (walked.bars < limit) {
        const std::string_view meter = meters.meterAt(walked.beat);
        const auto length = beatsPerBar(meter, triplet);
        if (!length) {
            consoleLine("🎵 btAfterBars: the meter \"" + std::string(meter) + "\" at beat " +
                        text::shortest(walked.beat) + " cannot be read; the walk stops there");
            break;
        }
        walked.beat += *length;
        ++walked.bars;
    }
    return walked;
}

// Inherits the early stop of btAfterBars, so the sum can cover fewer bars than asked; an unknown
// cue gives 0.
double TimingNotesArrays::btsInBars(int q, int bars, double startBeat) const {
    return btAfterBars(q, bars, startBeat).beat - startBeat;
}

// Lays a grid of equal bars from beat 1 in the given meter and ignores the cue's annotations; `q`
// only selects triplet counting.
double TimingNotesArrays::findNextDownbeat(int q, const std::string& meter, double beat) const {
    const auto length = beatsPerBar(meter, isTripletCue(q));
    if (!length) {
        consoleLine("🎵 findNextDownbeat: the meter \"" + meter + "\" cannot be read");
        return beat + unreadableBarBeats;
    }
    // The result is always later than `beat`, even from a bar line. With 4-beat bars, beat 6 gives
    // floor(5 / 4) + 1 = 2 bars, so 9, and beat 5 gives 9 as well.
    return (std::floor((beat - 1.0) / *length) + 1.0) * *length + 1.0;
}

} // namespace tavrine
