#pragma once
// The judge of the edit-sequence table: a cue's rows against its tempo-map MIDI file, read back from the
// bytes the export makes. Nothing of the program's own timing is used: the file's tick of a written beat
// is reckoned here (960 ticks a quarter, .33 and .67 the exact thirds, 1,440 ticks a beat in dotted
// quarters, tick 0 found from the Mx In's marker), and its time through the file's own tempo events.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/RowOrder.h"
#include "timingnotes/SmfReadBack.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::editseq {

inline constexpr double halfFrame = 0.5;
inline constexpr double slowestTempo = 4.0;
inline constexpr double fastestTempo = 999.0;
inline constexpr double microsPerMinute = 60e6;

enum class Check {
    Placed = 1,
    Order = 2,
    Tempo = 3,
    Refusal = 4,
    UndoRedo = 5,
    Lock = 6,
    Cleared = 7,
    Found = 8
};

struct Fault {
    Check check = Check::Placed;
    std::string text;
};

struct Judged {
    std::vector<Fault> faults;
    std::set<std::string> offRows; // rows more than half a frame from where the file plays them
    double worst = 0;              // frames between a row and where the file plays it
};

// A row by its type, description (a lock taken or given up is the same row) and beat.
inline std::string rowKey(const TnEventRow& row) {
    return row[tn::Type] + " " + removeLockMarker(row[tn::Description]) + " @" + row[tn::Beat];
}

// The frame, with its hundredths, at which the file starts: its SMPTE offset at the cue's frame rate.
inline double fileStartFrame(const testsmf::ReadBack& file) {
    const int64_t whole =
        atfCl.giveMeAtf(file.hours, file.minutes / 10, file.minutes % 10, file.seconds, file.frames);
    return static_cast<double>(whole) + file.subframes / 100.0;
}

// How far from its frame the file plays a row's written beat; none for a row without a beat or frame.
struct FilePlaces {
    const testsmf::ReadBack& file;
    double start = 0; // the file's start frame
    double base = 1;  // the beat at tick 0
    double factor = 1;
    double playedFrame(double beat) const {
        const int64_t tick = testsmf::tickOfWrittenBeat(file, beat, base, factor);
        return start + testsmf::secondsAt(file, static_cast<double>(tick)) * rtCl.frPsec;
    }
    int64_t tickOf(double beat) const { return testsmf::tickOfWrittenBeat(file, beat, base, factor); }
};

// Where the file starts and which beat its tick 0 is: Mx In's marker gives the beat. Without a pickup bar
// the file starts on Mx In's frame; with one, earlier, where the bar starts, and the rows then say
// whether that start is right.
inline std::optional<FilePlaces> filePlaces(Judged& j, const testsmf::ReadBack& file, double factor) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    // The Mx In row, wherever an edit left it: the file starts there.
    const auto mxInRow = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& row) {
        return row[tn::Description].starts_with("Mx In");
    });
    const auto& first = mxInRow == rows.end() ? rows.front() : *mxInRow;
    const int64_t mxIn = tmap::frameOf(first).value_or(0);
    const bool pickup = tNA.pickupEvents.count(0) > 0;
    std::string offset = atfCl.backToSmpte(mxIn);
    std::replace(offset.begin(), offset.end(), ';', ':');
    char written[32];
    std::snprintf(written, sizeof written, "%02d:%02d:%02d:%02d", file.hours, file.minutes, file.seconds,
                  file.frames);
    if (!pickup && (offset != written || file.subframes != 0))
        j.faults.push_back({Check::Placed, std::string("the file starts at ") + written + " for " + offset});
    if (mxInRow == rows.end())
        j.faults.push_back({Check::Placed, "the Mx In row is gone: the first row is " + rowKey(first)});
    auto base =
        testsmf::baseBeatFromFile(file, first[tn::Description], tmap::beatOf(first).value_or(1.0), factor);
    // Without Mx In's marker, the pickup bar's, at tick 0, counts the beats.
    if (const auto row = tNA.pickupEvents.find(0); !base && row != tNA.pickupEvents.end())
        base = testsmf::baseBeatFromFile(file, row->second[tn::Description],
                                         tmap::beatOf(row->second).value_or(1.0), factor);
    if (!base) {
        j.faults.push_back({Check::Placed, "the file has no marker for " + first[tn::Description]});
        return std::nullopt;
    }
    return FilePlaces{file, pickup ? fileStartFrame(file) : static_cast<double>(mxIn), *base, factor};
}

