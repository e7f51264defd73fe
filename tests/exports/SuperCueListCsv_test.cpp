/*
 * Checks the rows of the super cue list's CSV export and the written file. A test sets up cues,
 * team and tasks, calls rebuildScl to fill csvA from that state, and only then asks makeSclCsvRows
 * for the header, the cue rows, the totals and a closing production row. The last test writes the
 * file and lets Python's csv module read it back.
 */
#include "exports/CsvArray.h"

#include <gtest/gtest.h>

#include "exports/SclTestSupport.h"

using namespace tavrine;
using namespace tavrine::exporttest;

namespace {

class SuperCueListCsv : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        // The comma and the quotes force the field to be quoted and its quotes doubled when the
        // file is written.
        sOTO.prdctnInfo = "Night, \"Day\"";
        sOTO.wrkPrntInfo = "WP 3";
        sOTO.mvSmpteStrt = "00:59:50:00";
        sOTO.mvPrgrmStrt = "01:00:00:00";
    }
    void TearDown() override { resetProgramWide(); }
};

using Texts = std::vector<std::string>;

TEST_F(SuperCueListCsv, WithoutTasks) {
    setSclCues(
        {{"1M1", "cU", 240, "Mood" + Arrow + "\r***"}, {"1M2", "cU", 240, "Mood" + Arrow + "dark\r***"}},
        true);
    csvA.rebuildScl();
    const auto rows = csvA.makeSclCsvRows();
    // Header, two cues and the production row: without tasks there are no total rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], csvA.csvHdrArray);
    EXPECT_EQ(rows[1], (Texts{"1M1", "Title 1M1", "01:00:00:00", "01:00:10:00", "0:10.00", "cmpsd undrScr",
                              "BI", "_"}));
    EXPECT_EQ(rows[2].back(), "dark");
    // The last row is padded with an empty cell to the header's eight columns.
    EXPECT_EQ(rows[3], (Texts{"Production:", "Night, \"Day\"", "Workprint:", "WP 3", "TC: 24",
                              "mvStrt\u219200:59:50:00", "prgmStrt\u219201:00:00:00", ""}));
}

// Three cues, two totals, header and production row make seven; the blank row that separates the
// totals on display is dropped. The first task has one cue done and one due, 240 frames each,
// which is 8 seconds at 29.97 drop frame.
TEST_F(SuperCueListCsv, TwoTasksThreeCuesLeaveOutTheBlankRow) {
    setSclCues({{"1M1"}, {"1M2"}, {"1M3"}}, false);
    setTeam(1);
    setTasks({"Orchestrate", "Mix"},
             {{{"1", false, true}, {"0", false, false}, {"", true, false}}, {{}, {}, {}}});
    sOTO.tcType = rate::Fps2997Df;
    // Without a movie start the label and its arrow stay, followed by nothing.
    sOTO.mvSmpteStrt.clear();
    csvA.rebuildScl();
    const auto rows = csvA.makeSclCsvRows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].size(), 9u);
    EXPECT_EQ(rows[1][7], "done (M1)");
    EXPECT_EQ(rows[2][7], "_");
    EXPECT_EQ(rows[3][7], "due");
    EXPECT_EQ(rows[4], (Texts{"", "team (1):", "M1", "", "", "", "  due:", "0:00:08", "0:00:00"}));
    EXPECT_EQ(rows[5], (Texts{"", "", "", "", "", "", "done:", "0:00:08", "0:00:00"}));
    EXPECT_EQ(rows[6], (Texts{"Production:", "Night, \"Day\"", "Workprint:", "WP 3", "TC: 29.97 DF",
                              "mvStrt\u2192", "prgmStrt\u219201:00:00:00", "", ""}));
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 9u);
}

// The name stored by setTcName goes stale when the rate is taken away, so the row has to follow
// the rate itself.
TEST_F(SuperCueListCsv, ADocumentWithoutAFrameRateSaysSo) {
    setSclCues({{"1M1"}}, false);
    sOTO.tcType = rate::Fps25;
    sOTO.setTcName(); // an earlier document's name is still held
    sOTO.tcType = rate::NotSet;
    csvA.rebuildScl();
    EXPECT_EQ(csvA.makeSclCsvRows().back()[4], "TC: not set");
}

TEST_F(SuperCueListCsv, PythonsCsvModuleReadsTheListBack) {
    TAVRINE_NEED_PYTHON_READERS();
    setSclCues({{"1M1", "tU", 240, "Mood" + Arrow + "calm, \"low\"\r***\rfree"},
                {"1M2", "cS", 240, "Mood" + Arrow + "\u00E9t\u00E9 \U0001F3BB\r***"}},
               true);
    // A line break inside a title has to survive quoting; it is set before rebuildScl so that it
    // reaches the list.
    sNA.spNtArray[0][cue::Title] = "Line one\r\nline two";
    setTeam(2);
    setTasks({"Mix, final"}, {{{"01", true, false}, {"", false, false}}});
    csvA.rebuildScl();
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("scl.csv");
    ASSERT_FALSE(csvA.exportSclCsv(path));
    const auto run = exporttest::readBack("csv", path);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected;
    // These expectations come from the same rows that were exported, so they check only the
    // writing and reading. The literal row below pins down the content as well.
    for (const auto& row : csvA.makeSclCsvRows())
        expected.push_back(jsonRow(row));
    EXPECT_EQ(run.lines, expected);
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[1], jsonRow({"1M1", "Line one\r\nline two", "01:00:00:00", "01:00:10:00", "0:10.00",
                                     "trckd undrScr", "BI", "M2 (due)", "calm, \"low\""}));
}

} // namespace
