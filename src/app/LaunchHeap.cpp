#include "app/LaunchHeap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace tavrine {

namespace {

// The decoded document takes about six times the bytes of its file; the arena is made that large.
constexpr uint64_t GrowthPerFileByte = 6;
constexpr uint64_t SmallFile = uint64_t{1} << 20; // a small file decodes quicker than any of this pays
constexpr int MaxMmapThreshold = 32 << 20;        // the most the allocator accepts
constexpr uintptr_t HugePage = uintptr_t{2} << 20;
// A thread's arena lives in heaps of at most 64 MiB, each aligned to its size.
constexpr uintptr_t ArenaHeapSize = uintptr_t{64} << 20;
// The allocator's documented defaults: a 128 KiB pad and mapping threshold.
constexpr int DefaultTopPad = 128 << 10;
constexpr int DefaultMmapThreshold = 128 << 10;

bool launchHeapPrepared = false;
uintptr_t readingGrowth = 0;

} // namespace

void prepareLaunchHeap(uint64_t fileBytes) {
#if defined(__GLIBC__)
    if (fileBytes < SmallFile)
        return;
    launchHeapPrepared = true;
    readingGrowth = std::min<uint64_t>(fileBytes * GrowthPerFileByte, ArenaHeapSize - HugePage);
    // A thread's new arena is made with the pad included: one system call for all of the decode. The
    // pad goes back to its default as soon as the reading thread's arena is made.
    mallopt(M_TOP_PAD, static_cast<int>(readingGrowth));
    mallopt(M_MMAP_THRESHOLD, MaxMmapThreshold);
#else
    (void)fileBytes;
#endif
}

void prepareReadingThreadHeap() {
#if defined(__GLIBC__)
    if (!launchHeapPrepared)
        return;
    // The thread's first block makes its arena; the rest of the prepared size lies after it, up to the
    // end of the arena's heap at the latest.
    void* volatile block = std::malloc(1);
    const auto first = reinterpret_cast<uintptr_t>(block);
    std::free(block);
    // Other threads' arenas, and the main heap, grow as usual again.
    mallopt(M_TOP_PAD, DefaultTopPad);
    const uintptr_t heapEnd = (first & ~(ArenaHeapSize - 1)) + ArenaHeapSize;
    const uintptr_t start = (first + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t end = std::min(heapEnd, first + readingGrowth);
    if (end > start + HugePage)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

void endLaunchHeap() {
#if defined(__GLIBC__)
    if (!launchHeapPrepared)
        return;
    launchHeapPrepared = false;
    mallopt(M_TOP_PAD, DefaultTopPad); // already, unless the reading thread never started
    mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
#endif
}

} // namespace tavrine
