#pragma once
// This test program started again to run, in a process of its own, a test that may hang: the parent
// ends the child after a bound and fails, so a hang never holds the run. The child's test exists only in
// the child: it is registered before the tests run, when this process was started with one argument
// that names a pipe and carries a token made at random for that start, and the same token already waits
// in that pipe, which the parent left open for it. No environment and no ordinary argument makes a
// process a child. The argument also carries a text the child's test is given (a path, a case's name).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestChild.h"
#include "support/TestFolder.h"

namespace tavrine::testing {

inline constexpr std::string_view BoundedChildArgument = "--tavrine-bounded-child=";
inline constexpr size_t BoundedChildTokenLength = 32;

namespace bounded {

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

// The text of `argument` ("--tavrine-bounded-child=FD:TOKEN:TEXT") when the pipe FD holds TOKEN now.
inline std::optional<std::string> requestIn(std::string_view argument) {
    if (!argument.starts_with(BoundedChildArgument))
        return std::nullopt;
    const std::string_view value = argument.substr(BoundedChildArgument.size());
    const size_t colon = value.find(':');
    int fd = -1;
    if (colon == std::string_view::npos ||
        std::from_chars(value.data(), value.data() + colon, fd).ptr != value.data() + colon)
        return std::nullopt;
    const std::string_view rest = value.substr(colon + 1);
    if (rest.size() < BoundedChildTokenLength + 1 || rest[BoundedChildTokenLength] != ':')
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return std::nullopt;
    pollfd waiting{fd, POLLIN, 0};
    char held[BoundedChildTokenLength + 1];
    const bool matches =
        ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) &&
        ::read(fd, held, sizeof held) == static_cast<ssize_t>(BoundedChildTokenLength) &&
        rest.substr(0, BoundedChildTokenLength) == std::string_view(held, BoundedChildTokenLength);
    ::close(fd);
    if (!matches)
        return std::nullopt;
    return std::string(rest.substr(BoundedChildTokenLength + 1));
}

inline std::string randomToken() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    while (token.size() < BoundedChildTokenLength)
        for (unsigned bits = source(), i = 0; i < 8 && token.size() < BoundedChildTokenLength;
             ++i, bits >>= 4)
            token += Hex[bits & 15];
    return token;
}

// This process's environment less GoogleTest's sharding: the child runs its one test whatever the
// parent's shard.
inline std::vector<std::string> withoutSharding() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        bool left = false;
        for (const char* sharding : ShardingVariables)
            left = left || text.starts_with(std::string(sharding) + "=");
        if (!left)
            entries.emplace_back(text);
    }
    return entries;
}

inline std::string slurp(const std::string& name) {
    std::string text;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

} // namespace bounded

// The text a parent passed to this process, when it was started as a bounded child; read once.
inline const std::optional<std::string>& boundedChildRequest() {
    static const std::optional<std::string> request = [] {
        const std::vector<std::string> arguments = bounded::startArguments();
        for (const std::string& argument : arguments)
            if (argument.starts_with(BoundedChildArgument))
                return bounded::requestIn(argument);
        return std::optional<std::string>();
    }();
    return request;
}

struct BoundedRun {
    bool ended = false; // false: the child was still running at the bound and was killed
    int status = -1;    // waitpid's status, when it ended
    std::string output; // its standard output and standard error
    bool passed() const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the test `test` ("Suite.Name", registered in the child) in this program started again as a
// bounded child given `request`, and kills it when it has not ended within `bound`.
inline BoundedRun runBoundedChild(const std::string& test, const std::string& request,
                                  std::chrono::seconds bound = std::chrono::seconds(60)) {
    BoundedRun run;
    const TestFolder own("child");
    const std::string outName = own.file("output");
    const int out = ::open(outName.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    int ends[2];
    if (out < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no output file or pipe for the child";
        return run;
    }
    const std::string token = bounded::randomToken();
    const bool written = ::write(ends[1], token.data(), token.size()) == static_cast<ssize_t>(token.size());
    ::close(ends[1]);
    std::string filter = "--gtest_filter=" + test;
    std::string argument =
        std::string(BoundedChildArgument) + std::to_string(ends[0]) + ":" + token + ":" + request;
    std::string program = "bounded-child";
    std::vector<char*> argv{program.data(), filter.data(), argument.data(), nullptr};
    std::vector<std::string> environment = bounded::withoutSharding();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = written ? ::fork() : -1;
    if (child == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::fcntl(ends[0], F_SETFD, 0);
        ::execve("/proc/self/exe", argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(ends[0]);
    ::close(out);
    if (child < 0) {
        ADD_FAILURE() << "no child process could be made";
        return run;
    }
    // The child's descriptor becomes readable when it ends.
    const int ending = ::pidfd_open(child, 0);
    if (ending < 0)
        ADD_FAILURE() << "the child cannot be watched: " << std::strerror(errno);
    pollfd watch{ending, POLLIN, 0};
    const int boundMs = static_cast<int>(std::chrono::milliseconds(bound).count());
    while (ending >= 0 && ::poll(&watch, 1, boundMs) < 0 && errno == EINTR) {
    }
    run.ended = ::waitpid(child, &run.status, WNOHANG) == child;
    if (ending >= 0)
        ::close(ending);
    if (!run.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    run.output = bounded::slurp(outName);
    return run;
}

} // namespace tavrine::testing
