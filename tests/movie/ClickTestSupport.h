#pragma once
// Cues for the click-track tests, and the onsets of a rendered click track found by cross-correlating the
// render with the two bursts.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "movie/ClickBuild.h"
#include "movie/ClickSchedule.h"
#include "platform/TextNumbers.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::clicktest {

using Rows = std::vector<TnEventRow>;

inline TnEventRow eventRow(const std::string& type, int64_t frame, const std::string& beat,
                           const std::string& meter = "", const std::string& tempo = "",
                           const std::string& description = "") {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::Timecode] = "00:00:00:00";
    r[tn::RelTime] = "0:00.00";
    r[tn::PicEdtType] = "0";
    r[tn::Description] = description;
    r[tn::Beat] = beat;
    r[tn::Meter] = meter;
    r[tn::Tempo] = tempo;
    r[tn::Hit] = "0";
    r[tn::Type] = type;
    return r;
}

inline TnEventRow mEvent(int64_t frame, double beat, const std::string& meter, const std::string& tempo) {
    return eventRow("M", frame, text::shortest(beat), meter, tempo);
}

inline TnEventRow tEvent(int64_t frame, double beat) {
    return eventRow("T", frame, text::shortest(beat));
}

struct Onset {
    int64_t sample = 0;
    bool downbeat = false;
    double gain = 0; // the burst's amplitude relative to its kind's
};

inline double correlate(const std::vector<float>& signal, int64_t at, const std::vector<float>& burst) {
    double sum = 0;
    for (size_t i = 0; i < burst.size(); ++i) {
        const int64_t s = at + static_cast<int64_t>(i);
        if (s >= 0 && s < static_cast<int64_t>(signal.size()))
            sum += static_cast<double>(signal[static_cast<size_t>(s)]) * burst[i];
    }
    return sum;
}

inline double energy(const std::vector<float>& burst) {
    double sum = 0;
    for (float v : burst)
        sum += static_cast<double>(v) * v;
    return sum;
}

// Every burst in the render: where sound begins after at least a burst's length of silence, the best
// match of either burst within 64 samples around it decides the onset, the kind and the gain.
inline std::vector<Onset> findOnsets(const std::vector<float>& render, const ClickRenderer& renderer) {
    std::vector<Onset> onsets;
    const auto& down = renderer.burst(true);
    const auto& beat = renderer.burst(false);
    const double downEnergy = energy(down);
    const double beatEnergy = energy(beat);
    int64_t lastSound = -1000000;
    constexpr int64_t search = 64;
    for (int64_t i = 0; i < static_cast<int64_t>(render.size()); ++i) {
        if (render[static_cast<size_t>(i)] == 0.0f)
            continue;
        const bool fresh = i - lastSound > static_cast<int64_t>(down.size());
        lastSound = i;
        if (!fresh)
            continue;
        Onset best;
        double bestScore = 0;
        for (int64_t at = i - search; at <= i + search; ++at) {
            const double d = correlate(render, at, down) / downEnergy;
            const double b = correlate(render, at, beat) / beatEnergy;
            if (d > bestScore) {
                bestScore = d;
                best = {at, true, d};
            }
            if (b > bestScore) {
                bestScore = b;
                best = {at, false, b};
            }
        }
        onsets.push_back(best);
    }
    return onsets;
}

} // namespace tavrine::clicktest
