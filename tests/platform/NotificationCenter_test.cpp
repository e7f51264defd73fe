#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace tavrine;

TEST(NotificationCenter, CallsObserversInRegistrationOrderWithUserInfo) {
    NotificationCenter center;
    std::vector<std::string> calls;
    auto a = center.addObserver("timelineDataDidChange", [&](const Notification& n) {
        calls.push_back("a" + std::to_string(*n.intValue("cueIndex")));
    });
    auto b = center.addObserver("timelineDataDidChange", [&](const Notification& n) {
        calls.push_back("b" + *n.stringValue("name"));
        EXPECT_FALSE(n.stringValue("cueIndex").has_value()) << "an int is not a string";
        EXPECT_FALSE(n.intValue("absent").has_value());
    });
    auto other = center.addObserver("updateMe", [&](const Notification&) { calls.push_back("other"); });
    center.post("timelineDataDidChange", nullptr, {{"cueIndex", int64_t{3}}, {"name", std::string("x")}});
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "bx"}));
}

TEST(NotificationCenter, ObjectFilterSelectsSender) {
    NotificationCenter center;
    int sender1 = 0, sender2 = 0, calls = 0;
    auto t = center.addObserver(
        "n", [&](const Notification&) { ++calls; }, &sender1);
    center.post("n", &sender2);
    center.post("n", &sender1);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, TokenDestructionAndRemovalEndObservation) {
    NotificationCenter center;
    int calls = 0;
    {
        auto t = center.addObserver("n", [&](const Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    auto t2 = center.addObserver("n", [&](const Notification&) { ++calls; });
    t2.remove();
    EXPECT_FALSE(t2.isActive());
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalledAgain) {
    NotificationCenter center;
    std::optional<ObserverToken> second;
    int firstCalls = 0, secondCalls = 0;
    auto first = center.addObserver("n", [&](const Notification&) {
        ++firstCalls;
        second.reset(); // removes the next observer while this post is running
    });
    second = center.addObserver("n", [&](const Notification&) { ++secondCalls; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, ObserverMayRemoveItselfAndAddOthersDuringPost) {
    NotificationCenter center;
    ObserverToken self;
    std::vector<ObserverToken> added;
    int selfCalls = 0, addedCalls = 0;
    self = center.addObserver("n", [&](const Notification&) {
        ++selfCalls;
        self.remove();
        added.push_back(center.addObserver("n", [&](const Notification&) { ++addedCalls; }));
    });
    center.post("n"); // the observer added now is not part of this post
    EXPECT_EQ(addedCalls, 0);
    center.post("n");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST(NotificationCenter, TokenOutlivingItsCenterIsHarmless) {
    ObserverToken token;
    {
        NotificationCenter center;
        token = center.addObserver("n", [](const Notification&) {});
    }
    EXPECT_FALSE(token.isActive());
    token.remove();
}
