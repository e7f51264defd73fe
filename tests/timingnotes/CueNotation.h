#pragma once
// Cues written as one line, for the tempo-map tests: `CODE MXIN TEMPO METER [dotted] [BEAT:TEMPO:METER ...]
// | HITS | REGIONS`: the frame-rate code, the Mx In frame, the tempo and meter at beat 1 (counted in dotted
// quarters after `dotted`), the user's M events (a tempo or a meter may be empty), the T events' frames with
// Mx Out last, and the smooth regions in order, `m:START:END:TEMPO` by the menu's command and
// `d:START:END:TEMPO` by the drag. The cue is settled as the event sheet leaves it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "support/TextPieces.h"
#include "timingnotes/SettledCue.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine::testrows::notation {

enum class Route { Menu, Drag };

struct Region {
    Route route = Route::Menu;
    double start = 0, end = 0;
    double tempo = 0; // 0: the tempo in force at the start, looked up when the region is made
};

struct Cue {
    int code = code24;
    int64_t mxIn = 0;
    bool triplet = false; // counted in dotted quarters
    TnEventList rows;
    std::vector<Region> regions;
};

using testtext::split;
using testtext::words;

inline TnEventRow pictureEvent(int64_t frame, bool hit, const std::string& description) {
    TnEventRow row = tEvent(frame, "", description);
    row[tn::Hit] = hit ? "1" : "0";
    return row;
}

inline void useCue(const Cue& cue, const TnEventList& rows) {
    sOTO.tcType = cue.code;
    rtCl.setFrPsec();
    atfCl.setTcRates();
    CueRow row(cue::CellCount);
    row[cue::MxInFrames] = text::frameText(cue.mxIn);
    row[cue::MxInTc] = atfCl.backToSmpte(cue.mxIn);
    row[cue::CueId] = "1M1";
    row[cue::EventCount] = text::integer(static_cast<int64_t>(rows.size()));
    sNA.spNtArray = {row};
    tNA.qsEvntsArraysArray = {rows};
    tNA.pickupEvents.clear();
    tNA.isTripletMeterCues.clear();
    if (cue.triplet)
        tNA.isTripletMeterCues[0] = true;
    tNA.qMxInTf = cue.mxIn;
}

// The cue's rows settled, then the user's M events added one at a time, as the event sheet adds them: at
// the frame the tempo map gives the beat, in frame order, then settled.
inline TnEventList settledWith(const Cue& cue, TnEventList rows, const TnEventList& users) {
    useCue(cue, rows);
    settleAndCommit();
    for (auto user : users) {
        const double beat = tmap::beatOf(user).value_or(1.0);
        tNA.qMxInTf = cue.mxIn;
        user[tn::Frames] = text::frameText(smftiming::frameWhereFilePlaysBeat(0, beat).value_or(cue.mxIn));
        rows = tNA.qsEvntsArraysArray[0];
        rows.push_back(user);
        tnstore::sortRowsByFrame(rows, 1);
        useCue(cue, rows);
        settleAndCommit();
    }
    return tNA.qsEvntsArraysArray[0];
}

// A cue as the header writes it, settled.
inline Cue parseCue(const std::string& text) {
    const auto parts = split(text, '|');
    Cue cue;
    if (parts.size() != 3) {
        ADD_FAILURE() << "not a cue: " << text;
        return cue;
    }
    const auto head = words(parts[0]);
    cue.code = static_cast<int>(*text::parseInt(head.at(0)));
    cue.mxIn = *text::parseInt(head.at(1));
    cue.rows.push_back(mEvent("1", head.at(2), cue.mxIn, head.at(3), "Mx In"));
    TnEventList users;
    size_t users0 = 4;
    if (head.size() > users0 && head[users0] == "dotted") {
        cue.triplet = true;
        ++users0;
    }
    for (size_t k = users0; k < head.size(); ++k) {
        const auto fields = split(head[k], ':');
        users.push_back(
            mEvent(fields.at(0), fields.size() > 1 ? fields[1] : "", 0, fields.size() > 2 ? fields[2] : ""));
    }
    const auto frames = words(parts[1]);
    for (size_t k = 0; k < frames.size(); ++k) {
        const bool last = k + 1 == frames.size();
        cue.rows.push_back(pictureEvent(*text::parseInt(frames[k]), !last,
                                        last ? "Mx Out" : "hit " + text::integer(int64_t(k + 1))));
    }
    for (const auto& op : words(parts[2])) {
        const auto fields = split(op, ':');
        cue.regions.push_back({fields.at(0) == "d" ? Route::Drag : Route::Menu,
                               *text::parseDouble(fields.at(1)), *text::parseDouble(fields.at(2)),
                               *text::parseDouble(fields.at(3))});
    }
    cue.rows = settledWith(cue, cue.rows, users);
    return cue;
}

} // namespace tavrine::testrows::notation
