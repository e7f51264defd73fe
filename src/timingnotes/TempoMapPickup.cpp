// Keeping a cue's pickup bar in step with its first events, and where the pickup bar starts.
//
//   pickup row   an M event kept apart from the cue's events, at the start of the pickup bar; its beat
//                is the first beat minus the pickup's length in beats (0, -3, ...)
//   subframes    the parts of a frame in which the start of the pickup bar keeps its fraction: eightieths
//                in the timing table, hundredths in the tempo-map MIDI file

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {
constexpr double defaultPickupTempo = 120.0;
constexpr double defaultFirstBeat = 1.0;
} // namespace

double TimingNotesArrays::pickupTempo(const TnEventList& rows) {
    const auto firstM =
        std::find_if(rows.begin(), rows.end(), [](const TnEventRow& row) { return isM(row); });
    const auto tempo = firstM == rows.end() ? std::nullopt : tempoOf(*firstM);
    return tempo && *tempo > 0 ? *tempo : defaultPickupTempo;
}

std::optional<TimingNotesArrays::PickupGeometry> TimingNotesArrays::pickupGeometry(int q) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || qsEvntsArraysArray[q].empty())
        return std::nullopt;
    const auto pickup = pickupEvents.find(q);
    if (pickup == pickupEvents.end())
        return std::nullopt;
    const auto pickupBeat = beatOf(pickup->second);
    if (!pickupBeat)
        return std::nullopt;

    const auto& rows = qsEvntsArraysArray[q];
    PickupGeometry g;
    g.pickupBeat = *pickupBeat;
    g.mxInFrame = frameOf(rows[0]).value_or(0);
    g.tempo = pickupTempo(rows);
    const auto firstM =
        std::find_if(rows.begin(), rows.end(), [](const TnEventRow& row) { return isM(row); });
    g.firstBeat = firstM == rows.end() ? defaultFirstBeat : beatOf(*firstM).value_or(defaultFirstBeat);
    g.framesPerSecond = rtCl.frPsecOr24();
    // Frames from the start of the pickup bar to Mx In, with their fraction.
    g.distance = (snapToThirds(g.firstBeat) - g.pickupBeat) * 60.0 / g.tempo * g.framesPerSecond;
    return g;
}

void TimingNotesArrays::updatePickupEvent(int q) {
    const auto g = pickupGeometry(q);
    if (!g)
        return;
    const auto frame = shiftedFrame(g->mxInFrame, -g->distance);
    if (!frame) {
        logLine(logcat::timingNotes,
                "updatePickupEvent: the pickup bar lies out of range; it was left as it was");
        return;
    }
    const TnEventRow old = pickupEvents[q];
    picEdtType = 0;
    pickupEvents[q] = makeTnEventRow(g->mxInFrame, *frame, 0, std::string(cell(old, tn::Description)),
                                     std::string(cell(old, tn::Beat)), std::string(cell(old, tn::Meter)),
                                     text::shortest(g->tempo), 0, "M");
    pickupEvents[q][tn::RelTime] = rtCl.relTimeOfFrames(-g->distance);
}

std::optional<TimingNotesArrays::PickupStart> TimingNotesArrays::pickupStartFrm(int q,
                                                                                int subframesPerFrame) const {
    const auto g = pickupGeometry(q);
    if (!g || subframesPerFrame < 1)
        return std::nullopt;
    const double start = static_cast<double>(g->mxInFrame) - g->distance;
    const auto whole = wholeFrames(std::floor(start));
    if (!whole)
        return std::nullopt;
    int64_t frame = *whole;
    // The carry goes into the frame count, not the timecode's digits: the timecode of the next frame
    // then carries into seconds, minutes and hours, and skips the labels drop-frame leaves out.
    int rest = static_cast<int>((start - std::floor(start)) * subframesPerFrame + 0.5);
    if (rest >= subframesPerFrame) {
        rest -= subframesPerFrame;
        frame += 1;
    }
    if (frame < 0) {
        frame = 0;
        rest = 0;
    }
    return PickupStart{atfCl.backToSmpte(frame), rest};
}

} // namespace tavrine
