// The order in which the windows run the cue ID checks and repairs when a cue is added, changed or
// deleted.

#include "state/CueId.h"
#include "state/CueRenumber.h"
#include "state/SpottingNotesArrays.h"
#include "state/TcFormatting.h"

namespace tavrine::cueid {

using namespace detail;

std::optional<std::string> enterNewCueId(const std::string& typedId, int64_t atf) {
    if (typedId.empty()) {
        // An empty field takes the proposed ID and moves duplicates up without asking.
        std::string id = giveMeNewQId(atf, true);
        if (id.empty())
            return std::nullopt; // nothing to number from: the first cue needs a typed ID
        if (int row = findQIdRow(id, true); row != -1)
            adjustFollowingQIds(row);
        return id;
    }
    // Asked before anything is rewritten, so turning the ID down leaves the list as it was.
    if (!qIdFitsNeighbours(typedId, atf, true) && oddQIdAlert())
        return std::nullopt;
    if (int row = findQIdRow(typedId, true); row != -1 && duplicateQIdAlert())
        adjustFollowingQIds(row);
    if (!tcFrmt.firstReel.empty() && reelDiffersFromNextQ(typedId, atf, true) && newReelAlert())
        renumberFollowingQIds(typedId, atf, true);
    return typedId;
}

bool enterChangedCueId(const std::string& id, size_t row, int64_t atf) {
    if (row >= rowCount())
        return false;
    if (!qIdFitsNeighbours(id, atf, false, row) && oddQIdAlert())
        return false;
    CueRow& cells = sNA.spNtArray[row];
    if (cells.size() < cue::CellCount)
        cells.resize(cue::CellCount);
    // Written before the repairs, so that the cue already has its new reel when
    // renumberFollowingQIds comes to its row.
    cells[cue::CueId] = id;

    if (int dup = findQIdRow(id, false, row); dup != -1 && duplicateQIdAlert())
        adjustFollowingQIds(dup);
    if (!tcFrmt.firstReel.empty() && reelDiffersFromNextQ(id, atf, false, row) && newReelAlert())
        renumberFollowingQIds(id, atf, false);
    int r = static_cast<int>(row);
    // Comes last because the steps above may have changed the next cue's number. The alert names
    // the same shift that closeQNumGap subtracts; both Stay and Cancel leave the following numbers
    // alone and keep the new ID.
    if (row + 1 < rowCount() && hasQNumGap(id, r) &&
        gapAlert(qNumGapShift(id, r)) == GapAlertResult::subtract)
        closeQNumGap(id, r);
    tcFrmt.qIdEdited = false;
    return true;
}

GapAlertResult askDeleteRenumbering(size_t row) {
    // Nothing follows the last row, so there is no number to lower.
    if (row + 1 >= rowCount())
        return GapAlertResult::stay;
    return gapAlert(1);
}

} // namespace tavrine::cueid
