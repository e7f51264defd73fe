// An M event at a beat where the cue has none, for a beat drag: at the frame the current tempo map gives
// the beat, with no tempo and no meter. The row goes at the end of the list; the caller sorts and commits.

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

bool TimingNotesArrays::insertMEventAtBt(int q, const std::string& beatText, bool smooth) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || qsEvntsArraysArray[q].empty())
        return false;
    const auto beat = text::parseDouble(beatText);
    if (!beat)
        return false;
    const bool listed = static_cast<size_t>(q) < sNA.spNtArray.size();
    const auto mxIn = listed ? text::parseInt(tmap::cell(sNA.spNtArray[q], cue::MxInFrames))
                             : tmap::frameOf(qsEvntsArraysArray[q][0]);
    if (!mxIn)
        return false;
    qMxInTf = *mxIn;
    const auto frame = smftiming::frameWhereFilePlaysBeat(q, *beat);
    if (!frame)
        return false;
    evntDscrpt = smooth ? "tmpoBt " + beatText : std::string();
    beatStr = beatText;
    // A new event has no picture edit behind it, whatever the last edit left in the shared field.
    picEdtType = 0;
    qsEvntsArraysArray[q].push_back(makeTnEventRow(qMxInTf, *frame, 0, evntDscrpt, beatText, "", "", 0, "M"));
    if (listed)
        sNA.spNtArray[q][cue::EventCount] = text::integer(static_cast<int64_t>(qsEvntsArraysArray[q].size()));
    return true;
}

} // namespace tavrine
