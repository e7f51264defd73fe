#include "platform/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrine {

void giveFreeMemoryBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void mapLargeBlocksOnTheirOwn() {
#if defined(__GLIBC__)
    // A fixed threshold also stops the C library from raising it as large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace tavrine
