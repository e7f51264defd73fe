#include "platform/Log.h"
#include "support/TestChild.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tavrine;

namespace {

// The child that writes the two lines is this program started again with one argument, naming a pipe
// and a token made at random for that start, and the same token already waiting in that pipe, which the
// parent left open for it. It writes the lines and ends before any test runs. An ordinary start, whatever
// its environment and its arguments, holds no such pipe and runs the tests.
constexpr std::string_view ChildArgument = "--tavrine-log-test-child=";
constexpr size_t TokenLength = 32;
constexpr int ExecFailed = 127;

void twoLines() {
    logLine(logcat::tempoSearch, "frPsec 24.0");
    logLine(logcat::timingNotes, "giveMeEndFrm: the range ends on an M event\n");
}

// The arguments this process was started with, its name first; read before main is given them.
std::vector<std::string> startArguments() {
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

// Whether `argument` names an open pipe that already holds the token the argument carries. Never waits.
bool tokenMatches(std::string_view argument) {
    if (!argument.starts_with(ChildArgument))
        return false;
    const std::string_view value = argument.substr(ChildArgument.size());
    const size_t colon = value.find(':');
    int fd = -1;
    if (colon == std::string_view::npos ||
        std::from_chars(value.data(), value.data() + colon, fd).ptr != value.data() + colon)
        return false;
    const std::string_view token = value.substr(colon + 1);
    struct stat info {};
    if (token.size() != TokenLength || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return false;
    pollfd waiting{fd, POLLIN, 0};
    char held[TokenLength + 1];
    return ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) &&
           ::read(fd, held, sizeof held) == static_cast<ssize_t>(TokenLength) &&
           token == std::string_view(held, TokenLength);
}

// The child is a fresh image of this program, not a bare fork: the log reads its setting once per
// process, and a fork would inherit what an earlier test in the parent made it read.
[[maybe_unused]] const bool ranAsChild = [] {
    const std::vector<std::string> arguments = startArguments();
    if (arguments.size() != 2 || !tokenMatches(arguments[1]))
        return false;
    twoLines();
    std::fflush(nullptr);
    _exit(0);
}();

std::string randomToken() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    while (token.size() < TokenLength)
        for (unsigned bits = source(), i = 0; i < 8 && token.size() < TokenLength; ++i, bits >>= 4)
            token += Hex[bits & 15];
    return token;
}

// A pipe holding `text`, its writing end closed; its reading end goes to a child only when the child is
// told to keep it.
struct TokenPipe {
    explicit TokenPipe(const std::string& text) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe could be made";
            return;
        }
        EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(ends[1]);
        readEnd = ends[0];
    }
    ~TokenPipe() {
        if (readEnd >= 0)
            ::close(readEnd);
    }
    TokenPipe(const TokenPipe&) = delete;
    TokenPipe& operator=(const TokenPipe&) = delete;

    std::string argument(const std::string& token) const {
        return std::string(ChildArgument) + std::to_string(readEnd) + ":" + token;
    }

    int readEnd = -1;
};

// The environment of this process less TAVRINE_LOG and GoogleTest's sharding, with `added`; made before
// the fork: a forked child only execs.
std::vector<std::string> childEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        bool left = text.starts_with("TAVRINE_LOG=");
        for (const char* sharding : tavrine::testing::ShardingVariables)
            left = left || text.starts_with(std::string(sharding) + "=");
        if (!left)
            entries.emplace_back(text);
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::string describe(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == ExecFailed
                   ? "the child could not start this program again"
                   : "the child ended with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "the child was ended by signal " + std::to_string(WTERMSIG(status));
    return "the child ended with status " + std::to_string(status);
}

