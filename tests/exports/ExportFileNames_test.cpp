#include "exports/ExportFileNames.h"

#include <gtest/gtest.h>

using namespace tavrine;

TEST(ExportFileNames, EveryFileOfAnExportGetsANameOfItsOwn) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> distinct;
    };
    const Case cases[] = {
        {"no clash", {"A_1M1.mid", "A_1M2.mid"}, {"A_1M1.mid", "A_1M2.mid"}},
        {"three alike",
         {"A_1M1.mid", "A_1M1.mid", "A_1M1.mid"},
         {"A_1M1.mid", "A_1M1 (2).mid", "A_1M1 (3).mid"}},
        {"a later name is the number a clash would take",
         {"A_1M1.mid", "A_1M1.mid", "A_1M1 (2).mid"},
         {"A_1M1.mid", "A_1M1 (3).mid", "A_1M1 (2).mid"}},
        {"case alone does not tell files apart",
         {"A_1m1a.mid", "A_1M1A.mid"},
         {"A_1m1a.mid", "A_1M1A (2).mid"}},
        {"a name without an extension", {"cue", "cue"}, {"cue", "cue (2)"}},
        {"the extension is the last one", {"a.b.mid", "a.b.mid"}, {"a.b.mid", "a.b (2).mid"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(distinctFileNames(c.names), c.distinct) << c.what;
}

TEST(ExportFileNames, LongNamesAreCutWholeCharactersToFitTheFileSystem) {
    // 200 bytes of ASCII, then accented letters of three bytes each (e + combining acute).
    const std::string head(200, 'x');
    std::string accents;
    for (int i = 0; i < 30; ++i)
        accents += "e\u0301";
    const std::string fitted = fittedFileName(head + accents, ".mid");
    EXPECT_LE(fitted.size(), kFileNameBytes);
    // 251 bytes hold the head and 17 whole accented letters (51 bytes): no accent is left behind.
    EXPECT_EQ(fitted, head + accents.substr(0, 51) + ".mid");
    EXPECT_EQ(fittedFileName("../Reel/1_All", ".mid"), "__-Reel-1_All.mid");

    // Numbering a name that already fills the limit cuts it further, still at a character boundary.
    const std::vector<std::string> numbered = distinctFileNames({fitted, fitted});
    EXPECT_EQ(numbered[0], fitted);
    EXPECT_LE(numbered[1].size(), kFileNameBytes);
    EXPECT_EQ(numbered[1], head + accents.substr(0, 45) + " (2).mid");
}
