#include "state/AtfCalcs.h"

#include "platform/SaturatingMath.h"
#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

namespace tavrine {

namespace {

struct Counting {
    int64_t fpH, fpMt, fpMu, fpS;
    bool drop;
};

// SMPTE drop-frame at 30 labels a second: two labels skipped in nine minutes of every ten.
constexpr int64_t DfFramesPerTenMinutes = 17982;
constexpr int64_t DfFramesPerMinute = 1798;
constexpr int64_t DfFramesPerDay = 24 * 107892;
constexpr int64_t LabelsPerMinute = 1800;
constexpr int64_t LabelsPerHour = 108000;

// Only called for known codes.
Counting countingOf(int code) {
    switch (code) {
    case rate::Fps23976:
    case rate::Fps24:
        return {86400, 14400, 1440, 24, false};
    case rate::Fps2997Nd:
    case rate::Fps30:
        return {108000, 18000, 1800, 30, false};
    case rate::Fps2997Df:
        return {107892, 17982, 1798, 30, true};
    case rate::Fps25:
    default:
        return {90000, 15000, 1500, 25, false};
    }
}

} // namespace

void AtfCalcs::setTcRates() {
    const int code = sOTO.tcType;
    if (!rate::isKnown(code))
        return;
    const Counting c = countingOf(code);
    FpH = c.fpH;
    FpMt = c.fpMt;
    FpMu = c.fpMu;
    FpS = c.fpS;
    dropFrm = c.drop;
}

int64_t AtfCalcs::giveMeAtf(int64_t hours, int64_t minTens, int64_t minUnits, int64_t seconds,
                            int64_t frames) {
    setTcRates();
    int64_t atf = sat::mul(hours, FpH);
    atf = sat::add(atf, sat::mul(minTens, FpMt));
    atf = sat::add(atf, sat::mul(minUnits, FpMu));
    atf = sat::add(atf, sat::mul(seconds, FpS));
    return sat::add(atf, frames);
}

std::string AtfCalcs::backToSmpte(int64_t atf) {
    setTcRates();
    if (FpH < 1)
        return tcFrmt.frmtTcStr(0, 0, 0, 0);
    if (dropFrm) {
        // The labels repeat every 24 hours, so counting within one day gives the same fields and keeps
        // the label arithmetic far from overflow. The remainder keeps the sign of `atf`, and so do the
        // fields, exactly as counting the whole value would.
        const int64_t a = atf % DfFramesPerDay;
        const int64_t tens = a / DfFramesPerTenMinutes;
        const int64_t rest = a % DfFramesPerTenMinutes;
        // Truncating division: rest 0 and 1 add nothing (the labels of minute x0 all exist).
        const int64_t n = a + 18 * tens + 2 * ((rest - 2) / DfFramesPerMinute);
        frmFromTf = n % 30;
        secFromTf = (n / 30) % 60;
        minFromTf = (n / LabelsPerMinute) % 60;
        hrFromTf = (n / LabelsPerHour) % 24;
    } else {
        hrFromTf = atf / FpH;
        const int64_t r = atf % FpH;
        minTnFromTf = (r / FpMt) * 10;
        minUnFromTf = (r % FpMt) / FpMu;
        minFromTf = minTnFromTf + minUnFromTf;
        secFromTf = ((r % FpMt) % FpMu) / FpS;
        frmFromTf = ((r % FpMt) % FpMu) % FpS;
    }
    return tcFrmt.frmtTcStr(hrFromTf, minFromTf, secFromTf, frmFromTf);
}

} // namespace tavrine
