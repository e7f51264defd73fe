#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CalendarReaders.h"
#include "platform/SizeTexts.h"
#include "projects/CalendarStore.h"
#include "support/AllocationMeter.h"
#include "support/FifoSwapLoop.h"
#include "support/TestFolder.h"

namespace tavrine {
namespace {

// What every refusal of a calendar at its limits tells the user to do.
const std::string MakeRoom =
    "\nTo export again, remove old events from the file, or move the file elsewhere: "
    "the next export then starts a new calendar in its place.";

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
         "it was." +
             MakeRoom},
        {256'000'000,
         "The file is 256.0 MB; a calendar can be at most 8.0 MB. Tavrine left it as it was." + MakeRoom},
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
                  "it as it was." +
                      MakeRoom);
        if (testing::allocationsCounted())
            EXPECT_LT(built, 4096u) << "the refused file was built";
    }
}

// A calendar of `lines` content lines, or of `bytes` bytes: `Calendar`, ten lines long, followed by what
// no reader parses, NUL bytes after the calendar's end, kept as they stand.
std::string paddedToLines(uint64_t lines) {
    std::string text = Calendar;
    for (uint64_t i = 10; i < lines; ++i)
        text += std::string("\0\r\n", 3);
    return text;
}
std::string paddedToBytes(uint64_t bytes) {
    std::string text = Calendar;
    text.resize(bytes, '\0');
    return text;
}

// Content lines as a reader counts them: a folded line (one that begins with a space or a tab) is part
// of the line before.
uint64_t linesOf(const std::string& text) {
    uint64_t lines = text.empty() ? 0 : 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        lines += text[i] == '\n' && text[i + 1] != ' ' && text[i + 1] != '\t';
    return lines;
}

CalendarEvent dueTask() {
    CalendarEvent event;
    event.key = "Picture/cue/1M01/Orchestrate";
    event.uid = "tavrine-Picture%2Fcue%2F1M01%2FOrchestrate@tavrine";
    event.summary = "Picture_1M01_Orchestrate";
    event.ownSummaries = {event.summary};
    event.start = text::TimePoint(std::chrono::seconds(1741593600));
    event.end = event.start + std::chrono::seconds(60);
    event.stamp = event.start;
    return event;
}

// What is written is what a read takes: a calendar that an event would take past either limit is not
// written, the file is left as it was, and the refusal says what the user can do; one that the event
// takes to the limits is written and read again.
TEST(CalendarStoreFile, ACalendarAnEventTakesPastTheLimitsIsNotWritten) {
    CalendarStore small;
    ASSERT_FALSE(small.loadText(Calendar));
    ASSERT_EQ(small.putEvent(dueTask()), CalendarStore::Put::Added);
    const uint64_t eventBytes = small.text().size() - Calendar.size();
    const uint64_t eventLines = linesOf(small.text()) - linesOf(Calendar);
    ASSERT_EQ(linesOf(paddedToLines(12'345)), 12'345u);

    constexpr uint64_t Bytes = CalendarStore::kMaxFileBytes, Lines = CalendarStore::kMaxContentLines;
    const std::string wouldBe = "With the events of this export the file would ";
    const std::string leftAsItWas = " Tavrine left it as it was." + MakeRoom;
    struct Case {
        const char* what;
        std::string before;
        std::string refusal; // empty: written
    };
    const Case cases[] = {
        {"to the byte limit", paddedToBytes(Bytes - eventBytes), ""},
        {"a byte past it", paddedToBytes(Bytes - eventBytes + 1),
         wouldBe + "be 8,000,001 bytes; a calendar can be at most 8,000,000 bytes." + leftAsItWas},
        {"to the line limit", paddedToLines(Lines - eventLines), ""},
        {"a line past it", paddedToLines(Lines - eventLines + 1),
         wouldBe + "hold 100,001 lines; a calendar can hold at most 100,000." + leftAsItWas},
        {"from the line limit", paddedToLines(Lines),
         wouldBe + "hold " + countText(Lines + eventLines) + " lines; a calendar can hold at most 100,000." +
             leftAsItWas},
    };
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string file = own.file("calendar.ics");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeSparseFile(file, "old", 3));
        CalendarStore store;
        ASSERT_FALSE(store.loadText(c.before));
        ASSERT_EQ(store.putEvent(dueTask()), CalendarStore::Put::Added);
        EXPECT_EQ(store.write(file).value_or(""), c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(caltest::readFile(file), "old");
        } else {
            EXPECT_EQ(caltest::readFile(file), store.text());
            CalendarStore again;
            EXPECT_EQ(again.load(file).value_or("(read)"), "(read)");
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.path()), {}), 1)
            << "no temporary file is left";
    }
}

// A calendar read from no file holds nothing but what was put since: past a limit, the refusal says
// that nothing was written and what makes the export fit, never that the file was left as it was or
// that old events could be removed from it; no folder or file is made.
TEST(CalendarStoreFile, ANewCalendarPastTheLimitsSaysNothingWasWrittenAndWhatTheExportCanDo) {
    const std::string wouldBe = "With the events of this export a new calendar file would ";
    const std::string tooMany =
        " Nothing was written: this export has too many events, or too long notes, for one calendar.\n"
        "To export, clear Due on the tasks of this member that need no event, or shorten long task notes, "
        "then export again.";
    struct Case {
        const char* what;
        int events;
        size_t noteBytes;
    };
    // A long note is one content line however it is folded: many events meet the line limit.
    const Case cases[] = {{"bytes", 1, 8'000'000}, {"lines", 12'600, 0}};
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string file = own.file("tavrine/calendar.ics");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarStore store;
        ASSERT_FALSE(store.load(file));
        for (int n = 0; n < c.events; ++n) {
            CalendarEvent event = dueTask();
            event.uid += std::to_string(n);
            event.key += std::to_string(n);
            event.description = std::string(c.noteBytes, 'n');
            ASSERT_EQ(store.putEvent(event), CalendarStore::Put::Added);
        }
        const std::string refusal = store.write(file).value_or("(written)");
        const std::string limit =
            c.noteBytes > 0
                ? "be " + sizeText(store.text().size()) + "; a calendar can be at most 8.0 MB."
                : "hold " + countText(linesOf(store.text())) + " lines; a calendar can hold at most 100,000.";
        EXPECT_EQ(refusal, wouldBe + limit + tooMany);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.path()), {}), 0) << "nothing is made";
    }
}

} // namespace
} // namespace tavrine
