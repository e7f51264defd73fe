#include "state/RelTimeCalcs.h"

#include <cmath>

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// "%0<width>.<decimals>f": printf's rounding, zeros after the sign up to `width` characters.
std::string zeroFilledFixed(double value, int width, int decimals) {
    std::string out = text::fixed(value + 0.0, decimals); // + 0.0 turns -0.0 into 0.0
    const size_t signWidth = (!out.empty() && out[0] == '-') ? 1 : 0;
    if (out.size() < static_cast<size_t>(width))
        out.insert(signWidth, static_cast<size_t>(width) - out.size(), '0');
    return out;
}

} // namespace

void RelTimeCalcs::setFrPsec() {
    if (const auto fps = rate::framesPerSecond(sOTO.tcType))
        frPsec = *fps;
}

double RelTimeCalcs::frPsecOr24() {
    setFrPsec();
    return frPsec > 0 && std::isfinite(frPsec) ? frPsec : 24.0;
}

std::string RelTimeCalcs::giveMeRelT(int64_t from, int64_t to) {
    rTotFr = sat::sub(to, from);
    return relTimeOfFrames(static_cast<double>(rTotFr));
}

std::string RelTimeCalcs::relTimeOfFrames(double frames) {
    setFrPsec();
    if (!(frPsec > 0.0)) {
        // No frame rate has been chosen yet: there is no duration to show.
        rTotSec = 0.0;
        rHr = rMin = 0;
        rSec = 0.0;
        return sOTO.doingTotMx ? "0:00:00" : "0:00.00";
    }
    rTotSec = std::round(frames / frPsec * 100.0) / 100.0;
    const auto wholeSeconds = static_cast<int64_t>(rTotSec);
    rHr = wholeSeconds / 3600;
    rMin = (wholeSeconds % 3600) / 60;
    return sOTO.doingTotMx ? totalForm() : shortForm();
}

std::string RelTimeCalcs::shortForm() {
    // Minutes within the hour only: an hour and half a second reads 0:00.50.
    rSec = std::round(100.0 * std::fmod(std::fmod(rTotSec, 3600.0), 60.0)) / 100.0;
    return text::integer(rMin) + ":" + zeroFilledFixed(rSec, 5, 2);
}

std::string RelTimeCalcs::totalForm() {
    rSec = std::round(std::fmod(std::fmod(rTotSec, 3600.0), 60.0));
    // Rounding can reach a whole minute, and that minute a whole hour: carry both, so that the text
    // never shows 60 seconds or 60 minutes. Negative totals carry the same way.
    if (std::fabs(rSec) == 60.0) {
        rMin += rSec > 0 ? 1 : -1;
        rSec = 0.0;
    }
    if (rMin == 60 || rMin == -60) {
        rHr += rMin > 0 ? 1 : -1;
        rMin = 0;
    }
    return text::integer(rHr) + ":" + text::zeroPadded(rMin, 2) + ":" + zeroFilledFixed(rSec, 2, 0);
}

} // namespace tavrine