struct ChildRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& name) {
    std::string text;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Starts this program again with `argument` (when not empty) after its name and `added` in its
// environment, keeping the descriptor `kept` (when not -1) open for it, and returns how it ended and
// what it wrote to its standard output and its standard error.
ChildRun startThisProgram(const std::string& argument, const std::vector<std::string>& added, int kept) {
    const tavrine::testing::TestFolder own;
    const std::string outName = own.file("out"), errName = own.file("err");
    const int out = ::open(outName.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errName.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(out, 0);
    EXPECT_GE(err, 0);
    std::vector<std::string> environment = childEnvironment(added);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "log-child", given = argument;
    std::vector<char*> argv{program.data()};
    if (!given.empty())
        argv.push_back(given.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process could be made";
        return {};
    }
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (kept >= 0)
            fcntl(kept, F_SETFD, 0);
        execve("/proc/self/exe", argv.data(), envp.data());
        _exit(ExecFailed);
    }
    ChildRun run;
    EXPECT_EQ(waitpid(child, &run.status, 0), child);
    close(out);
    close(err);
    run.out = slurp(outName);
    run.err = slurp(errName);
    return run;
}

// Writes the two lines in a child process with TAVRINE_LOG set as given ("" leaves it unset) and
// returns what the child wrote to its standard output and its standard error.
std::pair<std::string, std::string> childOutput(const char* logSetting) {
    const std::string token = randomToken();
    const TokenPipe pipe(token);
    std::vector<std::string> added;
    if (*logSetting)
        added.push_back(std::string("TAVRINE_LOG=") + logSetting);
    const ChildRun run = startThisProgram(pipe.argument(token), added, pipe.readEnd);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << describe(run.status);
    return {run.out, run.err};
}

} // namespace

TEST(Log, LinesGoToTheStandardErrorWithTheirCategoryNeverToTheStandardOutput) {
    const auto [out, err] = childOutput("");
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "temposearch: frPsec 24.0\ntimingnotes: giveMeEndFrm: the range ends on an M event\n");
}

TEST(Log, TheEnvironmentSilencesThem) {
    for (const char* setting : {"off", "0", "none"}) {
        SCOPED_TRACE(setting);
        const auto [out, err] = childOutput(setting);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
    }
    // Any other value keeps them.
    EXPECT_NE(childOutput("on").second, "");
}

// Nothing an ordinary start may hold by chance makes it the child: it runs the tests it is given.
TEST(Log, AnOrdinaryStartRunsItsTestsWhateverItHolds) {
    const std::string token = randomToken(), other = randomToken();
    const TokenPipe holdingToken(token), holdingOther(other);
    struct Case {
        const char* name;
        std::string argument;
        std::string environment;
        int kept;
    };
    const Case cases[] = {
        {"a mark equal to its parent's id", "", "TAVRINE_LOG_TEST_CHILD=" + std::to_string(::getpid()), -1},
        {"the argument, its pipe not left open", holdingToken.argument(token), "", -1},
        {"the argument, its pipe holding another token", holdingOther.argument(token), "",
         holdingOther.readEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> added{"GTEST_FILTER=Log.ACaptureTakesTheLinesWhileItLivesAndHandsBackTo*"};
        if (!c.environment.empty())
            added.push_back(c.environment);
        const ChildRun run = startThisProgram(c.argument, added, c.kept);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << describe(run.status) << run.out;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("frPsec"), std::string::npos) << run.err;
    }
}

TEST(Log, ACaptureTakesTheLinesWhileItLivesAndHandsBackToTheOneBefore) {
    LogCapture outer;
    logLine(logcat::document, "read called");
    {
        LogCapture inner;
        logLine(logcat::document, "bad stuff");
        ASSERT_EQ(inner.lines().size(), 1u);
        EXPECT_EQ(inner.lines()[0].category, "document");
        EXPECT_EQ(inner.lines()[0].text, "bad stuff");
        EXPECT_TRUE(inner.contains("bad"));
        EXPECT_FALSE(inner.contains("read"));
    }
    logLine(logcat::document, "Doc preNew called");
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0].text, "read called");
    EXPECT_EQ(outer.lines()[1].text, "Doc preNew called");
}
