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

// Runs `body` in a child process with TAVRINE_LOG set as given ("" leaves it unset) and returns what
// the child wrote to its standard output and its standard error.
std::pair<std::string, std::string> childOutput(const char* logSetting, void (*body)()) {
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
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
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

void twoLines() {
    logLine(logcat::tempoSearch, "frPsec 24.0");
    logLine(logcat::timingNotes, "giveMeEndFrm: the range ends on an M event\n");
}

} // namespace

TEST(Log, LinesGoToTheStandardErrorWithTheirCategoryNeverToTheStandardOutput) {
    const auto [out, err] = childOutput("", twoLines);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "temposearch: frPsec 24.0\ntimingnotes: giveMeEndFrm: the range ends on an M event\n");
}

TEST(Log, TheEnvironmentSilencesThem) {
    for (const char* setting : {"off", "0", "none"}) {
        SCOPED_TRACE(setting);
        const auto [out, err] = childOutput(setting, twoLines);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
    }
    // Any other value keeps them.
    EXPECT_NE(childOutput("on", twoLines).second, "");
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
