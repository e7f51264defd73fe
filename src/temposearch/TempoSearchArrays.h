#pragma once
// The tempo search's result: the rows chosen for entry as a cue's timing notes, in the event-row shape.
// The frame and beat passes can run on them instead of a cue's own events.

#include <vector>

#include "platform/ProgramWide.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine {

class TempoSearchArrays {
public:
    std::vector<TnEventRow> srchRsltArray;
};

TAVRINE_PROGRAM_WIDE(TempoSearchArrays, tSA);

} // namespace tavrine
