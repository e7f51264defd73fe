/*
 * Answers whether a constant tempo can end its span on a target frame, with a limit tempo to use
 * instead or a refusal text where it cannot. The constant-tempo entry point derives the exact
 * tempo and a function from tempo to landing frame, and hands both to the shared limit check,
 * which decides. The caller writes the tempo to its rows.
 */
#include "timingnotes/TempoLimitReach.h"

#include <cmath>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "timingnotes/SmoothRegionParts.h"

namespace tavrine::tempolimit {

std::string withLeeway(const std::string& target, int64_t leeway) {
    if (leeway == 0)
        return target;
    return target + " with the leeway of " + text::integer(leeway < 0 ? -leeway : leeway) + " frame(s) " +
           (leeway < 0 ? "early" : "late");
}

Reach reachWithinLimits(std::optional<double> exact, const std::function<double(double)>& landingAt,
                        int64_t endFrame, double startBt, double endBt, const Wording& wording) {
    // The exact tempo arrives already rounded to two decimals, so 999.004 counts as 999.00 and
    // passes.
    if (exact && *exact >= smooth::slowestTempo && *exact <= smooth::fastestTempo)
        return {};
    // An absent tempo means no time is left before the target, so it is handled as too fast.
    const bool fast = !exact || *exact > smooth::fastestTempo;
    const double limit = fast ? smooth::fastestTempo : smooth::slowestTempo;
    const double landing = landingAt(limit);
    // For 8 beats from frame 0 to frame 12 at 25 fps the exact tempo is 1000; 999 lands at about
    // 12.01 and is accepted. With frame 11 as the target it is a full frame late and refused.
    if (std::fabs(landing - static_cast<double>(endFrame)) <= 0.5)
        return {limit, {}};
    const std::string span = " from beat " + text::fixed2(startBt) + " to beat " + text::fixed2(endBt);
    const std::string how =
        exact ? "would have to reach " + text::fixed2(*exact) + " BPM" : "cannot get there in time";
    // At the fastest limit the beat still lands late, so the advice is a later target or an
    // earlier beat; at the slowest it is the reverse.
    return {std::nullopt, "Cannot calculate tempo: to end on " + wording.target + " at " +
                              atfCl.backToSmpte(endFrame) + ", " + wording.subject + span + " " + how +
                              ", and a tempo must lie from 4 to 999 BPM. At " + text::fixed2(limit) +
                              " BPM, the " + (fast ? "fastest" : "slowest") + " it can reach, beat " +
                              text::fixed2(endBt) + " falls at " + atfCl.backToSmpte(std::llround(landing)) +
                              ": " + wording.moveTarget + " at or " + (fast ? "after" : "before") +
                              " that time, or " + wording.beatHead + (fast ? "an earlier" : "a later") +
                              wording.beatTail + ". Nothing was changed."};
}

Reach reachOfConstantTempo(double anchor, int64_t endFrame, double fps, double startBt, double endBt,
                           const Wording& wording) {
    const double beats = endBt - startBt;
    const double seconds = (static_cast<double>(endFrame) - anchor) / fps;
    // Testing for positive time also keeps the division away from zero.
    const auto exact = seconds > 0 ? std::optional(text::r2(beats * 60.0 / seconds)) : std::nullopt;
    // Inverts the formula above without rounding the frame. Capturing by reference is fine because
    // the function is called only before this one returns.
    const auto landingAt = [&](double tempo) { return anchor + beats * 60.0 / tempo * fps; };
    return reachWithinLimits(exact, landingAt, endFrame, startBt, endBt, wording);
}

} // namespace tavrine::tempolimit
