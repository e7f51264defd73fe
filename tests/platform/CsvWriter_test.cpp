#include "platform/CsvWriter.h"

#include <gtest/gtest.h>

#include "exports/ExportTestSupport.h"
#include "platform/ExportFiles.h"

using namespace tavrine;

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* field;
        const char* written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {" padded ", " padded "},
        {"caf\u00E9 \u2192 \U0001F3BB", "caf\u00E9 \u2192 \U0001F3BB"},
    };
    for (const auto& c : cases) {
        std::string out;
        CsvWriter::appendField(out, c.field);
        EXPECT_EQ(out, c.written) << c.field;
    }
}

TEST(CsvWriter, RowsEndInCrLf) {
    EXPECT_EQ(csvText({{"a", "b"}, {"", "c"}, {}}), "a,b\r\n,c\r\n\r\n");
    // One empty field is written quoted: an empty line would read back as no field at all.
    EXPECT_EQ(csvText({{""}}), "\"\"\r\n");
}

TEST(CsvWriter, PythonsCsvModuleReadsTheFieldsBack) {
    TAVRINE_NEED_PYTHON_READERS();
    const std::vector<CsvRow> rows = {
        {"Cue ID", "Title, with comma", "say \"hi\""},
        {"1M1", "two\r\nlines", "lone\nfeed"},
        {"", "caf\u00E9 \u2192 \U0001F3BB", "trailing "},
        {""},
    };
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("fields.csv");
    ASSERT_FALSE(writeFileAtomically(path, csvText(rows)));
    const auto run = exporttest::readBack("csv", path);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected;
    for (const auto& row : rows)
        expected.push_back(exporttest::jsonRow(row));
    EXPECT_EQ(run.lines, expected);
}
