/*
 * Builds cue rows from frame counts and keeps the sorted cue list and what is derived from it in
 * step. buildCueArray only fills `cueArray`; the row joins the list through addCueRow or
 * sortSpNtArray. The sort stores the rows, passes the new order to the timing notes and other
 * followers, and then rebuilds the grids and file array before the window reloads. padTfStrs
 * changes cells in place without sorting or rebuilding.
 */
#include "state/SpottingNotesArrays.h"

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueListFollowers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "state/TnStoreHooks.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tavrine {

namespace {
// Stored as cell text and compared exactly, also by the grid code, which tests for "noSp".
const std::string kYesSp = "yesSp";
const std::string kNoSp = "noSp";

template <size_t N> bool listed(const std::array<const char*, N>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Seven digits again for a frame text read from a file; other texts are left for the user to see.
void padFrameText(std::string& cell) {
    // Eight-digit counts pass through here untouched; a shorter text such as "1234" becomes
    // "0001234".
    if (cell.size() >= 7)
        return;
    if (auto value = text::parseInt(cell))
        cell = text::frameText(*value);
}
} // namespace

const std::string& cueCell(const CueRow& row, size_t index) {
    return rowCell(row, index);
}

int64_t cueRowMxIn(const CueRow& row) {
    auto value = text::parseInt(cueCell(row, cue::MxInFrames));
    // Rows with this key compare equal, so the stable sort keeps them in their incoming order.
    return value ? *value : std::numeric_limits<int64_t>::min();
}

bool SpottingNotesArrays::isExmptXtraUnd(const std::string& undoName) {
    return listed(exmptXtraUnds, undoName);
}

bool SpottingNotesArrays::isTnSnapshotUnd(const std::string& undoName) {
    return listed(tnSnapshotUnds, undoName);
}

void SpottingNotesArrays::buildCueArray(int64_t mxInAtf, int64_t mxOutAtf, const std::string& cueId,
                                        const std::string& title, const std::string& inDescription,
                                        const std::string& outDescription, const std::string& note,
                                        const std::string& usage, int64_t spAtf,
                                        const std::string& spDescription, bool hasSp,
                                        const std::string& mxType, int eventCount) {
    inTfStr = text::frameText(mxInAtf);
    outTfStr = text::frameText(mxOutAtf);
    tnCountStr = text::integer(eventCount);
    backToSmpteIn = atfCl.backToSmpte(mxInAtf);
    backToSmpteOut = atfCl.backToSmpte(mxOutAtf);
    // The short form depends on `sOTO.doingTotMx` being off. At 24 frames per second, 240 to 1474
    // is 1234 frames, or "0:51.42".
    outRelT = rtCl.giveMeRelT(mxInAtf, mxOutAtf);
    if (hasSp) {
        spTfStr = text::frameText(spAtf);
        strHasSp = kYesSp;
        backToSmpteSp = atfCl.backToSmpte(spAtf);
        spRelT = rtCl.giveMeRelT(mxInAtf, spAtf);
    } else {
        spTfStr.assign(1, '0'); // assign, not = "0": g++ 12 reports a false -Wrestrict there
        strHasSp = kNoSp;
        // These members keep their values between calls, so the last cue's sync texts must be
        // cleared. The sync description is stored as passed, even without a sync point.
        backToSmpteSp.clear();
        spRelT.clear();
    }
    // Cells are positional: this order must match the `cue` index constants that readers use.
    cueArray = {inTfStr,       outTfStr,      backToSmpteIn,  backToSmpteOut, outRelT, cueId,
                title,         inDescription, outDescription, usage,          note,    spTfStr,
                backToSmpteSp, spRelT,        spDescription,  strHasSp,       mxType,  tnCountStr};
}

void SpottingNotesArrays::addCueRow(CueRow row) {
    // The new cue goes last, so the stable sort puts it after existing cues with the same Mx In.
    std::vector<CueRow> rows = spNtArray;
    rows.push_back(std::move(row));
    sortSpNtArray(std::move(rows));
}

void SpottingNotesArrays::padTfStrs() {
    for (auto& row : spNtArray) {
        if (row.size() > cue::MxOutFrames)
            padFrameText(row[cue::MxOutFrames]);
        // Without a sync point the cell keeps its plain "0".
        if (row.size() > cue::SpFrames && cueCell(row, cue::HasSp) == kYesSp)
            padFrameText(row[cue::SpFrames]);
    }
}

std::vector<size_t> SpottingNotesArrays::sortSpNtArray(std::vector<CueRow> rows) {
    // Rows read from a damaged file may be short; give them every cell so that no reader runs off.
    for (auto& row : rows)
        if (row.size() < cue::CellCount)
            row.resize(cue::CellCount);

    // Compare parsed counts: text order breaks for negative and eight-digit counts.
    std::vector<int64_t> keys(rows.size());
    std::transform(rows.begin(), rows.end(), keys.begin(), cueRowMxIn);
    std::vector<size_t> order(rows.size());
    // Indices are sorted instead of rows, so the order can be handed on. Mx In counts 300, 100,
    // 200 give {1, 2, 0}.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

    std::vector<CueRow> sorted;
    sorted.reserve(rows.size());
    for (size_t from : order)
        sorted.push_back(std::move(rows[from]));
    spNtArray = std::move(sorted);

    // Must precede the grid loading below, which asks the timing notes for label sets by cue
    // position.
    if (sOTO.hasTimingNotes)
        tnStoreHooks().sortTnCues(order);
    // Task and session rows move with their cues (before the count below changes for an added cue).
    followCueOrder(order);

    sOTO.qsCount = static_cast<int>(spNtArray.size());
    sizeGrids();
    loadSnDsplyArray();
    loadMqlArray();
    sOTO.buildFileArray(spNtArray);
    sOTO.slctnExsts = false;
    sOTO.tempQhasSp = false;
    // Null while no window exists. The reload comes last because the window reads the finished
    // `snDsplyArray`.
    if (snDelegate)
        snDelegate->loadList();
    return order;
}

void SpottingNotesArrays::sizeGrids() {
    // Three cues give 15 spotting-notes lines and 3 master cue list lines.
    newCount = snGrid::LinesPerCue * spNtArray.size();
    snDsplyArray.assign(newCount, StyledLine(snGrid::CellsPerLine, noS));
    mqlArray.assign(spNtArray.size(), StyledLine(mqlGrid::CellsPerLine, noS));
}

} // namespace tavrine
