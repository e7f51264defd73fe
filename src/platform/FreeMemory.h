#pragma once
// Memory the program has freed stays with the C library, kept for the allocations to come, and still
// counts against the process. After a refused read or a closed document, which may have built hundreds
// of megabytes that nothing will use again soon, it is handed back to the system. Only the movie player
// changes how blocks are served (see `mapLargeBlocksOnTheirOwn`); otherwise the next allocations are
// served as before.

namespace tavrine {

// Returns the memory this process has freed, on every thread's heap, to the system. Where the C library
// offers no way to do so, it does nothing.
void giveFreeMemoryBack();

// From now on every block of a megabyte or more is mapped on its own and unmapped when freed. A movie's
// decoder threads take pictures of tens of megabytes; the C library otherwise serves them from each
// thread's own heap, raising its threshold for mapping blocks alone as they come and go, and keeps
// them there once the threads are gone: an 8K movie left 400 MB behind after its player went, which
// `giveFreeMemoryBack` could not return. Where the C library has no such setting, it does nothing.
void mapLargeBlocksOnTheirOwn();

} // namespace tavrine
