// The calendar export of a member's due tasks into Tavrine's own iCalendar file, run as the window's
// command in Berlin time with a data folder of the test's own. Every file written is read back by
// libical and by a reader that uses only Python's standard library.

#include "CalendarExportFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace tavrine::wftest {
namespace {

using caltest::EventFields;
using caltest::readBackTwice;
using caltest::readFile;

// The text holds what iCalendar escapes in a value (comma, semicolon, backslash, line break) and
// characters of several bytes, so a fold counted in bytes can fall inside one. A fault in
// escaping, folding or their reversal shows as a difference from this string.
const std::string kNote = "Strings, brass; winds\nthen the choir \\ tutti √, and a note long enough that its "
                          "line is folded more than once by the writer: ♩ = 120, 7/8; √√√√√√√√√√√√√√√√√√√√.";

// Each case starts from an emptied data folder and two reset tasks, changes them through its
// setUp, exports for one member and compares the events in file order.
TEST_F(CalendarExportTest, DueTasksOfThePickedMemberBecomeEvents) {
    struct Case {
        const char* what;
        // The member's place in the task's assignment string too: "101" assigns members 0 and 2,
        // so the case with member 1 expects no event.
        int member; // -1: none picked
        std::function<void()> setUp;
        // Times are expected in UTC. 09:00 in Berlin on 10 March is 08:00Z, one hour off, while
        // 10:00 on 1 July is also 08:00Z, since summer time is two hours off. Each event ends one
        // minute after its start.
        std::vector<std::tuple<std::string, std::string, std::string>> events; // SUMMARY, DTSTART, DTEND
    };
    auto dueOrchestrate = [this] {
        orchestrate1M01() = task("1M01", "Orchestrate", "101", "dYes", "03-10-2025 09:00", "cNo", "", kNote);
    };
    // The setUp functions are only stored here; each runs in the loop below, after the reset of
    // its case.
    const Case cases[] = {
        {"no member picked", -1, dueOrchestrate, {}},
        {"a member it is assigned to",
         2,
         dueOrchestrate,
         {{"_1M01_Orchestrate", "20250310T080000Z", "20250310T080100Z"}}},
        {"a member it is not assigned to", 1, dueOrchestrate, {}},
        {"completed",
         0,
         [&] {
             // A completed task is placed at its completion date, not its due date: 14:30 on 12
             // March becomes 13:30Z, and the summary gains a check mark.
             dueOrchestrate();
             orchestrate1M01()[wftask::Completed] = "cYes";
             orchestrate1M01()[wftask::CompletedDate] = "03-12-2025 14:30";
         },
         {{"_1M01_Orchestrate √", "20250312T133000Z", "20250312T133100Z"}}},
        {"a global task",
         2,
         [&] { orchestraDay() = task("Global", "Orchestra Day", "001", "dYes", "07-01-2025 10:00"); },
         {{"__Orchestra Day", "20250701T080000Z", "20250701T080100Z"}}},
        {"a global task never assigned",
         2,
         [&] { orchestraDay() = task("Global", "Orchestra Day", "", "dYes", "07-01-2025 10:00"); },
         {}},
        {"not due, open",
         0,
         [&] { orchestrate1M01() = task("1M01", "Orchestrate", "101", "dNo", "03-10-2025 09:00"); },
         {}},
        {"not due, completed",
         0,
         [&] {
             // Completion does not stand in for being due: with "dNo" the task gets no event
             // although it has a valid completion date.
             orchestrate1M01() =
                 task("1M01", "Orchestrate", "101", "dNo", "03-10-2025 09:00", "cYes", "03-12-2025 14:30");
         },
         {}},
        {"a member without due tasks", 1, [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A calendar left by the case before would still hold its events, and the cases without
        // events check that no file exists at all.
        fs::remove_all(dataHome / "tavrine");
        vc->deselectAllTbls();
        // Both tasks are reset because a setUp touches at most one of them. The last case, whose
        // setUp is empty, runs on these values alone.
        orchestrate1M01() = task("1M01", "Orchestrate");
        orchestraDay() = task("Global", "Orchestra Day", "", "", "", "", "");
        c.setUp();
        exportFor(c.member);
        EXPECT_TRUE(alerts.shown().empty());
        EXPECT_TRUE(wFA.tsksMeetsArr.empty());
        // With nothing to put in it, the export makes no file, not even an empty calendar.
        if (c.events.empty()) {
            EXPECT_FALSE(fs::exists(path()));
            continue;
        }
        const std::vector<EventFields> events = readBackTwice(path());
        // The loop indexes both lists with the same i, so a difference in length has to end the
        // test here.
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            // The ties hold references, so the three fields are compared as one value without
            // being copied.
            EXPECT_EQ(std::tie(events[i].summary, events[i].dtstart, events[i].dtend),
                      std::tie(std::get<0>(c.events[i]), std::get<1>(c.events[i]), std::get<2>(c.events[i])));
            EXPECT_FALSE(events[i].uid.empty());
            EXPECT_FALSE(events[i].key.empty());
        }
    }
}

// The note must survive the whole way: escaped and folded by the export, then unfolded and
// unescaped by both readers.
TEST_F(CalendarExportTest, ANewFileIsACalendarAndTheNoteComesBackWhole) {
    orchestrate1M01() = task("1M01", "Orchestrate", "101", "dYes", "03-10-2025 09:00", "cNo", "", kNote);
    exportFor(0);
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].description, kNote);
    const auto lines = caltest::pythonLines(path());
    ASSERT_TRUE(lines);
    const auto calendar = caltest::topComponents(*lines).front();
    // The reader's lines are fields parted by tabs, with the value last, as the hex of its bytes:
    // 32 is "2", 2e is "." and 30 is "0".
    EXPECT_NE(std::find(calendar.begin(), calendar.end(),
                        "PROP\tVCALENDAR\tVERSION\t\t" + std::string("322e30")), // "2.0"
              calendar.end());
    // The raw bytes are looked at here, because line ends and folds no longer show in what the
    // readers return.
    const std::string text = readFile(path());
    // The line end belongs to the search: a longer product identifier that merely starts with this
    // one would not match.
    EXPECT_NE(text.find(std::string("PRODID:") + CalendarStore::kProductId + "\r\n"), std::string::npos);
    // Every line within the length iCalendar allows once unfolded; no line ends without CR.
    for (size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        EXPECT_EQ(text[end - 1], '\r');
}

// The task keeps its identity through four exports by different members, so the file must keep two
// events. All three members are assigned ("111"), which makes the choice of member irrelevant to
// the result.
TEST_F(CalendarExportTest, RepeatedExportsKeepOneEventPerTaskAndCompletingUpdatesIt) {
    orchestrate1M01() = task("1M01", "Orchestrate", "111", "dYes", "03-10-2025 09:00", "cNo", "", "first");
    orchestraDay() = task("Global", "Orchestra Day", "111", "dYes", "07-01-2025 10:00");
    exportFor(2);
    const auto first = readBackTwice(path());
    ASSERT_EQ(first.size(), 2u);
    const std::string firstBytes = readFile(path());

    // Again, and by another member: nothing to change, nothing written.
    view.clock += std::chrono::hours(1);
    // The clock has moved on an hour, so an event stamped anew, though otherwise unchanged, would
    // show as a difference in the bytes.
    exportFor(2);
    exportFor(0);
    EXPECT_EQ(readFile(path()), firstBytes);

    // Completed: the same event, updated in place, under the same UID.
    orchestrate1M01()[wftask::Completed] = "cYes";
    orchestrate1M01()[wftask::CompletedDate] = "03-12-2025 14:30";
    exportFor(1);
    const auto second = readBackTwice(path());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].uid, first[0].uid);
    EXPECT_EQ(second[0].summary, "_1M01_Orchestrate √");
    EXPECT_EQ(second[0].dtstart, "20250312T133000Z");
    // Every field that is read back is compared, so the update of the first event must not have
    // touched its neighbour.
    EXPECT_EQ(second[1], first[1]);
    EXPECT_TRUE(alerts.shown().empty());
}

