#include "platform/MainQueue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace tavrine;

TEST(ManualMainQueue, RunsPostedWorkInOrderOnlyWhenDrained) {
    ManualMainQueue q;
    std::string log;
    q.post([&] { log += "a"; });
    q.post([&] {
        log += "b";
        q.post([&] { log += "c"; }); // posted for now: runs in the same drain
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(q.drain(), 3u);
    EXPECT_EQ(log, "abc");
}

TEST(ManualMainQueue, DelayedWorkRunsAtItsTimeAndCancelledWorkNever) {
    ManualMainQueue q;
    std::string log;
    q.postAfter(0.15, [&] { log += "late"; });
    auto handle = q.postAfter(0.05, [&] { log += "cancelled"; });
    q.postAfter(0.10, [&] { log += "early,"; });
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    q.advance(0.12);
    EXPECT_EQ(log, "early,");
    q.advance(1.0);
    EXPECT_EQ(log, "early,late");
    EXPECT_EQ(q.pendingCount(), 0u);
}

TEST(ManualMainQueue, DebouncePatternRunsOnce) {
    // The "updateMe" debounce: every new request cancels the pending one.
    ManualMainQueue q;
    int runs = 0;
    CancelHandle pending;
    for (int i = 0; i < 5; ++i) {
        pending.cancel();
        pending = q.postAfter(0.15, [&] { ++runs; });
        q.advance(0.05);
    }
    q.advance(0.2);
    EXPECT_EQ(runs, 1);
}

TEST(ManualMainQueue, ClockNeverRunsBackwards) {
    ManualMainQueue q;
    std::string log;
    q.advance(1.0);
    q.postAfter(0.5, [&] { log += "due"; });
    q.advance(-5.0);
    q.advance(std::nan(""));
    EXPECT_EQ(q.now(), 1.0);
    EXPECT_EQ(log, "") << "nothing falls due while the clock stands";
    q.postAfter(std::nan(""), [&] { log += "now,"; });
    q.drain();
    EXPECT_EQ(log, "now,");
    q.advance(0.5);
    EXPECT_EQ(log, "now,due");
}
