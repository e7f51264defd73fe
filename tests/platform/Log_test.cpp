#include "platform/Log.h"
#include "support/TestChild.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tavrine;

namespace {

// The child that writes the two lines is this program started again with one argument, naming a pipe
// and a token made at random for that start, and the same token already waiting in that pipe, which the
// parent left open for it. It writes the lines and ends before any test runs. An ordinary start, whatever
// its environment and its arguments, holds no such pipe and runs the tests.
constexpr std::string_view LogChildArgument = "--tavrine-log-test-child=";
constexpr int ExecFailed = 127;

void twoLines() {
    logLine(logcat::tempoSearch, "frPsec 24.0");
    logLine(logcat::timingNotes, "giveMeEndFrm: the range ends on an M event\n");
}

// The child is a fresh image of this program, not a bare fork: the log reads its setting once per
// process, and a fork would inherit what an earlier test in the parent made it read.
[[maybe_unused]] const bool ranAsChild = [] {
    const std::vector<std::string> arguments = tavrine::testing::childtoken::startArguments();
    if (arguments.size() != 2 || !tavrine::testing::childtoken::tokenMatches(arguments[1], LogChildArgument))
        return false;
    twoLines();
    std::fflush(nullptr);
    _exit(0);
}();

// A pipe holding `token`, and the child's argument naming it.
struct LogChildToken {
    explicit LogChildToken(std::string text) : token(std::move(text)), pipe(token) {
        EXPECT_GE(pipe.readEnd, 0) << "no pipe holding the token could be made";
    }
    std::string argument(const std::string& carried) const {
        return pipe.argument(carried, LogChildArgument);
    }

    const std::string token;
    const tavrine::testing::TokenPipe pipe;
};

// The environment of this process less TAVRINE_LOG and GoogleTest's sharding, with `added`; made before
// the fork: a forked child only execs.
std::vector<std::string> childEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> entries =
        tavrine::testing::childtoken::environmentWithoutSharding({"TAVRINE_LOG"});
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

struct LogChildRun {
    int status = -1;
    std::string out, err;
};

// Starts this program again with `argument` (when not empty) after its name and `added` in its
// environment, keeping the descriptor `kept` (when not -1) open for it, and returns how it ended and
// what it wrote to its standard output and its standard error.
LogChildRun startThisProgram(const std::string& argument, const std::vector<std::string>& added, int kept) {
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
    LogChildRun run;
    EXPECT_EQ(waitpid(child, &run.status, 0), child);
    close(out);
    close(err);
    run.out = tavrine::testing::childtoken::fileText(outName);
    run.err = tavrine::testing::childtoken::fileText(errName);
    return run;
}

// Writes the two lines in a child process with TAVRINE_LOG set as given ("" leaves it unset) and
// returns what the child wrote to its standard output and its standard error.
std::pair<std::string, std::string> childOutput(const char* logSetting) {
    const LogChildToken child(tavrine::testing::childtoken::randomToken());
    std::vector<std::string> added;
    if (*logSetting)
        added.push_back(std::string("TAVRINE_LOG=") + logSetting);
    const LogChildRun run = startThisProgram(child.argument(child.token), added, child.pipe.readEnd);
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
    const LogChildToken holdingToken(tavrine::testing::childtoken::randomToken()),
        holdingOther(tavrine::testing::childtoken::randomToken());
    const std::string& token = holdingToken.token;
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
         holdingOther.pipe.readEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> added{"GTEST_FILTER=Log.ACaptureTakesTheLinesWhileItLivesAndHandsBackTo*"};
        if (!c.environment.empty())
            added.push_back(c.environment);
        const LogChildRun run = startThisProgram(c.argument, added, c.kept);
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
