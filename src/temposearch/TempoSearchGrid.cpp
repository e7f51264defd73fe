// The search space: 201 candidate tempos around the ideal tempo, the beat grid from the start beat to
// one beat past the searched stretch at the fastest candidate, the grid frames of every candidate, and
// the start offsets the offset search tries.

#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "temposearch/TempoSearchNumbers.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

double TempoSearchArrays::spacingFor(double ideal) {
    return text::r2(ideal * 0.00033);
}

std::vector<double> TempoSearchArrays::candidatesFor(double ideal, double spacing) {
    // Each candidate is built from the rounded one before it, so entry 100 is the ideal tempo rounded.
    std::vector<double> tempos;
    tempos.reserve(candidateCount);
    double candidate = ideal - 101 * spacing;
    for (int t = 0; t < candidateCount; ++t) {
        candidate = text::r2(candidate + spacing);
        tempos.push_back(candidate);
    }
    return tempos;
}

double TempoSearchArrays::giveMeTempoSpacing() const {
    return spacingFor(idealTempo);
}

std::vector<double> TempoSearchArrays::makeSrchTmposArr() {
    const std::vector<double> tempos = candidatesFor(idealTempo, tempoSpacing);
    srchTmposArr.insert(srchTmposArr.end(), tempos.begin(), tempos.end());
    return srchTmposArr;
}

double TempoSearchArrays::giveMeLastSrchdBt(int64_t frames) {
    tNA.frPsec = rtCl.frPsec;
    logLine(logcat::tempoSearch, std::string("frPsec ").append(text::shortest(tNA.frPsec)));
    const double seconds = text::r2(static_cast<double>(frames) / tNA.frPsec);
    lastSrchdBt = std::round(fastestTempo * seconds / 60.0) + srchStrtBt + 1;
    return lastSrchdBt;
}

std::vector<double> TempoSearchArrays::makeBtSrchArray() {
    for (double b = srchStrtBt; b <= lastSrchdBt; b = b + 1) {
        btSrchArray.push_back(b);
        switch (gridType) {
        case 1:
            btSrchArray.push_back(b + 0.5);
            break;
        case 2:
            btSrchArray.push_back(b + 0.33);
            btSrchArray.push_back(b + 0.67);
            break;
        case 3:
            btSrchArray.push_back(b + 0.66);
            break;
        default:
            break;
        }
    }
    return btSrchArray;
}

void TempoSearchArrays::makeTmpoBtFrmArray() {
    const double fps = rtCl.frPsec;
    const size_t beats = btSrchArray.size();
    // Rows are refilled in place: a repeated search reuses their memory instead of faulting in new pages.
    tmpoBtFrmArray.resize(srchTmposArr.size());
    for (size_t t = 0; t < srchTmposArr.size(); ++t) {
        TmpoBtFrmRow& row = tmpoBtFrmArray[t];
        // The tempo and beat texts of the table read back as the same doubles, so the numbers serve as
        // they are.
        const double tempo = srchTmposArr[t];
        row.tempo = tempo;
        row.beats.clear();
        row.beats.reserve(beats);
        for (size_t j = 0; j < beats; ++j) {
            const double hundredths = srchnum::hundredthsOf((btSrchArray[j] - srchStrtBt) * 60.0 / tempo);
            const double frames = srchnum::roundHalfAway(hundredths / 100.0 * fps);
            row.beats.push_back({static_cast<int32_t>(frames), static_cast<int32_t>(hundredths)});
        }
    }
}

std::vector<std::string> TempoSearchArrays::tmpoBtFrmTexts(size_t t) const {
    std::vector<std::string> out;
    if (t >= tmpoBtFrmArray.size())
        return out;
    const TmpoBtFrmRow& row = tmpoBtFrmArray[t];
    out.reserve(1 + 3 * row.beats.size());
    out.push_back(text::shortest(row.tempo));
    for (size_t j = 0; j < row.beats.size(); ++j) {
        out.push_back(text::shortest(btSrchArray[j]));
        out.push_back(text::shortest(gridSeconds(t, j)));
        out.push_back(text::frameText(sat::add(frmSrchStart, row.beats[j].frames)));
    }
    return out;
}

std::vector<std::string> TempoSearchArrays::makeEarlyOfstArray() {
    earlyOfstArray.clear();
    for (int64_t offset = ofstEarly; offset < 0; ++offset)
        earlyOfstArray.push_back(text::integer(offset));
    return earlyOfstArray;
}

std::vector<std::string> TempoSearchArrays::makeLateOfstArray() {
    lateOfstArray.clear();
    for (int64_t offset = 1; offset <= ofstLate; ++offset)
        lateOfstArray.push_back(text::integer(offset));
    return lateOfstArray;
}

} // namespace tavrine
