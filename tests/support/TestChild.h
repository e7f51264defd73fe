#pragma once
// This test program started again as a child, to run one test of the parent's choosing in a process of
// its own. GoogleTest's sharding variables are left out of the child's environment: inherited, they
// would send the child's one test to another shard (the child would run none) and have the child write
// the parent's shard status file.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace tavrine::testing {

inline constexpr const char* ShardingVariables[] = {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                                    "GTEST_SHARD_STATUS_FILE"};

struct ChildRun {
    int status = -1;    // the exit status, -1 when the child did not exit
    std::string output; // its standard output and standard error
};

// Runs the test `test` ("Suite.Name") in a child with `environment` ("NAME=value" each, quoted as the
// shell needs) added to this process's.
inline ChildRun runTestInChild(const std::string& test, const std::vector<std::string>& environment) {
    std::string command = "env";
    for (const char* sharding : ShardingVariables)
        command += std::string(" -u ") + sharding;
    for (const std::string& entry : environment)
        command += " " + entry;
    command += " /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=" + test + " 2>&1";
    ChildRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace tavrine::testing
