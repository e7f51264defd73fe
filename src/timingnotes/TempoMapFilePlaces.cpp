#include "timingnotes/TempoMapFilePlaces.h"

#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapRows.h"

namespace tavrine::smftiming {

namespace {
constexpr int64_t judgedReach = int64_t{1} << 40;
} // namespace

bool withinJudgedReach(int64_t frame) {
    return frame > -judgedReach && frame < judgedReach;
}

// Clear of a tie between two hundredths, the hundredth nearest the product with 100 is the one the text
// rounds to (the product's own rounding error lies far below the margin), and the quotient of two
// integers is the double nearest the decimal, as reading it gives: no text needs to be made for every T
// event of a pass.
std::optional<double> cellValue(double beat) {
    constexpr double reach = 1e9;      // hundredths whose product with 100 is off by far less than the margin
    constexpr double tieMargin = 1e-6; // from a tie between two hundredths
    const double hundredths = beat * 100.0;
    if (std::fabs(hundredths) < reach && std::fabs(hundredths - std::floor(hundredths) - 0.5) > tieMargin)
        return std::round(hundredths) / 100.0;
    return text::parseDouble(text::fixed2(beat));
}

std::optional<double> frameOfCell(const TempoReplay& file, double beat, TempoReplay::Hint& hint) {
    const auto written = cellValue(beat);
    return written ? file.frameOfWrittenBeat(*written, hint) : std::nullopt;
}

std::optional<WrittenBeat> asWritten(const TempoReplay& file, double beat, int64_t frame,
                                     TempoReplay::Hint& hint) {
    const auto written = cellValue(beat);
    const auto played = written ? file.frameOfWrittenBeat(*written, hint) : std::nullopt;
    if (!played)
        return std::nullopt;
    return WrittenBeat{*written, std::fabs(*played - static_cast<double>(frame))};
}

bool playsOn(const TempoReplay& file, double beat, int64_t frame, TempoReplay::Hint& hint) {
    const auto written = asWritten(file, beat, frame, hint);
    return written && written->framesOff <= halfFrame;
}

// From the beat the file plays at `frame`, with its fraction, the nearer of the two hundredths beside it.
// The nearer in beats is not always the nearer in frames: the file plays x.33 and x.67 as the exact
// thirds of a beat (10.67 at 10.667), so the beats a cell can hold are not evenly spaced in time.
std::optional<double> nearestWrittenBeat(const TempoReplay& file, int64_t frame) {
    const auto exact = file.beatOfFrame(static_cast<double>(frame));
    if (!exact)
        return std::nullopt;
    std::optional<WrittenBeat> best;
    for (const double candidate : {std::floor(*exact * 100.0) / 100.0, std::ceil(*exact * 100.0) / 100.0}) {
        TempoReplay::Hint hint;
        if (const auto written = asWritten(file, candidate, frame, hint);
            written && (!best || written->framesOff < best->framesOff))
            best = written;
    }
    return best ? std::optional<double>(best->beat) : std::nullopt;
}

std::optional<int64_t> frameWhereFilePlaysBeat(int q, double beat) {
    TempoReplay::Hint hint;
    const auto played = frameOfCell(TempoReplay(q), beat, hint);
    return played ? tmap::wholeFrames(*played) : std::nullopt;
}

std::optional<double> beatFilePlaysAtFrame(int q, int64_t frame) {
    return nearestWrittenBeat(TempoReplay(q), frame);
}

} // namespace tavrine::smftiming
