#pragma once
// The timeline's link to the movie window. The movie window comes and goes with the document (and is made
// only when first needed), so the link holds no window: each call goes to the movie window's logic that
// is `mFAO.mvDelegate` at that moment, and without one nothing is visible, so nothing seeks.

#include "timeline/TnLayoutLinks.h"

namespace tavrine {

timeline::MovieLink& movieWindowLink();

} // namespace tavrine
