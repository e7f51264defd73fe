/*
 * Checks the conversions between beats, seconds and frames. A reference event is first chosen and
 * put into tNA.ofstFrBtTmpoArr as four texts: its frame, beat, tempo and index in the cue.
 * giveMeFrmFromBt and secsFromOfstFrm measure from that table, and btFromOfstSecs also needs the
 * seconds stored in tNA.rTotEvntSec, so the table and seconds must be set before the calls.
 * frmAtBt works from the cue's rows instead. Input that cannot be converted gives an empty
 * optional, not a number.
 */
#include <gtest/gtest.h>

#include "platform/ProgramWide.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapConversions : public TempoMapTest {
protected:
    using Table = std::vector<std::string>;
};

TEST_F(TempoMapConversions, FrameOfABeatFromTheTable) {
    struct Case {
        int code;
        int64_t frame;
    };
    // 4 beats at 120 BPM are 2.00 s after frame 1000.
    const Case cases[] = {{code24, 1048}, {code23976, 1048}, {code2997, 1060}, {code25, 1050}};
    // The rate is set anew for each case: 2.00 s are 47.95 frames at 23.976 and 59.94 at 29.97,
    // which round to 48 and 60.
    for (const auto& c : cases) {
        setRate(c.code);
        tNA.ofstFrBtTmpoArr = {"0001000", "1", "120", "0"};
        EXPECT_EQ(tNA.giveMeFrmFromBt(0, 5.0), c.frame) << "code " << c.code;
    }
}

TEST_F(TempoMapConversions, BeatOfAFrameFromTheTable) {
    struct Case {
        int code;
        int64_t frame;
        double seconds;
        double beat;
    };
    // Seconds are rounded to hundredths before they become beats: 50 frames at 24 fps are 2.083 s,
    // kept as 2.08, and at two beats a second that is 1 + 4.16 = 5.16.
    const Case cases[] = {
        {code24, 1050, 2.08, 5.16},
        {code23976, 1050, 2.09, 5.18},
        {code24, 990, -0.42, 0.16}, // negative values round away from zero too
    };
    for (const auto& c : cases) {
        setRate(c.code);
        tNA.ofstFrBtTmpoArr = {"0001000", "1", "120", "0"};
        const auto seconds = tNA.secsFromOfstFrm(0, c.frame);
        ASSERT_TRUE(seconds);
        EXPECT_DOUBLE_EQ(*seconds, c.seconds) << c.frame << " at code " << c.code;
        // btFromOfstSecs takes its seconds from this field, not from an argument.
        tNA.rTotEvntSec = *seconds;
        // Set after the seconds are worked out, so that the 120 found below must come from
        // btFromOfstSecs.
        tNA.tempo = -1.0;
        EXPECT_DOUBLE_EQ(tNA.btFromOfstSecs().value_or(-99), c.beat) << c.frame << " at code " << c.code;
        EXPECT_EQ(tNA.tempo, 120.0) << "the table's tempo is left in `tempo`";
    }
}

TEST_F(TempoMapConversions, FrameAtBeatKeepsTheSecondsUnrounded) {
    setRate(code23976);
    tNA.qsEvntsArraysArray = {{mEvent("1", "97", 0)}};
    // 32 beats at 97 BPM last 19.794 s, or 474.58 frames, which rounds to 475. Cut to 19.79 s
    // first, as the table's way does, they give 474.49 and so 474.
    EXPECT_EQ(tNA.frmAtBt(0, 33.0), 475);
    tNA.ofstFrBtTmpoArr = tNA.makeOfstFrBtTmpoArrAtBt(0, 33.0);
    EXPECT_EQ(tNA.giveMeFrmFromBt(0, 33.0), 474) << "19.79 s first";
}

