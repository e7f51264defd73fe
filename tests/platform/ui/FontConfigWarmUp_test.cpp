#include "platform/ui/FontConfigWarmUp.h"
#include "support/ScopedEnv.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tavrine;
using tavrine::testing::ScopedEnv;

// The thread runs what the launch gives it first, then loads the configuration; waiting returns once
// both are done, and a second wait (the launch's warm-up going out of scope) returns at once.
TEST(FontConfigWarmUp, RunsItsFirstStepOnItsThreadAndWaitsForTheLoad) {
    std::thread::id ranOn;
    std::atomic<bool> firstDone = false;
    FontConfigWarmUp warmUp([&] {
        ranOn = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstDone = true;
    });
    ASSERT_TRUE(warmUp.started());
    warmUp.wait();
    EXPECT_TRUE(firstDone);
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    warmUp.wait();
    // What the thread loaded is the configuration Qt is given when it asks.
    FcConfig* config = FcConfigGetCurrent();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(FcInit());
    EXPECT_EQ(FcConfigGetCurrent(), config);
}

TEST(FontConfigWarmUp, TheDestructorWaitsForTheThread) {
    std::atomic<bool> firstDone = false;
    {
        FontConfigWarmUp warmUp([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            firstDone = true;
        });
        ASSERT_TRUE(warmUp.started());
    }
    EXPECT_TRUE(firstDone);
}

// Qt takes these tokens out of the environment while it starts: no thread reads the environment then.
TEST(FontConfigWarmUp, ALaunchWithAStartupTokenStartsNoThread) {
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        SCOPED_TRACE(token);
        ScopedEnv variable(token, "launcher-1234_TIME5678");
        std::atomic<bool> ran = false;
        FontConfigWarmUp warmUp([&] { ran = true; });
        EXPECT_FALSE(warmUp.started());
        warmUp.wait();
        EXPECT_FALSE(ran);
    }
}
