/*
 * Compares the pieces of a Standard MIDI File with their exact bytes in hex, from variable-length
 * numbers and single events up to a track chunk and a complete file. Builders that can refuse a
 * value return an optional, and hexOf turns a refusal into the word "refused" so that good and bad
 * input fit in one table. The tests share no state and may run in any order.
 */
#include "exports/SmfBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavrine;
using namespace tavrine::smf;

namespace {

std::string hexOf(const std::optional<Bytes>& bytes) {
    return bytes ? hex(*bytes) : "refused";
}

} // namespace

TEST(SmfBytes, VariableLengthQuantities) {
    struct Case {
        int64_t value;
        const char* hex;
    };
    // Seven bits go in each byte, with the high bit set on all but the last: 960 = 7 * 128 + 64
    // gives 87 40. Four bytes hold 28 bits, so 0x0FFFFFFF is the largest value and one more is
    // refused.
    const Case cases[] = {
        {0, "00"},         {127, "7F"},
        {128, "8100"},     {960, "8740"},
        {3840, "9E00"},    {16383, "FF7F"},
        {16384, "818000"}, {0x0FFFFFFF, "FFFFFF7F"},
        {-1, "refused"},   {0x10000000, "refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexOf(vlq(c.value)), c.hex) << c.value;
}

TEST(SmfBytes, TextEventsKeepOnlyAscii) {
    EXPECT_EQ(hex(textEvent(meta::CuePoint, "Door slam")), "FF0709446F6F7220736C616D");
    EXPECT_EQ(hex(textEvent(meta::Marker, "Door slam")), "FF0609446F6F7220736C616D");
    // The accented letter is dropped whole, not replaced, and the length byte counts what is left:
    // 3.
    EXPECT_EQ(hex(textEvent(meta::Marker, "Caf\u00E9")), "FF0603436166");
    // With no ASCII left the event is still written, with length 0.
    EXPECT_EQ(hex(textEvent(meta::Text, "\u00E9\U0001F3BB")), "FF0100");
    // A text of 200 characters counts its length in two bytes.
    const Bytes longText = textEvent(meta::Text, std::string(200, 'a'));
    // 200 = 1 * 128 + 72, hence 81 48. Two bytes of event type, two of length and 200 of text make
    // 204.
    EXPECT_EQ(hex(Bytes(longText.begin(), longText.begin() + 4)), "FF018148");
    EXPECT_EQ(longText.size(), 204u);
}

TEST(SmfBytes, TemposAndTheirLimits) {
    // Microseconds per quarter note are 60,000,000 / BPM. A beat that isn't a quarter is converted
    // by the caller: 80 dotted quarters are 80 * 1.5 = 120 quarters.
    EXPECT_EQ(usPerQuarter(120), 500000);
    EXPECT_EQ(usPerQuarter(60), 1000000);
    EXPECT_EQ(usPerQuarter(80 * 1.5), 500000);
    EXPECT_EQ(hexOf(tempoEvent(500000)), "FF510307A120");
    EXPECT_EQ(hexOf(tempoEvent(1000000)), "FF51030F4240");
    // Slower than about 3.58 BPM needs a fourth byte: refused, not wrapped round.
    EXPECT_FALSE(usPerQuarter(3.5));
    EXPECT_TRUE(usPerQuarter(3.6));
    EXPECT_FALSE(usPerQuarter(0));
    EXPECT_FALSE(usPerQuarter(-120));
    EXPECT_FALSE(usPerQuarter(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(usPerQuarter(std::nan("")));
    EXPECT_EQ(hexOf(tempoEvent(0x1000000)), "refused");
}

TEST(SmfBytes, TimeSignatures) {
    // The second argument is the power of two of the denominator: 2 means 4/4 here and 3 below
    // means 7/8. The numerator has one byte, so 256 is refused.
    EXPECT_EQ(hexOf(timeSignatureEvent(4, 2)), "FF58040402"
                                               "1808");
    EXPECT_EQ(hexOf(timeSignatureEvent(7, 3)), "FF58040703"
                                               "1808");
    EXPECT_EQ(hexOf(timeSignatureEvent(0, 2)), "refused");
    EXPECT_EQ(hexOf(timeSignatureEvent(256, 2)), "refused");
}

TEST(SmfBytes, SmpteOffsets) {
    struct Case {
        SmpteTime time;
        const char* hex;
    };
    // The first data byte carries the rate bits above five bits of hours: 25 fps (001) at hour 10
    // gives 20 + 0A = 2A. The frame limit depends on the rate, so frame 24 is refused at 24 fps
    // while 29 passes at 30. The last field runs from 0 to 99.
    const Case cases[] = {
        {{ratebits::Fps30Drop, 1, 0, 0, 0, 0}, "FF54054100000000"},
        {{ratebits::Fps25, 10, 0, 0, 0, 0}, "FF54052A00000000"},
        {{ratebits::Fps25, 1, 0, 10, 0, 0}, "FF540521000A0000"},
        {{ratebits::Fps30Drop, 0, 59, 59, 28, 0}, "FF5405403B3B1C00"},
        {{ratebits::Fps24, 31, 0, 0, 23, 79}, "FF54051F0000174F"},
        {{ratebits::Fps24, 32, 0, 0, 0, 0}, "refused"}, // five bits of hours
        {{ratebits::Fps24, 1, 60, 0, 0, 0}, "refused"},
        {{ratebits::Fps24, 1, 0, 60, 0, 0}, "refused"},
        {{ratebits::Fps24, 1, 0, 0, 24, 0}, "refused"},
        {{ratebits::Fps30, 1, 0, 0, 29, 0}, "FF54056100001D00"},
        {{ratebits::Fps30, -1, 0, 0, 0, 0}, "refused"},
        {{ratebits::Fps30, 1, 0, 0, 0, 100}, "refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexOf(smpteOffsetEvent(c.time)), c.hex) << c.time.hours << ":" << c.time.minutes;
}

TEST(SmfBytes, TrackBuilderWritesDeltasAndRefusesGoingBack) {
    TrackBuilder track;
    EXPECT_TRUE(track.addAt(0, endOfTrackEvent()));
    EXPECT_TRUE(track.addAt(127, endOfTrackEvent()));
    // Times are absolute ticks, but the distance from the event before is written: 255 - 127 =
    // 128, which takes two bytes, 81 00.
    EXPECT_TRUE(track.addAt(255, endOfTrackEvent()));
    EXPECT_FALSE(track.addAt(254, endOfTrackEvent()));
    EXPECT_FALSE(track.addAt(255 + MaxVlq + 1, endOfTrackEvent()));
    // The two refused events have left no bytes behind.
    EXPECT_EQ(hex(track.data()), "00FF2F00"
                                 "7FFF2F00"
                                 "8100FF2F00");
    // chunk() adds the header and a closing end-of-track event, and the length counts that event:
    // 4 + 4 + 5 + 4 = 17, hex 11.
    EXPECT_EQ(hexOf(track.chunk()), "4D54726B"
                                    "00000011"
                                    "00FF2F00"
                                    "7FFF2F00"
                                    "8100FF2F00"
                                    "00FF2F00");
}

// The one-cue tempo-map file, built from the same pieces: 25 fps, production AB, cue 1M01 at
// 01:00:10:00, 4/4 at 120 BPM on beat 1 and the cue point "End" on beat 5 (tick 3840).
TEST(SmfBytes, PiecesMakeTheTempoMapFile) {
    TrackBuilder track;
    ASSERT_TRUE(track.addAt(0, textEvent(meta::Text, "AB_1M01")));
    ASSERT_TRUE(track.addAt(0, *smpteOffsetEvent({ratebits::Fps25, 1, 0, 10, 0, 0})));
    ASSERT_TRUE(track.addAt(0, *timeSignatureEvent(4, 2)));
    ASSERT_TRUE(track.addAt(0, *tempoEvent(*usPerQuarter(120))));
    // Beat 5 comes four quarters after beat 1: 4 * 960 = 3840 ticks. The events before it share
    // tick 0 and keep the order they were added in.
    ASSERT_TRUE(track.addAt(3840, textEvent(meta::CuePoint, "End")));
    const Bytes file = format0File(960, *track.chunk());
    // 14 bytes of file header, 8 of track header and 47 (hex 2F) of events make 69.
    EXPECT_EQ(file.size(), 69u);
    EXPECT_EQ(hex(file), "4D546864000000060000000103C0"
                         "4D54726B0000002F"
                         "00FF010741425F314D3031"
                         "00FF540521000A0000"
                         "00FF580404021808"
                         "00FF510307A120"
                         "9E00FF0703456E64"
                         "00FF2F00");
}

TEST(SmfBytes, RateBitsOfEachFrameRateCode) {
    // 23.976 and 29.97 non-drop count the nominal 24 and 30 frames; 0 and 7 name no rate.
    const std::optional<int> expected[] = {std::nullopt,        ratebits::Fps24, ratebits::Fps30,
                                           ratebits::Fps30Drop, ratebits::Fps25, ratebits::Fps24,
                                           ratebits::Fps30,     std::nullopt};
    // The position in `expected` is the code itself, so the order of that list matters: code 3 is
    // 30 drop-frame.
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(rateBitsOfCode(code), expected[code]) << "code " << code;
    EXPECT_EQ(rateBitsText(ratebits::Fps24), "000");
    EXPECT_EQ(rateBitsText(ratebits::Fps25), "001");
    EXPECT_EQ(rateBitsText(ratebits::Fps30Drop), "010");
    EXPECT_EQ(rateBitsText(ratebits::Fps30), "011");
}
