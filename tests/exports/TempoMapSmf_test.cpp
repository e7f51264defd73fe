#include <gtest/gtest.h>

#include <functional>

#include "exports/TempoMapSmf.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapSmf : public TempoMapTest {
protected:
    // The cue 1M01 of production AB at 25 fps from 01:00:10:00: an M event at beat 1 (4/4, 120) and a T
    // event "End" at beat 5.
    void SetUp() override {
        TempoMapTest::SetUp();
        setRate(code25);
        atfCl.setTcRates();
        sOTO.prdctnInfo = "AB";
        CueRow cue(cue::CellCount);
        cue[cue::MxInTc] = "01:00:10:00";
        cue[cue::CueId] = "1M01";
        sNA.spNtArray = {cue};
        tNA.qsEvntsArraysArray = {{mEvent("1", "120", 90250, "4/4"), tEvent(90300, "5", "End")}};
    }
    static std::string spaced(const std::string& hex) {
        std::string out;
        for (size_t i = 0; i < hex.size(); i += 2)
            out += (i ? " " : "") + hex.substr(i, 2);
        return out;
    }
};

TEST_F(TempoMapSmf, TheWorkedFileByteForByte) {
    const auto smf = tnSMF.buildCueSmf(0, false);
    EXPECT_EQ(smf.refusal, "");
    EXPECT_EQ(spaced(smf.hex), "4D 54 68 64 00 00 00 06 00 00 00 01 03 C0 "
                               "4D 54 72 6B 00 00 00 2F "
                               "00 FF 01 07 41 42 5F 31 4D 30 31 "
                               "00 FF 54 05 21 00 0A 00 00 "
                               "00 FF 58 04 04 02 18 08 "
                               "00 FF 51 03 07 A1 20 "
                               "9E 00 FF 07 03 45 6E 64 "
                               "00 FF 2F 00");
    EXPECT_EQ(TimingNotesSMFs::hexToData(smf.hex).size(), 69u);
    EXPECT_NE(tnSMF.cueSmfHex(0, true).find("FF0603456E64"), std::string::npos) << "markers flag on";
}

TEST_F(TempoMapSmf, SmallEncoders) {
    const std::pair<int64_t, const char*> vlq[] = {{0, "00"},     {-5, "00"},    {127, "7F"},
                                                   {128, "8100"}, {960, "8740"}, {3840, "9E00"}};
    for (const auto& [value, hex] : vlq)
        EXPECT_EQ(TimingNotesSMFs::vlqHex(value), hex) << value;
    EXPECT_EQ(TimingNotesSMFs::tempoHex(60), "FF51030F4240");
    EXPECT_EQ(TimingNotesSMFs::tempoHex(0), "");
    EXPECT_EQ(TimingNotesSMFs::meterHex("7/8"), "FF5804070318"
                                                "08");
    EXPECT_EQ(TimingNotesSMFs::meterHex("4//4"), "FF580404021808");
    EXPECT_EQ(TimingNotesSMFs::meterHex("6/6"), "FF580406021808");
    for (const char* none : {"3/4/4", "x/4", "4/0", "0/4", "256/4"})
        EXPECT_EQ(TimingNotesSMFs::meterHex(none), "") << none;
    EXPECT_EQ(TimingNotesSMFs::textEventHex("07", "Door slam"), "FF0709446F6F7220736C616D");
    EXPECT_EQ(TimingNotesSMFs::textEventHex("06", "Caf\xC3\xA9"), "FF0603436166");
    EXPECT_EQ(TimingNotesSMFs::hexToData("0A z1 FF 7"), (std::vector<uint8_t>{0x0A, 0x00, 0xFF}));
}

TEST_F(TempoMapSmf, SmpteOffsets) {
    setRate(3);
    EXPECT_EQ(tnSMF.smpteOffsetHex("01:00:00;00", 0), "4100000000");
    setRate(code25);
    EXPECT_EQ(tnSMF.smpteOffsetHex("10:00:00:00", 95), "2A0000004F");
    EXPECT_EQ(tnSMF.smpteOffsetHex("32:00:00:00", 0), "") << "an hour the byte cannot hold";
    EXPECT_EQ(tnSMF.smpteOffsetHex("", 0), "");
}

TEST_F(TempoMapSmf, DottedQuarterCuesAndThirds) {
    tNA.isTripletMeterCues[0] = true;
    EXPECT_EQ(TimingNotesSMFs::ticksOfBeat(2, 1, 1.5), 1440);
    EXPECT_EQ(TimingNotesSMFs::ticksOfBeat(1.33, 1, 1.5), 480) << "1.33 is the exact third";
    EXPECT_EQ(TimingNotesSMFs::ticksOfBeat(0.5, 1, 1.0), 0);
    tNA.qsEvntsArraysArray[0].insert(tNA.qsEvntsArraysArray[0].begin() + 1, mEvent("2", "80", 90260));
    const std::string hex = tnSMF.cueSmfHex(0, false);
    EXPECT_NE(hex.find("8B20FF510307A120"), std::string::npos)
        << "80 dotted quarters: 500,000 us a quarter at 1,440";
}

TEST_F(TempoMapSmf, ExactFrameOfABeat) {
    setRate(code24);
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), tEvent(2000, "40", "")}};
    const double start = tnSMF.smfStartFrame(0);
    EXPECT_DOUBLE_EQ(*tnSMF.exactFrameOfBeat(0, 3), start + 24.0);
    EXPECT_DOUBLE_EQ(*tnSMF.exactFrameOfBeat(0, 0.5), start);
    EXPECT_FALSE(tnSMF.exactFrameOfBeat(1, 3));
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 1000)}};
    EXPECT_FALSE(tnSMF.exactFrameOfBeat(0, 3)) << "no tempo to play";
}

TEST_F(TempoMapSmf, MarkersLockMarkersAndGeneratedBeats) {
    auto& rows = tNA.qsEvntsArraysArray[0];
    rows.insert(rows.begin() + 1, mEvent("2", "", 90262, "", "Hit " + std::string(tempoLockMarker)));
    rows.insert(rows.begin() + 2, mEvent("2.5", "100", 90270, "", "tmpoBt 2.5"));
    const std::string hex = tnSMF.cueSmfHex(0, false);
    EXPECT_NE(hex.find("FF0603486974"), std::string::npos) << "Hit";
    EXPECT_EQ(hex.find("746D706F4274"), std::string::npos) << "no tmpoBt marker";
}

TEST_F(TempoMapSmf, ValuesWithoutRoomRefuseTheExport) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Meter] = "256/4"; }, "256/4"},
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Meter] = "0/4"; }, "0/4"},
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Tempo] = "3"; }, "3.00 BPM"},
        {[] { sNA.spNtArray[0][cue::MxInTc] = "32:00:10:00"; }, "32:00:10:00"},
    };
    for (const auto& [damage, named] : cases) {
        SetUp();
        damage();
        const auto smf = tnSMF.buildCueSmf(0, false);
        EXPECT_EQ(smf.hex, "") << named;
        EXPECT_NE(smf.refusal.find(named), std::string::npos) << smf.refusal;
    }
}

TEST_F(TempoMapSmf, NothingToWrite) {
    tNA.qsEvntsArraysArray = {{tEvent(90250, "1", "only T")}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).hex, "");
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 90250)}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).hex, "");
    EXPECT_EQ(tnSMF.buildCueSmf(3, false).hex, "");
}

} // namespace
