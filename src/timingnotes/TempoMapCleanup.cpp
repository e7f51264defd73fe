// Removing the M events an edit left with nothing of their own (no description,
// meter or tempo).

#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

void TimingNotesArrays::removeEmptyMEvents(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    // The Mx In event and the last event always stay. One pass, however many go: an edit of a long cue
    // may empty hundreds of events at once.
    std::vector<char> empty(rows.size());
    for (size_t i = 1; i + 1 < rows.size(); ++i)
        empty[i] = isEmptyMEvent(rows[i]);
    if (tmap::removeMarkedRows(rows, empty) > 0)
        tmap::writeEventCount(q, rows.size());
}

} // namespace tavrine
