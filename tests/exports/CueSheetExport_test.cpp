/*
 * Checks how the cue sheet export turns cues and the composer text into CSV. The fixture loads
 * cues into the globals sNA and sOTO, and the tests call cSEA, which works from them, one stage at
 * a time: splitting the composer text, building a row per cue, pairing each with a publisher row,
 * writing the CSV. As that state is global, it is reset around each test, and setCues has to run
 * before a stage that needs cues.
 */
#include "exports/CueSheetExport.h"

#include <gtest/gtest.h>

#include "exports/ExportTestSupport.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;
using tavrine::exporttest::cueRow;

namespace {

class CueSheet : public ::testing::Test {
protected:
    static constexpr int64_t ProgramStart = 86400; // 01:00:00:00 at 24 fps

    void SetUp() override {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.cmpsrInfo = "Mary Ann Baker/Acme Music/BMI";
    }
    void TearDown() override { resetProgramWide(); }

    // Puts the cues in both places: sNA.spNtArray alone, and sOTO.fileArray behind one header row,
    // so cue i is row i + 1 there. The header is built anew, so a later call also undoes an edit
    // to the program start.
    static void setCues(std::vector<CueRow> rows) {
        sNA.spNtArray = std::move(rows);
        HeaderRow header(header::CellCount);
        header[header::ProgramStartFrames] = text::frameText(ProgramStart);
        sOTO.fileArray = {header};
        sOTO.fileArray.insert(sOTO.fileArray.end(), sNA.spNtArray.begin(), sNA.spNtArray.end());
    }

    // in and out count frames from the program start: cue(240, 1812, ...) is stored as 86640 and
    // 88212. The id is 1M1 every time, so a test that tells cues apart by id must change it.
    static CueRow cue(int64_t in, int64_t out, const std::string& title, const std::string& usage = "BI") {
        CueRow r = cueRow(ProgramStart + in, ProgramStart + out, "1M1");
        r[cue::Title] = title;
        r[cue::Usage] = usage;
        return r;
    }
};

TEST_F(CueSheet, ComposerTextSplitsIntoTrimmedNamesPublisherAndOrganisation) {
    struct Case {
        const char* composer;
        const char* first;
        const char* last;
        const char* publisher;
        const char* organisation;
    };
    // The last word is the last name and the words before it the first, so a single word is a last
    // name and "Jr" counts as one. With more than three parts between slashes the publisher is
    // still taken but the organisation stays empty.
    const Case cases[] = {
        {"John Smith", "John", "Smith", "", ""},
        {"Mary Ann Baker/Acme Music/BMI", "Mary Ann", "Baker", "Acme Music", "BMI"},
        {"John Smith/Acme Music", "John", "Smith", "Acme Music", ""},
        {"A Bee/C/D/E", "A", "Bee", "C", ""},
        {"John Smith / Acme Music / BMI", "John", "Smith", "Acme Music", "BMI"},
        {"Cher", "", "Cher", "", ""},
        {"", "", "", "", ""},
        {"Johann Sebastian Bach Jr", "Johann Sebastian Bach", "Jr", "", ""},
        {"  John \t  Smith  ", "John", "Smith", "", ""},
    };
    // cSEA is shared by the cases, so their order tests clearing too: "John Smith/Acme Music"
    // follows a case that set BMI and must end with no organisation.
    for (const auto& c : cases) {
        sOTO.cmpsrInfo = c.composer;
        cSEA.splitCmpsrInfo();
        EXPECT_EQ(cSEA.compFirst, c.first) << c.composer;
        EXPECT_EQ(cSEA.compLast, c.last) << c.composer;
        EXPECT_EQ(cSEA.publshr, c.publisher) << c.composer;
        EXPECT_EQ(cSEA.prfRtsOrg, c.organisation) << c.composer;
    }
}

TEST_F(CueSheet, TimesFromTheProgramStartAndDurations) {
    // 01:00:10:00 to 01:01:15:12; a span of 59.6 s (1430.4 frames: 1430 is 59.58 s); 1 h 5 min 10 s.
    setCues({cue(240, 1812, "A"), cue(0, 1430, "B"), cue(0, 93840, "C")});
    for (bool flag : {false, true}) {
        sOTO.doingTotMx = flag; // whatever the cue list last formatted
        const auto rows = cSEA.buildQSheetRows();
        ASSERT_EQ(rows.size(), 3u);
        const auto fields = [&](size_t r, size_t from, size_t to) {
            return std::vector<std::string>(rows[r].begin() + from, rows[r].begin() + to + 1);
        };
        using V = std::vector<std::string>;
        // Start and end are rounded to whole seconds, the duration only to hundredths: 1812 frames
        // are 75.5 s and give 0:01:16, while the 1572 frames from 240 to 1812 are 65.5 s and give
        // 1 and 05.50.
        EXPECT_EQ(fields(0, qsheet::InHours, qsheet::DurSeconds),
                  (V{"0", "00", "10", "0", "01", "16", "1", "05.50"}));
        EXPECT_EQ(fields(1, qsheet::OutHours, qsheet::OutSeconds), (V{"0", "01", "00"}));
        // Durations have no hours field: 93840 frames are 3910 s, so the end reads 1:05:10 but the
        // duration 65 minutes.
        EXPECT_EQ(fields(2, qsheet::OutHours, qsheet::DurSeconds), (V{"1", "05", "10", "65", "10.00"}));
        EXPECT_EQ(sOTO.doingTotMx, flag) << "the export leaves the cue list's flag alone";
    }
}

TEST_F(CueSheet, TwoRowsPerCue) {
    setCues({cue(0, 240, "A"), cue(240, 480, "B"), cue(480, 720, "C")});
    const auto rows = CueSheetExportArray::pairQSheetRows(cSEA.buildQSheetRows());
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& composer = rows[2 * i];
        const auto& publisher = rows[2 * i + 1];
        ASSERT_EQ(composer.size(), qsheet::CellCount);
        ASSERT_EQ(publisher.size(), qsheet::CellCount);
        EXPECT_EQ(composer[qsheet::Position], std::to_string(i + 1));
        EXPECT_EQ(composer[qsheet::Role], "Composer");
        EXPECT_EQ(composer[qsheet::FirstName], "Mary Ann");
        EXPECT_EQ(composer[qsheet::LastName], "Baker");
        EXPECT_EQ(composer[qsheet::Publisher], "");
        EXPECT_EQ(composer[qsheet::Organisation], "BMI");
        EXPECT_EQ(composer[qsheet::Share], "100.00%");
        const CsvRow expectedPublisher = {"", "", "",          "", "", "",           "", "",    "",
                                          "", "", "Publisher", "", "", "Acme Music", "", "BMI", "100.00%"};
        EXPECT_EQ(publisher, expectedPublisher);
    }
}

