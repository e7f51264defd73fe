#include "timingnotes/TempoMapRows.h"

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"

namespace tavrine::tmap {

bool isM(const TnEventRow& row) {
    return cell(row, tn::Type) == "M";
}

bool isT(const TnEventRow& row) {
    return cell(row, tn::Type) == "T";
}

bool isGeneratedBeat(const TnEventRow& row) {
    return isM(row) && cell(row, tn::Description).starts_with(generatedBeatPrefix);
}

std::optional<double> beatOf(const TnEventRow& row) {
    return text::parseDouble(cell(row, tn::Beat));
}

std::optional<double> tempoOf(const TnEventRow& row) {
    return text::parseDouble(cell(row, tn::Tempo));
}

std::optional<int64_t> frameOf(const TnEventRow& row) {
    return text::parseInt(cell(row, tn::Frames));
}

bool hasTempoText(const TnEventRow& row) {
    return !cell(row, tn::Tempo).empty();
}

bool isQuarterPosition(double beat) {
    const double fraction = beat - std::trunc(beat);
    return std::fabs(fraction - 0.25) < sameBeat || std::fabs(fraction - 0.5) < sameBeat ||
           std::fabs(fraction - 0.75) < sameBeat;
}

std::string trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<int64_t> wholeFrames(double frames) {
    // Beyond 2^53 a double no longer counts single frames; no picture is that long.
    constexpr double limit = 9007199254740992.0;
    if (!std::isfinite(frames) || std::fabs(frames) >= limit)
        return std::nullopt;
    return static_cast<int64_t>(std::round(frames));
}

std::optional<int64_t> shiftedFrame(int64_t base, double frames) {
    const auto offset = wholeFrames(frames);
    int64_t result = 0;
    if (!offset || __builtin_add_overflow(base, *offset, &result))
        return std::nullopt;
    return result;
}

QuarteredBeats::QuarteredBeats(const std::vector<TnEventRow>& rows) {
    for (const auto& row : rows) {
        if (!isM(row))
            continue;
        const auto beat = beatOf(row);
        if (beat && (isGeneratedBeat(row) || isQuarterPosition(*beat)))
            beats_.push_back(*beat);
    }
    std::sort(beats_.begin(), beats_.end());
    // A quartered whole beat w has a beat within sameBeat of w + 0.25, which rounds back to w: every
    // candidate is found from those beats, and a cue without regions has none, so the passes ask
    // nothing of their rows for it.
    for (const double beat : beats_) {
        const double whole = std::round(beat - 0.25);
        if (std::fabs(beat - (whole + 0.25)) < sameBeat && (wholes_.empty() || wholes_.back() != whole) &&
            hasBeatNear(whole + 0.5) && hasBeatNear(whole + 0.75))
            wholes_.push_back(whole);
    }
}

bool QuarteredBeats::hasBeatNear(double target) const {
    // |beat - target| < sameBeat holds for one run of the ascending beats, since the difference never
    // decreases as the beat grows: find its first candidate by binary search and test that one alone. The
    // answer is the one a linear scan gives, in logarithmic time however many beats crowd the target.
    const auto first = std::partition_point(beats_.begin(), beats_.end(),
                                            [target](double beat) { return beat - target <= -sameBeat; });
    return first != beats_.end() && std::fabs(*first - target) < sameBeat;
}

bool QuarteredBeats::isQuartered(double wholeBeat) const {
    if (wholeBeat == std::floor(wholeBeat))
        return std::binary_search(wholes_.begin(), wholes_.end(), wholeBeat);
    return hasBeatNear(wholeBeat + 0.25) && hasBeatNear(wholeBeat + 0.5) && hasBeatNear(wholeBeat + 0.75);
}

bool QuarteredBeats::contains(const TnEventRow& row) const {
    if (wholes_.empty() || !isM(row))
        return false;
    const auto beat = beatOf(row);
    return beat && isQuartered(std::floor(*beat));
}

} // namespace tavrine::tmap
