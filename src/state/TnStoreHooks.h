#pragma once
// What the cue list needs of the timing-notes store. The store installs its own hooks once at start-up;
// until then the default does what a document without timing notes needs: nothing to keep in step, and
// no cue has stored versions.

#include "state/NoteText.h"

#include <cstddef>
#include <vector>

namespace tavrine {

class TnStoreHooks {
public:
    virtual ~TnStoreHooks() = default;

    // The cue rows were re-sorted. The cue now at row k was at row order[k] of the rows as they were
    // handed to the sort; the per-cue timing notes follow the same permutation. Called once per sort.
    virtual void sortTnCues(const std::vector<size_t>& order) {}

    // Note-item labels that cue q's note shows locked and dimmed: the "TN Version" item is always
    // locked, and dimmed while the cue has no stored versions.
    virtual NoteLabelSets tnVersionOmittedFields(size_t q) const { return {{"TN Version"}, {"TN Version"}}; }
};

// The hooks the cue list calls. Not emptied by a document close: the store installs them for the run.
TnStoreHooks& tnStoreHooks();
// Installs `hooks` (not owned); nullptr puts the default back.
void setTnStoreHooks(TnStoreHooks* hooks);

} // namespace tavrine