TEST_F(CueSheet, RefusedWithoutAFrameRateOrProgramStart) {
    setCues({cue(0, 240, "A")});
    sOTO.tcType = rate::NotSet;
    auto sheet = cSEA.cueSheetCsv();
    ASSERT_TRUE(sheet.problem);
    EXPECT_EQ(sheet.problem->message, "The document has no frame rate.");
    sOTO.tcType = rate::Fps24;
    sOTO.fileArray[0][header::ProgramStartFrames] = "";
    sheet = cSEA.cueSheetCsv();
    ASSERT_TRUE(sheet.problem);
    EXPECT_EQ(sheet.problem->message, "The program start can't be read.");
    // A cue whose frame count does not read is named with the field.
    setCues({cue(0, 240, "A"), cue(240, 480, "B")});
    // Only spNtArray is changed, not the copy in fileArray, so the id and the bad text in the
    // message show which of the two is read.
    sNA.spNtArray[1][cue::CueId] = "1M2";
    sNA.spNtArray[1][cue::MxOutFrames] = "12x";
    sheet = cSEA.cueSheetCsv();
    ASSERT_TRUE(sheet.problem);
    EXPECT_EQ(sheet.problem->message, "The Mx Out frame count of cue 1M2 can't be read (“12x”).");
    // Without cues there is nothing to time: the file is empty.
    setCues({});
    sOTO.tcType = rate::NotSet;
    sheet = cSEA.cueSheetCsv();
    EXPECT_FALSE(sheet.problem);
    EXPECT_EQ(sheet.bytes, "");
}

TEST_F(CueSheet, PythonsCsvModuleReadsTheSheetBack) {
    TAVRINE_NEED_PYTHON_READERS();
    sOTO.cmpsrInfo = "Zo\u00EB \"Z\" Nakamura-Jones/Acme, Inc./SACEM";
    setCues({cue(240, 1812, "Main Title, \"Reprise\"\r\nPart 2", "BV"),
             cue(1812, 2000, "\u00C9t\u00E9 \U0001F3BB")});
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("sheet.csv");
    ASSERT_FALSE(cSEA.exportCueSheet(path));
    const auto run = exporttest::readBack("csv", path);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected;
    // The expected lines come from the same rows that the export writes, so this compares the CSV
    // writing alone; the searches below hold literal texts against the rows themselves.
    for (const auto& row : CueSheetExportArray::pairQSheetRows(cSEA.buildQSheetRows()))
        expected.push_back(exporttest::jsonRow(row));
    ASSERT_EQ(run.lines, expected);
    EXPECT_NE(run.lines[0].find(exporttest::jsonText("Main Title, \"Reprise\"\r\nPart 2")),
              std::string::npos);
    EXPECT_NE(run.lines[0].find("\"Zo\\u00eb \\\"Z\\\"\", \"Nakamura-Jones\""), std::string::npos)
        << run.lines[0];
    EXPECT_NE(run.lines[1].find("\"Acme, Inc.\""), std::string::npos);
}

} // namespace
