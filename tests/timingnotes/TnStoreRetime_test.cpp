/*
 * Checks a change of frame rate, in which events keep their timecode labels and get new frame
 * numbers read from them. The new rate is already set when reformatAllTnTimecodes is called with
 * the old code. The call covers live lists, pickup rows and stored versions, and sorts events by
 * their new frames.
 */
#include <gtest/gtest.h>

#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnStoreRetime : public tntest::TnStoreTest {
protected:
    // One cue whose events carry the given labels, written at `oldCode`; the cue row is already at
    // `newCode`, as the frame-rate change leaves it.
    static void cueWithLabels(int oldCode, int newCode, const std::vector<std::string>& labels) {
        sOTO.tcType = newCode;
        rtCl.setFrPsec();
        setCues({{0, 100000, {}, "1M01"}});
        TnEventList rows;
        for (const auto& label : labels) {
            // The frame stays 0 and only the timecode cell gets the label, so a right frame
            // afterwards must come from the label.
            auto row = event(0, "T", label);
            row[tn::Timecode] = label;
            rows.push_back(row);
        }
        tNA.qsEvntsArraysArray = {rows};
        (void)oldCode;
    }
};

TEST_F(TnStoreRetime, EventsKeepTheirLabelsAtTheNewRate) {
    struct Case {
        int oldCode, newCode;
        std::string label;
        int64_t wantFrame;
        std::string wantText;
    };
    // At 25 fps 01:00:00:12 is 3600 x 25 + 12 = 90012. At 24 fps 00:00:10:24 is 10 x 24 + 24 =
    // 264, a full second over, so its text becomes 00:00:11:00. Drop-frame counting skips two
    // numbers at minute one, so 00:01:00;02 is frame 1800, and 00:01:00:00 reads as 1798 and is
    // rewritten as 00:00:59;28.
    const Case cases[] = {
        {5, 4, "01:00:00:12", 90012, "01:00:00:12"}, {4, 5, "00:00:10:24", 264, "00:00:11:00"},
        {2, 3, "00:01:00:00", 1798, "00:00:59;28"},  {2, 3, "00:01:00:02", 1800, "00:01:00;02"},
        {3, 2, "00:01:00;02", 1802, "00:01:00:02"},  {3, 2, "00:00:59;28", 1798, "00:00:59:28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + " from code " + std::to_string(c.oldCode) + " to " +
                     std::to_string(c.newCode));
        cueWithLabels(c.oldCode, c.newCode, {c.label});
        tNA.reformatAllTnTimecodes(c.oldCode);
        const auto& row = tNA.qsEvntsArraysArray[0][0];
        EXPECT_EQ(row[tn::Frames], text::frameText(c.wantFrame));
        EXPECT_EQ(row[tn::Timecode], c.wantText);
        EXPECT_EQ(row[tn::RelTime], rtCl.giveMeRelT(0, c.wantFrame));
    }
}

TEST_F(TnStoreRetime, EventsAreInFrameOrderAfterwardsAndUnreadableLabelsStay) {
    cueWithLabels(5, 4, {"00:00:02:00", "00:00:01:00", "no label"});
    // A row without a readable label keeps this frame and is sorted by it, ahead of 25 and 50.
    tNA.qsEvntsArraysArray[0][2][tn::Frames] = "0000007";
    tNA.reformatAllTnTimecodes(5);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Timecode], "no label");
    EXPECT_EQ(rows[0][tn::Frames], "0000007");
    EXPECT_EQ(rows[1][tn::Frames], "0000025");
    EXPECT_EQ(rows[2][tn::Frames], "0000050");
}

