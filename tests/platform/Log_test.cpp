#include "platform/Log.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tavrine;

namespace {

// Set in the environment of the child that `childOutput` starts, to the starting process's id: that child
// writes the two lines and ends before any test runs. A mark inherited from elsewhere names another
// process and is passed over.
constexpr const char* ChildMark = "TAVRINE_LOG_TEST_CHILD";
constexpr int ExecFailed = 127;

void twoLines() {
    logLine(logcat::tempoSearch, "frPsec 24.0");
    logLine(logcat::timingNotes, "giveMeEndFrm: the range ends on an M event\n");
}

// The child is a fresh image of this program, not a bare fork: the log reads its setting once per
// process, and a fork would inherit what an earlier test in the parent made it read.
[[maybe_unused]] const bool ranAsChild = [] {
    const char* mark = std::getenv(ChildMark);
    if (!mark || std::to_string(getppid()) != mark)
        return false;
    twoLines();
    std::fflush(nullptr);
    _exit(0);
}();

// The environment of this process with TAVRINE_LOG set as given ("" leaves it out) and the child's mark,
// made before the fork: a forked child only execs.
std::vector<std::string> childEnvironment(const char* logSetting) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("TAVRINE_LOG=") && !text.starts_with(std::string(ChildMark) + "="))
            entries.emplace_back(text);
    }
    if (*logSetting)
        entries.push_back(std::string("TAVRINE_LOG=") + logSetting);
    entries.push_back(std::string(ChildMark) + "=" + std::to_string(getpid()));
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

// Writes the two lines in a child process with TAVRINE_LOG set as given ("" leaves it unset) and
// returns what the child wrote to its standard output and its standard error.
std::pair<std::string, std::string> childOutput(const char* logSetting) {
    const tavrine::testing::TestFolder own;
    const std::string outName = own.file("out"), errName = own.file("err");
    const int out = ::open(outName.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errName.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(out, 0);
    EXPECT_GE(err, 0);
    std::vector<std::string> environment = childEnvironment(logSetting);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = "log-child";
    char* const argv[] = {program, nullptr};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process could be made";
        return {};
    }
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execve("/proc/self/exe", argv, envp.data());
        _exit(ExecFailed);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    auto slurp = [](const std::string& name) {
        std::string text;
        if (FILE* f = std::fopen(name.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    };
    close(out);
    close(err);
    return {slurp(outName), slurp(errName)};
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
