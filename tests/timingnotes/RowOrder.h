#pragma once
// The order every edit leaves a cue's rows in, as the generated tables judge it: frames ascend down the
// list, and a later frame never has an earlier beat (rows that share a frame may hold their beats in any
// order).

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapRows.h"

namespace tavrine::testrows {

inline std::vector<std::string> rowOrderFaults(const TnEventList& rows) {
    std::vector<std::string> faults;
    std::optional<int64_t> lastFrame;
    std::optional<double> highestBefore, highestHere;
    for (const auto& row : rows) {
        const auto frame = tmap::frameOf(row);
        const auto beat = tmap::beatOf(row);
        if (!frame)
            continue;
        if (lastFrame && *frame < *lastFrame)
            faults.push_back("frame " + row[tn::Frames] + " follows frame " + text::integer(*lastFrame));
        if (!lastFrame || *frame > *lastFrame) {
            highestBefore = std::max(highestBefore.value_or(-1e9), highestHere.value_or(-1e9));
            highestHere.reset();
        }
        lastFrame = frame;
        if (!beat)
            continue;
        if (highestBefore && *beat < *highestBefore - 1e-9)
            faults.push_back("beat " + row[tn::Beat] + " at frame " + row[tn::Frames] + " comes after beat " +
                             text::fixed2(*highestBefore) + " at an earlier frame");
        highestHere = std::max(highestHere.value_or(-1e9), *beat);
    }
    return faults;
}

} // namespace tavrine::testrows
