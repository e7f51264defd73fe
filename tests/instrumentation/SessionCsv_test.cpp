// The recording sessions as CSV: four blocks of instruments + 2 lines, each session in the order it
// shows, the title line never shorter than its name and date, and the file read back by Python's csv
// module with names holding commas, quotation marks or accents intact.

#include "InstFixture.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavrine;
using namespace tavrine::insttest;

namespace {

class SessionCsvTest : public InstTest {
protected:
    void SetUp() override {
        InstTest::SetUp();
        ASSERT_TRUE(own.ok());
    }
    const std::filesystem::path& folder() const { return own.path(); }
    // Python's csv module reads the file back; the checks are the script's.
    static int readBack(const std::filesystem::path& file, size_t instruments, size_t cues,
                        const std::vector<std::string>& expected) {
        std::string command = "python3 '" TAVRINE_TEST_DATA "/../instrumentation/read_sessions_csv.py' '" +
                              file.string() + "' " + std::to_string(instruments) + " " + std::to_string(cues);
        for (const auto& e : expected) {
            std::string quoted;
            for (char ch : e)
                quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
            command += " '" + quoted + "'";
        }
        return std::system(command.c_str());
    }

    const tavrine::testing::TestFolder own;
};

TEST_F(SessionCsvTest, FourBlocksOfInstrumentsPlusTwoLinesEachSessionInItsOwnOrder) {
    setCues({"1M1", "1M2", "1M3", "1M4"});
    addInst("Flute", "1");
    addInst("Strings", "24");
    addInst("Click", "0");
    mark(0, 0, "1M1");
    mark(0, 1, "1M3");
    mark(1, 2, "1M2");
    inA.ssnNmeArray[0] = "Orchestra";
    inA.ssnDateArray[0] = "03-10-2025 09:00";
    inA.whichOrderArr[0] = instorder::Sorted;
    inA.refreshShownOrders();
    inA.makeXportArray();
    const auto& t = inA.xportArray;
    ASSERT_EQ(t.size(), 20u);
    for (const auto& row : t)
        EXPECT_EQ(row.size(), 4u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"Orchestra", "03-10-2025 09:00", "", ""}));
    // Sorted: 1M3 (24) first, then 1M1 (01), then the rest in chronological order.
    EXPECT_EQ(t[1], (std::vector<std::string>{"1M3 (24)", "1M1 (01)", "1M2 (00)", "1M4 (00)"}));
    EXPECT_EQ(t[2], (std::vector<std::string>{"Flute (1)", "\u221A_Flute (1)", "Flute (1)", "Flute (1)"}));
    EXPECT_EQ(t[3][0], "\u221A_Strings (24)");
    EXPECT_EQ(t[4][0], "Click (0)");
    // Overdub 1, chronological, unnamed: an empty title line; the click plays in 1M2.
    EXPECT_EQ(t[5], (std::vector<std::string>(4)));
    EXPECT_EQ(t[6], (std::vector<std::string>{"1M1 (00)", "1M2 (00)", "1M3 (00)", "1M4 (00)"}));
    EXPECT_EQ(t[9], (std::vector<std::string>{"Click (0)", "\u221A_Click (0)", "Click (0)", "Click (0)"}));
    for (size_t line = 10; line < 20; ++line)
        for (const auto& cell : t[line])
            EXPECT_EQ(cell.find("\u221A"), std::string::npos);
}

TEST_F(SessionCsvTest, WithOneCueTheTitleLineStillHoldsNameAndDate) {
    setCues({"1M1"});
    addInst("Flute", "1");
    inA.ssnNmeArray[2] = "Winds";
    inA.ssnDateArray[2] = "03-12-2025 14:30";
    inA.makeXportArray();
    ASSERT_EQ(inA.xportArray.size(), 12u);
    EXPECT_EQ(inA.xportArray[6], (std::vector<std::string>{"Winds", "03-12-2025 14:30"}));
    EXPECT_EQ(inA.xportArray[7].size(), 1u);
}

TEST_F(SessionCsvTest, TheFileReadsBackWithPythonsCsvModule) {
    setCues({"1M1", "1M2", "1M3"});
    addInst("Violins, 1st", "8");
    addInst("\"Big\" Drum", "1");
    addInst("Flûte é", "1");
    mark(0, 0, "1M2");
    mark(3, 2, "1M3");
    inA.ssnNmeArray[0] = "Strings, \"A\" Day";
    inA.refreshShownOrders();
    const auto file = folder() / "sessions.csv";
    ASSERT_FALSE(inA.writeXportCsv(file.string()).has_value());
    EXPECT_EQ(readBack(file, 3, 3,
                       {"0,0=Strings, \"A\" Day", "2,1=\u221A_Violins, 1st (8)", "3,0=\"Big\" Drum (1)",
                        "19,2=\u221A_Flûte é (1)", "16,0=1M1 (00)"}),
              0);
}

TEST_F(SessionCsvTest, WithOneCueTheFileReadsBackWithATwoFieldTitleLine) {
    setCues({"1M1"});
    addInst("Flute", "1");
    inA.ssnNmeArray[1] = "Overdub";
    const auto file = folder() / "one.csv";
    ASSERT_FALSE(inA.writeXportCsv(file.string()).has_value());
    EXPECT_EQ(readBack(file, 1, 1, {"3,0=Overdub", "3,1="}), 0);
}

TEST_F(SessionCsvTest, AFailedWriteSaysSoAndLeavesWhatWasThere) {
    setCues({"1M1", "1M2"});
    addInst("Flute", "1");
    const auto dir = folder();
    // A folder that does not exist, and a name taken by a folder holding a file.
    const auto taken = dir / "taken.csv";
    std::filesystem::create_directories(taken);
    std::ofstream(taken / "inside.txt") << "kept";
    InstrmntViewController controller(view);
    for (const auto& target : {dir / "missing" / "sessions.csv", taken}) {
        alerts.clear();
        EXPECT_FALSE(controller.exportSessionCsv(target.string())) << target;
        ASSERT_EQ(alerts.shown().size(), 1u) << target;
        EXPECT_FALSE(alerts.shown()[0].messageText.empty());
    }
    std::ifstream in(taken / "inside.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "kept");
}

} // namespace
