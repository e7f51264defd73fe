#pragma once
// Real (wall-clock) durations between absolute frame counts.
//
//   frPsec       real frames per second of the document's frame-rate code (23.976..., 29.97..., 25, 24, 30)
//   short form   "m:ss.ss": minutes within the hour, seconds with two decimals ("0:51.42")
//   total form   "h:mm:ss": hours, minutes, whole seconds ("1:02:33"), while `sOTO.doingTotMx` is set
// Seconds are rounded to 1/100 first, halves away from zero, then split into hours, minutes, seconds.

#include <cstdint>
#include <string>

#include "platform/ProgramWide.h"

namespace tavrine {

class RelTimeCalcs {
public:
    // Scratch values of the last giveMeRelT call.
    int64_t rTotFr = 0;
    double rTotSec = 0.0;
    int64_t rHr = 0;
    int64_t rMin = 0;
    double rSec = 0.0;

    double frPsec = 0.0; // kept between calls; 0.0 until a frame rate was first set

    // Reads `sOTO.tcType`; codes outside 1-6 leave `frPsec` as it was.
    void setFrPsec();
    // `setFrPsec`, then the rate, or 24 while no rate was ever set: what a calculation that must have a
    // rate counts in.
    double frPsecOr24();

    // The duration text of `to` - `from` at the frame rate in force at the call; the form follows
    // `sOTO.doingTotMx`. With no frame rate ever set it is "0:00.00" / "0:00:00".
    std::string giveMeRelT(int64_t from, int64_t to);
    // The same text for a duration of `frames` that need not be whole: where a pickup bar starts between
    // two frames, its time from Mx In is the bar's own length, not that of the frame it is stored on.
    std::string relTimeOfFrames(double frames);

private:
    std::string shortForm();
    std::string totalForm();
};

TAVRINE_PROGRAM_WIDE(RelTimeCalcs, rtCl);

} // namespace tavrine
