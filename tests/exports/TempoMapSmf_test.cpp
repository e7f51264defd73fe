/*
 * Checks that a cue's timing notes become a Standard MIDI File that puts each tempo, meter and
 * marker at the right tick and starts at the right timecode. The tests fill shared global state
 * (the cue rows, the event rows and the frame rate) and then ask tnSMF for the cue's bytes or hex.
 * Some compare those bytes with literals; others write them to a file that a Python reader built
 * on mido lists line by line. Its seconds, turned back into frames, are held against TempoReplay.
 * Because the builder reads the globals, every change to rows or rate has to come before the
 * build.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// 01:00:10:00 is 3,610 seconds, so at 25 fps Mx In is frame 90250. Four beats at 120 last 2
// seconds or 50 frames, which puts "End" at 90300; the frames, beats and tempo have to agree like
// this when a row is changed.
class TempoMapSmf : public TempoMapTest {
protected:
    // The cue 1M01 of production AB at 25 fps from 01:00:10:00: an M event at beat 1 (4/4, 120) and a T
    // event "End" at beat 5.
    void SetUp() override {
        TempoMapTest::SetUp();
        setRate(code25);
        // Follows setRate here and in the pickup test, which repeats the pair for each case
        // because the rate differs from case to case.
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
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the path. Binary mode keeps 0A bytes as they are on every
        // platform.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.bytes.data()),
                   static_cast<std::streamsize>(smf.bytes.size()));
        return exporttest::readBack("midi", path);
    }
    // mido's seconds to each beat's tick, plus the start frame, against the replay of
    // `frameOfFractionalBeat`.
    void expectFramesAgree(const std::string& name, const std::vector<double>& beats, double base,
                           double factor) const {
        // Reads the file that writeAndRead left under the same name, so that call has to come
        // first in the test.
        const std::string path = folder.file(name);
        std::string ticks;
        for (double beat : beats)
            ticks += " " + text::integer(smftiming::ticksOfBeat(beat, base, factor));
        const auto run = exporttest::readBack("seconds", path, ticks);
        ASSERT_EQ(run.status, 0) << run.output;
        // One line of seconds is expected for each tick sent. A fatal assertion leaves only this
        // helper, and here it keeps run.lines[k] below within bounds.
        ASSERT_EQ(run.lines.size(), beats.size()) << run.output;
        rtCl.setFrPsec();
        for (size_t k = 0; k < beats.size(); ++k) {
            const double seconds = std::stod(run.lines[k]);
            const double frame = smftiming::smfStartFrame(0) + seconds * rtCl.frPsec;
            // The tolerance is tighter than the file's own tempo rounding. 90 BPM is 666,666.67 us
            // a quarter, stored as 666667; over 3.5 beats that is about 1.2 us, or 0.00003 frame
            // at 25 fps. The replay therefore has to run on the rounded tempo, not the typed one.
            EXPECT_NEAR(frame, *smftiming::TempoReplay(0).frameOfFractionalBeat(beats[k]), 1e-6)
                << "beat " << beats[k];
        }
    }
    // Splits a hex string into byte pairs, "9E00" to "9E 00", so that it can be compared with a
    // readable literal.
    static std::string spaced(const std::string& hex) {
        std::string out;
        for (size_t i = 0; i < hex.size(); i += 2)
            out += (i ? " " : "") + hex.substr(i, 2);
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so each test has its own TestFolder
    // object.
    const exporttest::TestFolder folder;
};

TEST_F(TempoMapSmf, TheWorkedFileByteForByte) {
    const auto smf = tnSMF.buildCueSmf(0, false);
    EXPECT_EQ(smf.refusal, "");
    // The track length 2F is 47 bytes: 11 for the name, 9 for the SMPTE offset, 8 for the meter, 7
    // for the tempo, 8 for "End" and 4 for the end of track. With the 14-byte header and the
    // 8-byte track header that makes 69. The hour byte 21 holds the 25 fps code in bits 5 and 6
    // above hour 1, and 9E 00 is the delta 3,840 = 30 * 128, four beats of 960 ticks.
    EXPECT_EQ(spaced(smf::hex(smf.bytes)), "4D 54 68 64 00 00 00 06 00 00 00 01 03 C0 "
                                           "4D 54 72 6B 00 00 00 2F "
                                           "00 FF 01 07 41 42 5F 31 4D 30 31 "
                                           "00 FF 54 05 21 00 0A 00 00 "
                                           "00 FF 58 04 04 02 18 08 "
                                           "00 FF 51 03 07 A1 20 "
                                           "9E 00 FF 07 03 45 6E 64 "
                                           "00 FF 2F 00");
    EXPECT_EQ(smf.bytes.size(), 69u);
    // The flag changes the type of a T event from cue point (FF 07) to marker (FF 06); the text
    // stays the same.
    EXPECT_NE(tnSMF.cueSmfHex(0, true).find("FF0603456E64"), std::string::npos) << "markers flag on";
}

TEST_F(TempoMapSmf, MidoReadsTheWorkedFile) {
    TAVRINE_NEED_PYTHON_READERS();
    const auto run = writeAndRead("worked.mid", false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"type 0", "ticks_per_beat 960", "tracks 1",
                                                   "0 text \"AB_1M01\"", "0 smpte_offset 25 1:0:10:0.00",
                                                   "0 time_signature 4/4 24 8", "0 set_tempo 500000",
                                                   "3840 cue_marker \"End\"", "3840 end_of_track "}));
    expectFramesAgree("worked.mid", {1, 2.5, 5}, 1, 1);
}

// Tempo changes, a meter change, a marker at the same tick as a tempo and a hit between them: every
// event lands at the tick of its beat, and mido's clock agrees with the replay at every beat.
TEST_F(TempoMapSmf, MidoReadsTempoAndMeterChanges) {
    TAVRINE_NEED_PYTHON_READERS();
    // Ticks are (beat - 1) * 960, so beat 6.5 falls at 5,280. The row at beat 5 has a meter but no
    // tempo and no label, so it yields a time signature alone, and the 7/8 meter does not change
    // the length of a beat.
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 90250, "4/4"), mEvent("3", "90", 90275, "", "Rise"),
                               tEvent(90290, "4", "Hit"), mEvent("5", "", 90310, "7/8"),
                               mEvent("6.5", "60", 90330), tEvent(90400, "9", "End")}};
    const auto run = writeAndRead("changes.mid", true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "type 0", "ticks_per_beat 960", "tracks 1", "0 text \"AB_1M01\"",
                             "0 smpte_offset 25 1:0:10:0.00", "0 time_signature 4/4 24 8",
                             "0 set_tempo 500000", "1920 set_tempo 666667", "1920 marker \"Rise\"",
                             "2880 marker \"Hit\"", "3840 time_signature 7/8 24 8", "5280 set_tempo 1000000",
                             "7680 marker \"End\"", "7680 end_of_track "}));
    expectFramesAgree("changes.mid", {1, 2, 3, 3.5, 5, 6.5, 7.25, 9}, 1, 1);
}

// A cue counted in dotted quarters: a beat spans 1,440 ticks and beat 1.33 is the exact third.
TEST_F(TempoMapSmf, MidoReadsADottedQuarterCue) {
    TAVRINE_NEED_PYTHON_READERS();
    // The factor becomes 1.5 quarters a beat. 80 dotted quarters a minute are 120 quarters, hence
    // 500000, and beat 2.67 is read as two and two thirds: 5/3 * 1,440 = 2,400 ticks.
    tNA.isTripletMeterCues[0] = true;
    tNA.qsEvntsArraysArray = {
        {mEvent("1", "80", 90250, "6/8"), mEvent("2.67", "60", 90290), tEvent(90400, "4", "End")}};
    const auto run = writeAndRead("dotted.mid", false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"type 0", "ticks_per_beat 960", "tracks 1", "0 text \"AB_1M01\"",
                                        "0 smpte_offset 25 1:0:10:0.00", "0 time_signature 6/8 24 8",
                                        "0 set_tempo 500000", "2400 set_tempo 666667",
                                        "4320 cue_marker \"End\"", "4320 end_of_track "}));
    expectFramesAgree("dotted.mid", {1, 1.33, 2, 2.67, 3.5, 4}, 1, 1.5);
}

TEST_F(TempoMapSmf, MeterEvents) {
    auto meterHex = [](const char* meter) {
        const auto event = TimingNotesSMFs::meterEvent(meter);
        return event ? smf::hex(*event) : std::string("none");
    };
    // The denominator is stored as a power of two, so 8 becomes 03. A 6 is no power of two and is
    // stored as 02, which a reader takes for 6/4; a doubled slash counts as one.
    EXPECT_EQ(meterHex("7/8"), "FF580407031808");
    EXPECT_EQ(meterHex("4//4"), "FF580404021808");
    EXPECT_EQ(meterHex("6/6"), "FF580406021808");
    // A third part, a non-number and a zero on either side give no event, nor does 256, which is
    // one more than the numerator byte can hold.
    for (const char* none : {"3/4/4", "x/4", "4/0", "0/4", "256/4"})
        EXPECT_EQ(meterHex(none), "none") << none;
    EXPECT_EQ(smf::hex(smf::textEvent(smf::meta::CuePoint, "Door slam")), "FF0709446F6F7220736C616D");
    // The two bytes of the accented letter are left out and the length byte counts only what is
    // written, 3 here.
    EXPECT_EQ(smf::hex(smf::textEvent(smf::meta::Marker, "Caf\xC3\xA9")), "FF0603436166");
}

TEST_F(TempoMapSmf, SmpteOffsets) {
    setRate(3);
    auto offsetHex = [](const char* tc, int subframes) {
        const auto event = tnSMF.smpteOffset(tc, subframes);
        return event ? smf::hex(*event) : std::string("none");
    };
    // Hour byte 41 is the drop-frame rate code 2 shifted left five bits, plus hour 1. At 25 fps
    // the code is 1, so hour 10 gives 2A below.
    EXPECT_EQ(offsetHex("01:00:00;00", 0), "FF54054100000000");
    setRate(code25);
    EXPECT_EQ(offsetHex("10:00:00:00", 95), "FF54052A0000005F") << "hundredths of a frame";
    EXPECT_EQ(offsetHex("10:00:00:00", 100), "FF54052A00000063") << "no more than 99";
    // The rate code leaves five bits for the hour, so 31 is the largest that fits.
    EXPECT_EQ(offsetHex("32:00:00:00", 0), "none") << "an hour the byte cannot hold";
    EXPECT_EQ(offsetHex("", 0), "none");
}

TEST_F(TempoMapSmf, DottedQuarterCuesAndThirds) {
    tNA.isTripletMeterCues[0] = true;
    EXPECT_EQ(smftiming::ticksOfBeat(2, 1, 1.5), 1440);
    EXPECT_EQ(smftiming::ticksOfBeat(1.33, 1, 1.5), 480) << "1.33 is the exact third";
    // Half a beat before the base would be tick -480; ticks stop at 0.
    EXPECT_EQ(smftiming::ticksOfBeat(0.5, 1, 1.0), 0);
    // Inserted between the two existing rows to keep them in beat order. The delta 8B 20 is 11 *
    // 128 + 32 = 1,440 ticks.
    tNA.qsEvntsArraysArray[0].insert(tNA.qsEvntsArraysArray[0].begin() + 1, mEvent("2", "80", 90260));
    const std::string hex = tnSMF.cueSmfHex(0, false);
    EXPECT_NE(hex.find("8B20FF510307A120"), std::string::npos)
        << "80 dotted quarters: 500,000 us a quarter at 1,440";
}

TEST_F(TempoMapSmf, MarkersLockMarkersAndGeneratedBeats) {
    auto& rows = tNA.qsEvntsArraysArray[0];
    // The lock marker and the space before it must go, leaving three letters. The label is on an M
    // row, so it is a marker (FF 06) even with the flag off.
    rows.insert(rows.begin() + 1, mEvent("2", "", 90262, "", "Hit " + std::string(tempoLockMarker)));
    rows.insert(rows.begin() + 2, mEvent("2.5", "100", 90270, "", "tmpoBt 2.5"));
    const std::string hex = tnSMF.cueSmfHex(0, false);
    EXPECT_NE(hex.find("FF0603486974"), std::string::npos) << "Hit";
    EXPECT_EQ(hex.find("746D706F4274"), std::string::npos) << "no tmpoBt marker";
}

TEST_F(TempoMapSmf, ValuesWithoutRoomRefuseTheExport) {
    // The tempo field has three bytes, at most 16,777,215 us a quarter; 3 BPM would need
    // 20,000,000. The lambdas capture nothing because the rows they damage are globals.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Meter] = "256/4"; }, "256/4"},
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Meter] = "0/4"; }, "0/4"},
        {[] { tNA.qsEvntsArraysArray[0][0][tn::Tempo] = "3"; }, "3.00 BPM"},
        {[] { sNA.spNtArray[0][cue::MxInTc] = "32:00:10:00"; }, "32:00:10:00"},
    };
    for (const auto& [damage, named] : cases) {
        // Puts the rows back to the fixture's cue, so that each case fails for its own damage and
        // not for the one before.
        SetUp();
        damage();
        const auto smf = tnSMF.buildCueSmf(0, false);
        EXPECT_TRUE(smf.bytes.empty()) << named;
        EXPECT_NE(smf.refusal.find(named), std::string::npos) << smf.refusal;
    }
}

// With no M row, with an M row that has no tempo, or with an index beyond the single cue, the
// result is empty bytes.
TEST_F(TempoMapSmf, NothingToWrite) {
    tNA.qsEvntsArraysArray = {{tEvent(90250, "1", "only T")}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).bytes.size(), 0u);
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 90250)}};
    EXPECT_EQ(tnSMF.buildCueSmf(0, false).bytes.size(), 0u);
    EXPECT_EQ(tnSMF.buildCueSmf(3, false).bytes.size(), 0u);
}

// A cue with a pickup bar starts its file where the bar starts: the whole frame's timecode and the rest
// of the frame in hundredths, the nearest hundredth, carried into the next frame (and its seconds,
// minutes and hours, past the labels drop-frame leaves out) when it rounds to a whole frame. A reader
// then plays Mx In where the cue has it.
TEST_F(TempoMapSmf, ThePickupStartIsTheNearestHundredthOfAFrame) {
    constexpr int df = 3;
    struct Case {
        int code;
        int64_t mxIn;
        const char* tempo;
        double pickupBeat;
        const char* offset; // hr mn se fr ff
        const char* midoOffset;
        const char* why;
    };
    // The first case worked through: beat -2 is three beats before beat 1, 1.5 seconds at 120 or
    // 37.5 frames, so the bar starts at 900849.5. That is 10:00:33:24 and 50 hundredths, 32 in
    // hex. In the fourth, one beat is 15.004 frames, so 1799.996 rounds to frame 1800, which
    // drop-frame labels 00:01:00;02.
    const Case cases[] = {
        {code25, 900887, "120", -2, "2A 00 21 18 32", "25 10:0:33:24.50",
         "1M2: three beats before 10:00:35:12 is 10:00:33:24 and a half"},
        {code24, 86400, "60", 0.6, "00 3B 3B 0E 28", "24 0:59:59:14.40", "0.4 beat at 60 before 01:00:00:00"},
        {df, 1815, "119.833", 0, "40 00 3B 1D 63", "29.97 0:0:59:29.99", "1799.9941 keeps 99 hundredths"},
        {df, 1815, "119.8481", 0, "40 01 00 02 00", "29.97 0:1:0:2.00",
         "1799.996 rounds up into the next minute, whose first frame is ;02"},
        {code25, 990012, "124.9583", 0, "2B 00 00 00 00", "25 11:0:0:0.00",
         "989999.996 rounds up into the next hour"},
    };
    for (const auto& c : cases) {
        setRate(c.code);
        atfCl.setTcRates();
        tNA.qsEvntsArraysArray = {{mEvent("1", c.tempo, c.mxIn, "4/4"), tEvent(c.mxIn + 100, "", "End")}};
        // An empty string means the pickup bar was accepted.
        ASSERT_EQ(tNA.setPickupBar(0, c.pickupBeat, 1.0), "") << c.why;
        tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
        const std::string hex = tnSMF.cueSmfHex(0, false);
        const auto at = hex.find("FF5405");
        ASSERT_NE(at, std::string::npos) << c.why;
        // Skips the six digits of FF5405 and takes the five data bytes: hour with rate, minute,
        // second, frame and hundredths.
        EXPECT_EQ(spaced(hex.substr(at + 6, 10)), c.offset) << c.why;
        // The frame at tick 0 is the one the file gives, and the nearest hundredth of the bar's start.
        rtCl.setFrPsec();
        const double exactStart =
            double(c.mxIn) - (1.0 - c.pickupBeat) * 60.0 / std::stod(c.tempo) * rtCl.frPsec;
        // Rounding to the nearest hundredth can be off by half of one, 0.005 frame; the rest
        // allows for floating point.
        EXPECT_NEAR(smftiming::smfStartFrame(0), exactStart, 0.005 + 1e-9) << c.why;
        EXPECT_NEAR(*smftiming::TempoReplay(0).frameOfFractionalBeat(1.0), double(c.mxIn), 0.005 + 1e-6)
            << c.why;
        // Without mido the case still has its byte and frame checks, so only the reading back is
        // left out.
        if (exporttest::pythonWithMido().empty())
            continue;
        const auto run = writeAndRead("pickup.mid", false);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_GT(run.lines.size(), 4u) << run.output;
        EXPECT_EQ(run.lines[4], std::string("0 smpte_offset ") + c.midoOffset) << c.why;
    }
}

// The heron of 1M2: a hit inside a ritardando that a drag made plays on its frame in the file. Its
// marker's tick, timed by mido from the file's own start, lands within half a frame of 10:00:40:00.
TEST_F(TempoMapSmf, AHitOnASlopePlaysOnItsFrame) {
    TAVRINE_NEED_PYTHON_READERS();
    sNA.spNtArray[0][cue::MxInTc] = "10:00:35:12";
    sNA.spNtArray[0][cue::MxInFrames] = text::frameText(900887);
    sNA.spNtArray[0][cue::CueId] = "1M2";
    TnEventRow sync = tEvent(901181, "", "Sync");
    TnEventRow out = tEvent(901300, "", "Mx Out");
    out[tn::Hit] = "0";
    tNA.qsEvntsArraysArray = {
        {mEvent("1", "120", 900887, "4/4", "Mx In"), tEvent(901000, "", "Heron freezes"), sync, out}};
    tNA.giveMeAllBtSyncsFromFrame(0, false, 1);
    // 901000 - 900887 is 113 frames, 4.52 seconds or 9.04 beats at 120, counted from beat 1.
    ASSERT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Beat], "10.04");
    tNA.useSmooth = true;
    tNA.showLeeway = false;
    ASSERT_EQ(tNA.giveMeTempoFromDraggedBeats(0, 1, 24, 2).status,
              TimingNotesArrays::TempoCalcResult::Status::Committed);
    // Quarter beats from 1.25 to 23.75 are 91 rows. The check makes sure the drag really built a
    // slope before the file is written.
    ASSERT_GT(tNA.qsEvntsArraysArray[0].size(), 90u) << "a quarter beat from 1.25 to 23.75";

    const auto run = writeAndRead("1M2.mid", true);
    ASSERT_EQ(run.status, 0) << run.output;
    std::optional<std::string> tick;
    // Each line begins with its tick, so the text before the first space is the tick to be timed.
    for (const auto& line : run.lines)
        if (line.ends_with(" marker \"Heron freezes\""))
            tick = line.substr(0, line.find(' '));
    ASSERT_TRUE(tick) << run.output;
    ASSERT_NE(std::find(run.lines.begin(), run.lines.end(), "0 smpte_offset 25 10:0:35:12.00"),
              run.lines.end())
        << run.output;
    const auto timed = exporttest::readBack("seconds", folder.file("1M2.mid"), *tick);
    ASSERT_EQ(timed.status, 0) << timed.output;
    ASSERT_EQ(timed.lines.size(), 1u) << timed.output;
    // 900887 can be the origin because the offset just checked is 10:00:35:12 with no hundredths.
    const double frame = 900887 + std::stod(timed.lines[0]) * 25.0;
    EXPECT_NEAR(frame, 901000, 0.5) << "the marker at tick " << *tick;
}

} // namespace
