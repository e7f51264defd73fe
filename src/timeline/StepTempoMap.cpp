/*
 * Turns beats into absolute frames and back for a cue whose tempo changes in steps. Both
 * directions start from one anchor (a frame, a beat and a tempo), let each tempo row at or before
 * the asked position replace it, and count on from there at constant tempo. Cells are parsed again
 * on each call, so there is no state to keep in step with the rows.
 */
#include "timeline/StepTempoMap.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/RowCell.h"
#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"

namespace tavrine::timeline {

namespace {

constexpr double defaultTempo = 120.0;
constexpr double defaultFps = 24.0;
// Lets a beat that arrives a hair low, such as 4.9995, still take the tempo that starts at beat 5.
constexpr double anchorTolerance = 0.001;

struct Anchor {
    int64_t frame = 0;
    double beat = 1.0;
    double tempo = defaultTempo;
};

// Before the first tempo: the frame and beat of the first row whose beat reads, at 120 BPM. A row without
// a beat says nothing of where the beats fall; only when no row has one does the first row's frame hold
// beat 1.
Anchor startingAnchor(const std::vector<TnEventRow>& rows) {
    Anchor anchor;
    if (rows.empty())
        return anchor;
    anchor.frame = text::parseInt(rowCell(rows.front(), tn::Frames)).value_or(0);
    for (const TnEventRow& row : rows) {
        if (const auto beat = text::parseDouble(rowCell(row, tn::Beat))) {
            anchor.frame = text::parseInt(rowCell(row, tn::Frames)).value_or(0);
            anchor.beat = *beat;
            break;
        }
    }
    return anchor;
}

std::optional<Anchor> tempoAnchor(const TnEventRow& row) {
    if (rowCell(row, tn::Type) != "M")
        return std::nullopt;
    const auto frame = text::parseInt(rowCell(row, tn::Frames));
    const auto beat = text::parseDouble(rowCell(row, tn::Beat));
    const auto tempo = text::parseDouble(rowCell(row, tn::Tempo));
    // Such a row is skipped and the tempo before it goes on; the negated test also turns away NaN.
    if (!frame || !beat || !tempo || !(*tempo > 0))
        return std::nullopt;
    return Anchor{*frame, *beat, *tempo};
}

double fpsOrDefault(double fps) {
    return fps > 0 && std::isfinite(fps) ? fps : defaultFps;
}

int64_t roundedFrames(double frames) {
    // llround has no defined result outside int64, whose top is about 9.223e18, so larger values
    // are pinned first.
    constexpr double limit = 9.2e18;
    if (std::isnan(frames))
        return 0;
    if (frames >= limit)
        return std::numeric_limits<int64_t>::max();
    if (frames <= -limit)
        return std::numeric_limits<int64_t>::min();
    return std::llround(frames);
}

} // namespace

int64_t beatToFrame(const std::vector<TnEventRow>& rows, double beat, double fps) {
    Anchor anchor = startingAnchor(rows);
    for (const TnEventRow& row : rows)
        if (const auto found = tempoAnchor(row); found && found->beat <= beat + anchorTolerance)
            anchor = *found;
    // From an anchor at frame 100, beat 5 and 120 BPM, beat 7 lies 2 * 60 / 120 = 1 second on:
    // frame 124 at 24 fps.
    const double seconds = (beat - anchor.beat) * 60.0 / anchor.tempo;
    return sat::add(anchor.frame, roundedFrames(seconds * fpsOrDefault(fps)));
}

std::optional<double> beatForAbsFrame(const std::vector<TnEventRow>& rows, int64_t frame, double fps) {
    if (rows.empty())
        return std::nullopt;
    Anchor anchor = startingAnchor(rows);
    for (const TnEventRow& row : rows)
        if (const auto found = tempoAnchor(row); found && frame >= found->frame)
            anchor = *found;
    const double offset = static_cast<double>(frame) - static_cast<double>(anchor.frame);
    return anchor.beat + anchor.tempo * (offset / fpsOrDefault(fps)) / 60.0;
}

} // namespace tavrine::timeline
