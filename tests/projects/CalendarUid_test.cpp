// Tavrine's calendar events are found by their UID: calendar programs that rewrite the file drop the
// X-TAVRINE-KEY property, and the next export must update those events, not add them again. A component
// of another program that carries one of Tavrine's UIDs is left as it is, and no second component with
// that UID is written. Every file is read back by libical and by the standard-library reader.

#include "CalendarExportFixture.h"

#include <set>

namespace tavrine::wftest {
namespace {

using caltest::EventFields;
using caltest::readBackTwice;
using caltest::readFile;

// The file as a calendar program that does not know X- properties writes it back: every key line gone,
// folded continuation lines included.
std::string withoutKeys(const std::string& text) {
    std::string out;
    bool dropping = false;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
        const std::string line = text.substr(begin, end - begin);
        const bool continuation = line[0] == ' ' || line[0] == '\t';
        dropping = continuation ? dropping : line.rfind(CalendarStore::kKeyProperty, 0) == 0;
        if (!dropping)
            out += line;
        begin = end;
    }
    return out;
}

// The VEVENT components of a file, each with its line breaks.
std::vector<std::string> eventBlocks(const std::string& text) {
    std::vector<std::string> blocks;
    for (size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos; at = text.find("BEGIN:VEVENT", at)) {
        const size_t end = text.find("END:VEVENT\r\n", at) + 12;
        blocks.push_back(text.substr(at, end - at));
        at = end;
    }
    return blocks;
}

std::string insertedBeforeEnd(const std::string& text, const std::string& components) {
    const size_t end = text.rfind("END:VCALENDAR");
    return text.substr(0, end) + components + text.substr(end);
}

void expectUniqueUids(const std::vector<EventFields>& events) {
    std::set<std::string> uids;
    for (const auto& e : events)
        EXPECT_TRUE(uids.insert(e.uid).second) << "two components with the UID " << e.uid;
}

class CalendarUidTest : public CalendarExportTest {
protected:
    void SetUp() override {
        CalendarExportTest::SetUp();
        sOTO.prdctnInfo = "Picture";
        orchestrate1M01() = task("1M01", "Orchestrate", "100", "dYes", "03-10-2025 09:00");
        wFA.allQsTsksArray[1] = task("1M02", "Orchestrate", "100", "dYes", "03-11-2025 09:00");
        orchestraDay() = task("Global", "Orchestra Day", "100", "dYes", "07-01-2025 10:00");
    }
    void complete1M01() {
        orchestrate1M01()[wftask::Completed] = "cYes";
        orchestrate1M01()[wftask::CompletedDate] = "03-12-2025 14:30";
    }
    static std::string uid1M01() { return calendarUid(calendarKey("Picture", "cue", "1M01", "Orchestrate")); }
};

TEST_F(CalendarUidTest, EventsWhoseKeysAProgramDroppedAreUpdatedInPlace) {
    exportFor(0);
    const auto first = readBackTwice(path());
    ASSERT_EQ(first.size(), 3u);
    // The program also wrote 1M02's times as Berlin time.
    std::string rewritten = withoutKeys(readFile(path()));
    for (const auto& [utc, local] :
         {std::pair{"DTSTART:20250311T080000Z", "DTSTART;TZID=Europe/Berlin:20250311T090000"},
          std::pair{"DTEND:20250311T080100Z", "DTEND;TZID=Europe/Berlin:20250311T090100"}}) {
        const size_t at = rewritten.find(utc);
        ASSERT_NE(at, std::string::npos) << utc;
        rewritten.replace(at, std::string(utc).size(), local);
    }
    placeFile(rewritten);
    ASSERT_EQ(readFile(path()).find(CalendarStore::kKeyProperty), std::string::npos);

    complete1M01();
    exportFor(0);
    EXPECT_TRUE(alerts.shown().empty());
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 3u);
    expectUniqueUids(events);
    // Each event where it was, under its UID, its key given back; the completed task updated.
    EventFields completed = first[0];
    completed.summary = "_1M01_Orchestrate √";
    completed.dtstart = "20250312T133000Z";
    completed.dtend = "20250312T133100Z";
    EXPECT_EQ(events, (std::vector<EventFields>{completed, first[1], first[2]}));

    // Found by UID and key again, nothing is left to change.
    const std::string settled = readFile(path());
    exportFor(0);
    EXPECT_EQ(readFile(path()), settled);
}

