#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "exports/ExportTestSupport.h"
#include "exports/SmfBytes.h"
#include "exports/TempoMapSmf.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapSmfTiming.h"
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
    // Writes the cue's file and returns mido's reading of it.
    exporttest::ScriptRun writeAndRead(const std::string& name, bool markers) const {
        const auto smf = tnSMF.buildCueSmf(0, markers);
        EXPECT_EQ(smf.refusal, "");
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.bytes.data()),
                   static_cast<std::streamsize>(smf.bytes.size()));
        return exporttest::readBack("midi", path);
    }
    // mido's seconds to each beat's tick, plus the start frame, against the replay of `exactFrameOfBeat`.
    void expectFramesAgree(const std::string& name, const std::vector<double>& beats, double base,
                           double factor) const {
        const std::string path = folder.file(name);
        std::string ticks;
        for (double beat : beats)
            ticks += " " + text::integer(smftiming::ticksOfBeat(beat, base, factor));
        const auto run = exporttest::readBack("seconds", path, ticks);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(run.lines.size(), beats.size()) << run.output;
        rtCl.setFrPsec();
        for (size_t k = 0; k < beats.size(); ++k) {
            const double seconds = std::stod(run.lines[k]);
            const double frame = smftiming::smfStartFrame(0) + seconds * rtCl.frPsec;
            EXPECT_NEAR(frame, *smftiming::exactFrameOfBeat(0, beats[k]), 1e-6) << "beat " << beats[k];
        }
    }
    static std::string spaced(const std::string& hex) {
        std::string out;
        for (size_t i = 0; i < hex.size(); i += 2)
            out += (i ? " " : "") + hex.substr(i, 2);
        return out;
    }

    const exporttest::TestFolder folder;
};

TEST_F(TempoMapSmf, TheWorkedFileByteForByte) {
    const auto smf = tnSMF.buildCueSmf(0, false);
    EXPECT_EQ(smf.refusal, "");
    EXPECT_EQ(spaced(smf::hex(smf.bytes)), "4D 54 68 64 00 00 00 06 00 00 00 01 03 C0 "
                                           "4D 54 72 6B 00 00 00 2F "
                                           "00 FF 01 07 41 42 5F 31 4D 30 31 "
                                           "00 FF 54 05 21 00 0A 00 00 "
                                           "00 FF 58 04 04 02 18 08 "
                                           "00 FF 51 03 07 A1 20 "
                                           "9E 00 FF 07 03 45 6E 64 "
                                           "00 FF 2F 00");
    EXPECT_EQ(smf.bytes.size(), 69u);
    EXPECT_NE(tnSMF.cueSmfHex(0, true).find("FF0603456E64"), std::string::npos) << "markers flag on";
}

TEST_F(TempoMapSmf, MidoReadsTheWorkedFile) {
    TAVRINE_NEED_PYTHON_READERS();
    const auto run = writeAndRead("worked.mid", false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"type 0", "ticks_per_beat 960", "tracks 1",
                                                   "0 text \"AB_1M01\"", "0 smpte_offset 25 1:0:10:0.0",
                                                   "0 time_signature 4/4 24 8", "0 set_tempo 500000",
                                                   "3840 cue_marker \"End\"", "3840 end_of_track "}));
    expectFramesAgree("worked.mid", {1, 2.5, 5}, 1, 1);
}

// Tempo changes, a meter change, a marker at the same tick as a tempo and a hit between them: every
// event lands at the tick of its beat, and mido's clock agrees with the replay at every beat.
TEST_F(TempoMapSmf, MidoReadsTempoAndMeterChanges) {
    TAVRINE_NEED_PYTHON_READERS();
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 90250, "4/4"), mEvent("3", "90", 90275, "", "Rise"),
                               tEvent(90290, "4", "Hit"), mEvent("5", "", 90310, "7/8"),
                               mEvent("6.5", "60", 90330), tEvent(90400, "9", "End")}};
    const auto run = writeAndRead("changes.mid", true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "type 0", "ticks_per_beat 960", "tracks 1", "0 text \"AB_1M01\"",
                             "0 smpte_offset 25 1:0:10:0.0", "0 time_signature 4/4 24 8",
                             "0 set_tempo 500000", "1920 set_tempo 666667", "1920 marker \"Rise\"",
                             "2880 marker \"Hit\"", "3840 time_signature 7/8 24 8", "5280 set_tempo 1000000",
                             "7680 marker \"End\"", "7680 end_of_track "}));
    expectFramesAgree("changes.mid", {1, 2, 3, 3.5, 5, 6.5, 7.25, 9}, 1, 1);
}

