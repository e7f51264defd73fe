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
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestChild.h"
#include "support/TestFolder.h"

namespace tavrine::testing {

// Made as TestChild.h makes a child's argument, its token and its pipe, with the text after the token.
inline constexpr std::string_view BoundedChildArgument = "--tavrine-bounded-child=";

// The text a parent passed to this process, when it was started as a bounded child; read once.
inline const std::optional<std::string>& boundedChildRequest() {
    static const std::optional<std::string> request = [] {
        for (const std::string& argument : childtoken::startArguments())
            if (argument.starts_with(BoundedChildArgument))
                return childtoken::heldText(argument, BoundedChildArgument, true);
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
    const std::string token = childtoken::randomToken();
    const TokenPipe pipe(token);
    if (out < 0 || pipe.readEnd < 0) {
        if (out >= 0)
            ::close(out);
        ADD_FAILURE() << "no output file or pipe for the child";
        return run;
    }
    std::string filter = "--gtest_filter=" + test;
    std::string argument = pipe.argument(token, BoundedChildArgument) + ":" + request;
    std::string program = "bounded-child";
    std::vector<char*> argv{program.data(), filter.data(), argument.data(), nullptr};
    std::vector<std::string> environment = childtoken::environmentWithoutSharding();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::fcntl(pipe.readEnd, F_SETFD, 0);
        ::execve("/proc/self/exe", argv.data(), envp.data());
        ::_exit(127);
    }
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
    run.output = childtoken::fileText(outName);
    return run;
}

} // namespace tavrine::testing