TEST_F(TnStoreRetime, HugeFieldsAreNoTimecode) {
    EXPECT_FALSE(tNA.atfFromTcText("99999999999999:00:00:00", 5).has_value());
    EXPECT_FALSE(tNA.atfFromTcText("00:00:00", 5).has_value());
    // This is the lowest 64-bit integer, whose negation does not fit in 64 bits.
    EXPECT_FALSE(tNA.atfFromTcText("-9223372036854775808:00:00:00", 5).has_value());
    EXPECT_FALSE(tNA.atfFromTcText("00:-9223372036854775808:00;00", 3).has_value());
    // The field before the last four is ignored, so this is one hour: 3600 x 24 = 86400.
    EXPECT_EQ(tNA.atfFromTcText("x:01:00:00:00", 5), 86400);
}

TEST_F(TnStoreRetime, StoredVersionsAndPickupRowsFollow) {
    cueWithLabels(5, 4, {"00:00:04:00"});
    auto pickup = event(0, "M", "Pickup Bar");
    pickup[tn::Timecode] = "00:00:03:12";
    pickup[tn::RelTime] = "old rel";
    tNA.pickupEvents[0] = pickup;
    auto stored = tNA.qsEvntsArraysArray[0];
    stored.push_back(event(0, "T"));
    // The labels become frames 100 and 25, so the version's rows change places.
    stored[1][tn::Timecode] = "00:00:01:00";
    tNA.sizeTnVersionArrays();
    tNA.tnVersions[0] = {TnVersion{1, stored, pickup, false}};
    tNA.activeTnVersion[0] = 2;
    tNA.reformatAllTnTimecodes(5);

    const auto& live = tNA.pickupEvents.at(0);
    EXPECT_EQ(live[tn::Frames], "0000087"); // 3 s and 12 frames at 25 fps
    EXPECT_EQ(live[tn::RelTime], rtCl.giveMeRelT(0, 87));
    const auto& version = tNA.tnVersions[0][0];
    EXPECT_EQ(version.events[0][tn::Frames], "0000025"); // sorted
    EXPECT_EQ(version.events[1][tn::Frames], "0000100");
    EXPECT_EQ(version.events[0][tn::RelTime], rtCl.giveMeRelT(100, 25)); // from the version's first row
    EXPECT_EQ((*version.pickup)[tn::Frames], "0000087");
    // The stored pickup gets a new frame but keeps its relative time text, unlike the live one.
    EXPECT_EQ((*version.pickup)[tn::RelTime], "old rel");
}

TEST_F(TnStoreRetime, ALivePickupBarIsMeasuredAgainAtTheNewRate) {
    cueWithLabels(5, 4, {"00:00:40:00"});
    auto& first = tNA.qsEvntsArraysArray[0][0];
    first[tn::Type] = "M";
    first[tn::Beat] = "1";
    first[tn::Tempo] = "120";
    // At 24 fps half a beat at 120 beats per minute is 6 frames; at 25 fps it is 6.25, so 6 again
    // before the first event's new frame 1000.
    auto pickup = event(954, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    tNA.pickupEvents[0] = pickup;
    tNA.reformatAllTnTimecodes(5);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Frames], "0001000");
    // 0994 is 1000 - 6, measured back from the first event. The label of frame 954 at 24 fps,
    // 00:00:39:18, would read as 993 at 25 fps.
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], "0000994");
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Timecode], atfCl.backToSmpte(994));
}

TEST_F(TnStoreRetime, AListWithoutACueRowKeepsItsRelativeTimes) {
    cueWithLabels(5, 4, {"00:00:04:00"});
    // A second list with only one cue row. Its frame still follows from the label, 4 x 25 = 100,
    // but it has no cue to measure a relative time from.
    tNA.qsEvntsArraysArray.push_back(tNA.qsEvntsArraysArray[0]);
    tNA.qsEvntsArraysArray[1][0][tn::RelTime] = "kept";
    tNA.qsEvntsArraysArray[1][0][tn::Frames] = "0000096";
    tNA.reformatAllTnTimecodes(5);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Frames], "0000100");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::RelTime], "kept");
}

} // namespace
} // namespace tavrine
