#pragma once
// Conversions between timecode fields and absolute frame counts.
//
//   Atf    absolute total frames: frames from 00:00:00:00 at the document's frame rate (int64_t)
//   FpH    timecode frames per hour          FpMt   frames per ten minutes
//   FpMu   frames per minute                 FpS    timecode frames per second
// Every conversion re-reads `sOTO.tcType`, so a change of frame rate counts from the next call on.
// Codes outside 1-6 keep the constants of the last code in force (all zero before any was set).

#include <cstdint>
#include <string>

#include "platform/ProgramWide.h"

namespace tavrine {

class AtfCalcs {
public:
    int64_t FpH = 0;
    int64_t FpMt = 0;
    int64_t FpMu = 0;
    int64_t FpS = 0;
    bool dropFrm = false;

    // Fields of the last backToSmpte call.
    int64_t hrFromTf = 0;
    int64_t minTnFromTf = 0; // non-drop only: minutes rounded down to tens
    int64_t minUnFromTf = 0; // non-drop only: minute units
    int64_t minFromTf = 0;
    int64_t secFromTf = 0;
    int64_t frmFromTf = 0;
    std::string formattedTcAddress; // nothing writes it

    // Puts the counting constants of `sOTO.tcType` in force.
    void setTcRates();

    // `minTens` is the tens digit of the minutes (m / 10), `minUnits` the units digit (m % 10).
    // Fields far outside the entry limits saturate at the int64_t range instead of overflowing.
    int64_t giveMeAtf(int64_t hours, int64_t minTens, int64_t minUnits, int64_t seconds, int64_t frames);

    // The timecode text of `atf` at the code in force. Drop-frame hours wrap at 24; non-drop hours
    // do not. Before any frame rate was in force the result is 00:00:00:00.
    std::string backToSmpte(int64_t atf);
};

TAVRINE_PROGRAM_WIDE(AtfCalcs, atfCl);

} // namespace tavrine
