// Re-reading every timing of the document at a new frame rate: each timecode keeps its label and takes
// the frame count that label has at the new rate.

#include <optional>

#include "cueeditor/ErrorCatching.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

// The frame count of `text` read as a timecode of `oldCode`, counted at the current rate.
std::optional<int64_t> atfAtNewRate(const std::string& text, int oldCode) {
    const auto parts = tcFrmt.splitTc(text, oldCode);
    if (parts.size() < 4)
        return std::nullopt;
    return atfCl.giveMeAtf(parts[0], parts[1] / 10, parts[1] % 10, parts[2], parts[3]);
}

void convertRow(CueRow& row, int oldCode) {
    const auto in = atfAtNewRate(cueCell(row, cue::MxInTc), oldCode);
    const auto out = atfAtNewRate(cueCell(row, cue::MxOutTc), oldCode);
    // Rows hold "yesSp" or "noSp"; anything else counts as no sync point.
    const bool hasSp = cueCell(row, cue::HasSp) == "yesSp";
    const auto sp = hasSp ? atfAtNewRate(cueCell(row, cue::SpTc), oldCode) : std::optional<int64_t>(0);
    if (!in || !out || !sp)
        return;
    sOTO.cueHasSp = hasSp;
    const auto count = text::parseInt(cueCell(row, cue::EventCount)).value_or(0);
    sNA.buildCueArray(*in, *out, cueCell(row, cue::CueId), cueCell(row, cue::Title),
                      cueCell(row, cue::InDescription), cueCell(row, cue::OutDescription),
                      cueCell(row, cue::Note), cueCell(row, cue::Usage), *sp,
                      cueCell(row, cue::SpDescription), hasSp, cueCell(row, cue::MxType),
                      count >= 0 && count <= INT32_MAX ? static_cast<int>(count) : 0);
    row = sNA.cueArray;
}

} // namespace

void ErrorCatching::cnvrtTmngsToNewTcFrmt(int oldCode) {
    for (auto& row : sNA.spNtArray)
        convertRow(row, oldCode);
    // The grids and the document body are rebuilt once for the whole list, not after every row.
    sNA.sizeGrids();
    sNA.loadSnDsplyArray();
    sNA.loadMqlArray();
    sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
    if (sNA.snDelegate)
        sNA.snDelegate->loadList();
    if (sOTO.hasTimingNotes)
        tNA.reformatAllTnTimecodes(oldCode);
    sOTO.tcFrmtChngWasCalled = false;
}

} // namespace tavrine
