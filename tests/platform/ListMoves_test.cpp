#include "platform/ListMoves.h"

#include <gtest/gtest.h>

using namespace tavrine;

namespace {

TEST(ListMoves, EachMoveLandsOnItsItemAndStopsAtTheEnds) {
    constexpr auto none = std::nullopt;
    struct Case {
        ListMove move;
        std::optional<size_t> from;
        size_t count;
        std::optional<size_t> lands;
    };
    const Case cases[] = {
        {ListMove::Next, 2, 5, 3},       {ListMove::Previous, 2, 5, 1},    {ListMove::Next, 4, 5, 4},
        {ListMove::Previous, 0, 5, 0},   {ListMove::First, 3, 5, 0},       {ListMove::Last, 1, 5, 4},
        {ListMove::Next, none, 5, 0},    {ListMove::Previous, none, 5, 0}, {ListMove::Last, none, 5, 4},
        {ListMove::First, none, 5, 0},   {ListMove::Next, 9, 5, 4},        {ListMove::Previous, 9, 5, 4},
        {ListMove::Previous, 4, 5, 3},   {ListMove::Next, 0, 1, 0},        {ListMove::Previous, 0, 1, 0},
        {ListMove::Next, none, 0, none}, {ListMove::Last, 3, 0, none},     {ListMove::First, none, 0, none},
    };
    for (const Case& c : cases) {
        const std::string what = "move " + std::to_string(static_cast<int>(c.move)) + " from " +
                                 (c.from ? std::to_string(*c.from) : "none") + " of " +
                                 std::to_string(c.count);
        EXPECT_EQ(listMoveTarget(c.move, c.from, c.count), c.lands) << what;
    }
}

} // namespace
