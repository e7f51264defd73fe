// Single conversions between frames, seconds and beats, measured from one reference event: the nearest
// earlier event that sets a tempo and does not lie inside a smooth region.
//
//   offset table  four texts copied from the reference row: frame, beat, tempo, and its index
//   frPsec        real frames per second of the document's frame rate (24/1.001 for 23.976)

#include <cmath>

#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

// Positions in the offset table.
constexpr size_t ofstFrame = 0;
constexpr size_t ofstBeat = 1;
constexpr size_t ofstTempo = 2;
constexpr size_t ofstIndex = 3;
constexpr size_t ofstCount = 4;

std::vector<std::string> tableOf(const TnEventList& rows, size_t index) {
    std::vector<std::string> table(ofstCount);
    table[ofstFrame] = std::string(cell(rows[index], tn::Frames));
    table[ofstBeat] = std::string(cell(rows[index], tn::Beat));
    table[ofstTempo] = std::string(cell(rows[index], tn::Tempo));
    table[ofstIndex] = text::integer(static_cast<int64_t>(index));
    return table;
}

// The reference walk shared by both table builders: the last row, from the end, that sets a tempo,
// lies strictly before the position asked for and is not inside a smooth region; row 0 otherwise.
template <typename IsBefore>
std::vector<std::string> referenceTable(const TnEventList& rows, IsBefore isBefore) {
    if (rows.empty())
        return {};
    const QuarteredBeats quartered(rows);
    for (size_t i = rows.size(); i-- > 0;) {
        if (hasTempoText(rows[i]) && isBefore(rows[i]) && !quartered.contains(rows[i]))
            return tableOf(rows, i);
    }
    return tableOf(rows, 0);
}

} // namespace

bool TimingNotesArrays::refreshFrPsec() {
    frPsec = rtCl.frPsec;
    if (!(frPsec > 0)) {
        rtCl.setFrPsec();
        frPsec = rtCl.frPsec;
    }
    return std::isfinite(frPsec) && frPsec > 0;
}

std::vector<std::string> TimingNotesArrays::makeOfstFrBtTmpoArr(int q, int64_t frame) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return {};
    return referenceTable(qsEvntsArraysArray[q], [frame](const TnEventRow& row) {
        const auto f = frameOf(row);
        return f && *f < frame;
    });
}

std::vector<std::string> TimingNotesArrays::makeOfstFrBtTmpoArrAtBt(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return {};
    return referenceTable(qsEvntsArraysArray[q], [beat](const TnEventRow& row) {
        const auto b = beatOf(row);
        return b && *b < beat;
    });
}

std::optional<int64_t> TimingNotesArrays::giveMeFrmFromBt(int, double beat) {
    if (!refreshFrPsec() || ofstFrBtTmpoArr.size() < ofstCount)
        return std::nullopt;
    const auto frame = text::parseInt(ofstFrBtTmpoArr[ofstFrame]);
    const auto refBeat = text::parseDouble(ofstFrBtTmpoArr[ofstBeat]);
    const auto refTempo = text::parseDouble(ofstFrBtTmpoArr[ofstTempo]);
    if (!frame || !refBeat || !refTempo || !(*refTempo > 0))
        return std::nullopt;
    const double seconds = text::r2((beat - *refBeat) * 60.0 / *refTempo);
    return shiftedFrame(*frame, seconds * frPsec);
}

std::optional<double> TimingNotesArrays::secsFromOfstFrm(int, int64_t frame) {
    // The frame rate is refreshed here too: a value left from an earlier document would measure at the
    // wrong rate, and none at all would divide by zero.
    if (!refreshFrPsec() || ofstFrBtTmpoArr.size() < ofstCount)
        return std::nullopt;
    const auto refFrame = text::parseInt(ofstFrBtTmpoArr[ofstFrame]);
    if (!refFrame)
        return std::nullopt;
    int64_t distance = 0;
    if (__builtin_sub_overflow(frame, *refFrame, &distance))
        return std::nullopt;
    const double seconds = text::r2(static_cast<double>(distance) / frPsec);
    return std::isfinite(seconds) ? std::optional<double>(seconds) : std::nullopt;
}

std::optional<double> TimingNotesArrays::btFromOfstSecs() {
    if (ofstFrBtTmpoArr.size() < ofstCount)
        return std::nullopt;
    const auto refTempo = text::parseDouble(ofstFrBtTmpoArr[ofstTempo]);
    const auto refBeat = text::parseDouble(ofstFrBtTmpoArr[ofstBeat]);
    if (!refTempo || !refBeat || !(*refTempo > 0))
        return std::nullopt;
    tempo = *refTempo;
    const double result = *refBeat + text::r2(*refTempo * rTotEvntSec / 60.0);
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

std::optional<int64_t> TimingNotesArrays::frmAtBt(int q, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || qsEvntsArraysArray[q].empty())
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    size_t ref = 0;
    for (size_t i = rows.size(); i-- > 0;) {
        const auto b = beatOf(rows[i]);
        if (b && hasTempoText(rows[i]) && *b <= beat) {
            ref = i;
            break;
        }
    }
    const auto refBeat = beatOf(rows[ref]);
    const auto refFrame = frameOf(rows[ref]);
    const auto refTempo = tempoOf(rows[ref]);
    if (!refBeat || !refFrame || !refTempo || !(*refTempo > 0) || !refreshFrPsec())
        return std::nullopt;
    const double seconds = (beat - *refBeat) * 60.0 / *refTempo;
    return shiftedFrame(*refFrame, seconds * frPsec);
}

} // namespace tavrine
