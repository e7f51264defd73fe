// A search run: the base pass with the grid at `frmSrchStart`, then one pass per start offset with the
// grid's start moved from the cue's first event while the hits stay where they are; the best rows of all
// passes are merged into the twenty best by each order. Also the model's share of the Search button and
// the best-of display rows.

#include <algorithm>
#include <cmath>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

const char* const idealTempoRange = "The ideal tempo must be a number from 10 to 400 beats per minute.";
const char* const noCueEvents = "The cue to search has no timing notes.";
const char* const emptyRange = "The search range ends before it starts.";
const char* const gridTooLong =
    "The searched stretch is too long for a tempo search at this tempo: choose a shorter range.";

std::optional<int64_t> rowFrame(const TnEventRow& row) {
    return row.empty() ? std::nullopt : text::parseInt(row[tn::Frames]);
}

int64_t gridBeatsPerBeat(int type) {
    return type == 1 || type == 3 ? 2 : type == 2 ? 3 : 1;
}

// Rows of several passes, each already in its own ranked order, merged: stable, so equal rows keep the
// base pass first, then the passes in the order they ran.
void mergeBest(std::vector<SrchScoreRow>& rows, bool (*before)(const SrchScoreRow&, const SrchScoreRow&)) {
    std::stable_sort(rows.begin(), rows.end(), before);
    if (rows.size() > TempoSearchArrays::bestCount)
        rows.resize(TempoSearchArrays::bestCount);
}

SrchDsplyRow displayRow(const SrchScoreRow& row) {
    std::vector<std::string> texts = row.texts();
    // Each row's misses come from its own pass's count of checked hits.
    return {texts[srch::Tempo], texts[srch::Start],          texts[srch::Hits],
            texts[srch::Near],  text::integer(row.misses()), texts[srch::Error]};
}

} // namespace

std::string TempoSearchArrays::idealTempoRefusal(const std::string& textValue) {
    const auto tempo = text::parseDouble(textValue);
    if (!tempo || *tempo < slowestIdealTempo || *tempo > fastestIdealTempo)
        return idealTempoRange;
    return {};
}

bool TempoSearchArrays::offsetAllowed(int cue, int64_t offset) const {
    if (cue < 0 || static_cast<size_t>(cue) >= tNA.qsEvntsArraysArray.size())
        return false;
    const auto& rows = tNA.qsEvntsArraysArray[cue];
    const auto first = rows.empty() ? std::nullopt : rowFrame(rows[0]);
    if (!first)
        return false;
    // The moved first event becomes the cue's Mx In: no frame before 00:00:00:00, and never past the
    // event that follows it.
    const int64_t start = sat::add(*first, offset);
    if (start < 0)
        return false;
    if (offset > 0 && rows.size() > 1) {
        const auto next = rowFrame(rows[1]);
        if (next && start > *next)
            return false;
    }
    return true;
}

void TempoSearchArrays::makeOfstTnArrays(int cue) {
    if (cue < 0 || static_cast<size_t>(cue) >= tNA.qsEvntsArraysArray.size())
        return;
    const auto& events = tNA.qsEvntsArraysArray[cue];
    const int64_t first = events.empty() ? 0 : rowFrame(events[0]).value_or(0);
    for (const std::string& offsetText : earlyLateOfstArr) {
        std::vector<TnEventRow> copy(events.size(), TnEventRow(tn::CellCount));
        const int64_t offset = text::parseInt(offsetText).value_or(0);
        if (!copy.empty())
            copy[0][tn::Frames] = text::frameText(sat::add(first, offset));
        for (size_t i = 1; i < events.size(); ++i) {
            const TnEventRow& event = events[i];
            copy[i][tn::Frames] = event.size() > tn::Frames ? event[tn::Frames] : std::string();
            copy[i][tn::Hit] = event.size() > tn::Hit ? event[tn::Hit] : std::string();
            copy[i][tn::Type] = event.size() > tn::Type ? event[tn::Type] : std::string();
            copy[0][1] = offsetText; // the start cell that the scoring copies into its rows
        }
        ofstTnArraysArray.push_back(std::move(copy));
    }
}

void TempoSearchArrays::searchOfsts() {
    earlyOfstArray = makeEarlyOfstArray();
    lateOfstArray = makeLateOfstArray();
    earlyLateOfstArr.clear();
    for (const auto* list : {&earlyOfstArray, &lateOfstArray})
        for (const std::string& offset : *list)
            if (offsetAllowed(q, text::parseInt(offset).value_or(0)))
                earlyLateOfstArr.push_back(offset);
    ofstTnArraysArray.clear();
    makeOfstTnArrays(q);
    // The grid table holds frames after the grid's start, so moving the start needs no new table, and
    // all offsets are scored in one sweep over the table; each pass is then ranked in its turn.
    std::vector<PassPlan> passes;
    for (const auto& copy : ofstTnArraysArray) {
        if (copy.empty())
            continue;
        passes.push_back({&copy, copy[0][1], rowFrame(copy[0]).value_or(baseSrchStart_)});
    }
    std::vector<PassScores> scores = scorePasses(passes, baseSrchStart_);
    for (size_t h = 0; h < scores.size(); ++h) {
        frmSrchStart = passes[h].gridStart;
        srchScoresArray = std::move(scores[h].rows);
        srchdCount = scores[h].checkedCount;
        rankSrchScores();
    }
    // The result rows and the result table measure the searched stretch from the base start.
    frmSrchStart = baseSrchStart_;
    mergeBest(mostHitsArraysArray, mostHitsBefore);
    mergeBest(leastErrArraysArray, leastErrBefore);
}