// An earlier export that missed the keys left a second copy of each event; the copies go, the first of
// each stays where it was, and every other component is kept.
TEST_F(CalendarUidTest, CopiesUnderOneUidAreMergedIntoTheFirst) {
    placeFile(caltest::readFile(std::string(TAVRINE_TEST_DATA) + "/calendar/foreign.ics"));
    exportFor(0);
    const std::string keyed = readFile(path());
    std::string copies;
    for (const std::string& block : eventBlocks(keyed))
        if (block.find(CalendarStore::kKeyProperty) != std::string::npos)
            copies += block;
    placeFile(insertedBeforeEnd(withoutKeys(keyed), copies));
    ASSERT_EQ(readBackTwice(path()).size(), 8u); // two foreign events, three stripped, three copies

    exportFor(0);
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 5u);
    expectUniqueUids(events);
    EXPECT_EQ(events[2].uid, uid1M01());
    EXPECT_EQ(events[2].key, "Picture/cue/1M01/Orchestrate");
    // The foreign components, byte for byte.
    const std::string text = readFile(path());
    for (const std::string& block : eventBlocks(keyed))
        if (block.find("@example.org") != std::string::npos)
            EXPECT_NE(text.find(block), std::string::npos) << block;
}

// What a component under the UID of 1M01's task is: Tavrine's own event, whose key a program dropped,
// is updated; anything else is kept as it was, and the task then gets no event of its own.
TEST_F(CalendarUidTest, AComponentUnderTavrinesUidIsTavrinesOnlyWithTavrinesContent) {
    struct Case {
        const char* what;
        std::string component; // its lines after BEGIN and UID, before END
        const char* kind;
        bool own;
    };
    const std::string stamp = "DTSTAMP:20250301T120000Z\r\n";
    const std::string times = "DTSTART:20250301T090000Z\r\nDTEND:20250301T090100Z\r\n";
    const Case cases[] = {
        {"Tavrine's event, key dropped", stamp + times + "SUMMARY:_1M01_Orchestrate\r\n", "VEVENT", true},
        {"Tavrine's event of the completed task, key dropped",
         stamp + times + "SUMMARY:_1M01_Orchestrate √\r\n", "VEVENT", true},
        {"an event of its own", stamp + times + "SUMMARY:Lunch with the director\r\n", "VEVENT", false},
        {"an event with another key",
         stamp + times + "SUMMARY:_1M01_Orchestrate\r\nX-TAVRINE-KEY:Sequel/cue/1M01/Orchestrate\r\n",
         "VEVENT", false},
        {"a recurring event", stamp + times + "SUMMARY:_1M01_Orchestrate\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n",
         "VEVENT", false},
        {"a to-do", stamp + "SUMMARY:_1M01_Orchestrate\r\nDUE;VALUE=DATE:20250320\r\n", "VTODO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        const std::string component = std::string("BEGIN:") + c.kind + "\r\nUID:" + uid1M01() + "\r\n" +
                                      c.component + "END:" + c.kind + "\r\n";
        const std::string before =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Desk//Calendar 4.2//EN\r\n" + component +
            "END:VCALENDAR\r\n";
        placeFile(before);
        exportFor(0);
        const auto events = readBackTwice(path());
        expectUniqueUids(events);
        const std::string after = readFile(path());
        if (c.own) {
            EXPECT_TRUE(alerts.shown().empty());
            ASSERT_EQ(events.size(), 3u);
            // In its place, under its UID, with the task's content and its key again.
            EXPECT_EQ(events[0].uid, uid1M01());
            EXPECT_EQ(events[0].summary, "_1M01_Orchestrate");
            EXPECT_EQ(events[0].dtstart, "20250310T080000Z");
            EXPECT_EQ(events[0].key, "Picture/cue/1M01/Orchestrate");
            continue;
        }
        // Kept byte for byte, and no event of Tavrine's beside it under its UID.
        EXPECT_EQ(after.substr(0, before.rfind("END:VCALENDAR")),
                  before.substr(0, before.rfind("END:VCALENDAR")));
        size_t uses = 0;
        for (size_t at = after.find("UID:" + uid1M01()); at != std::string::npos;
             at = after.find("UID:" + uid1M01(), at + 1))
            ++uses;
        EXPECT_EQ(uses, 1u);
        EXPECT_EQ(events.size(), std::string(c.kind) == "VEVENT" ? 3u : 2u); // 1M02 and the global task
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(
            alerts.shown()[0].informativeText,
            "1 task got no event: an event of another program in the calendar file has its identifier.");
    }
}

// One cue ID used twice gives two tasks of one identity: the first gets the event, the second is named.
TEST_F(CalendarUidTest, TwoTasksOfOneIdentityGiveOneEventAndANotice) {
    wFA.allQsTsksArray[1] = task("1M01", "Orchestrate", "100", "dYes", "03-11-2025 09:00");
    exportFor(0);
    const auto events = readBackTwice(path());
    ASSERT_EQ(events.size(), 2u);
    expectUniqueUids(events);
    EXPECT_EQ(events[0].dtstart, "20250310T080000Z");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "1 task got no event: another task of the same cue ID has the same name.");
}

} // namespace
} // namespace tavrine::wftest
