/*
 * Checks the MIDI file that holds In, Out and sync markers for the cues. A test puts cue rows into
 * sNA and the frame rate, production text and movie start into sOTO; sMF then turns them into
 * marker rows, bytes or a file on disk. Results are compared as marker texts, as hex strings, or
 * as the lines a Python reader prints. This state is program-wide, so the fixture resets it around
 * each test, and the frame rate is set before the cue rows whose timecodes depend on it.
 */
#include "exports/StandardMidiFiles.h"

#include <gtest/gtest.h>

#include "exports/ExportTestSupport.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;
using tavrine::exporttest::cueRow;

namespace {

// At the fixture's 25 fps, frame 90000 is 01:00:00:00 (3600 x 25). One second is 960 ticks, from
// 480 ticks per beat at 500000 microseconds per beat, so 25 frames give 960 ticks and one frame
// 38.4.
class AllCueMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        sOTO.tcType = rate::Fps25;
        sOTO.prdctnInfo = "AB";
    }
    void TearDown() override { resetProgramWide(); }

    // Derives both timecodes from the frame counts, so the two forms of a position agree. Tests
    // that need them to disagree overwrite single fields of the row afterwards.
    static CueRow cue(int64_t in, int64_t out, const std::string& id, const std::string& inText = "",
                      const std::string& outText = "") {
        CueRow r = cueRow(in, out, id, atfCl.backToSmpte(in), atfCl.backToSmpte(out));
        r[cue::InDescription] = inText;
        r[cue::OutDescription] = outText;
        return r;
    }

    // Reads the rows that buildSmfArray leaves in sMF, so that call has to come first. The texts
    // here still hold their non-ASCII characters; those are lost only in the bytes.
    static std::vector<std::string> markerTexts() {
        std::vector<std::string> out;
        for (const auto& row : sMF.smfArray)
            out.push_back(row[smfrow::Text]);
        return out;
    }

    static std::string fileHex(bool musicMarkers = false) {
        SmfOutcome file = sMF.smfFile(musicMarkers);
        // The streamed message is evaluated only when the expectation fails, which is when the
        // optional holds a problem to dereference.
        EXPECT_FALSE(file.problem) << file.problem->message;
        return smf::hex(file.bytes);
    }

    // Every refusal checked through here must also come without bytes, so a half-built file can't
    // pass as a refusal.
    static std::string problemOf() {
        SmfOutcome file = sMF.smfFile(false);
        EXPECT_TRUE(file.bytes.empty());
        return file.problem ? file.problem->message : "no problem";
    }

    // Takes the timecode and the frame count separately and does not compare them, which lets a
    // test pair a malformed timecode with a readable count. The caller keeps the two in step
    // otherwise.
    void setMovieStart(const std::string& timecode, int64_t frames) {
        sOTO.mvSmpteStrt = timecode;
        sOTO.mvStartAbsTotFrms = text::frameText(frames);
    }
};

// A description keeps at most 14 user-perceived characters, and "..." follows whether or not
// anything was cut. "Hero enters the burning house" becomes "Hero enters th", an empty text leaves
// just "...", and a letter with a combining accent, a flag pair or a group of jamo counts as one.
TEST_F(AllCueMarkers, MarkerTextsCutDescriptionsAtFourteenCharacters) {
    sNA.spNtArray = {cue(90000, 90100, "1M1", "Door slams", ""),
                     cue(91000, 91100, "1M2", "Hero enters the burning house", "Caf\u00E9 au lait"),
                     cue(92000, 92100, "1M3", "Cafe\u0301 au lait, and more", "\U0001F1EB\U0001F1F7 flag"),
                     // किताब is three letters, and decomposed Hangul jamo make one syllable each.
                     cue(93000, 93100, "1M4", "\u0915\u093F\u0924\u093E\u092C and more words",
                         "\u1112\u1161\u11AB\u1100\u116E\u11A8 sound design")};
    ASSERT_FALSE(sMF.buildSmfArray());
    EXPECT_EQ(markerTexts(),
              (std::vector<std::string>{"1M1-in: Door slams...", "1M1-out: ...", "1M2-in: Hero enters th...",
                                        "1M2-out: Caf\u00E9 au lait...", "1M3-in: Cafe\u0301 au lait, ...",
                                        "1M3-out: \U0001F1EB\U0001F1F7 flag...",
                                        "1M4-in: \u0915\u093F\u0924\u093E\u092C and more w...",
                                        "1M4-out: \u1112\u1161\u11AB\u1100\u116E\u11A8 sound desig..."}));
    // The cut counts what a reader sees; the bytes then lose what is not ASCII.
    const std::string hex = fileHex();
    EXPECT_NE(hex.find(smf::hex(smf::textEvent(smf::meta::CuePoint, "1M2-out: Caf au lait..."))),
              std::string::npos);
}

