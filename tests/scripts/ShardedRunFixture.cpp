// A small test program for the sharded run's own test (run-sharded-tests_test.sh): a dozen tests that
// pass, and on demand (SHARDED_FIXTURE in the environment) tests that crash, fail, or a process that
// fails after its tests, as a sanitizer's report at exit does. Built without tests as well, as a
// program that runs no test at all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifndef TAVRINE_FIXTURE_WITHOUT_TESTS

namespace {

bool asked(const char* what) {
    const char* mode = std::getenv("SHARDED_FIXTURE");
    return mode && std::strstr(mode, what) != nullptr;
}

const bool failsAtExit = [] {
    if (asked("exit"))
        std::atexit([] {
            std::fputs("a report after the tests\n", stderr);
            _exit(23);
        });
    return true;
}();

TEST(Fixture, First) {
    EXPECT_TRUE(failsAtExit);
}

TEST(Fixture, Crashes) {
    if (asked("crash"))
        std::abort();
    SUCCEED();
}

TEST(Fixture, Fails) {
    EXPECT_FALSE(asked("fail")) << "the failure asked for";
}

TEST(Fixture, CrashesToo) {
    if (asked("twice"))
        std::abort();
    SUCCEED();
}

TEST(Fixture, DISABLED_NeverRuns) {
    FAIL() << "a disabled test ran";
}

class Numbered : public ::testing::TestWithParam<int> {};

TEST_P(Numbered, Passes) {
    EXPECT_GE(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Each, Numbered, ::testing::Range(0, 9));

} // namespace

#endif
