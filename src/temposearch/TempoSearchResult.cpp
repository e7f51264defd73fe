// The selected candidate as the cue's timing notes: the cue's own events with the chosen tempo at the
// search start, no other tempo inside the searched stretch, the generated quarter beats of smooth regions
// in it removed, frames and beats brought back in step, and each checked hit marked with how the chosen
// grid met it. Nothing of the cue changes here; the rows wait in `tNA.srchRsltArray` for the entry.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr double sameStartBeat = 0.01;
constexpr double cleanUpStep = 0.01;

std::optional<int64_t> frameIn(const TnEventRow& row) {
    return text::parseInt(row[tn::Frames]);
}

std::optional<double> beatIn(const TnEventRow& row) {
    return text::parseDouble(row[tn::Beat]);
}

// The start beat of a "b" start text; absent for an offset start or a beat that is not a number.
std::optional<double> startBeatOf(const std::string& start) {
    if (start.find('b') == std::string::npos)
        return std::nullopt;
    return text::parseDouble(std::string_view(start).substr(1));
}

void applyHitMarkers(std::vector<TnEventRow>& rows, const std::vector<std::string>& version) {
    for (size_t k = srch::FirstMarker; k < version.size(); ++k) {
        const std::string& marker = version[k];
        const size_t bar = marker.find('|');
        if (bar == std::string::npos)
            continue;
        const auto index = text::parseInt(std::string_view(marker).substr(0, bar));
        if (!index || *index < 0 || static_cast<size_t>(*index) >= rows.size())
            continue;
        const std::string_view code = std::string_view(marker).substr(bar + 1);
        if (code == "H")
            rows[*index][tn::Hit] = srhit::Landed;
        else if (code == "n")
            rows[*index][tn::Hit] = srhit::NearlyLanded;
    }
}

// The beat at which the clean-up of quarter beats stops: that of the first row at or after the end of
// the stretch that has one, else the last row's, else none.
double cleanUpEndBeat(const std::vector<TnEventRow>& rows, int64_t stretchEnd) {
    for (const auto& row : rows) {
        const auto frame = frameIn(row);
        const auto beat = beatIn(row);
        if (frame && *frame >= stretchEnd && beat)
            return *beat;
    }
    if (!rows.empty())
        if (const auto beat = beatIn(rows.back()))
            return *beat;
    return std::numeric_limits<double>::infinity();
}

// Frames as numbers, then the time texts, then beats as numbers (texts when either does not read).
void sortResultRows(std::vector<TnEventRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TnEventRow& a, const TnEventRow& b) {
        const auto fa = frameIn(a), fb = frameIn(b);
        if (fa != fb)
            return fb && (!fa || *fa < *fb);
        if (a[tn::RelTime] != b[tn::RelTime])
            return a[tn::RelTime] < b[tn::RelTime];
        const auto ba = beatIn(a), bb = beatIn(b);
        if (ba && bb)
            return *ba < *bb;
        return a[tn::Beat] < b[tn::Beat];
    });
}

} // namespace

bool TempoSearchArrays::slctSrchRslt(bool mostHits, int row) {
    const auto& ranked = mostHits ? mostHitsArraysArray : leastErrArraysArray;
    if (row < 0 || static_cast<size_t>(row) >= ranked.size())
        return false;
    slctdVersion = ranked[row].texts();
    giveMeSlctSrchRsltArray();
    makeSrDsplyArray();
    return true;
}

void TempoSearchArrays::giveMeSlctSrchRsltArray() {
    tNA.srchRsltArray.clear();
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() ||
        slctdVersion.size() < srch::FirstMarker)
        return;
    std::vector<TnEventRow> rows = tNA.qsEvntsArraysArray[q];
    for (auto& row : rows)
        if (row.size() < tn::CellCount)
            row.resize(tn::CellCount);
    if (rows.empty() || !frameIn(rows[0]))
        return;

    const std::string& tempo = slctdVersion[srch::Tempo];
    const std::string& start = slctdVersion[srch::Start];
    const auto startBeat = startBeatOf(start);
    if (start.find('b') != std::string::npos) {
        for (auto& row : rows) {
            const auto beat = beatIn(row);
            if (startBeat && row[tn::Type] == "M" && beat && std::fabs(*beat - *startBeat) < sameStartBeat)
                row[tn::Tempo] = tempo;
        }
    } else {
        const int64_t frame = sat::add(*frameIn(rows[0]), text::parseInt(start).value_or(0));
        rows[0][tn::Frames] = text::frameText(frame);
        rows[0][tn::Timecode] = atfCl.backToSmpte(frame);
        // assign, not = "...": g++ 12 reports a false -Wrestrict there.
        rows[0][tn::RelTime].assign("0:00.00");
        rows[0][tn::Beat].assign(1, '1');
        rows[0][tn::Tempo] = tempo;
    }
    applyHitMarkers(rows, slctdVersion);

    const int64_t origin = *frameIn(rows[0]);
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto frame = frameIn(rows[i]);
        if (!frame)
            continue;
        rows[i][tn::Timecode] = atfCl.backToSmpte(*frame);
        rows[i][tn::RelTime] = rtCl.giveMeRelT(origin, *frame);
        // Inside the stretch the chosen tempo alone governs; events on its two ends keep theirs.
        if (frmSrchStart < *frame && *frame < frmSrchEnd)
            rows[i][tn::Tempo].clear();
    }

    const double cleanUpFrom = startBeat.value_or(1.0) + cleanUpStep;
    TimingNotesArrays::deleteSmoothQuarterBeats(rows, cleanUpFrom, cleanUpEndBeat(rows, frmSrchEnd));

    tNA.srchRsltArray = std::move(rows);
    if (tNA.hasMEvents(q))
        tNA.giveMeAllFrmSyncsFromBt(q, true, 0);
    tNA.giveMeAllBtSyncsFromFrame(q, true, 1);
    sortResultRows(tNA.srchRsltArray);
}

} // namespace tavrine
