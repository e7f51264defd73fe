#include <gtest/gtest.h>

#include <string>

#include "projects/CalendarStore.h"
#include "support/FifoSwapLoop.h"
#include "support/TestFolder.h"

namespace tavrine {
namespace {

const std::string Calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Planner//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:one@example.org\r\nDTSTAMP:20260101T090000Z\r\n"
                             "DTSTART:20260102T090000Z\r\nSUMMARY:Orchestra Day\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";

// The calendar file swapped for a FIFO between the look at its path and its opening: the load takes what
// it opened, and a FIFO is refused at once; no load waits for a writer.
TEST(CalendarStoreFile, AFileSwappedForAFifoIsLoadedOrRefusedAndNoLoadWaits) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    constexpr int loads = 1'000;
    const testing::SwapLoopResult loop =
        testing::swapForFifoAtOpening(own.path(), Calendar, loads, [](const std::string& file) {
            CalendarStore store;
            std::optional<std::string> refusal = store.load(file);
            if (!refusal && store.text().find("SUMMARY:Orchestra Day") == std::string::npos)
                refusal = "(loaded without the file's event)";
            return refusal;
        });
    EXPECT_FALSE(loop.hung) << "a load waited on the FIFO";
    EXPECT_EQ(loop.swapped, loads / 2) << "loads that met the FIFO at their opening";
    EXPECT_EQ(loop.swappedOutcomes, (std::map<std::string, int>{{"It is not a regular file.", loads / 2}}));
    EXPECT_EQ(loop.outcomes, (std::map<std::string, int>{{"(read)", loads / 2}}));
}

} // namespace
} // namespace tavrine
