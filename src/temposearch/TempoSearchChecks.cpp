// The checks other windows ask before they open the tempo search, the texts of its rows, and the
// clearing of its tables when the window goes.

#include <cmath>

#include "platform/TextNumbers.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr double sameStartBeat = 0.001;

bool hasPickupBar(int cue) {
    return tNA.pickupEvents.count(cue) != 0;
}

// The beat of the cue's first event; "1" stands in for a cue without events, 1.0 for a text that is
// not a number.
double firstEventBeat(int cue) {
    if (cue < 0 || static_cast<size_t>(cue) >= tNA.qsEvntsArraysArray.size())
        return 1.0;
    const auto& rows = tNA.qsEvntsArraysArray[cue];
    if (rows.empty() || rows[0].size() <= tn::Beat)
        return 1.0;
    return text::parseDouble(rows[0][tn::Beat]).value_or(1.0);
}

bool isTripletMeterCue(int cue) {
    const auto found = tNA.isTripletMeterCues.find(cue);
    return found != tNA.isTripletMeterCues.end() && found->second;
}

} // namespace

std::vector<std::string> SrchScoreRow::texts() const {
    std::vector<std::string> out;
    out.reserve(srch::FirstMarker + markers.size());
    out.push_back(text::shortest(tempo));
    out.push_back(start);
    out.push_back(text::integer(hits));
    out.push_back(text::integer(near));
    out.push_back(text::shortest(score));
    out.push_back(text::fixed2(error));
    for (const auto& marker : markers)
        out.push_back(text::integer(static_cast<int64_t>(marker.index)) + (marker.near ? "|n" : "|H"));
    return out;
}

int64_t TempoSearchArrays::giveMeChkdHitCount(int cue, int64_t firstFrame, int64_t lastFrame) const {
    if (cue < 0 || static_cast<size_t>(cue) >= tNA.qsEvntsArraysArray.size())
        return 0;
    int64_t count = 0;
    for (const auto& row : tNA.qsEvntsArraysArray[cue]) {
        if (row.size() < tn::CellCount || row[tn::Type] != "T" || row[tn::Hit] != "1")
            continue;
        const auto frame = text::parseInt(row[tn::Frames]);
        if (frame && firstFrame <= *frame && *frame <= lastFrame)
            ++count;
    }
    return count;
}

bool TempoSearchArrays::tmpoSrchAllowed(int cue, bool wholeCue, std::optional<double> startBeat,
                                        bool mEvent) const {
    if (!hasPickupBar(cue))
        return wholeCue || mEvent;
    if (wholeCue || !mEvent)
        return false;
    const double first = firstEventBeat(cue);
    const double start = startBeat.value_or(0.0);
    // In a triplet-meter cue with a pickup bar the first event is the bar's downbeat, not a beat the
    // grid can start from.
    if (isTripletMeterCue(cue) && first > 1.0 + sameStartBeat && std::fabs(start - first) < sameStartBeat)
        return false;
    return start >= first - sameStartBeat;
}

bool TempoSearchArrays::ofstSrchAllowed(int cue, bool wholeCue, bool firstEvent) const {
    if (hasPickupBar(cue))
        return false;
    return wholeCue || firstEvent;
}

void TempoSearchArrays::clearTmpSrchArrays() {
    srchTmposArr.clear();
    btSrchArray.clear();
    tmpoBtFrmArray.clear();
    srchScoresArray.clear();
    earlyLateOfstArr.clear();
    ofstTnArraysArray.clear();
    mostHitsArraysArray.clear();
    leastErrArraysArray.clear();
    mostHitsDsplyArray.clear();
    leastErrDsplyArray.clear();
    tNA.srchRsltArray.clear();
    srDsplyArray.clear();
}

} // namespace tavrine
