#pragma once
// This test program started again as a child, to run one test of the parent's choosing in a process of
// its own. GoogleTest's sharding variables are left out of the child's environment: inherited, they
// would send the child's one test to another shard (the child would run none) and have the child write
// the parent's shard status file.
//
// A test that does something else as the child knows it is the child by a token: the child is started
// with one more argument, naming a pipe and a token made at random for that start, and the same token
// is already waiting in that pipe, which the parent left open for it. An ordinary start holds no such
// pipe, whatever its environment and its arguments (an inherited variable, a copied command line), and
// runs the test as the parent.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine::testing {

inline constexpr const char* ShardingVariables[] = {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                                    "GTEST_SHARD_STATUS_FILE"};

inline constexpr std::string_view ChildArgument = "--tavrine-test-child=";
inline constexpr size_t ChildTokenLength = 32;

struct ChildRun {
    int status = -1;    // the exit status, -1 when the child did not exit
    std::string output; // its standard output and standard error
};

namespace childtoken {

inline std::string randomToken() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    while (token.size() < ChildTokenLength)
        for (unsigned bits = source(), i = 0; i < 8 && token.size() < ChildTokenLength; ++i, bits >>= 4)
            token += Hex[bits & 15];
    return token;
}

// The arguments this process was started with, its name first.
inline std::vector<std::string> startArguments() {
    std::string all;
    if (const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    }
    std::vector<std::string> arguments;
    for (size_t from = 0; from < all.size();) {
        const size_t end = std::min(all.find('\0', from), all.size());
        arguments.push_back(all.substr(from, end - from));
        from = end + 1;
    }
    return arguments;
}

// The text after the token in `argument`, which is `prefix` then "FD:TOKEN", or "FD:TOKEN:TEXT" when
// `carriesText`, when FD names an open pipe that already holds TOKEN and nothing more; the pipe is
// closed once read, so that nothing this process starts holds it. Never waits.
inline std::optional<std::string> heldText(std::string_view argument, std::string_view prefix,
                                           bool carriesText) {
    if (!argument.starts_with(prefix))
        return std::nullopt;
    const std::string_view value = argument.substr(prefix.size());
    const size_t colon = value.find(':');
    int fd = -1;
    if (colon == std::string_view::npos ||
        std::from_chars(value.data(), value.data() + colon, fd).ptr != value.data() + colon)
        return std::nullopt;
    const std::string_view rest = value.substr(colon + 1);
    const bool shaped = carriesText ? rest.size() > ChildTokenLength && rest[ChildTokenLength] == ':'
                                    : rest.size() == ChildTokenLength;
    struct stat info {};
    if (!shaped || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return std::nullopt;
    pollfd waiting{fd, POLLIN, 0};
    char held[ChildTokenLength + 1];
    const bool holds = ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) &&
                       ::read(fd, held, sizeof held) == static_cast<ssize_t>(ChildTokenLength) &&
                       rest.substr(0, ChildTokenLength) == std::string_view(held, ChildTokenLength);
    if (!holds)
        return std::nullopt;
    ::close(fd);
    return std::string(carriesText ? rest.substr(ChildTokenLength + 1) : std::string_view());
}

// Whether `argument` names an open pipe that already holds the token the argument carries; the pipe is
// closed once read. Never waits.
inline bool tokenMatches(std::string_view argument, std::string_view prefix = ChildArgument) {
    return heldText(argument, prefix, false).has_value();
}

// The argument naming the pipe `fd` and `token` after `prefix`.
inline std::string argumentFor(std::string_view prefix, int fd, const std::string& token) {
    return std::string(prefix) + std::to_string(fd) + ":" + token;
}

// This process's environment less GoogleTest's sharding, so that a child runs its one test whatever the
// parent's shard, and less the variables named in `leftOut`.
inline std::vector<std::string> environmentWithoutSharding(const std::vector<std::string>& leftOut = {}) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        bool left = false;
        for (const char* sharding : ShardingVariables)
            left = left || text.starts_with(std::string(sharding) + "=");
        for (const std::string& name : leftOut)
            left = left || text.starts_with(name + "=");
        if (!left)
            entries.emplace_back(text);
    }
    return entries;
}

// The whole of the file `name`, empty when it cannot be read.
inline std::string fileText(const std::string& name) {
    std::string text;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

} // namespace childtoken

// Whether this process is a child that runTestInChild started. Decided once, on the first call.
inline bool startedAsChild() {
    static const bool child = [] {
        for (const std::string& argument : childtoken::startArguments())
            if (childtoken::tokenMatches(argument))
                return true;
        return false;
    }();
    return child;
}

// A pipe holding `text`, its writing end closed; its reading end goes to a child only when the child is
// told to keep it.
struct TokenPipe {
    explicit TokenPipe(const std::string& text) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        if (::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()))
            readEnd = ends[0];
        else
            ::close(ends[0]);
        ::close(ends[1]);
    }
    ~TokenPipe() {
        if (readEnd >= 0)
            ::close(readEnd);
    }
    TokenPipe(const TokenPipe&) = delete;
    TokenPipe& operator=(const TokenPipe&) = delete;

    // The child's argument naming this pipe and `token` after `prefix`.
    std::string argument(const std::string& token, std::string_view prefix = ChildArgument) const {
        return childtoken::argumentFor(prefix, readEnd, token);
    }

    int readEnd = -1;
};

// Runs the test `test` ("Suite.Name") in this program started again, with `environment` ("NAME=value"
// each, quoted as the shell needs) added to this process's, `argument` after the test's name (none when
// empty), and the descriptor `kept` (when not -1) left open for it.
inline ChildRun runTestWith(const std::string& test, const std::vector<std::string>& environment,
                            const std::string& argument, int kept) {
    std::string command = "env";
    for (const char* sharding : ShardingVariables)
        command += std::string(" -u ") + sharding;
    for (const std::string& entry : environment)
        command += " " + entry;
    command += " /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=" + test;
    if (!argument.empty())
        command += " '" + argument + "'";
    command += " 2>&1";
    // Only the child's shell inherits it: the flag is set again once the child is started.
    const int flags = kept >= 0 ? ::fcntl(kept, F_GETFD) : 0;
    if (kept >= 0)
        ::fcntl(kept, F_SETFD, flags & ~FD_CLOEXEC);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (kept >= 0)
        ::fcntl(kept, F_SETFD, flags);
    ChildRun run;
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the test `test` as the child, which startedAsChild() tells it.
inline ChildRun runTestInChild(const std::string& test, const std::vector<std::string>& environment) {
    const std::string token = childtoken::randomToken();
    const TokenPipe pipe(token);
    if (pipe.readEnd < 0)
        return {};
    return runTestWith(test, environment, pipe.argument(token), pipe.readEnd);
}

} // namespace tavrine::testing
