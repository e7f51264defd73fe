// Removing the generated quarter beats of smooth regions from a set of rows, so that one tempo can govern
// the stretch again (the tempo search does this to its result rows).

#include <string_view>

#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

bool isBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

int TimingNotesArrays::deleteSmoothQuarterBeats(TnEventList& rows, double fromBeat, double toBeat) {
    int removed = 0;
    for (size_t i = rows.size(); i-- > 0;) {
        const TnEventRow& row = rows[i];
        if (!isM(row) || !isBlankText(cell(row, tn::Meter)))
            continue;
        const auto beat = beatOf(row);
        if (!beat || *beat < fromBeat || !(*beat < toBeat))
            continue;
        if (!isGeneratedBeat(row) && !isQuarterPosition(*beat))
            continue;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
    }
    return removed;
}

} // namespace tavrine