void TempoSearchArrays::runTempoSearch() {
    ofstSearching = false;
    baseSrchStart_ = frmSrchStart;
    scoreSrchTmpos(q, tNA.qsEvntsArraysArray);
    bestMostHitsArr.clear();
    bestLeastErrArr.clear();
    mostHitsArraysArray.clear();
    leastErrArraysArray.clear();
    rankSrchScores();
    if (tmpSrchDlgt)
        tmpSrchDlgt->loadTmpSrchData();
    if (ofstEarly != 0 || ofstLate != 0) {
        ofstSearching = true;
        searchOfsts();
        if (tmpSrchDlgt)
            tmpSrchDlgt->loadTmpSrchData();
    }
}

std::string TempoSearchArrays::searchRefusal(double ideal, int type) const {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() || tNA.qsEvntsArraysArray[q].empty())
        return noCueEvents;
    if (!(rtCl.frPsec > 0))
        return noFrameRateRefusal;
    const bool whole = !limitSearch;
    const int64_t start = whole ? qStartFrms : frmSrchStart;
    const int64_t end = whole ? qEndFrms : frmSrchEnd;
    const int64_t length = whole ? sat::sub(qEndFrms, qStartFrms) : myFrms;
    if (end < start || length < 0)
        return emptyRange;
    // The grid's length as the set-up will make it, before anything is set up.
    const double fastest = candidatesFor(ideal, spacingFor(ideal)).back();
    const double startBeat = whole ? 1.0 : srchStrtBt;
    const double seconds = text::r2(static_cast<double>(length) / rtCl.frPsec);
    const double lastBeat = std::round(fastest * seconds / 60.0) + startBeat + 1;
    if (!((lastBeat - startBeat + 1) * static_cast<double>(gridBeatsPerBeat(type)) <=
          static_cast<double>(maxGridBts)))
        return gridTooLong;
    return {};
}

std::string TempoSearchArrays::searchTempos(const TempoSearchSettings& settings) {
    if (std::string refusal = idealTempoRefusal(settings.idealTempoText); !refusal.empty())
        return refusal;
    const double ideal = *text::parseDouble(settings.idealTempoText);
    if (std::string refusal = searchRefusal(ideal, settings.gridType); !refusal.empty())
        return refusal;
    idealTempo = ideal;
    gridType = settings.gridType;
    leewayEarly = settings.leewayEarly;
    leewayLate = settings.leewayLate;
    ofstEarly = allowStartOfst ? std::min<int64_t>(settings.ofstEarly, 0) : 0;
    ofstLate = allowStartOfst ? std::max<int64_t>(settings.ofstLate, 0) : 0;

    tempoSpacing = giveMeTempoSpacing();
    srchTmposArr.clear();
    srchTmposArr = makeSrchTmposArr();
    fastestTempo = srchTmposArr.back();
    if (!limitSearch) {
        srchStrtBt = 1;
        frmSrchStart = qStartFrms;
        frmSrchEnd = qEndFrms;
        myFrms = qEndFrms - qStartFrms;
    }
    lastSrchdBt = giveMeLastSrchdBt(myFrms);
    btSrchArray.clear();
    btSrchArray = makeBtSrchArray();
    gridBts = static_cast<int64_t>(btSrchArray.size());
    makeTmpoBtFrmArray();
    srchScoresArray.clear();

    // The check for beats after Mx Out compares with the searched cue's last event.
    const auto& events = tNA.qsEvntsArraysArray[q];
    tNA.outIndx = static_cast<int>(events.size()) - 1;
    if (const auto outFrame = rowFrame(events.back()))
        tNA.mxOutFrm = *outFrame;

    runTempoSearch();
    makeBestDsplyArrays();
    tNA.srchRsltArray.clear();
    srDsplyArray.clear();
    return {};
}

void TempoSearchArrays::makeBestDsplyArrays() {
    mostHitsDsplyArray.clear();
    for (size_t k = 0; k < mostHitsArraysArray.size() && k < bestCount; ++k)
        mostHitsDsplyArray.push_back(displayRow(mostHitsArraysArray[k]));
    leastErrDsplyArray.clear();
    for (size_t k = 0; k < leastErrArraysArray.size() && k < bestCount; ++k)
        leastErrDsplyArray.push_back(displayRow(leastErrArraysArray[k]));
}

double TempoSearchArrays::giveMeSlctdStartBt() const {
    if (slctdVersion.size() < 2)
        return 1.0;
    const std::string& start = slctdVersion[srch::Start];
    if (start.find('b') == std::string::npos)
        return 1.0;
    return text::parseDouble(std::string_view(start).substr(1)).value_or(1.0);
}

} // namespace tavrine