// Every row with a beat, the pickup row included, against the frame at which the file plays its written
// beat.
inline void judgePlaces(Judged& j, const FilePlaces& places) {
    std::vector<TnEventRow> rows = tNA.qsEvntsArraysArray[0];
    if (const auto pickup = tNA.pickupEvents.find(0); pickup != tNA.pickupEvents.end())
        rows.insert(rows.begin(), pickup->second);
    const double fps = rtCl.frPsec;
    for (const auto& row : rows) {
        const auto beat = tmap::beatOf(row);
        const auto frame = tmap::frameOf(row);
        if (!frame || (!beat && tmap::isM(row)))
            continue;
        if (!beat) {
            j.faults.push_back({Check::Placed, "the T row " + row[tn::Description] + " has no beat"});
            continue;
        }
        const double off = std::fabs(places.playedFrame(*beat) - static_cast<double>(*frame));
        j.worst = std::max(j.worst, off);
        const bool best =
            tmap::isT(row) && testsmf::nearestACellCanHold(places.file, places.start, fps, *beat, *frame, off,
                                                           places.base, places.factor);
        if (off > halfFrame && !best) {
            j.offRows.insert(rowKey(row));
            j.faults.push_back({Check::Placed, row[tn::Type] + " \"" + row[tn::Description] + "\" at beat " +
                                                   row[tn::Beat] + " plays " + text::fixed2(off) +
                                                   " frames off its frame " + row[tn::Frames]});
        }
    }
}

// Frames ascend down the list, and a later frame never has an earlier beat.
inline void judgeOrder(Judged& j) {
    for (auto& fault : testrows::rowOrderFaults(tNA.qsEvntsArraysArray[0]))
        j.faults.push_back({Check::Order, std::move(fault)});
}

// Every tempo of the rows and of the file within 4-999 BPM (the file's as its microseconds round them).
inline void judgeTempos(Judged& j, const testsmf::ReadBack& file, double factor) {
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        if (const auto tempo = tmap::isM(row) ? tmap::tempoOf(row) : std::nullopt;
            tempo && !(*tempo >= slowestTempo && *tempo <= fastestTempo))
            j.faults.push_back({Check::Tempo, "the tempo " + row[tn::Tempo] + " at beat " + row[tn::Beat] +
                                                  " is outside 4-999"});
    const auto fastest = std::llround(microsPerMinute / (fastestTempo * factor));
    const auto slowest = std::llround(microsPerMinute / (slowestTempo * factor));
    for (const auto& [tick, us] : file.tempos)
        if (us < fastest || us > slowest)
            j.faults.push_back({Check::Tempo, "the file plays " +
                                                  text::fixed2(microsPerMinute / us / factor) +
                                                  " BPM from tick " + text::integer(tick)});
}

// After a region, a beat drag or Find Tempo ending at `end`, the file plays one tempo from there to the
// next locked tempo or Mx Out: every tempo event between is the tempo in force at `end`. A range ending on
// a locked beat clears nothing after it.
inline void judgeOneTempoAfter(Judged& j, const FilePlaces& places, double end) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    std::optional<double> stop = tmap::beatOf(rows.back());
    for (const auto& row : rows)
        if (const auto beat = tmap::beatOf(row);
            beat && *beat > end - 0.005 && tmap::isM(row) && tmap::tempoOf(row) &&
            TimingNotesArrays::isTempoLocked(row[tn::Description]) && (!stop || *beat < *stop))
            stop = beat;
    if (!stop || *stop < end + 0.005)
        return;
    const int64_t from = places.tickOf(end);
    const int64_t to = places.tickOf(*stop);
    std::optional<int64_t> inForce;
    for (const auto& [tick, us] : places.file.tempos) {
        if (tick <= from) {
            inForce = us;
        } else if (tick < to && inForce && std::llabs(us - *inForce) > 1) {
            j.faults.push_back(
                {Check::Cleared, "the file plays " + text::fixed2(microsPerMinute / us / places.factor) +
                                     " BPM from tick " + text::integer(tick) +
                                     " where the range's end at beat " + text::fixed2(end) + " carries " +
                                     text::fixed2(microsPerMinute / *inForce / places.factor) +
                                     " on to beat " + text::fixed2(*stop)});
            return;
        }
    }
}

// The cue's file as the export makes it, judged with its rows; `rangeEnd`, after an edit that clears
// the later tempos, where the range it set ends.
inline Judged judgeCue(double factor, std::optional<double> rangeEnd = std::nullopt) {
    Judged j;
    const auto built = tnSMF.buildCueSmf(0, false);
    if (!built.refusal.empty()) {
        j.faults.push_back({Check::Placed, "the export refused: " + built.refusal});
    } else if (const auto file = testsmf::readSmf(built.bytes)) {
        if (const auto places = filePlaces(j, *file, factor)) {
            judgePlaces(j, *places);
            if (rangeEnd)
                judgeOneTempoAfter(j, *places, *rangeEnd);
        }
        judgeTempos(j, *file, factor);
    } else {
        j.faults.push_back({Check::Placed, "the file does not read back"});
    }
    judgeOrder(j);
    return j;
}

