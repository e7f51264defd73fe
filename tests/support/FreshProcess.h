#pragma once
// Figures of memory taken in a fresh start of this test program. Where the C library puts memory, and so
// whether memory freed stays with the process, depends on what was allocated before: a figure means
// something only in a process that did nothing else first. GoogleTest's death tests in the "threadsafe"
// style give one: the program is started again and runs the same test up to the statement, which runs
// there alone; the parent sees how that process ended. A statement ends it with endFreshProcess:
//
//     useFreshProcesses();
//     EXPECT_EXIT(endFreshProcess(measure()), ::testing::ExitedWithCode(0), "");

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace tavrine::testing {

inline constexpr uint64_t MB = 1'000'000;

// Whether memory freed can be seen to go back: not under the address sanitizer, which keeps it in
// quarantine, and only with glibc, the one C library whose memory is given back.
inline bool freedMemoryIsSeen() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    return false;
#else
    return true;
#endif
}

// Bytes this process holds in memory.
inline uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// What a figure that should have stayed within `allowed` of `before` came to.
inline std::string heldMore(uint64_t before, uint64_t after, uint64_t allowed) {
    if (after < before + allowed)
        return {};
    return "held " + std::to_string(before / MB) + " MB before, " + std::to_string(after / MB) +
           " MB after, more than " + std::to_string(allowed / MB) + " MB more";
}

// The death tests that follow start this program again instead of forking it.
inline void useFreshProcesses() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Ends the fresh process: with 0 when `failure` is empty, else with 1 after writing `failure` to the
// standard error, which the parent's failure shows.
[[noreturn]] inline void endFreshProcess(const std::string& failure) {
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(nullptr);
    ::_exit(failure.empty() ? 0 : 1);
}

// A file of `bytes` bytes of text that is no document.
inline void writeJunk(const std::string& path, uint64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string line = "These are not the notes you are looking for.\n";
    for (uint64_t written = 0; written < bytes; written += line.size())
        out.write(line.data(),
                  static_cast<std::streamsize>(std::min<uint64_t>(line.size(), bytes - written)));
}

} // namespace tavrine::testing
