#include "platform/Log.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrine;

namespace {

// In the environment of a child `childOutput` starts: the child writes two lines and ends before any
// test runs.
constexpr const char* ChildMark = "TAVRINE_LOG_TEST_CHILD";

void twoLines() {
    logLine(logcat::tempoSearch, "frPsec 24.0");
    logLine(logcat::timingNotes, "giveMeEndFrm: the range ends on an M event\n");
}

// The child is a fresh image of this program, not a bare fork: the log reads its setting once per
// process, and a fork would inherit what an earlier test in the parent made it read.
[[maybe_unused]] const bool ranAsChild = [] {
    if (!std::getenv(ChildMark))
        return false;
    twoLines();
    std::fflush(nullptr);
    _exit(0);
}();

// Writes the two lines in a child process with TAVRINE_LOG set as given ("" leaves it unset) and
// returns what the child wrote to its standard output and its standard error.
std::pair<std::string, std::string> childOutput(const char* logSetting) {
    const tavrine::testing::TestFolder own;
    const std::string outName = own.file("out"), errName = own.file("err");
    const int out = ::open(outName.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const int err = ::open(errName.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (*logSetting)
            setenv("TAVRINE_LOG", logSetting, 1);
        else
            unsetenv("TAVRINE_LOG");
        setenv(ChildMark, "1", 1);
        execl("/proc/self/exe", "log-child", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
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
