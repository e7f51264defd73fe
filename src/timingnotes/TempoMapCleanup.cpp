// Removing the M events an edit left with nothing of their own (no description,
// meter or tempo).

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

void TimingNotesArrays::removeEmptyMEvents(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    bool removed = false;
    // The Mx In event and the last event always stay; erase from the back so
    // indices stay valid.
    for (size_t i = rows.size() >= 2 ? rows.size() - 2 : 0; i >= 1 && i < rows.size(); --i) {
        if (isEmptyMEvent(rows[i])) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    auto& cues = sNA.spNtArray;
    if (static_cast<size_t>(q) < cues.size() && cues[q].size() > cue::EventCount)
        cues[q][cue::EventCount] = text::integer(static_cast<int64_t>(rows.size()));
}

} // namespace tavrine