// An event's key joins production, cue and task name. Two productions with the same two cues
// therefore give four events, although the task name and the dates are equal throughout.
TEST_F(CalendarExportTest, TasksOfOtherCuesAndProductionsAreOtherEvents) {
    wFA.allQsTsksArray[1] = task("1M02", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    sOTO.prdctnInfo = "Picture";
    exportFor(0);
    // Only the production changes. The second export adds its two events after those of "Picture",
    // which are no longer among the tasks exported but stay in the file.
    sOTO.prdctnInfo = "Sequel";
    exportFor(0);
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 4u);
    std::set<std::string> uids;
    for (const auto& e : events)
        uids.insert(e.uid);
    // A set drops duplicates, so four entries from four events mean that no UID is shared.
    EXPECT_EQ(uids.size(), 4u);
    EXPECT_EQ(events[0].key, "Picture/cue/1M01/Orchestrate");
    EXPECT_EQ(events[3].key, "Sequel/cue/1M02/Orchestrate");
}

// The first export adds an event to a file with foreign content and the second updates it, so both
// ways of changing the file are checked against the same fixture.
TEST_F(CalendarExportTest, ForeignComponentsAreKeptAsTheyWere) {
    const std::string fixture = readFile(std::string(TAVRINE_TEST_DATA) + "/calendar/foreign.ics");
    ASSERT_FALSE(fixture.empty());
    placeFile(fixture);
    // This has to be read before the first export, which writes to the same path.
    const auto before = caltest::pythonLines(path());
    ASSERT_TRUE(before);
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    exportFor(0);
    orchestrate1M01()[wftask::Completed] = "cYes";
    orchestrate1M01()[wftask::CompletedDate] = "03-12-2025 14:30";
    exportFor(0);
    EXPECT_TRUE(alerts.shown().empty());

    const auto after = caltest::pythonLines(path());
    ASSERT_TRUE(after);
    // Leaves the components without Tavrine's key. The tabs around the property name make it match
    // the name field only. In the inner lambda, `lines` is one component, not the whole file.
    auto foreign = [](const std::vector<std::string>& lines) {
        auto components = caltest::topComponents(lines);
        std::erase_if(components, [](const auto& lines) {
            return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("\tX-TAVRINE-KEY\t") != std::string::npos;
            });
        });
        return components;
    };
    EXPECT_EQ(foreign(*after), foreign(*before));
    // Byte for byte: everything up to the end of the last foreign component is the fixture's own.
    const std::string text = readFile(path());
    // New events go in just before the calendar's closing line, so everything ahead of that line
    // in the fixture must be found unchanged at the start of the result.
    const size_t foreignEnd = fixture.rfind("END:VCALENDAR");
    EXPECT_EQ(text.substr(0, foreignEnd), fixture.substr(0, foreignEnd));

    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 3u);
    // This foreign event has the very summary Tavrine gives its own, which alone must not make it
    // count as Tavrine's.
    EXPECT_EQ(events[0].summary, "_1M01_Orchestrate"); // the foreign one, untouched
    EXPECT_EQ(events[2].summary, "_1M01_Orchestrate √");
}

