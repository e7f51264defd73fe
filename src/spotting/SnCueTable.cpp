// The cue table of the spotting-notes window: five display lines per cue, their heights, and the
// selection of one cue's whole block.

#include "spotting/SNViewController.h"

#include "movie/MovieFindAndOpen.h"

#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {
// Cells of a display line, by column.
constexpr size_t kRelTimeCell = 2;
constexpr size_t kDescriptionCell = 3;
} // namespace

size_t SNViewController::numberOfRows() const {
    return sNA.snDsplyArray.size();
}

const AttributedString& SNViewController::cellText(size_t row, size_t column) const {
    if (row >= sNA.snDsplyArray.size() || column >= sNA.snDsplyArray[row].size())
        return sNA.noS;
    return sNA.snDsplyArray[row][column];
}

double SNViewController::giveMeTxtHt(const AttributedString& text, double width,
                                     const TextMeasurer& measure) const {
    if (width <= 0 || text.empty() || !measure)
        return minHeight;
    const double inner = std::max(width - 2 * textInset, 1.0);
    const double used = measure(text, inner);
    if (!std::isfinite(used) || used < 0)
        return minHeight;
    return std::ceil(used) + 2 * textInset;
}

double SNViewController::heightOfRow(size_t row, double descriptionWidth, const TextMeasurer& measure) const {
    const AttributedString& description = cellText(row, kDescriptionCell);
    const auto measured = [&] {
        return std::max(giveMeTxtHt(description, descriptionWidth, measure), minHeight);
    };
    switch (row % snGrid::LinesPerCue) {
    case snGrid::HeadingLine:
        return minHeight; // the title never wraps the cue's first line
    case snGrid::SyncLine:
        if (cellText(row, kRelTimeCell) == sNA.noS)
            return noSyncLineHeight;
        return measured();
    case snGrid::UsageNoteLine:
        return usageLineExtraHeight + measured();
    default:
        return measured();
    }
}

void SNViewController::slctTbleRows(int clickedRow, bool optionHeld) {
    const size_t rows = numberOfRows();
    if (clickedRow >= 0 && static_cast<size_t>(clickedRow) < rows && !sOTO.slctnExsts) {
        selectCueBlock(static_cast<size_t>(clickedRow) / snGrid::LinesPerCue);
    } else {
        // A click while a cue is selected only clears the selection, whichever row it hits.
        sOTO.slctnExsts = false;
        view_.deselectAllRows();
    }
    // After either click: the windows that show one cue follow the last selected one.
    cueMovieOnClick(optionHeld);
    followSelectedCue();
}

void SNViewController::selectCueBlock(size_t cueIndex) {
    slctdArrRow = static_cast<int>(cueIndex);
    // The flag first: the window re-validates its menu items when the highlighted rows change.
    sOTO.slctnExsts = true;
    sOTO.slctdArrRow = slctdArrRow;
    highlightCue(cueIndex);
    // A cue chosen in the list is the place to go: an event the Timing Notes window handed the movie
    // belongs to the cue it showed, and would send the player to that row of this cue instead.
    sOTO.editingEvent = false;
}

size_t SNViewController::cueToResumeFrom(size_t cues) const {
    return std::min(static_cast<size_t>(std::max(slctdArrRow, 0)), cues - 1);
}

void SNViewController::moveCueSelection(ListMove move) {
    const size_t cues = numberOfRows() / snGrid::LinesPerCue;
    if (cues == 0)
        return;
    const size_t last = cueToResumeFrom(cues);
    const bool stepping = move == ListMove::Previous || move == ListMove::Next;
    // With nothing selected, a step comes back to the cue the user left (after Edit Cue, say) rather
    // than skipping past it.
    const size_t target =
        !sOTO.slctnExsts && stepping
            ? last
            : *listMoveTarget(move, sOTO.slctnExsts ? std::optional(last) : std::nullopt, cues);
    if (sOTO.slctnExsts && static_cast<int>(target) == slctdArrRow)
        return; // already there: the followers have nothing new to show
    if (sOTO.slctnExsts)
        view_.deselectAllRows();
    selectCueBlock(target);
    cueMovieOnClick(false);
    followSelectedCue();
}

void SNViewController::toggleCueSelection() {
    const size_t cues = numberOfRows() / snGrid::LinesPerCue;
    if (sOTO.slctnExsts || cues == 0)
        slctTbleRows(-1);
    else
        slctTbleRows(static_cast<int>(cueToResumeFrom(cues) * snGrid::LinesPerCue));
}

void SNViewController::highlightCue(size_t cueIndex) {
    tblIndxSet.clear();
    for (size_t k = 0; k < snGrid::LinesPerCue; ++k)
        tblIndxSet.push_back(cueIndex * snGrid::LinesPerCue + k);
    view_.selectRows(tblIndxSet.front(), tblIndxSet.size());
}

void SNViewController::cueMovieOnClick(bool optionHeld) {
    // The movie jumps only where the user works against picture (timing notes, timeline) or asks for it
    // with Alt; otherwise browsing the list would keep throwing the player about.
    if (sOTO.mvVisible && (sOTO.timingNotesOpen() || sOTO.timeLineVisible || optionHeld))
        cueMovieToSelectedCue();
}

bool SNViewController::canCueMovieToSelectedCue() const {
    return sOTO.slctnExsts && sOTO.mvVisible && mFAO.mvDelegate;
}

void SNViewController::cueMovieToSelectedCue() {
    if (sOTO.mvVisible && mFAO.mvDelegate)
        mFAO.mvDelegate->startPlayHereWithPreRoll(sOTO.preRollSecs);
}

} // namespace tavrine
