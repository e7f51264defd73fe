#pragma once
// The program's one click track (`clkTrk`), made on first use with SDL's audio output, and its notice to
// the movie window when no audio output opens.

#include "movie/ClickTrack.h"

class QWidget;

namespace tavrine {

ClickTrack& clkTrk();

// Installs `clkTrk` as the program's click track unless another one is installed (tests install their
// own), and lets `movieWindow` say once that the click track has no audio output.
void attachClickTrack(QWidget* movieWindow);

} // namespace tavrine
