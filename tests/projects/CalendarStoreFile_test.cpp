#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "projects/CalendarStore.h"
#include "support/AllocationMeter.h"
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
    const testing::SwapLoopResult loop = testing::swapForFifoAtOpening(
        own.path(), Calendar, loads, [](const std::string& file, const FileOpener& opener) {
            CalendarStore store;
            std::optional<std::string> refusal = store.load(file, opener);
            if (!refusal && store.text().find("SUMMARY:Orchestra Day") == std::string::npos)
                refusal = "(loaded without the file's event)";
            return refusal;
        });
    EXPECT_FALSE(loop.hung) << "a load waited on the FIFO";
    EXPECT_EQ(loop.swapped, loads / 2) << "loads that met the FIFO at their opening";
    EXPECT_EQ(loop.swappedOutcomes, (std::map<std::string, int>{{"It is not a regular file.", loads / 2}}));
    EXPECT_EQ(loop.outcomes, (std::map<std::string, int>{{"(read)", loads / 2}}));
}

// `text` followed by NUL bytes up to `size`, which take no disk: a file system keeps the hole unwritten.
bool makeSparseFile(const std::string& path, const std::string& text, uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool made = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return made;
}

// A file over the limit is refused by its size, before a byte of it is read; one at the limit is read.
// What follows the calendar's end is kept as it stands, so NUL bytes after it still make a calendar.
TEST(CalendarStoreFile, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    constexpr uint64_t Limit = CalendarStore::kMaxFileBytes;
    struct Case {
        uint64_t size;
        std::string refusal; // empty: the calendar loads
    };
    const Case cases[] = {
        {Limit, ""},
        {Limit + 1,
         "The file is 8,000,001 bytes; a calendar can be at most 8,000,000 bytes. Tavrine left it as "
         "it was."},
        {256'000'000, "The file is 256.0 MB; a calendar can be at most 8.0 MB. Tavrine left it as it was."},
    };
    const std::string file = (own.path() / "calendar.ics").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        if (!makeSparseFile(file, Calendar, c.size)) {
            ADD_FAILURE() << "no sparse file of this size here";
            continue;
        }
        CalendarStore store;
        const uint64_t before = testing::bytesAllocated();
        const std::optional<std::string> refusal = store.load(file);
        const uint64_t built = testing::bytesAllocated() - before;
        EXPECT_EQ(refusal.value_or(""), c.refusal);
        if (c.refusal.empty()) {
            EXPECT_EQ(store.tavrineEvents().size(), 0u);
            EXPECT_NE(store.text().find("SUMMARY:Orchestra Day"), std::string::npos);
        } else if (testing::allocationsCounted()) {
            EXPECT_LT(built, 4096u) << "the refused file was read";
        }
    }
}

// A calendar of `lines` content lines: one event of short properties, some of them folded.
std::string calendarOfLines(uint64_t lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Planner//EN\r\n"
                       "BEGIN:VEVENT\r\nUID:many@example.org\r\n";
    for (uint64_t i = 7; i < lines; ++i)
        text += i % 10 == 0 ? "X-A:folded\r\n once\r\n\ttwice\r\n" : "X-A:1\r\n";
    return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// What libical builds goes with the lines a file holds, not its bytes: a file of short lines past the
// count is refused before any of it is built.
TEST(CalendarStoreFile, AFileOfMoreLinesThanACalendarHoldsIsRefusedBeforeItIsBuilt) {
    constexpr uint64_t Limit = CalendarStore::kMaxContentLines;
    for (const uint64_t lines : {Limit, Limit + 1, 4 * Limit}) {
        SCOPED_TRACE(lines);
        const std::string text = calendarOfLines(lines);
        CalendarStore store;
        const uint64_t before = testing::bytesAllocated();
        const std::optional<std::string> refusal = store.loadText(text);
        const uint64_t built = testing::bytesAllocated() - before;
        if (lines == Limit) {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_EQ(store.text(), text);
            continue;
        }
        EXPECT_EQ(refusal.value_or(""),
                  "The file holds more than 100,000 lines; a calendar can hold at most 100,000. Tavrine left "
                  "it as it was.");
        if (testing::allocationsCounted())
            EXPECT_LT(built, 4096u) << "the refused file was built";
    }
}

} // namespace
} // namespace tavrine
