/*
 * Checks the end frame read from a cue's row and which "tmpoBt" labels are cleared at the two ends
 * of a beat range. Each test writes rows straight into the shared tNA, calls it, then reads the
 * result back from the same rows or from endFrm. At either end, a smooth event a quarter beat
 * outside the range keeps the label.
 */
#include <gtest/gtest.h>

#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using SlopeLabels = TempoMapTest;

TEST_F(SlopeLabels, EndFrameWithLeeway) {
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 900), tEvent(1000, "5")}};
    // The offset applies only when the last argument is true: 1000 - 2 = 998.
    tNA.frmOfst = -2;
    for (bool btExists : {true, false}) {
        EXPECT_EQ(tNA.giveMeEndFrm(0, 1, btExists, true), 998);
        EXPECT_EQ(tNA.endFrm, 998);
        EXPECT_EQ(tNA.giveMeEndFrm(0, 1, btExists, false), 1000);
        EXPECT_EQ(tNA.endFrm, 1000);
    }
    // Row 2 is one past the cue's last row, and cue 1 is one past the only cue.
    EXPECT_FALSE(tNA.giveMeEndFrm(0, 2, true, true));
    EXPECT_FALSE(tNA.giveMeEndFrm(1, 0, true, true));
}

TEST_F(SlopeLabels, StartLabelStaysOnlyNextToARegion) {
    struct Case {
        const char* neighbour; // beat of a smooth event before the start, or none
        const char* after;
    };
    // 3.75 is exactly a quarter beat before 4; 3.70 is 0.30 away and does not count.
    const Case cases[] = {{"3.75", "tmpoBt 4.00"}, {"3.70", ""}, {nullptr, ""}};
    for (const auto& c : cases) {
        TnEventList rows{mEvent("1", "120", 0)};
        if (c.neighbour)
            rows.push_back(mEvent(c.neighbour, "100", 10, "", std::string("tmpoBt ") + c.neighbour));
        rows.push_back(mEvent("4", "90", 20, "", "tmpoBt 4.00"));
        rows.push_back(mEvent("5", "", 30, "", "tmpoBt 5.00"));
        tNA.qsEvntsArraysArray = {rows};
        tNA.removeSlopeLabel(0, 4, 8);
        const auto& out = tNA.qsEvntsArraysArray[0];
        // The optional neighbour shifts the indexes, so the start row is found from the back.
        EXPECT_EQ(out[out.size() - 2][tn::Description], c.after) << (c.neighbour ? c.neighbour : "none");
        EXPECT_EQ(out.back()[tn::Description], "tmpoBt 5.00") << "inside the range";
    }
}

TEST_F(SlopeLabels, LockedEndLosesTheLabelButKeepsTheLock) {
    const std::string locked = "tmpoBt " + std::string(tempoLockMarker);
    for (bool smoothAfter : {false, true}) {
        TnEventList rows{mEvent("1", "120", 0), mEvent("8", "90", 20, "", locked),
                         mEvent("8", "90", 21, "", "tmpoBt 8.00"), tEvent(22, "8", "tmpoBt hit")};
        // 8.25 lies a quarter beat past the end, so the locked row keeps its whole text.
        if (smoothAfter)
            rows.push_back(mEvent("8.25", "88", 25, "", "tmpoBt 8.25"));
        tNA.qsEvntsArraysArray = {rows};
        tNA.removeSlopeLabel(0, 4, 8);
        const auto& out = tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(out[1][tn::Description], smoothAfter ? locked : std::string(tempoLockMarker));
        EXPECT_EQ(out[2][tn::Description], "tmpoBt 8.00") << "an unlocked end keeps its label";
        EXPECT_EQ(out[3][tn::Description], "tmpoBt hit") << "T events are never changed";
    }
}

} // namespace
