// What keeps long cues fast must keep their answers: the look-ups by beat give the answers of a scan, the
// commit keeps Mx In first, and frames beyond what a double counts exactly still convert.

#include <gtest/gtest.h>

#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using TempoMapLongCues = TempoMapTest;

TEST_F(TempoMapLongCues, QuarteredBeatsAnswerAsAScanWhenBeatsCrowdTheTolerance) {
    TnEventList rows;
    // Many events at one beat just outside the tolerance of 7.25, then events on the other quarters.
    for (int k = 0; k < 200; ++k)
        rows.push_back(mEvent("7.2399", "", 0, "", "tmpoBt 7.24"));
    for (const char* beat : {"7.26", "7.5", "7.75", "8.241", "8.5", "8.75", "9.25", "9.5", "9.7601"})
        rows.push_back(mEvent(beat, "", 0, "", std::string("tmpoBt ") + beat));
    const tmap::QuarteredBeats quartered(rows);
    for (double whole : {6.0, 7.0, 8.0, 9.0, 10.0})
        EXPECT_EQ(quartered.isQuartered(whole), TimingNotesArrays::hasAllQuarterBts(rows, whole)) << whole;
    EXPECT_TRUE(quartered.isQuartered(7.0));
    EXPECT_TRUE(quartered.isQuartered(8.0));
    EXPECT_FALSE(quartered.isQuartered(9.0));
}

TEST_F(TempoMapLongCues, TheTableMarksTheSameSmoothRowsAsTheSingleTest) {
    TnEventList rows{mEvent("1.0", "120", 1000)};
    for (int b = 2; b < 12; ++b) {
        rows.push_back(mEvent(text::shortest(b), "100", 1000 + b));
        rows.push_back(mEvent(text::fixed2(b + 0.5), "", 1000 + b, "", "accent"));
        if (b % 3 == 0) {
            rows.push_back(mEvent(text::fixed2(b + 0.25), "", 1000 + b));
            rows.push_back(mEvent(text::fixed2(b + 0.75), "", 1000 + b, "", "tmpoBt x"));
        }
    }
    rows.push_back(tEvent(2000, "12.0"));
    tNA.qsEvntsArraysArray = {rows};
    for (auto& row : tNA.qsEvntsArraysArray[0])
        row[tn::RelTime] = "rel";
    const auto table = tNA.makeTnDsplyArray(0);
    ASSERT_EQ(table.size(), rows.size());
    int smooth = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool blank = table[i][tnd::RelTime].string().empty();
        EXPECT_EQ(blank, tNA.isSmoothQuarterEvent(0, static_cast<int>(i))) << i;
        smooth += blank;
    }
    EXPECT_GT(smooth, 3);
}

TEST_F(TempoMapLongCues, TheCommitKeepsMxInFirst) {
    tNA.qsEvntsArraysArray.resize(1);
    TnEventList rows{mEvent("1.0", "120", 1000, "4/4", "Mx In"), tEvent(900, "", "before Mx In"),
                     mEvent("2", "", 0, "", "unreadable frame"), tEvent(1100, "", "after"),
                     tEvent(1000, "", "with Mx In")};
    rows[2][tn::Frames] = "x";
    tNA.refreshTnCue(0, rows);
    std::vector<std::string> order;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        order.push_back(row[tn::Description]);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Mx In", "unreadable frame", "before Mx In", "with Mx In", "after"}));
}

TEST_F(TempoMapLongCues, BeatsOfFramesBeyondWhatADoubleCounts) {
    // 2^53 + 1 and 2^53 + 3 are two frames apart; as doubles they would be four.
    const int64_t base = (int64_t{1} << 53) + 1;
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", base), tEvent(base + 2), tEvent(base + 24)}};
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Beat], "1.17");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], "3.00");
}

} // namespace
