#pragma once
// A large document as the benchmarks and the cold-start measurement use it: 300 cues (or `cues`) of 100
// timing-notes events, a team with tasks and eight instruments in four sessions, and (unless
// `storedVersions` is false) two stored versions of the events on every third cue.

#include "document/ArchiveContents.h"

namespace tavrine {

ArchiveContents largeDocument(bool storedVersions = true, int cues = 300);

} // namespace tavrine
