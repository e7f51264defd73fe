// The frame rate the tempo-map arithmetic measures with.
//
//   frPsec        real frames per second of the document's frame rate (24/1.001 for 23.976)

#include <cmath>

#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

bool TimingNotesArrays::refreshFrPsec() {
    frPsec = rtCl.frPsec;
    if (!(frPsec > 0)) {
        rtCl.setFrPsec();
        frPsec = rtCl.frPsec;
    }
    return std::isfinite(frPsec) && frPsec > 0;
}

} // namespace tavrine
