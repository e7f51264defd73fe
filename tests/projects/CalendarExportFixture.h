#pragma once
// The calendar export run as the window's command in Berlin time with a data folder of the test's own;
// the file it writes is read back by libical and by a reader that uses only Python's standard library
// (CalendarReaders.h).

#include "CalendarReaders.h"
#include "WfFixture.h"

#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

#include "projects/CalendarStore.h"
#include "projects/WfCalendar.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace tavrine::wftest {

namespace fs = std::filesystem;

inline const std::string kCalendarReadMessage = "Tavrine could not read its calendar file.";
inline const std::string kCalendarWriteMessage = "Tavrine could not write its calendar file.";
inline const std::string kCalendarFolderMessage = "Tavrine could not use the folder of its calendar file.";

using testing::ScopedEnv;

class CalendarExportTest : public WfTest {
protected:
    void SetUp() override {
        WfTest::SetUp();
        ASSERT_TRUE(own.ok());
        dataHome = own.path();
        // Other users reach the folder too: the read-only case runs as one.
        fs::permissions(dataHome, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                      fs::perms::group_read | fs::perms::others_read);
        data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", dataHome);
        setCueList({"1M01", "1M02"});
        for (const char* name : {"Ann", "Ben", "Cy"}) {
            wFA.makeMmbrArray(name, "orchestrator");
            wFA.addMmbr();
        }
        wFA.addQsTask("Orchestrate");
        wFA.addGlblTask("Orchestra Day");
        openWindow();
    }
    void TearDown() override {
        data.reset();
        WfTest::TearDown();
    }
    std::string path() const { return calendarFilePath(); }
    WfTaskRow& orchestrate1M01() { return wFA.allQsTsksArray[0]; }
    WfTaskRow& orchestraDay() { return wFA.mstrGlblTaskArray[0]; }
    void exportFor(int member) {
        if (member >= 0)
            vc->teamTableClkd(member, true);
        vc->tsksToCalendar();
    }
    // A calendar file of the given content, as another program left it.
    void placeFile(const std::string& content) {
        fs::create_directories(fs::path(path()).parent_path());
        std::ofstream(path(), std::ios::binary) << content;
    }

    ScopedEnv berlin{"TZ", "Europe/Berlin"};
    const testing::TestFolder own;
    fs::path dataHome;
    std::unique_ptr<ScopedEnv> data;
};

} // namespace tavrine::wftest