// A cue counted in dotted quarters: a beat spans 1,440 ticks and beat 1.33 is the exact third.
TEST_F(TempoMapSmf, MidoReadsADottedQuarterCue) {
    TAVRINE_NEED_PYTHON_READERS();
    tNA.isTripletMeterCues[0] = true;
    tNA.qsEvntsArraysArray = {
        {mEvent("1", "80", 90250, "6/8"), mEvent("2.67", "60", 90290), tEvent(90400, "4", "End")}};
    const auto run = writeAndRead("dotted.mid", false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"type 0", "ticks_per_beat 960", "tracks 1", "0 text \"AB_1M01\"",
                                        "0 smpte_offset 25 1:0:10:0.0", "0 time_signature 6/8 24 8",
                                        "0 set_tempo 500000", "2400 set_tempo 666667",
                                        "4320 cue_marker \"End\"", "4320 end_of_track "}));
    expectFramesAgree("dotted.mid", {1, 1.33, 2, 2.67, 3.5, 4}, 1, 1.5);
}

TEST_F(TempoMapSmf, MeterEvents) {
    auto meterHex = [](const char* meter) {
        const auto event = TimingNotesSMFs::meterEvent(meter);
        return event ? smf::hex(*event) : std::string("none");
    };
    EXPECT_EQ(meterHex("7/8"), "FF580407031808");
    EXPECT_EQ(meterHex("4//4"), "FF580404021808");
    EXPECT_EQ(meterHex("6/6"), "FF580406021808");
    for (const char* none : {"3/4/4", "x/4", "4/0", "0/4", "256/4"})
        EXPECT_EQ(meterHex(none), "none") << none;
    EXPECT_EQ(smf::hex(smf::textEvent(smf::meta::CuePoint, "Door slam")), "FF0709446F6F7220736C616D");
    EXPECT_EQ(smf::hex(smf::textEvent(smf::meta::Marker, "Caf\xC3\xA9")), "FF0603436166");
}

TEST_F(TempoMapSmf, SmpteOffsets) {
    setRate(3);
    auto offsetHex = [](const char* tc, int subframes) {
        const auto event = tnSMF.smpteOffset(tc, subframes);
        return event ? smf::hex(*event) : std::string("none");
    };
    EXPECT_EQ(offsetHex("01:00:00;00", 0), "FF54054100000000");
    setRate(code25);
    EXPECT_EQ(offsetHex("10:00:00:00", 95), "FF54052A0000004F");
    EXPECT_EQ(offsetHex("32:00:00:00", 0), "none") << "an hour the byte cannot hold";
    EXPECT_EQ(offsetHex("", 0), "none");
}

TEST_F(TempoMapSmf, DottedQuarterCuesAndThirds) {
    tNA.isTripletMeterCues[0] = true;
    EXPECT_EQ(smftiming::ticksOfBeat(2, 1, 1.5), 1440);
    EXPECT_EQ(smftiming::ticksOfBeat(1.33, 1, 1.5), 480) << "1.33 is the exact third";
    EXPECT_EQ(smftiming::ticksOfBeat(0.5, 1, 1.0), 0);
    tNA.qsEvntsArraysArray[0].insert(tNA.qsEvntsArraysArray[0].begin() + 1, mEvent("2", "80", 90260));
    const std::string hex = tnSMF.cueSmfHex(0, false);
    EXPECT_NE(hex.find("8B20FF510307A120"), std::string::npos)
        << "80 dotted quarters: 500,000 us a quarter at 1,440";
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
        EXPECT_TRUE(smf.bytes.empty()) << named;
        EXPECT_NE(smf.refusal.find(named), std::string::npos) << smf.refusal;
    }
}

TEST_F(TempoMapSmf, NothingToWrite) {
    tNA.qsEvntsArraysArray = {{tEvent(90250, "1", "only T")}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).bytes.size(), 0u);
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 90250)}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).bytes.size(), 0u);
    EXPECT_EQ(tnSMF.buildCueSmf(3, false).bytes.size(), 0u);
}

} // namespace
