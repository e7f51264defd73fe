#pragma once
// The one rule every tempo calculation keeps at the edges of the tempos a cue may hold (4 to 999 BPM): a
// tempo that ends its span exactly on the target frame only beyond a limit takes that limit when the end
// beat then falls within half a frame of the target, where it is written on the target's frame all the
// same; otherwise the calculation is refused with one alert that says where the limit puts the end beat
// and what the user can change.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavrine::tempolimit {

// How a refusal names the calculation and what the user can change, for instance "this hit", "a smooth
// tempo change", "drop it on a hit" and "end the change on " … " beat" around "an earlier" or "a later".
struct Wording {
    std::string target;
    std::string subject;
    std::string moveTarget;
    std::string beatHead, beatTail;
};

// The target as a refusal names it when a leeway moved the end from it: "this hit with the leeway of 2
// frame(s) early".
std::string withLeeway(const std::string& target, int64_t leeway);

// None of the two when the exact tempo lies inside the limits; else the limit that ends the span within
// half a frame of the target, or the refusal.
struct Reach {
    std::optional<double> limitTempo;
    std::string refusal;
};

// `exact`: the tempo, in two decimals, that puts the end beat on `endFrame`; absent when no tempo gets
// there in time. `landingAt(tempo)`: the frame, with its fraction, the end beat falls on at that tempo.
Reach reachWithinLimits(std::optional<double> exact, const std::function<double(double)>& landingAt,
                        int64_t endFrame, double startBt, double endBt, const Wording& wording);

// The same for one constant tempo over `beats` from the frame `anchor`, at `fps` frames a second.
Reach reachOfConstantTempo(double anchor, int64_t endFrame, double fps, double startBt, double endBt,
                           const Wording& wording);

} // namespace tavrine::tempolimit
