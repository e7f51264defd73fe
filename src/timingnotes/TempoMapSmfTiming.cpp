/*
 * Works out at which frame a cue's tempo-map MIDI file plays a beat, and which beat it plays at a
 * frame. The TempoReplay constructor turns the pickup and the M rows that carry a tempo into a
 * list sorted by tick, with the seconds elapsed at each event. Queries find the tempo in force in
 * that list, add the remaining time at that tempo and count from the start frame. The list is a
 * snapshot: after the rows or the pickup change, a new replay must be built.
 */
#include "timingnotes/TempoMapSmfTiming.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

// Microseconds per quarter note, as a MIDI tempo event stores them: 120 bpm gives 500000. Tempos
// that are zero, negative, not finite, or whose rounded value falls outside 1 to MaxUsPerQuarter
// give nothing.
std::optional<int64_t> smf::usPerQuarter(double bpm) {
    if (!std::isfinite(bpm) || !(bpm > 0))
        return std::nullopt;
    const double us = std::round(60'000'000.0 / bpm);
    if (!(us >= 1) || us > static_cast<double>(MaxUsPerQuarter))
        return std::nullopt;
    return static_cast<int64_t>(us);
}

namespace smftiming {

namespace {
// A dotted-quarter beat lasts one and a half quarters, so 80 such beats a minute are 120 quarters
// a minute.
constexpr double tripletBeatFactor = 1.5;
} // namespace

using tmap::cell;

// Null when the cue has no pickup. The pointer leads into tNA.pickupEvents, so it must not outlive
// that entry.
const TnEventRow* pickupRowOf(int q) {
    const auto found = tNA.pickupEvents.find(q);
    return found == tNA.pickupEvents.end() ? nullptr : &found->second;
}

double beatFactorOf(int q) {
    return tNA.isTripletCue(q) ? tripletBeatFactor : 1.0;
}

double baseBeatOf(const TnEventRow* pickup) {
    return pickup ? tmap::beatOf(*pickup).value_or(1.0) : 1.0;
}

double pickupTempoOf(int q) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return TimingNotesArrays::pickupTempo({});
    return TimingNotesArrays::pickupTempo(tNA.qsEvntsArraysArray[q]);
}

// The pickup's computed start comes first, as it alone carries subframes; then the pickup's own
// timecode cell, then the Mx In of the cue list.
StartTime startTimeOf(int q) {
    if (const TnEventRow* pickup = pickupRowOf(q)) {
        if (const auto start = tNA.pickupStartFrm(q, subframesPerFrame))
            return {start->timecode, start->subframes};
        return {std::string(cell(*pickup, tn::Timecode)), 0};
    }
    if (q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size())
        return {std::string(cell(sNA.spNtArray[q], cue::MxInTc)), 0};
    return {};
}

std::optional<int64_t> tickInFile(double beat, double baseBeat, double beatFactor) {
    // Two-decimal thirds (1.33, 1.67) are the exact thirds of a dotted-quarter cue.
    const double ticks =
        std::round((TimingNotesArrays::snapToThirds(beat) - baseBeat) * beatFactor * ticksPerQuarter);
    // Written as a negated comparison so that NaN is turned away too, before the cast to an
    // integer.
    if (!(ticks >= 0) || ticks >= static_cast<double>(largestTick))
        return std::nullopt;
    return static_cast<int64_t>(ticks);
}

// Beats the file cannot hold are clamped, not dropped: one before the base goes to tick 0, one too
// far on goes past every tick tickInFile can return, so the sort order holds.
int64_t ticksOfBeat(double beat, double baseBeat, double beatFactor) {
    if (const auto tick = tickInFile(beat, baseBeat, beatFactor))
        return *tick;
    return TimingNotesArrays::snapToThirds(beat) > baseBeat ? largestTick + 1 : 0;
}

double smfStartFrame(int q) {
    const StartTime start = startTimeOf(q);
    const auto fields = tcFrmt.splitTc(start.timecode, sOTO.tcType);
    if (fields.size() >= 4) {
        // giveMeAtf takes the second field as separate tens and ones digits: 34 is passed as 3 and
        // 4.
        return static_cast<double>(
                   atfCl.giveMeAtf(fields[0], fields[1] / 10, fields[1] % 10, fields[2], fields[3])) +
               static_cast<double>(start.subframes) / subframesPerFrame;
    }
    if (q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size() &&
        !tNA.qsEvntsArraysArray[q].empty())
        return static_cast<double>(tmap::frameOf(tNA.qsEvntsArraysArray[q][0]).value_or(0));
    return 0.0;
}