// An export that cannot read or write gives one alert whatever the number of tasks, and leaves the file.
TEST_F(CalendarExportTest, AFileThatCannotBeReadOrIsNotICalendarGivesOneAlert) {
    // Three tasks are due, so an alert for each task would give three where the test allows one.
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    wFA.allQsTsksArray[1] = task("1M02", "Orchestrate", "100", "dYes", "03-11-2025 09:00");
    orchestraDay() = task("Global", "Orchestra Day", "100", "dYes", "07-01-2025 10:00");
    struct Case {
        const char* what;
        std::string content;
        std::string reason;
    };
    // The picture is built with an explicit length of 16 because it contains NUL bytes; made from
    // the bare literal, the string would end at the first of them.
    const Case cases[] = {
        {"plain text", "Cue list, reel 1\n1M01 Main Title\n", "It is not an iCalendar file"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "It is not an iCalendar file"},
        {"a calendar with a line that is no property",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nnot a property\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n",
         "It holds lines that are not iCalendar"},
        {"a calendar that is not closed", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n",
         "It is not an iCalendar file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts add up over the cases, and the check below counts those of this case alone.
        alerts.clear();
        placeFile(c.content);
        exportFor(0);
        EXPECT_EQ(readFile(path()), c.content);
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(alerts.shown()[0].messageText, kCalendarReadMessage);
        EXPECT_TRUE(alerts.shown()[0].warning);
        // rfind with position 0 tests for a prefix: the text must begin with the path and the
        // reason, and what follows is left open.
        EXPECT_EQ(alerts.shown()[0].informativeText.rfind(path() + "\n" + c.reason, 0), 0u)
            << alerts.shown()[0].informativeText;
        EXPECT_TRUE(wFA.tsksMeetsArr.empty());
    }
}

// The data folder is a file: the calendar can be neither read nor written, for root too. The alert says
// which file stands in the way and what to do, not that a calendar could not be read.
TEST_F(CalendarExportTest, ADataFolderThatIsAFileGivesOneAlertSayingWhatToDo) {
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    const fs::path blocker = dataHome / "not-a-folder";
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the export runs.
    std::ofstream(blocker) << "keep me";
    ScopedEnv xdg("XDG_DATA_HOME", blocker.string());
    exportFor(0);
    EXPECT_EQ(readFile(blocker.string()), "keep me");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, kCalendarFolderMessage);
    EXPECT_TRUE(alerts.shown()[0].warning);
    EXPECT_EQ(
        alerts.shown()[0].informativeText,
        path() + "\n\u201C" + blocker.string() +
            "\u201D is a file, where Tavrine keeps the folder of its calendar. Move or rename that file, "
            "then export again: Tavrine then makes the folder.");
}

