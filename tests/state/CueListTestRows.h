#pragma once
// Cue rows for the cue list tests: a row with just an Mx In, an ID and a music type is enough for the
// ordering, ID and tally rules.

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"

#include <string>
#include <vector>

namespace tavrine::testrows {

inline CueRow row(int64_t mxIn, const std::string& id, const std::string& mxType = "cU",
                  int64_t length = 100) {
    CueRow r(cue::CellCount);
    r[cue::MxInFrames] = text::frameText(mxIn);
    r[cue::MxOutFrames] = text::frameText(mxIn + length);
    r[cue::CueId] = id;
    r[cue::HasSp] = "noSp";
    r[cue::SpFrames] = "0";
    r[cue::MxType] = mxType;
    r[cue::EventCount] = "0";
    return r;
}

// Cues 1000 frames apart, in the given order, put straight into the list (no sort, no grids).
inline void setIds(const std::vector<std::string>& ids) {
    sNA.spNtArray.clear();
    for (size_t i = 0; i < ids.size(); ++i)
        sNA.spNtArray.push_back(row(1000 * static_cast<int64_t>(i + 1), ids[i]));
}

inline std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& r : sNA.spNtArray)
        out.push_back(r[cue::CueId]);
    return out;
}

} // namespace tavrine::testrows
