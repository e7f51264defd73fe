#pragma once
// Cues with meter annotations for the meter, bar-line, pickup and hit tests: 120 BPM at 24 fps from Mx In
// at frame 1000, so one beat lasts 12 frames, and a last T event far beyond the annotations.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::testrows {

using Annotations = std::vector<std::pair<double, std::string>>;

inline constexpr int64_t mxInFrame = 1000;
inline constexpr double lastTBeat = 60.0;

inline int64_t frameOfBeat(double beat) {
    return mxInFrame + static_cast<int64_t>(std::llround((beat - 1.0) * 12.0));
}

// An M event that carries only a meter, with the frame its beat has at 120 BPM.
inline TnEventRow meterEvent(double beat, const std::string& meter) {
    return mEvent(text::shortest(beat), "", frameOfBeat(beat), meter);
}

// Mx In at beat 1 with tempo 120 (and the annotation at beat 1, when one is given), the other annotations
// on M events of their own, and a T event at `lastT`.
inline TnEventList cueWithMeters(const Annotations& meters, double lastT = lastTBeat) {
    TnEventList rows{mEvent("1.0", "120", mxInFrame, "", "Mx In")};
    for (const auto& [beat, meter] : meters) {
        if (beat == 1.0)
            rows[0][tn::Meter] = meter;
        else
            rows.push_back(meterEvent(beat, meter));
    }
    rows.push_back(tEvent(frameOfBeat(lastT), text::fixed2(lastT), "Mx Out"));
    return rows;
}

// The annotations of M events, in row order.
inline Annotations annotationsOf(const TnEventList& rows) {
    Annotations out;
    for (const auto& row : rows) {
        if (row[tn::Type] == "M" && !row[tn::Meter].empty())
            out.emplace_back(text::parseDouble(row[tn::Beat]).value_or(-99), row[tn::Meter]);
    }
    return out;
}

} // namespace tavrine::testrows