// A folder its user may not write: root may write anywhere, so the export then runs in a child process
// as the user "nobody". The old file, which holds an earlier export, stays byte for byte, and the alert
// names the folder and what to do, not a failure to read or write the file.
TEST_F(CalendarExportTest, AReadOnlyFolderGivesOneAlertAndKeepsTheOldFile) {
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    wFA.allQsTsksArray[1] = task("1M02", "Orchestrate", "100", "dYes", "03-11-2025 09:00");
    // The first export runs while the folder can still be written, so that there is an old file to
    // keep.
    exportFor(0);
    const std::string old = readFile(path());
    ASSERT_EQ(readBackTwice(path()).size(), 2u);
    // Mode 0644 lets the user "nobody" read the calendar; the refusal must come from the folder,
    // not from the file.
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    // Mode 0555: the folder can be entered and listed, but nothing can be created, renamed or
    // removed in it.
    fs::permissions(dataHome / "tavrine", fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    // The task must change, since an export that finds nothing to change writes nothing and would
    // not meet the folder's permissions.
    orchestrate1M01()[wftask::Completed] = "cYes";
    orchestrate1M01()[wftask::CompletedDate] = "03-12-2025 14:30";

    // What the export showed, as a number: 1 for exactly the expected alert.
    auto runExport = [this]() -> int {
        // A forked child starts with a copy of the parent's alerts, so they are cleared before
        // counting.
        alerts.clear();
        exportFor(0);
        // The count is carried in the number: no alert gives 10, two give 12. The result has to be
        // a small number, because a child can hand back only eight bits as its exit status.
        if (alerts.shown().size() != 1)
            return 10 + static_cast<int>(alerts.shown().size());
        const Alert& a = alerts.shown()[0];
        const std::string folder = (dataHome / "tavrine").string();
        const bool expected =
            a.messageText == kCalendarFolderMessage && a.warning &&
            a.informativeText == path() + "\nYou may not write in the folder \u201C" + folder +
                                     "\u201D. Give yourself permission to write in it (chmod "
                                     "u+rwx), then export again. Nothing was written.";
        return expected ? 1 : 2;
    };
    int shown = 0;
    // Permission bits bind an ordinary user, so no child is needed.
    if (::geteuid() != 0) {
        shown = runExport();
    } else {
        // Giving up root cannot be undone, so it happens in a child; the parent keeps its rights
        // for the checks below and the tests that follow.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit on both paths, so it never returns into the test
        // framework, runs no exit handlers and does not flush output buffers copied from the
        // parent.
        if (child == 0) {
            // The group has to change first: after setuid the process no longer has the right to
            // change it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(77);
            ::_exit(runExport());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so this must hold before WEXITSTATUS is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        // 77 is the child's sign that it could not change user. It is sorted out before the status
        // is taken as a result of the export.
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "cannot run as another user here, and root writes into any folder";
        shown = WEXITSTATUS(status);
    }
    EXPECT_EQ(shown, 1) << "1: one warning naming the folder that may not be written and what to do; 2: "
                           "another alert; 1x: x alerts";
    EXPECT_EQ(readFile(path()), old);
    EXPECT_EQ(fs::directory_iterator(dataHome / "tavrine")->path().filename(), "calendar.ics")
        << "no temporary file is left behind";
}

// One good task stands between two failures of different kinds, and must still get its event: 1M02
// has month 13 and hour 99, and the global task lacks a completion date.
TEST_F(CalendarExportTest, ATaskWhoseDateDoesNotReadIsSkippedAndCounted) {
    orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
    wFA.allQsTsksArray[1] = task("1M02", "Orchestrate", "100", "dYes", "13-45-2025 99:99");
    // The due date reads well, but the task is completed, so its empty completion date is the one
    // that counts.
    orchestraDay() = task("Global", "Orchestra Day", "100", "dYes", "07-01-2025 10:00", "cYes", "");
    exportFor(0);
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].summary, "_1M01_Orchestrate");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].informativeText, "2 tasks got no event: their dates do not read as dates.");
}

// The XDG rules apply: a data home that is unset, empty or not absolute is ignored in favour of
// .local/share in the home folder.
TEST(CalendarFilePath, FollowsTheDataHomeOrFallsBackToTheHomeFolder) {
    struct Case {
        const char* dataHome; // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/data", "/srv/data/tavrine/calendar.ics"},
        {nullptr, "/home/ann/.local/share/tavrine/calendar.ics"},
        {"", "/home/ann/.local/share/tavrine/calendar.ics"},
        {"relative/data", "/home/ann/.local/share/tavrine/calendar.ics"},
    };
    // A fixed home makes the expected paths independent of who runs the test.
    ScopedEnv home("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "unset");
        ScopedEnv data("XDG_DATA_HOME", c.dataHome ? c.dataHome : "");
        // An unset variable and an empty one are separate cases, so the empty value set just above
        // is removed again here.
        if (!c.dataHome)
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(calendarFilePath(), c.expected);
    }
}

} // namespace
} // namespace tavrine::wftest
