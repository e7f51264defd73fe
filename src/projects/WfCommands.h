#pragma once
// The project-management removals as core operations: the window calls them for its picked rows, and
// the instrumentation model removes a session's global task with no window open. Each refuses an index
// outside its list (no step, no change), registers its undo step, changes the model and ends with the
// clean-up.

namespace tavrine {

enum class GlobalRemoval {
    FromWindow,      // "Remove Global Task"
    BySessionDelete, // the session delete has named the step "Delete Session Name/Date"
};

bool dltSlctdMmbr(int m);
// The "*Timing Notes*" task is never removed.
bool dltSlctdTsk(int t);
// Removes global task g; a session bearing its name loses its name and date.
bool dltSlctdGlbl(int g, GlobalRemoval how);

// The project-management window's clean-up when it exists, else the model's own.
void wfCleanUpEverywhere();

} // namespace tavrine
