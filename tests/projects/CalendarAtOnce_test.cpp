// Calendar exports of several Tavrines at once: real processes (this test program started again) export
// into one calendar file at the same moments, and every event each of them exported is in the file
// afterwards, read back by both readers.

#include "CalendarExportFixture.h"

#include "support/TestChild.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavrine::wftest {
namespace {

using caltest::EventFields;
using caltest::readBackTwice;

constexpr int Writers = 3, Rounds = 12, TasksPerWriter = 4;
const std::vector<std::string> Cues = {"1M01", "1M02"}; // the fixture's
constexpr const char* ThisTest = "CalendarExportTest.ExportsOfSeveralTavrinesAtOnceKeepEveryEvent";
// What the parent tells each child: which writer it is, the data folder they share, and when to start.
constexpr const char* WriterVariable = "TAVRINE_TEST_CALENDAR_WRITER";
constexpr const char* HomeVariable = "TAVRINE_TEST_CALENDAR_HOME";
constexpr const char* StartVariable = "TAVRINE_TEST_CALENDAR_START";

std::string taskOf(int writer, int task) {
    return "Writer " + std::to_string(writer) + " task " + std::to_string(task);
}
std::string productionOf(int round) {
    return "Round" + std::to_string(round);
}

int64_t wallClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One writer's exports, in a child: tasks of its own on every cue, due for member 0, exported once a
// round under a production of that round, so that every export adds events no other export has.
void exportRounds(WrkFloViewController& vc, ScriptedAlertPresenter& alerts) {
    const int writer = std::atoi(std::getenv(WriterVariable));
    for (int n = 0; n < TasksPerWriter; ++n)
        wFA.addQsTask(taskOf(writer, n));
    for (WfTaskRow& row : wFA.allQsTsksArray)
        if (taskCell(row, wftask::Name).starts_with("Writer "))
            row = task(taskCell(row, wftask::CueId), taskCell(row, wftask::Name), "100", "dYes",
                       "03-10-2025 09:00");
    const int64_t start = std::atoll(std::getenv(StartVariable));
    while (wallClockNanoseconds() < start)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    for (int round = 0; round < Rounds; ++round) {
        sOTO.prdctnInfo = productionOf(round);
        alerts.clear();
        vc.teamTableClkd(0, true);
        vc.tsksToCalendar();
        for (const Alert& alert : alerts.shown())
            ADD_FAILURE() << "round " << round << ": " << alert.messageText << "\n" << alert.informativeText;
    }
}

// Each writer's every export reports success; without a lock across the read, the change and the write,
// a writer that read the file before another wrote it then wrote it without the other's events.
TEST_F(CalendarExportTest, ExportsOfSeveralTavrinesAtOnceKeepEveryEvent) {
    if (testing::startedAsChild()) {
        data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", std::getenv(HomeVariable));
        exportRounds(*vc, alerts);
        return;
    }
    const std::string start = std::to_string(wallClockNanoseconds() + 1'500'000'000);
    std::vector<testing::ChildRun> runs(Writers);
    std::vector<std::thread> children;
    for (int writer = 0; writer < Writers; ++writer)
        children.emplace_back([&, writer] {
            runs[writer] =
                testing::runTestInChild(ThisTest, {std::string(WriterVariable) + "=" + std::to_string(writer),
                                                   std::string(HomeVariable) + "='" + dataHome.string() + "'",
                                                   std::string(StartVariable) + "=" + start});
        });
    for (std::thread& child : children)
        child.join();
    for (int writer = 0; writer < Writers; ++writer)
        EXPECT_EQ(runs[writer].status, 0) << "writer " << writer << ":\n" << runs[writer].output;

    std::set<std::string> expected, found, lost;
    for (int writer = 0; writer < Writers; ++writer)
        for (int round = 0; round < Rounds; ++round)
            for (int n = 0; n < TasksPerWriter; ++n)
                for (const std::string& cue : Cues)
                    expected.insert(
                        calendarUid(calendarKey(productionOf(round), "cue", cue, taskOf(writer, n))));
    const std::vector<EventFields> events = readBackTwice(path());
    for (const EventFields& event : events)
        found.insert(event.uid);
    EXPECT_EQ(events.size(), found.size()) << "an event is in the file twice";
    std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                        std::inserter(lost, lost.end()));
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << expected.size() << " events were lost, among them "
                              << *lost.begin();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dataHome / "tavrine"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"calendar.ics"}) << "nothing is left beside the calendar";
}

} // namespace
} // namespace tavrine::wftest
