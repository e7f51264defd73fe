#include "support/AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRINE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRINE_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TAVRINE_COUNT_ALLOCATIONS
#define TAVRINE_COUNT_ALLOCATIONS 1
#endif

namespace tavrine::testing {

namespace {

std::atomic<uint64_t> allocated{0};

[[maybe_unused]] void* allocate(std::size_t size) {
    allocated.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

bool allocationsCounted() {
    return TAVRINE_COUNT_ALLOCATIONS;
}

uint64_t bytesAllocated() {
    return allocated.load(std::memory_order_relaxed);
}

} // namespace tavrine::testing

#if TAVRINE_COUNT_ALLOCATIONS
// The program's own allocation functions, counting; the aligned and no-throw forms keep the library's,
// which come to these or to the same malloc and free.
void* operator new(std::size_t size) {
    return tavrine::testing::allocate(size);
}
void* operator new[](std::size_t size) {
    return tavrine::testing::allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
