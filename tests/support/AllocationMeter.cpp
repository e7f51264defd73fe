#include "support/AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tavrine::testing {

namespace {

std::atomic<uint64_t> allocated{0};

void* allocate(std::size_t size) {
    allocated.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

uint64_t bytesAllocated() {
    return allocated.load(std::memory_order_relaxed);
}

} // namespace tavrine::testing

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
