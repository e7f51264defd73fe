// The two styled grids built from the cue rows, and the per-type tallies shown beside the spotting notes.

#include "state/MxSwitches.h"
#include "state/NoteText.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TnStoreHooks.h"

#include <algorithm>

namespace tavrine {

namespace {
constexpr double kNoteFontSize = 12;

// The line count must match exactly, but lines may be wider than needed. An empty grid fits an
// empty cue list.
bool gridFits(const StyledGrid& grid, size_t lines, size_t cells) {
    return grid.size() == lines &&
           std::all_of(grid.begin(), grid.end(), [&](const StyledLine& l) { return l.size() >= cells; });
}
} // namespace

// Writes all four cells of each of the cue's five lines, so nothing from an earlier load remains.
// The grid must already be sized for cue `i`; loadSnDsplyArray sees to that.
void SpottingNotesArrays::fillSnLines(size_t i) {
    using namespace snGrid;
    const CueRow& row = spNtArray[i];
    auto at = [&](size_t index) -> const std::string& { return cueCell(row, index); };
    StyledLine* lines = &snDsplyArray[LinesPerCue * i];

    StyledLine& heading = lines[HeadingLine];
    heading[0] = mSw.boldUnderlined(at(cue::CueId));
    heading[1] = noS;
    heading[2] = mSw.semiBold(at(cue::Length));
    heading[3] = mSw.boldUnderlined(at(cue::Title));

    StyledLine& in = lines[MxInLine];
    in[0] = mSw.plainRight(qIn);
    in[1] = mSw.semiBold(at(cue::MxInTc));
    in[2] = noS;
    in[3] = mSw.plainText(at(cue::InDescription));

    // Only the exact "noSp" hides the anchor; the sync cells always show what the row holds.
    StyledLine& sync = lines[SyncLine];
    sync[0] = at(cue::HasSp) == "noSp" ? noS : mSw.plainRight14(anchr);
    sync[1] = mSw.obliqueRight(at(cue::SpTc));
    sync[2] = mSw.obliqueRight(at(cue::SpAfterIn));
    sync[3] = mSw.oblique(at(cue::SpDescription));

    StyledLine& out = lines[MxOutLine];
    out[0] = mSw.plainRight(qOut);
    out[1] = mSw.semiBold(at(cue::MxOutTc));
    out[2] = noS;
    out[3] = mSw.plainText(at(cue::OutDescription));

    StyledLine& usage = lines[UsageNoteLine];
    usage[0] = noS;
    usage[1] = mSw.plainText(at(cue::Usage));
    usage[2] = noS;
    // The label sets are looked up by the cue's position, so the timing notes must already be in
    // the same order as `spNtArray`.
    usage[3] = NoteItemTextFormatter::noteToAttrStr(at(cue::Note), kNoteFontSize,
                                                    tnStoreHooks().tnVersionOmittedFields(i));
}

void SpottingNotesArrays::loadSnDsplyArray() {
    size_t n = spNtArray.size();
    // Already satisfied after sizeGrids; this covers a load called on its own after the number of
    // cues changed.
    if (!gridFits(snDsplyArray, snGrid::LinesPerCue * n, snGrid::CellsPerLine)) {
        newCount = snGrid::LinesPerCue * n;
        snDsplyArray.assign(newCount, StyledLine(snGrid::CellsPerLine, noS));
    }
    for (size_t i = 0; i < n; ++i)
        fillSnLines(i);
    // Follows the fill because fillSnLines replaces whole cells, along with any styling they had.
    mSw.colorSnDsply();

    // Leaves its tallies in `mSw`, from where they are copied, and must run before the total texts
    // are made.
    mSw.countMxTypes();
    mUcQs = mSw.yUcQs;
    mUtQs = mSw.yUtQs;
    mScQs = mSw.yScQs;
    mStQs = mSw.yStQs;
    mCuTotFrms = mSw.yCuTotFrms;
    mTuTotFrms = mSw.yTuTotFrms;
    mCsTotFrms = mSw.yCsTotFrms;
    mTsTotFrms = mSw.yTsTotFrms;
    // countMxTypes left the total form switched on for exactly these four texts.
    totCuStr = rtCl.giveMeRelT(0, mCuTotFrms);
    // Counting from 0 makes the total itself the duration: 93825 frames at 25 per second are 3753
    // seconds, "1:02:33".
    totTuStr = rtCl.giveMeRelT(0, mTuTotFrms);
    totCsStr = rtCl.giveMeRelT(0, mCsTotFrms);
    totTsStr = rtCl.giveMeRelT(0, mTsTotFrms);
    // Left on, the flag would give the next row from buildCueArray its length as "h:mm:ss" instead
    // of "m:ss.ss".
    sOTO.doingTotMx = false;
}

// Copies texts already held in the rows and calculates nothing from frame counts, so a cue whose
// frames change needs its row rebuilt before this runs.
void SpottingNotesArrays::loadMqlArray() {
    using namespace mqlGrid;
    size_t n = spNtArray.size();
    if (!gridFits(mqlArray, n, CellsPerLine))
        mqlArray.assign(n, StyledLine(CellsPerLine, noS));
    for (size_t i = 0; i < n; ++i) {
        const CueRow& row = spNtArray[i];
        StyledLine& line = mqlArray[i];
        line[CueId] = mSw.boldUnderlined(cueCell(row, cue::CueId));
        line[Title] = mSw.boldUnderlined(cueCell(row, cue::Title));
        line[MxInTc] = mSw.semiBold(cueCell(row, cue::MxInTc));
        line[Usage] = mSw.plainCentered(cueCell(row, cue::Usage));
        line[Length] = mSw.semiBold(cueCell(row, cue::Length));
    }
    // Comes after the loop, since each assignment there replaces a whole styled cell.
    mSw.colorMql();
}

} // namespace tavrine
