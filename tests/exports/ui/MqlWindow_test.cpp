// The master cue list window offscreen: opened from the spotting-notes window, refreshed by
// "updateMe", and printed to PDF (read back with pdftotext).

#include "app/ui/ShellFixture.h"

#include "exports/ui/MqlWindow.h"
#include "platform/NotificationCenter.h"
#include "state/NotificationNames.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// showMql opens the list through the menu item a user would choose and hands back the document's
// window, or null when none was opened. pdfText turns a printed file into text for the page
// checks.
class MqlWindowTest : public ShellTest {
protected:
    static MqlWindow* showMql(Document& document) {
        auto* item = document.snViewCntrlrDoc()->findChild<QAction*>("showMqlSegItem");
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        return document.mqlWindow();
    }

    static QString pdfText(const QString& pdf) {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the columns in place.
        // If the program can't run, the result is empty and the callers' text checks fail.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(MqlWindowTest, SixtyCuesPrintOnThePagesOfThePagination) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Document* document = open(makeDocument("sixty.tavrine", 60, "Production"));
    ASSERT_NE(document, nullptr);
    // The workprint is set before the window is opened, because the page headings checked below
    // combine it with the production's name.
    sOTO.wrkPrntInfo = "Workprint";
    MqlWindow* mql = showMql(*document);
    ASSERT_NE(mql, nullptr);
    ASSERT_EQ(mql->table()->model()->rowCount(), 60);

    const QString pdf = path("mql.pdf");
    ASSERT_TRUE(mql->exportPdf(pdf));
    // 680 points hold 34 rows and 20 points hold one, which leaves 25 of the 60 cues for the first
    // page. Those take 500 of its 674 points.
    EXPECT_EQ(sOTO.mqlPageHeightsArr, (std::vector<double>{674, 680, 20})) << "rows of 20 points";
    const QString text = pdfText(pdf);
    // pdftotext ends a page with a form feed, so their number is the number of pages printed.
    EXPECT_EQ(text.count('\f'), static_cast<int>(sOTO.mqlPageHeightsArr.size()));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(text.contains(QString("Production, Workprint p.%1").arg(page))) << page;
    EXPECT_FALSE(text.contains("p.4"));
    // These ids sit at the page breaks: 1M26 comes first on page two, 1M59 last on it, and 1M60 is
    // alone on page three.
    for (const char* id : {"1M1", "1M26", "1M59", "1M60"})
        EXPECT_TRUE(text.contains(id)) << id;
    EXPECT_TRUE(text.contains("Cue ID"));
    // The header block is drawn into the page; the window keeps its own.
    EXPECT_TRUE(mql->isAncestorOf(mql->headerBlock()));
    EXPECT_EQ(mql->headerFieldText("productionFld"), "Production");
}

TEST_F(MqlWindowTest, HeaderUsageAndRefresh) {
    Document* document = open(makeDocument("two.tavrine", 2, "Picture"));
    MqlWindow* mql = showMql(*document);
    ASSERT_NE(mql, nullptr);
    EXPECT_TRUE(sOTO.mqlVisible);
    EXPECT_EQ(mql->windowTitle(), "Picture: Master Cue List");
    EXPECT_EQ(mql->headerFieldText("tcFrmtFld"), "TC: 24");
    EXPECT_EQ(mql->usageText(0, false), "2");
    for (int type = 1; type < 4; ++type)
        EXPECT_EQ(mql->usageText(type, false), "0") << type;

    // "updateMe" replaces the open window by a new one.
    QPointer<MqlWindow> old(mql);
    NotificationCenter::defaultCenter().post(notification::updateMe);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    MqlWindow* again = document->mqlWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->usageText(0, false), "2");

    again->close();
    flushDeletes();
    EXPECT_FALSE(sOTO.mqlVisible);
    // Posted after the close has been carried out and mqlVisible is false, so the refresh finds no
    // window to replace.
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(document->mqlWindow(), nullptr) << "a closed window is not opened by a refresh";
}

// showMql still finds the menu item and triggers it, so the null result means that the command
// itself declined to open a window without cues.
TEST_F(MqlWindowTest, AnEmptyListOpensNothingAndPrintsNothing) {
    Document* document = controller().openUntitledDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(showMql(*document), nullptr);
}

} // namespace
