// The calendar export into a calendar near its limits or past them, and what killed writes left beside
// it. Every calendar file the export leaves can be read again: an export that would take the file past
// a limit is refused with one alert that says what the user can do, and the file stays as it was.

#include "CalendarExportFixture.h"

#include "platform/SizeTexts.h"
#include "support/EndedProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

namespace tavrine::wftest {
namespace {

using caltest::readFile;

const std::string kMakeRoom =
    "\nTo export again, remove old events from the file, or move the file elsewhere: "
    "the next export then starts a new calendar in its place.";
const std::string kWouldBe = "With the events of this export the file would ";
const std::string kLeftAsItWas = " Tavrine left it as it was.";

// Content lines as a reader counts them: a folded line (one that begins with a space or a tab) is part
// of the line before.
uint64_t contentLinesOf(const std::string& text) {
    uint64_t lines = text.empty() ? 0 : 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        lines += text[i] == '\n' && text[i + 1] != ' ' && text[i + 1] != '\t';
    return lines;
}

// A calendar of another program with `lines` content lines: events of six lines each, the last one
// longer by notes of its own where six do not fit.
std::string plannerOfLines(uint64_t lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Planner//EN\r\n";
    uint64_t count = 4; // with END:VCALENDAR
    for (int n = 0; count + 6 <= lines; ++n) {
        const uint64_t room = lines - count;
        text += "BEGIN:VEVENT\r\nUID:" + std::to_string(n) + "@example.org\r\nDTSTAMP:20260101T090000Z\r\n" +
                "DTSTART:20260102T090000Z\r\nSUMMARY:Rehearsal\r\n";
        count += 6;
        for (uint64_t extra = room < 12 ? room - 6 : 0; extra > 0; --extra, ++count)
            text += "X-NOTE:strings\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// `calendar` as a file of `size` bytes: NUL bytes after its end, which take no disk and no reader parses.
bool placeSparse(const std::string& path, const std::string& calendar, uint64_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool made =
        ::write(fd, calendar.data(), calendar.size()) == static_cast<ssize_t>(calendar.size()) &&
        ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return made;
}

using testsupport::endedProcessId;

class CalendarLimitsTest : public CalendarExportTest {
protected:
    void SetUp() override {
        CalendarExportTest::SetUp();
        orchestrate1M01() =
            task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00", "cNo", "", "Strings");
    }
    // What the one due task's event adds to a calendar, measured on a small one.
    std::pair<uint64_t, uint64_t> eventBytesAndLines() {
        const std::string small = plannerOfLines(16);
        placeFile(small);
        exportFor(0);
        const std::string written = readFile(path());
        std::filesystem::remove(path());
        return {written.size() - small.size(), contentLinesOf(written) - contentLinesOf(small)};
    }
    // The export's one alert, its message and informative text a line each, or what it showed instead.
    std::string alertShown() const {
        if (alerts.shown().size() != 1)
            return std::to_string(alerts.shown().size()) + " alerts";
        const Alert& alert = alerts.shown()[0];
        return (alert.warning ? "" : "(no warning) ") + alert.messageText + "\n" + alert.informativeText;
    }
};

// The export takes a calendar to its limits but never past them; a calendar already past them meets the
// same refusal with the same advice.
TEST_F(CalendarLimitsTest, AnExportNeverTakesTheCalendarPastItsLimits) {
    const auto [eventBytes, eventLines] = eventBytesAndLines();
    ASSERT_GT(eventLines, 5u);
    constexpr uint64_t Bytes = CalendarStore::kMaxFileBytes, Lines = CalendarStore::kMaxContentLines;
    const std::string small = plannerOfLines(16);
    const auto placeLines = [this](uint64_t lines) {
        placeFile(plannerOfLines(lines));
        return true;
    };
    struct Case {
        const char* what;
        std::function<bool()> place;
        std::string message; // of the refusal, or empty: written
        std::string refusal;
    };
    const Case cases[] = {
        {"lines: to the limit", [&] { return placeLines(Lines - eventLines); }, "", ""},
        {"lines: one past it", [&] { return placeLines(Lines - eventLines + 1); }, kCalendarWriteMessage,
         kWouldBe + "hold 100,001 lines; a calendar can hold at most 100,000." + kLeftAsItWas + kMakeRoom},
        {"lines: past it already", [&] { return placeLines(Lines + 1); }, kCalendarReadMessage,
         "The file holds more than 100,000 lines; a calendar can hold at most 100,000." + kLeftAsItWas +
             kMakeRoom},
        {"bytes: to the limit", [&] { return placeSparse(path(), small, Bytes - eventBytes); }, "", ""},
        {"bytes: one past it", [&] { return placeSparse(path(), small, Bytes - eventBytes + 1); },
         kCalendarWriteMessage,
         kWouldBe + "be 8,000,001 bytes; a calendar can be at most 8,000,000 bytes." + kLeftAsItWas +
             kMakeRoom},
        {"bytes: past it already", [&] { return placeSparse(path(), small, Bytes + 1); },
         kCalendarReadMessage,
         "The file is 8,000,001 bytes; a calendar can be at most 8,000,000 bytes." + kLeftAsItWas +
             kMakeRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        ASSERT_TRUE(c.place());
        const std::string before = readFile(path());
        exportFor(0);
        if (!c.refusal.empty()) {
            EXPECT_EQ(alertShown(), c.message + "\n" + path() + "\n" + c.refusal);
            EXPECT_TRUE(readFile(path()) == before) << "the file was changed";
            continue;
        }
        EXPECT_TRUE(alerts.shown().empty()) << alertShown();
        const std::string after = readFile(path());
        EXPECT_EQ(after.size(), before.size() + eventBytes);
        EXPECT_LE(after.size(), Bytes);
        EXPECT_LE(contentLinesOf(after), Lines);
        CalendarStore again;
        EXPECT_EQ(again.load(path()).value_or("(read)"), "(read)");
        EXPECT_EQ(again.tavrineEvents().size(), 1u);
    }
}

// An export whose own events are too many for one calendar, with no calendar before it (no file, or an
// empty one): the refusal says that nothing was written and what the user can do about the export, not
// about a file that holds nothing to remove.
TEST_F(CalendarLimitsTest, AnExportTooLargeForANewCalendarSaysNothingWasWritten) {
    const std::string tooMany =
        " Nothing was written: this export has too many events, or too long notes, for one calendar.\n"
        "To export, clear Due on the tasks of this member that need no event, or shorten long task notes, "
        "then export again.";
    struct Case {
        const char* what;
        bool emptyFile;
        size_t noteBytes;
        std::string limit; // what the refusal says of the limit it met
    };
    // The line limit met by a new calendar: CalendarStoreFile_test.
    const Case cases[] = {
        {"no file", false, 8'000'000, "; a calendar can be at most 8.0 MB."},
        {"an empty file", true, 8'000'000, "; a calendar can be at most 8.0 MB."},
    };
    const std::string wouldBe = "With the events of this export a new calendar file would ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataHome / "tavrine");
        if (c.emptyFile)
            placeFile("");
        orchestrate1M01()[wftask::Note] = std::string(c.noteBytes, 'n');
        alerts.clear();
        exportFor(0);
        const std::string shown = alertShown();
        const std::string head = kCalendarWriteMessage + "\n" + path() + "\n" + wouldBe;
        EXPECT_EQ(shown.rfind(head, 0), 0u) << shown;
        const size_t limitAt = shown.find(c.limit);
        EXPECT_NE(limitAt, std::string::npos) << shown;
        if (limitAt != std::string::npos)
            EXPECT_EQ(shown.substr(limitAt + c.limit.size()), tooMany);
        EXPECT_EQ(fs::exists(path()), c.emptyFile);
        if (c.emptyFile)
            EXPECT_EQ(readFile(path()), "");
    }
}

// A write killed between its two names leaves a hidden temporary beside the calendar. The next export
// removes it whatever it does; the temporary of a writer still running stays, and so do other files of
// similar names, hidden ones with six letters after the calendar's name too: they may be the user's own.
TEST_F(CalendarLimitsTest, EveryExportRemovesWhatAKilledWriteLeft) {
    const std::string small = plannerOfLines(16);
    struct Case {
        const char* what;
        int member;
        std::function<void()> place;
        bool written;
    };
    const Case cases[] = {
        {"an export that writes", 0, [&] { placeFile(small); }, true},
        {"an export of a member without due tasks", 1, [&] { placeFile(small); }, false},
        {"an export that changes nothing", 0, [&] { exportFor(0); }, false},
        {"no calendar file yet", 1, [] {}, false},
        {"a file that is not a calendar", 0, [&] { placeFile("Cue list, reel 1\n"); }, false},
        {"a calendar past its limits", 0,
         [&] { placeSparse(path(), small, CalendarStore::kMaxFileBytes + 1); }, false},
        {"a calendar the export would take past its limits", 0,
         [&] { placeSparse(path(), small, CalendarStore::kMaxFileBytes); }, false},
    };
    const std::string folder = (dataHome / "tavrine").string();
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string running = ".calendar.ics.tavrine-" + std::to_string(::getpid()) + "-aB3xY9";
    const std::set<std::string> kept = {
        "calendar.ics.aB3xY9", ".calendar.ics.aB3xY",  ".calendar.ics.aB3xY9~", ".calendar.ics.old",
        ".other.ics.aB3xY9",   ".calendar.ics.aB3xY9", ".calendar.ics.Q0q0Q0",  running};
    const std::string killedWrite = ".calendar.ics.tavrine-" + std::to_string(ended) + "-aB3xY9";
    const std::string otherKilledWrite = ".calendar.ics.tavrine-" + std::to_string(ended) + "-Q0q0Q0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.place();
        const bool existed = fs::exists(path());
        const std::string before = existed ? readFile(path()) : "";
        for (const std::string& name : kept)
            std::ofstream(folder + "/" + name) << "keep";
        for (const std::string& name : {killedWrite, otherKilledWrite})
            std::ofstream(folder + "/" + name) << "the whole new calendar, not yet in place";
        alerts.clear();
        exportFor(c.member);
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.insert(entry.path().filename().string());
        std::set<std::string> expected = kept;
        if (existed || c.written)
            expected.insert("calendar.ics");
        EXPECT_EQ(left, expected);
        EXPECT_EQ(existed && readFile(path()) != before, c.written) << "the calendar was written";
    }
}

} // namespace
} // namespace tavrine::wftest