TempoReplay::TempoReplay(int q) : q_(q) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return;
    const auto& rows = tNA.qsEvntsArraysArray[q];
    factor_ = beatFactorOf(q);
    const TnEventRow* pickup = pickupRowOf(q);
    base_ = baseBeatOf(pickup);
    struct TempoEntry {
        int64_t ticks = 0;
        int64_t us = 0;
        int64_t index = 0;
    };
    std::vector<TempoEntry> entries;
    // Index -1 sorts the pickup tempo ahead of a row tempo that also falls on tick 0, so the row's
    // tempo governs from there.
    if (pickup)
        if (const auto us = smf::usPerQuarter(pickupTempoOf(q) * factor_))
            entries.push_back({0, *us, -1});
    for (size_t i = 0; i < rows.size(); ++i) {
        // Most M events set no tempo: their beats are not read.
        if (!tmap::isM(rows[i]) || !tmap::hasTempoText(rows[i]))
            continue;
        const auto b = tmap::beatOf(rows[i]);
        const auto t = tmap::tempoOf(rows[i]);
        // A tempo the file cannot hold is refused by the export; the replay leaves it out likewise.
        const auto us = b && t ? smf::usPerQuarter(*t * factor_) : std::nullopt;
        if (us)
            entries.push_back({ticksOfBeat(*b, base_, factor_), *us, static_cast<int64_t>(i)});
    }
    std::sort(entries.begin(), entries.end(), [](const TempoEntry& a, const TempoEntry& b) {
        return a.ticks < b.ticks || (a.ticks == b.ticks && a.index < b.index);
    });
    double seconds = 0;
    int64_t lastTick = 0;
    // The first tempo also covers the stretch from tick 0 to its own event, so that time is not
    // lost from the sum.
    int64_t current = entries.empty() ? 0 : entries.front().us;
    for (const auto& e : entries) {
        seconds +=
            static_cast<double>(e.ticks - lastTick) / ticksPerQuarter * static_cast<double>(current) / 1e6;
        ticks_.push_back(e.ticks);
        us_.push_back(e.us);
        seconds_.push_back(seconds);
        lastTick = e.ticks;
        current = e.us;
    }
}

// Keeps fractions of a tick, whereas frameOfWrittenBeat rounds to the whole tick the file would
// hold. Beats before the base count as tick 0.
std::optional<double> TempoReplay::frameOfFractionalBeat(double beat) const {
    return frameAtTicks(
        std::max(0.0, (TimingNotesArrays::snapToThirds(beat) - base_) * factor_ * ticksPerQuarter));
}

std::optional<double> TempoReplay::frameOfWrittenBeat(double beat) const {
    return frameAtTicks(static_cast<double>(ticksOfBeat(beat, base_, factor_)));
}

std::optional<double> TempoReplay::frameOfWrittenBeat(double beat, Hint& hint) const {
    return frameAtTicks(static_cast<double>(ticksOfBeat(beat, base_, factor_)), &hint);
}

// Fixes the start frame so that later queries need not work it out again; changes to the cue's
// start are not seen afterwards.
void TempoReplay::holdStart() {
    start_ = smfStartFrame(q_);
}

double TempoReplay::startFrame() const {
    return start_ ? *start_ : smfStartFrame(q_);
}

std::optional<double> TempoReplay::frameAtTicks(double target, Hint* hint) const {
    if (ticks_.empty())
        return std::nullopt;
    // The events before the target have played; the last of them sets the tempo up to it. Before the
    // first event the first tempo holds from tick 0. k counts the events played: those at ticks before
    // the target, a leading run of the ascending ticks.
    const auto playedAt = [&](size_t k) {
        return (k == 0 || static_cast<double>(ticks_[k - 1]) < target) &&
               (k == ticks_.size() || !(static_cast<double>(ticks_[k]) < target));
    };
    // Beats asked in ascending order usually stay at the same event or pass one more, so those two
    // are tested before the binary search. A stale hint costs only that search, as its count is
    // checked against the list and the target first.
    size_t k = 0;
    if (hint && hint->eventsPlayed <= ticks_.size() && playedAt(hint->eventsPlayed))
        k = hint->eventsPlayed;
    else if (hint && hint->eventsPlayed < ticks_.size() && playedAt(hint->eventsPlayed + 1))
        k = hint->eventsPlayed + 1;
    else
        k = static_cast<size_t>(
            std::partition_point(ticks_.begin(), ticks_.end(),
                                 [target](int64_t t) { return static_cast<double>(t) < target; }) -
            ticks_.begin());
    if (hint)
        hint->eventsPlayed = k;
    const double seconds = k == 0 ? 0.0 : seconds_[k - 1];
    const int64_t lastTick = k == 0 ? 0 : ticks_[k - 1];
    const int64_t current = k == 0 ? us_.front() : us_[k - 1];
    // At 500000 microseconds per quarter, four quarters past the last event add 2 seconds, which
    // is 48 frames at 24 frames a second.
    const double rest =
        (target - static_cast<double>(lastTick)) / ticksPerQuarter * static_cast<double>(current) / 1e6;
    return startFrame() + (seconds + rest) * rtCl.frPsecOr24();
}

// The inverse of frameAtTicks, with no rounding to ticks or thirds. A frame before the start gives
// negative seconds and so a beat below the base, reckoned at the first tempo.
std::optional<double> TempoReplay::beatOfFrame(double frame) const {
    if (ticks_.empty())
        return std::nullopt;
    const double seconds = (frame - startFrame()) / rtCl.frPsecOr24();
    // The last event played by then sets the tempo from its tick on; before the first the first tempo holds.
    const auto played = std::partition_point(seconds_.begin(), seconds_.end(),
                                             [seconds](double at) { return at <= seconds; });
    const size_t k = static_cast<size_t>(played - seconds_.begin());
    const double from = k == 0 ? 0.0 : seconds_[k - 1];
    const int64_t lastTick = k == 0 ? 0 : ticks_[k - 1];
    const int64_t current = k == 0 ? us_.front() : us_[k - 1];
    const double ticks = static_cast<double>(lastTick) +
                         (seconds - from) * 1e6 / static_cast<double>(current) * ticksPerQuarter;
    // Ticks count quarters, so the factor is divided out again: 3 quarters in a dotted-quarter cue
    // are 2 beats after the base.
    return base_ + ticks / ticksPerQuarter / factor_;
}

} // namespace smftiming

} // namespace tavrine