TEST_F(AllCueMarkers, SyncMarkerOnlyWithASyncPointAndADescription) {
    // The sync point at 90100 lies between In and Out, and its marker is expected between theirs.
    CueRow withSp = cue(90000, 90200, "1M1", "in", "out");
    withSp[cue::SpFrames] = text::frameText(90100);
    withSp[cue::SpTc] = atfCl.backToSmpte(90100);
    withSp[cue::HasSp] = "yesSp";
    // The copy is taken before "kiss" is set, so 1M2 has a complete sync point but no description,
    // which must give no sync marker.
    CueRow withoutText = withSp;
    withoutText[cue::CueId] = "1M2";
    withSp[cue::SpDescription] = "kiss";
    for (auto& r : {&withoutText}) {
        (*r)[cue::MxInFrames] = text::frameText(91000);
        (*r)[cue::MxOutFrames] = text::frameText(91200);
        (*r)[cue::SpFrames] = text::frameText(91100);
    }
    // The cue list keeps a sync description when the sync point is taken away: "0", no timecode, "noSp".
    CueRow withoutSp = cue(92000, 92200, "1M3", "in", "out");
    withoutSp[cue::SpDescription] = "Hero left";
    sNA.spNtArray = {withSp, withoutText, withoutSp};
    ASSERT_FALSE(sMF.buildSmfArray());
    EXPECT_EQ(markerTexts(), (std::vector<std::string>{"1M1-in: in...", "1M1-sp: kiss...", "1M1-out: out...",
                                                       "1M2-in: in...", "1M2-out: out...", "1M3-in: in...",
                                                       "1M3-out: out..."}));
}

// A sync description without a sync point, on the first cue and on a later one, with and without a movie
// start: the file is written with the cue's In and Out markers and no sync marker, as mido reads it.
TEST_F(AllCueMarkers, ASyncDescriptionWithoutASyncPointDoesNotBlockTheFile) {
    TAVRINE_NEED_PYTHON_READERS();
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    CueRow first = cue(90025, 90050, "1M01", "Door", "Out");
    CueRow second = cue(90075, 90100, "1M02", "Hero enters", "");
    // The loop works through pointers so that it changes the two rows themselves; they are copied
    // into sNA only afterwards.
    for (CueRow* row : {&first, &second}) {
        (*row)[cue::SpDescription] = "Hero left";
        (*row)[cue::SpAfterIn] = "";
    }
    sNA.spNtArray = {first, second};
    // The run without a movie start has to come first, because setMovieStart is not undone between
    // the two.
    for (const bool movieStart : {false, true}) {
        SCOPED_TRACE(movieStart ? "with a movie start" : "without a movie start");
        if (movieStart)
            setMovieStart("01:00:00:00", 90000);
        const std::string path = folder.file(movieStart ? "nosync-start.mid" : "nosync.mid");
        ASSERT_EQ(sMF.writeAllMid(path, true), std::nullopt);
        const auto run = exporttest::readBack("midi", path);
        ASSERT_EQ(run.status, 0) << run.output;
        // The first In is 25 frames after the movie start, hence tick 960; without a movie start
        // that marker is itself the origin, tick 0. The later markers follow at steps of 25
        // frames, 960 ticks each.
        const std::string origin = movieStart ? "960" : "0";
        const int base = movieStart ? 960 : 0;
        // Seven lines come before the markers: type, ticks per beat, track count, text, SMPTE
        // offset, time signature and tempo.
        const std::vector<std::string> markers(run.lines.begin() + 7, run.lines.end());
        EXPECT_EQ(markers, (std::vector<std::string>{
                               origin + " marker \"1M01-in: Door...\"",
                               std::to_string(base + 960) + " marker \"1M01-out: Out...\"",
                               std::to_string(base + 1920) + " marker \"1M02-in: Hero enters...\"",
                               std::to_string(base + 2880) + " marker \"1M02-out: ...\"",
                               std::to_string(base + 2880) + " end_of_track "}));
    }
}

