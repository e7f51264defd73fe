#pragma once
// A large document as the benchmarks and the cold-start measurement use it: 300 cues of 100
// timing-notes events, stored versions on every third cue, a team with tasks and eight instruments in
// four sessions.

#include "document/ArchiveContents.h"

namespace tavrine {

ArchiveContents largeDocument();

} // namespace tavrine
