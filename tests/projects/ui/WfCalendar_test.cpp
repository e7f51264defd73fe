// The calendar export from the project-management window, offscreen: Alt-click a member, press the
// command's button, and the calendar file appears in the data folder; with no member picked nothing is
// written.

#include "app/ui/ShellFixture.h"
#include "support/ScopedEnv.h"

#include "projects/CalendarStore.h"
#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfWindow.h"

#include <QFile>
#include <QPushButton>
#include <QtGlobal>
#include <ctime>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Sets the time zone and the data folder through the environment before the test body runs.
// dataHome must stay declared above data, whose initializer reads its path.
class WfCalendarUiTest : public ShellTest {
protected:
    const TestFolder dataHome{"data"};
    ScopedEnv berlin{"TZ", "Europe/Berlin"};
    ScopedEnv data{"XDG_DATA_HOME", dataHome.path().string()};
};

TEST_F(WfCalendarUiTest, AltClickAMemberAndExportWritesTheCalendarFile) {
    ASSERT_TRUE(dataHome.ok());
    Document* document = open(makeDocument("calendar.tavrine", 2));
    ASSERT_NE(document, nullptr);
    document->showWfWindow();
    WfWindow& window = *document->wfWindow();
    wFA.makeMmbrArray("Ann", "orchestrator");
    wFA.addMmbr();
    wFA.addQsTask("Orchestrate");
    // The "1" assigns the task to Ann, the only member, and the date is month first: 10 March
    // 2025.
    wFA.allQsTsksArray[0] = {"1M1", "Orchestrate", "1", "a note", "dYes", "03-10-2025 09:00", "cNo", ""};
    const QString file = QString::fromStdString(dataHome.file("tavrine/calendar.ics"));
    // Checked before any export, so that a wrong path stops the test before it writes outside the
    // temporary folder.
    ASSERT_EQ(QString::fromStdString(calendarFilePath()), file);

    // No member picked: nothing is written.
    ASSERT_NE(window.calendarButton(), nullptr);
    window.calendarButton()->click();
    EXPECT_FALSE(QFile::exists(file));
    // A plain click does not pick a member, so this second press must write nothing either.
    window.clickCell(WfTable::Team, 0, 0, Qt::NoModifier);
    window.calendarButton()->click();
    EXPECT_FALSE(QFile::exists(file));

    window.clickCell(WfTable::Team, 0, 0, Qt::AltModifier);
    EXPECT_EQ(window.controller().slctdTmTblRow, 0);
    window.calendarButton()->click();
    ASSERT_TRUE(QFile::exists(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("SUMMARY:_1M1_Orchestrate\r\n")) << text.toStdString();
    // Berlin is one hour ahead of UTC on 10 March, before summer time starts, so 09:00 local time
    // is written as 08:00Z. Without the fixed zone the result would depend on the machine.
    EXPECT_TRUE(text.contains("DTSTART:20250310T080000Z\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("X-TAVRINE-KEY:Picture/cue/1M1/Orchestrate\r\n")) << text.toStdString();
    EXPECT_TRUE(alerts.shown().empty());
}

} // namespace