// ---- locks ----

// Where the file plays `endBeat` with each two-decimal tempo of `beside` written at `startBeat` in place of
// the tempo the file has there: the tempo event at that beat's tick takes the microseconds the tempo
// rounds to, and the frames follow through the file's other tempo events as they stand. None where the
// file has no tempo event at that tick.
inline std::optional<std::vector<double>> landingsWith(const FilePlaces& places, double startBeat,
                                                       double endBeat, const std::vector<double>& beside) {
    const int64_t from = places.tickOf(startBeat);
    const auto at = std::find_if(places.file.tempos.begin(), places.file.tempos.end(),
                                 [&](const auto& event) { return event.first == from; });
    if (at == places.file.tempos.end())
        return std::nullopt;
    std::vector<double> landings;
    for (const double tempo : beside) {
        testsmf::ReadBack file = places.file;
        file.tempos[size_t(at - places.file.tempos.begin())].second =
            std::llround(microsPerMinute / (tempo * places.factor));
        const FilePlaces changed{file, places.start, places.base, places.factor};
        landings.push_back(changed.playedFrame(endBeat));
    }
    return landings;
}

// How near a range's end beat the two-decimal tempo written at its start comes to the hit: where the file
// plays that beat, and a tempo a hundredth beside it, within 4-999, that would play it nearer, if one
// does. No tempo further off does better: the beat moves one way as the tempo rises.
struct EndReach {
    double tempo = 0;
    double landing = 0;
    std::optional<double> nearer;
    double nearerLanding = 0;
};

inline std::optional<EndReach> endBeatReach(double factor, double startBeat, double endBeat, int64_t hit) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    const auto start = std::find_if(rows.begin(), rows.end(), [&](const TnEventRow& row) {
        const auto beat = tmap::beatOf(row);
        return tmap::isM(row) && tmap::tempoOf(row) && beat && std::fabs(*beat - startBeat) < 0.005;
    });
    const auto built = tnSMF.buildCueSmf(0, false);
    const auto file = built.refusal.empty() ? testsmf::readSmf(built.bytes) : std::nullopt;
    Judged scratch;
    const auto places = file ? filePlaces(scratch, *file, factor) : std::nullopt;
    if (start == rows.end() || !places)
        return std::nullopt;
    const double tempo = *tmap::tempoOf(*start);
    std::vector<double> tempos{tempo};
    for (const double beside : {tempo - 0.01, tempo + 0.01})
        if (beside >= slowestTempo - 1e-9 && beside <= fastestTempo + 1e-9)
            tempos.push_back(beside);
    const auto landings = landingsWith(*places, startBeat, endBeat, tempos);
    if (!landings)
        return std::nullopt;
    EndReach reach{tempo, landings->front()};
    auto off = [hit](double landing) { return std::fabs(landing - static_cast<double>(hit)); };
    for (size_t k = 1; k < landings->size(); ++k)
        if (off((*landings)[k]) < off(reach.nearer ? reach.nearerLanding : reach.landing) - 1e-9) {
            reach.nearer = tempos[k];
            reach.nearerLanding = (*landings)[k];
        }
    return reach;
}

struct LockedEvent {
    double beat = 0;
    int64_t frame = 0;
    double tempo = 0;
    std::string description; // without the marker
};

// The M events with the lock marker; with `tempoOnly`, the locked tempos alone. A locked event that lost
// its tempo is judged at the edit that took it, and is no locked tempo after.
inline std::vector<LockedEvent> lockedEvents(const TnEventList& rows, bool tempoOnly) {
    std::vector<LockedEvent> locked;
    for (const auto& row : rows)
        if (tmap::isM(row) && TimingNotesArrays::isTempoLocked(row[tn::Description]))
            if (const auto beat = tmap::beatOf(row);
                beat && tmap::frameOf(row) && (tmap::tempoOf(row) || !tempoOnly))
                locked.push_back({*beat, *tmap::frameOf(row), tmap::tempoOf(row).value_or(0),
                                  removeLockMarker(row[tn::Description])});
    return locked;
}

