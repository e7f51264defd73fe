#pragma once
// The judge of the edit-sequence table: a cue's rows against its tempo-map MIDI file, read back from the
// bytes the export makes. Nothing of the program's own timing is used: the file's tick of a written beat
// is reckoned here (960 ticks a quarter, .33 and .67 the exact thirds, 1,440 ticks a beat in dotted
// quarters, tick 0 found from the Mx In's marker), and its time through the file's own tempo events.

#include <algorithm>
#include <cmath>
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
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::editseq {

inline constexpr double halfFrame = 0.5;
inline constexpr double slowestTempo = 4.0;
inline constexpr double fastestTempo = 999.0;
inline constexpr double microsPerMinute = 60e6;

enum class Check { Placed = 1, Order = 2, Tempo = 3, Refusal = 4, UndoRedo = 5 };

struct Fault {
    Check check = Check::Placed;
    std::string text;
};

struct Judged {
    std::vector<Fault> faults;
    std::set<std::string> offRows; // rows more than half a frame from where the file plays them
    double worst = 0;              // frames between a row and where the file plays it
};

inline std::string rowKey(const TnEventRow& row) {
    return row[tn::Type] + " " + row[tn::Description] + " @" + row[tn::Beat];
}

// Every row with a beat, against the frame at which the file plays its written beat.
inline void judgePlaces(Judged& j, const testsmf::ReadBack& file, double factor) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    // The Mx In row, wherever an edit left it: the file starts there.
    const auto mxInRow = std::find_if(rows.begin(), rows.end(),
                                      [](const TnEventRow& row) { return row[tn::Description] == "Mx In"; });
    const auto& first = mxInRow == rows.end() ? rows.front() : *mxInRow;
    const int64_t start = tmap::frameOf(first).value_or(0);
    std::string offset = atfCl.backToSmpte(start);
    std::replace(offset.begin(), offset.end(), ';', ':');
    char written[32];
    std::snprintf(written, sizeof written, "%02d:%02d:%02d:%02d", file.hours, file.minutes, file.seconds,
                  file.frames);
    if (offset != written || file.subframes != 0)
        j.faults.push_back({Check::Placed, std::string("the file starts at ") + written + " for " + offset});
    const auto base =
        testsmf::baseBeatFromFile(file, first[tn::Description], tmap::beatOf(first).value_or(1.0), factor);
    if (!base)
        return j.faults.push_back({Check::Placed, "the file has no marker for " + first[tn::Description]});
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
        const int64_t tick = testsmf::tickOfWrittenBeat(file, *beat, *base, factor);
        const double played =
            static_cast<double>(start) + testsmf::secondsAt(file, static_cast<double>(tick)) * fps;
        const double off = std::fabs(played - static_cast<double>(*frame));
        j.worst = std::max(j.worst, off);
        const bool best =
            tmap::isT(row) && testsmf::nearestACellCanHold(file, static_cast<double>(start), fps, *beat,
                                                           *frame, off, *base, factor);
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

// The cue's file as the export makes it, judged with its rows.
inline Judged judgeCue(double factor) {
    Judged j;
    const auto built = tnSMF.buildCueSmf(0, false);
    if (!built.refusal.empty()) {
        j.faults.push_back({Check::Placed, "the export refused: " + built.refusal});
    } else if (const auto file = testsmf::readSmf(built.bytes)) {
        judgePlaces(j, *file, factor);
        judgeTempos(j, *file, factor);
    } else {
        j.faults.push_back({Check::Placed, "the file does not read back"});
    }
    judgeOrder(j);
    return j;
}

} // namespace tavrine::editseq
