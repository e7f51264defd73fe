#pragma once
// Memory the program has freed stays with the C library, kept for the allocations to come, and still
// counts against the process. After a refused read or a closed document, which may have built hundreds
// of megabytes that nothing will use again soon, it is handed back to the system. No allocator setting
// changes: the next allocations are served as before.

namespace tavrine {

// Returns the memory this process has freed, on every thread's heap, to the system. Where the C library
// offers no way to do so, it does nothing.
void giveFreeMemoryBack();

} // namespace tavrine
