#pragma once
// The bytes this test program has asked of operator new since it started, on every thread. A test takes
// the difference across a call to see how much the call built: a file refused by its count builds next
// to nothing, one refused while it is being built has built up to the limits first.

#include <cstdint>

namespace tavrine::testing {

// Whether this build counts: under the address sanitizer, which keeps the allocation functions for
// itself (a replaced operator new would free what its own nothrow and aligned forms made), it does not.
bool allocationsCounted();

uint64_t bytesAllocated();

} // namespace tavrine::testing