// What an edit may do to the locks: a beat drag or Find Tempo ending on a locked beat puts that beat on
// its hit (or, where no two-decimal tempo from `tempoFrom` plays it within half a frame of the hit, where
// the nearest one plays it), and the later locks move with it by as many frames; the lock an edit
// toggles, or the event whose description it types, is the edit's own.
struct LockLeave {
    std::optional<double> endBeat;
    std::optional<int64_t> hitFrame; // none where a leeway puts the beat beside its hit
    std::optional<double> tempoFrom; // the beat whose one tempo a beat drag or Find Tempo sets
    std::optional<double> ownBeat;
    std::optional<double> describedBeat;
};

inline std::string lockText(const LockedEvent& e) {
    return "the locked event at beat " + text::fixed2(e.beat) + " (frame " + text::integer(e.frame) + ", " +
           text::fixed2(e.tempo) + " BPM)";
}

// The end beat of a range off its hit: allowed only where the hit is out of the reach of every two-decimal
// tempo, the one written plays the beat nearest it and the row stands where the file plays it.
inline std::optional<Fault> judgeOffHit(const LockedEvent& was, int64_t frame, int64_t hit,
                                        const std::optional<EndReach>& reach) {
    const std::string moved = lockText(was) + " moved to frame " + text::integer(frame) +
                              ", not onto its hit at " + text::integer(hit);
    if (!reach || std::fabs(reach->landing - static_cast<double>(hit)) <= halfFrame)
        return Fault{Check::Lock, moved};
    if (reach->nearer)
        return Fault{Check::Lock, moved + ": " + text::fixed2(*reach->nearer) +
                                      " BPM would play it at frame " + text::fixed2(reach->nearerLanding) +
                                      ", nearer than " + text::fixed2(reach->tempo) + " BPM at " +
                                      text::fixed2(reach->landing)};
    if (std::fabs(static_cast<double>(frame) - reach->landing) > halfFrame)
        return Fault{Check::Lock, moved + " nor where " + text::fixed2(reach->tempo) + " BPM plays it, " +
                                      text::fixed2(reach->landing)};
    return std::nullopt;
}

// Every locked event keeps its frame, beat, tempo and description, but for what `leave` allows; `reach`,
// after a beat drag or Find Tempo, how near its tempo puts the end beat to the hit.
inline std::vector<Fault> judgeLocks(const TnEventList& before, const TnEventList& after,
                                     const LockLeave& leave,
                                     const std::optional<EndReach>& reach = std::nullopt) {
    std::vector<Fault> faults;
    const auto now = lockedEvents(after, false);
    auto same = [](double a, double b) { return std::fabs(a - b) < 0.005; };
    std::optional<int64_t> moved; // frames the locked end beat moved onto its hit
    for (const auto& was : lockedEvents(before, true)) {
        if (leave.ownBeat && same(was.beat, *leave.ownBeat))
            continue;
        const auto found = std::find_if(now.begin(), now.end(),
                                        [&](const LockedEvent& e) { return same(e.beat, was.beat); });
        if (found == now.end()) {
            faults.push_back({Check::Lock, lockText(was) + " is gone or unlocked"});
            continue;
        }
        if (!same(found->tempo, was.tempo))
            faults.push_back(
                {Check::Lock,
                 lockText(was) + (found->tempo > 0 ? " now has " + text::fixed2(found->tempo) + " BPM"
                                                   : std::string(" lost its tempo"))});
        // A generated label may go (the row is the user's once locked); no other description changes.
        if (!(leave.describedBeat && same(was.beat, *leave.describedBeat)) &&
            found->description != was.description && !was.description.starts_with(tmap::generatedBeatPrefix))
            faults.push_back({Check::Lock, lockText(was) + " is described \"" + found->description +
                                               "\" for \"" + was.description + "\""});
        const int64_t shift = found->frame - was.frame;
        if (leave.endBeat && same(was.beat, *leave.endBeat)) {
            moved = shift;
            if (leave.hitFrame && found->frame != was.frame && found->frame != *leave.hitFrame)
                if (auto fault = judgeOffHit(was, found->frame, *leave.hitFrame, reach))
                    faults.push_back(std::move(*fault));
            continue;
        }
        const bool later = leave.endBeat && was.beat > *leave.endBeat;
        const int64_t allowed = later && moved ? *moved : 0;
        // A later lock moves by the end beat's exact time, but both rows are whole frames rounded from
        // where the file plays them, so their moves may differ by one; the places check holds each row
        // to the file.
        const int64_t rounding = later && moved ? 1 : 0;
        if (std::llabs(shift - allowed) > rounding)
            faults.push_back(
                {Check::Lock, lockText(was) + " moved to frame " + text::integer(found->frame) +
                                  (allowed ? " where the end beat moved " + text::integer(allowed) + " frames"
                                           : std::string())});
    }
    return faults;
}

} // namespace tavrine::editseq
