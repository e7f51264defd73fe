#pragma once
// The bytes this test program has asked of operator new since it started, on every thread. A test takes
// the difference across a call to see how much the call built: a file refused by its count builds next
// to nothing, one refused while it is being built has built up to the limits first.

#include <cstdint>

namespace tavrine::testing {

uint64_t bytesAllocated();

} // namespace tavrine::testing