TEST_F(AllCueMarkers, AbuttingCuesShareATickInCueOrder) {
    sNA.spNtArray = {cue(90000, 90100, "1M1", "a", "b"), cue(90100, 90200, "1M2", "c", "d")};
    const std::string hex = fileHex();
    // fileHex writes cue points unless told otherwise, so the expected events must be built with
    // the same meta type.
    const std::string out1 = smf::hex(smf::textEvent(smf::meta::CuePoint, "1M1-out: b..."));
    const std::string in2 = smf::hex(smf::textEvent(smf::meta::CuePoint, "1M2-in: c..."));
    // 100 frames at 25 fps are 3840 ticks (9E 00); the second cue's In follows with delta 00.
    EXPECT_NE(hex.find("9E00" + out1 + "00" + in2), std::string::npos) << hex;
}

TEST_F(AllCueMarkers, TheFileStartsAtTheMovieStartOrTheFirstMarker) {
    sNA.spNtArray = {cue(90025, 90050, "1M1")};
    // Without a movie start: the first marker is at tick 0 and the offset is its timecode.
    std::string hex = fileHex();
    // The five data bytes are 21 00 01 00 00: the rate bits for 25 fps with hour 1, then minute 0,
    // second 1, frame 0 and no subframes. Frame 90025 is 01:00:01:00.
    EXPECT_NE(hex.find("00FF54052100010000"), std::string::npos) << hex;
    // 07 A1 20 is the end of the tempo event (500000); the delta right after it is 00, so the
    // first marker sits at tick 0.
    EXPECT_NE(hex.find("07A120"
                       "00FF07"),
              std::string::npos)
        << hex;

    setMovieStart("01:00:00:00", 90000);
    hex = fileHex();
    EXPECT_NE(hex.find("00FF54052100000000"), std::string::npos) << hex;
    // With the movie start as origin the first marker is 25 frames in: 960 ticks, written as the
    // two-byte delta 87 40 (7 x 128 + 64).
    EXPECT_NE(hex.find("07A120"
                       "8740FF07"),
              std::string::npos)
        << hex;
}

