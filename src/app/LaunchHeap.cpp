#include "app/LaunchHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace tavrine {

namespace {

// The decoded document takes about six times the bytes of its file; the heap grows by that at once.
constexpr uint64_t GrowthPerFileByte = 8;
constexpr uint64_t MaxGrowth = uint64_t{256} << 20;
constexpr uint64_t SmallFile = uint64_t{1} << 20; // a small file decodes quicker than any of this pays
constexpr int MaxMmapThreshold = 32 << 20;        // the most the allocator accepts
constexpr uintptr_t HugePage = uintptr_t{2} << 20;
// The allocator's documented defaults: a 128 KiB pad and mapping threshold, and up to eight arenas a core.
constexpr int DefaultTopPad = 128 << 10;
constexpr int DefaultMmapThreshold = 128 << 10;
constexpr long ArenasPerCore = 8;

bool launchHeapPrepared = false;

} // namespace

void prepareLaunchHeap(uint64_t fileBytes) {
#if defined(__GLIBC__)
    if (fileBytes < SmallFile)
        return;
    const auto growth = static_cast<int>(std::min(fileBytes * GrowthPerFileByte, MaxGrowth));
    launchHeapPrepared = true;
    mallopt(M_ARENA_MAX, 1);
    // Large tables stay in the heap rather than being mapped and unmapped one by one.
    mallopt(M_MMAP_THRESHOLD, std::min(growth / 2, MaxMmapThreshold));
    mallopt(M_TOP_PAD, growth);
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // One block past the heap's free top grows it by the pad; freeing it keeps the pad.
    // (Held through a volatile pointer: the compiler may otherwise leave out an unused block.)
    void* volatile block = std::malloc(HugePage);
    std::free(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t start = (before + HugePage - 1) & ~(HugePage - 1);
    if (after > start + HugePage)
        madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
#else
    (void)fileBytes;
#endif
}

void endLaunchHeap() {
#if defined(__GLIBC__)
    if (!launchHeapPrepared)
        return;
    launchHeapPrepared = false;
    mallopt(M_TOP_PAD, DefaultTopPad);
    mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
    mallopt(M_ARENA_MAX, static_cast<int>(ArenasPerCore * std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))));
#endif
}

} // namespace tavrine