TEST_F(TempoMapConversions, ReferenceEvents) {
    // 0: Mx In; 1: tempo at frame 1048; 2..8: a smooth region on beats 6-7; 9: after it.
    TnEventList rows = {mEvent("1.0", "120", 1000), mEvent("5.0", "90", 1048), mEvent("6.0", "100", 1064)};
    // These add three rows, at 3 to 5, so the event at 7.0 stands at index 6, the last cell of its
    // table below.
    for (const auto& r : quarterBeats(6, 6, 1070))
        rows.push_back(r);
    rows.push_back(mEvent("7.0", "110", 1080));
    rows.push_back(tEvent(1090, "8.0"));
    tNA.qsEvntsArraysArray = {rows};
    struct Case {
        int64_t frame;
        Table table;
        const char* why;
    };
    // Frame 1075 lies inside the smooth region: the events at 1064 and 1070 are nearer but are
    // passed over, and the search goes back to index 1.
    const Case cases[] = {
        {1048, {"0001000", "1.0", "120", "0"}, "an event at the frame is not its own reference"},
        {1049, {"0001048", "5.0", "90", "1"}, "the nearest earlier event with a tempo"},
        {1075, {"0001048", "5.0", "90", "1"}, "no event of a smooth region serves"},
        {1200, {"0001080", "7.0", "110", "6"}, "an event after the region serves again"},
        {500, {"0001000", "1.0", "120", "0"}, "before every event: event 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tNA.makeOfstFrBtTmpoArr(0, c.frame), c.table) << c.why;
    EXPECT_EQ(tNA.makeOfstFrBtTmpoArrAtBt(0, 5.0), (Table{"0001000", "1.0", "120", "0"}));
    EXPECT_EQ(tNA.makeOfstFrBtTmpoArrAtBt(0, 6.5), (Table{"0001048", "5.0", "90", "1"}));

    tNA.ofstFrBtTmpoArr = tNA.makeOfstFrBtTmpoArr(0, 976);
    // 976 is 24 frames before the reference at 1000, which is one second at 24 fps.
    EXPECT_EQ(tNA.secsFromOfstFrm(0, 976), -1.0) << "a frame before the first event measures back from it";
    EXPECT_EQ(tNA.frmAtBt(0, 5.0), 1048) << "frmAtBt takes an event exactly at the beat";
    EXPECT_EQ(tNA.frmAtBt(0, 6.5), 1070) << "and events of smooth regions serve it too";
    // Measured from the event at 6.5: 1070 + 1.44 rounds down to 1071.
    EXPECT_EQ(tNA.frmAtBt(0, 6.6), 1071) << "0.1 beat at 100 BPM is 1.44 frames";
    EXPECT_TRUE(tNA.makeOfstFrBtTmpoArr(4, 0).empty()) << "no such cue";
}

TEST_F(TempoMapConversions, UnusableReferencesGiveNoValue) {
    struct Case {
        Table table;
        const char* why;
    };
    const Case cases[] = {
        {{"0001000", "1", "0", "0"}, "a tempo of 0"},
        {{"0001000", "1", "-60", "0"}, "a negative tempo"},
        {{"0001000", "1", "", "0"}, "no tempo"},
        {{"0001000", "one", "120", "0"}, "an unreadable beat"},
        {{}, "no table yet"},
    };
    for (const auto& c : cases) {
        tNA.ofstFrBtTmpoArr = c.table;
        // The seconds are usable here, so a missing beat can be blamed on the table alone.
        tNA.rTotEvntSec = 2.0;
        EXPECT_FALSE(tNA.giveMeFrmFromBt(0, 5.0)) << c.why;
        EXPECT_FALSE(tNA.btFromOfstSecs()) << c.why;
    }
    tNA.ofstFrBtTmpoArr = {"x", "1", "120", "0"};
    EXPECT_FALSE(tNA.giveMeFrmFromBt(0, 5.0)) << "an unreadable frame";
    EXPECT_FALSE(tNA.secsFromOfstFrm(0, 1050)) << "an unreadable frame";
    // Neither a tempo of 0 nor an empty one can time beat 9.
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "0", 1000), mEvent("5.0", "", 1048)}};
    EXPECT_FALSE(tNA.frmAtBt(0, 9.0)) << "the reference has no tempo above 0";
    tNA.ofstFrBtTmpoArr = {"0001000", "1", "120", "0"};
    // The seconds are finite as an idea but the frame would not fit an int64_t, so no value may
    // come back.
    EXPECT_FALSE(tNA.giveMeFrmFromBt(0, 1e308)) << "beyond any frame count";
}

TEST_F(TempoMapConversions, NoFrameRateGivesNoValue) {
    sOTO.tcType = 0;
    // Clearing the type alone would leave a rate from the fixture behind in rtCl.
    rtCl = RelTimeCalcs{};
    tNA.ofstFrBtTmpoArr = {"0001000", "1", "120", "0"};
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000)}};
    EXPECT_FALSE(tNA.secsFromOfstFrm(0, 1050)) << "never an infinite number of seconds";
    EXPECT_FALSE(tNA.giveMeFrmFromBt(0, 5.0));
    EXPECT_FALSE(tNA.frmAtBt(0, 5.0));

    // A frame rate chosen after the last conversion is picked up.
    sOTO.tcType = code24;
    // Nothing but tcType was set, so the conversion has to look up the rate for itself.
    EXPECT_EQ(tNA.frmAtBt(0, 5.0), 1048);
}

TEST_F(TempoMapConversions, SecondsUseTheDocumentsCurrentFrameRate) {
    tNA.frPsec = 30.0; // left from a document at 30 fps
    tNA.ofstFrBtTmpoArr = {"0001000", "1", "120", "0"};
    // 50 frames are 2.08 s at 24 fps; the stale 30 would have given 1.67.
    EXPECT_DOUBLE_EQ(tNA.secsFromOfstFrm(0, 1050).value_or(0), 2.08);
    EXPECT_EQ(tNA.frPsec, 24.0);
}

} // namespace