// Fractions of a tick are cut off, not rounded: 2 frames at 25 fps are 76.8 ticks and give 76. The
// 23.976 and 29.97 rates count with their true speed, so 25 frames at 23.976 are 1001 ticks rather
// than 1000. Zero frames is a valid position, while a negative count or an unset rate has no
// answer.
TEST_F(AllCueMarkers, TicksOfFramesPerRate) {
    struct Case {
        int code;
        int64_t frames;
        std::optional<int64_t> ticks;
    };
    const Case cases[] = {
        {rate::Fps23976, 1, 40},
        {rate::Fps23976, 25, 1001},
        {rate::Fps23976, 100, 4004},
        {rate::Fps2997Nd, 1, 32},
        {rate::Fps2997Df, 125, 4004},
        {rate::Fps25, 1, 38},
        {rate::Fps25, 2, 76},
        {rate::Fps25, 5, 192},
        {rate::Fps24, 1, 40},
        {rate::Fps30, 1, 32},
        {rate::Fps25, 0, 0},
        {rate::NotSet, 10, std::nullopt},
        {rate::Fps25, -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StandardMidiFiles::ticksOfFrames(c.frames, c.code), c.ticks) << c.code << " " << c.frames;
}

// Markers one frame apart: each delta is the difference of absolute positions, so the last marker
// lands where its own frame count says, not 4 ticks early as summed per-delta roundings would put it.
TEST_F(AllCueMarkers, DeltasDoNotDriftOverAReel) {
    TAVRINE_NEED_PYTHON_READERS();
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    sOTO.tcType = rate::Fps23976;
    // Timecode at 23.976 counts 24 frames to the second, so one hour is frame 86400.
    setMovieStart("01:00:00:00", 86400);
    // The 50 cues put 100 markers on consecutive frames, the last Out being 86400 + 2 x 49 + 2,
    // exactly 100 frames in. That is 4004 ticks, whereas a hundred separate steps of 40.04 cut to
    // 40 would reach only 4000.
    for (int k = 0; k < 50; ++k)
        sNA.spNtArray.push_back(cue(86400 + 2 * k + 1, 86400 + 2 * k + 2, "1M" + std::to_string(k)));
    const std::string path = folder.file("drift.mid");
    ASSERT_FALSE(sMF.writeAllMid(path, true));
    const auto run = exporttest::readBack("midi", path);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_GE(run.lines.size(), 2u);
    // The last line is the end of the track, so the last marker is the one before it.
    const std::string& lastMarker = run.lines[run.lines.size() - 2];
    EXPECT_EQ(lastMarker, "4004 marker \"1M49-out: ...\"");
}

TEST_F(AllCueMarkers, DropFrameMovieStart) {
    sOTO.tcType = rate::Fps2997Df;
    // In drop-frame timecode one hour is 107892 frames, so 00:59:59;28 is two frames earlier,
    // 107890.
    setMovieStart("00:59:59;28", 107890);
    sNA.spNtArray = {cue(107900, 108000, "1M1")};
    // Hour byte 40 carries the drop-frame rate bits and hour 0; 3B 3B 1C are 59, 59 and 28.
    EXPECT_NE(fileHex().find("00FF5405403B3B1C00"), std::string::npos);
    // The prefix is the top three bits of that hour byte, and it is read after fileHex because
    // building the file sets it.
    EXPECT_EQ(sMF.tcTypePrfx, "010");
}

TEST_F(AllCueMarkers, EmptyProductionText) {
    sOTO.prdctnInfo = "";
    sNA.spNtArray = {cue(90000, 90100, "1M1", "a", "b")};
    const std::string hex = fileHex();
    // The two marker events are counted without their deltas, so 1 byte is added for the first
    // (tick 0) and 2 for the second (3840 ticks). The meta type 6 does not affect the size.
    const size_t markerBytes =
        smf::textEvent(6, "1M1-in: a...").size() + 1 + smf::textEvent(6, "1M1-out: b...").size() + 2;
    // Skipping the 14-byte header chunk (28 hex digits) reaches "MTrk" and its four-byte length.
    // The other 32 bytes are the empty text (4), offset (9), time signature (8), tempo (7) and
    // track end (4), deltas included; the total is 66, which fits the single low byte used here.
    EXPECT_EQ(hex.substr(28, 16), "4D54726B" + smf::hex({0, 0, 0, static_cast<uint8_t>(markerBytes + 32)}));
    // An empty production text still gives a text event, of length 0.
    EXPECT_EQ(hex.substr(44, 8), "00FF0100");
    EXPECT_EQ(StandardMidiFiles::defaultFileName(), "_All.mid");
    sOTO.prdctnInfo = "../Reel/1";
    // Leading dots turn into underscores and slashes into hyphens, so the production text can't
    // lead out of the chosen folder.
    EXPECT_EQ(StandardMidiFiles::defaultFileName(), "__-Reel-1_All.mid");
}

TEST_F(AllCueMarkers, TheCheckBoxChoosesMarkersOrCuePoints) {
    sNA.spNtArray = {cue(90000, 90100, "1M1")};
    // Length 0C (12) belongs to "1M1-out: ..."; the In text is one character shorter.
    EXPECT_NE(fileHex(true).find("FF060C"), std::string::npos);
    EXPECT_EQ(fileHex(true).find("FF070C"), std::string::npos);
    EXPECT_NE(fileHex(false).find("FF070C"), std::string::npos);
    EXPECT_EQ(fileHex(false).find("FF060C"), std::string::npos);
}

// Every refusal names what is wrong: the document's frame rate, the movie start, or the cue and its point.
TEST_F(AllCueMarkers, WhatTheFileCannotHoldIsRefusedWithAMessage) {
    // The cases below run on one changing state: each alters what the one before left behind, so
    // moving or removing one affects those after it.
    sNA.spNtArray = {cue(90000, 90100, "1M1")};
    sOTO.tcType = rate::NotSet;
    EXPECT_EQ(problemOf(), "The document has no frame rate.");

    // The rate is put back so that it no longer is the reason for a refusal; the movie start then
    // lies one frame after the cue's In at 90000.
    sOTO.tcType = rate::Fps25;
    setMovieStart("01:00:00:01", 90001);
    EXPECT_EQ(problemOf(), "The Mx In of cue 1M1 (01:00:00:00) lies before the movie start (01:00:00:01).");

    // The cue moves to hour 40 along with the movie start, so it does not lie before it. What
    // remains is an hour too large for the five hour bits of the offset event.
    setMovieStart("40:00:00:00", 3600000);
    sNA.spNtArray = {cue(3600000, 3600100, "1M1")};
    EXPECT_EQ(problemOf(), "The movie start 40:00:00:00 can't be written into a MIDI file.");

    setMovieStart("1:00", 0);
    EXPECT_EQ(problemOf(), "The movie start “1:00” is not a valid timecode.");

    // An empty timecode alone means there is no movie start. The file's offset then comes from the
    // first marker, whose timecode is broken next.
    sOTO.mvSmpteStrt.clear();
    sNA.spNtArray = {cue(90000, 90100, "1M1")};
    sNA.spNtArray[0][cue::MxInTc] = "1:00";
    EXPECT_EQ(problemOf(), "The Mx In timecode “1:00” of cue 1M1 is not a valid timecode.");

    sNA.spNtArray = {cue(90000, 90100, "1M1")};
    // A count that merely begins with digits is refused as a whole, not read as 12.
    sNA.spNtArray[0][cue::MxOutFrames] = "12x";
    EXPECT_EQ(problemOf(), "The Mx Out frame count of cue 1M1 can't be read (“12x”).");

    // A sync point whose frame count was lost is named as the sync point.
    CueRow sync = cue(90000, 90100, "1M2", "a", "b");
    sync[cue::HasSp] = "yesSp";
    sync[cue::SpDescription] = "Hero left";
    sync[cue::SpFrames] = "";
    sNA.spNtArray = {sync};
    EXPECT_EQ(problemOf(), "The sync point frame count of cue 1M2 can't be read (“”).");
    setMovieStart("01:00:00:00", 90000);
    // Ten frames before 90000 is 00:59:59:15 at 25 fps.
    sync[cue::SpFrames] = text::frameText(89990);
    sync[cue::SpTc] = atfCl.backToSmpte(89990);
    sNA.spNtArray = {sync};
    EXPECT_EQ(problemOf(),
              "The sync point of cue 1M2 (00:59:59:15) lies before the movie start (01:00:00:00).");
}

TEST_F(AllCueMarkers, NoCuesNoFile) {
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("none.mid");
    // An empty cue list is neither a file nor a problem: the bytes are empty and no message is
    // set. writeAllMid reports no problem either, so its result alone does not tell a caller that
    // a file exists.
    SmfOutcome file = sMF.smfFile(false);
    EXPECT_TRUE(file.bytes.empty());
    EXPECT_FALSE(file.problem);
    EXPECT_FALSE(sMF.writeAllMid(path, false));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AllCueMarkers, MidoReadsTheFileBack) {
    TAVRINE_NEED_PYTHON_READERS();
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    setMovieStart("01:00:00:00", 90000);
    // The description has 12 characters and stays whole. The reader prints its quotes with
    // backslashes, which the expected line repeats.
    sNA.spNtArray = {cue(90025, 90050, "1M1", "Door, \"slam\"", "end"),
                     cue(90050, 90075, "1M2", "\u00E9t\u00E9")};
    const std::string path = folder.file("markers.mid");
    ASSERT_FALSE(sMF.writeAllMid(path, true));
    const auto run = exporttest::readBack("midi", path);
    ASSERT_EQ(run.status, 0) << run.output;
    // The Out of 1M1 and the In of 1M2 share tick 1920 and keep cue order, and "été" is reduced to
    // its one ASCII letter.
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"type 0", "ticks_per_beat 480", "tracks 1", "0 text \"AB\"",
                                        "0 smpte_offset 25 1:0:0:0.00", "0 time_signature 4/4 24 8",
                                        "0 set_tempo 500000", "960 marker \"1M1-in: Door, \\\"slam\\\"...\"",
                                        "1920 marker \"1M1-out: end...\"", "1920 marker \"1M2-in: t...\"",
                                        "2880 marker \"1M2-out: ...\"", "2880 end_of_track "}));
}

} // namespace
