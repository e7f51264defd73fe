/*
 * Checks how a tempo whose description carries the lock marker keeps its beat on its frame while
 * the rows around it change. Each test fills tNA.qsEvntsArraysArray, one list of event rows per
 * cue, calls methods of tNA with a cue index, and reads the returned value or the same array. The
 * conflict methods answer with no value when a change may go ahead and with the full refusal text
 * otherwise, while pinning, cleaning and resynchronising rewrite the rows in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "state/AtfCalcs.h"

#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

const std::string lock(tempoLockMarker);

std::string replaceText(const char* b) {
    return std::string("The tempo at beat ") + b +
           " is locked, and this change would replace it. Unlock it (Toggle Tempo/Beat Lock) to make this "
           "change.";
}
std::string moveText(const char* b) {
    return std::string("The tempo at beat ") + b +
           " is locked, and this change would move it in time. Unlock it (Toggle Tempo/Beat Lock) to make "
           "this "
           "change.";
}
std::string endOnLockText(const char* b) {
    return std::string("The tempo at beat ") + b + " is locked. A tempo change before it must end on beat " +
           b +
           ", or the locked beat would move in time. Unlock it (Toggle Tempo/Beat Lock) to make this change.";
}

// 120 BPM from frame 1000; a beat is 12 frames at 24 fps.
int64_t frameAt(double beat) {
    // Beat 5 gives 1000 + 4 * 12 = 1048; beat 9.1 gives 97.2 frames, rounded to 97, so 1097.
    return 1000 + static_cast<int64_t>(std::llround((beat - 1) * 12));
}
// The marker follows other words, so a lock has to be recognised inside a longer description.
TnEventRow lockedAt(const std::string& beat, const std::string& tempo = "100") {
    return mEvent(beat, tempo, frameAt(std::stod(beat)), "", "Strings " + lock);
}

using TempoMapLocks = TempoMapTest;

TEST_F(TempoMapLocks, ToggleAddsAndRemovesTheMarker) {
    struct Case {
        const char* before;
        std::string locked;
        const char* after;
    };
    // Locking puts a space before the marker only when there is text to separate it from.
    // Unlocking also trims, so " lead" comes back as "lead" and not as it was.
    const Case cases[] = {
        {"Horn in", "Horn in " + lock, "Horn in"}, {"", lock, ""}, {" lead", " lead " + lock, "lead"}};
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), mEvent("5", "90", 1048, "", c.before)}};
        EXPECT_TRUE(tNA.toggleTempoLock(0, 1));
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Description], c.locked);
        EXPECT_FALSE(tNA.toggleTempoLock(0, 1));
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Description], c.after);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], "90");
    }
}

TEST_F(TempoMapLocks, ChangesMustEndOnTheNextLock) {
    tNA.qsEvntsArraysArray = {
        {mEvent("1.0", "120", 1000), lockedAt("9"), lockedAt("17"), tEvent(2000, "60")}};
    struct Case {
        double start;
        std::optional<double> end;
        bool kept;
        std::optional<std::string> refusal;
    };
    // With kept true a lock at the start is passed over and the next one is tested, so start 9
    // reports 17.00. With kept false only a lock at the start matters: 9 reports 9.00, and 3
    // reports nothing although 9 lies ahead. An end at 9.005 still counts as ending on the lock at
    // 9.
    const Case cases[] = {
        {5, 9.0, true, {}},
        {5, 9.005, true, {}},
        {5, 17.0, true, endOnLockText("9.00")},
        {5, {}, true, moveText("9.00")},
        {9, {}, false, replaceText("9.00")},
        {9, {}, true, moveText("17.00")},
        {9.005, 17.0, true, {}},
        {17, {}, true, {}},
        {17.005, {}, false, replaceText("17.00")},
        {3, {}, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tNA.tempoLockConflict(0, c.start, c.end, c.kept), c.refusal) << c.start;
    EXPECT_FALSE(tNA.tempoLockConflict(1, 5, std::nullopt, false)) << "no such cue: no conflict";

    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), lockedAt("5.005")}};
    EXPECT_FALSE(tNA.tempoLockConflict(0, 5, std::nullopt));
}

TEST_F(TempoMapLocks, MovesOfLockedBeats) {
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), mEvent("3", "100", 900, "", lock),
                               mEvent("7", "100", 1400, "", lock), mEvent("8", "100", 1500, "", "free"),
                               mEvent("x", "100", 1600, "", lock)}};
    // Only locks on frames after the given one count: 1000 skips beat 3 at 900 and names beat 7 at
    // 1400. Without a frame the first lock is named. From 1400 nothing is left, because beat 8 is
    // unlocked and "x" is no beat.
    EXPECT_EQ(tNA.lockedBeatMoveConflict(0, 1000), moveText("7.00"));
    EXPECT_EQ(tNA.lockedBeatMoveConflict(0, std::nullopt), moveText("3.00"));
    EXPECT_FALSE(tNA.lockedBeatMoveConflict(0, 1400));

    EXPECT_FALSE(tNA.pickupLockConflict(0, 1.0005));
    EXPECT_EQ(tNA.pickupLockConflict(0, 1.5), moveText("3.00"));
    EXPECT_FALSE(tNA.pickupLockConflict(0, std::nullopt)) << "removal with first beat 1";
    tNA.qsEvntsArraysArray[0][0][tn::Beat] = "1.33";
    EXPECT_EQ(tNA.pickupLockConflict(0, std::nullopt), moveText("3.00"));
}

TEST_F(TempoMapLocks, WhichEventsMayBeLocked) {
    // Extra rows go behind beat 12 even when their beat is lower, so beat 12 keeps index 1, the
    // answer expected below.
    auto cue = [](std::vector<TnEventRow> extra) {
        TnEventList rows{mEvent("1.0", "120", 1000), mEvent("12", "96", frameAt(12))};
        rows.insert(rows.end(), extra.begin(), extra.end());
        tNA.qsEvntsArraysArray = {rows};
    };
    // A quarter beat on either side puts beat 12 inside a smooth region, where it can't be locked
    // unless a hit stands there. With 11.5 and 11.75 but nothing at 12.25 it is the region's end
    // and can be locked.
    const TnEventRow before = mEvent("11.75", "100", 0, "", "tmpoBt 11.75");
    const TnEventRow after = mEvent("12.25", "100", 0, "", "tmpoBt 12.25");
    cue({before, after});
    EXPECT_FALSE(tNA.lockableEventIdx(0, 12)) << "inside a smooth region";
    cue({before, after, tEvent(frameAt(12), "12.00")});
    tNA.qsEvntsArraysArray[0].back()[tn::Hit] = "true";
    EXPECT_EQ(tNA.lockableEventIdx(0, 12), 1) << "on a hit";
    cue({mEvent("11.5", "100", 0, "", "tmpoBt 11.50"), before});
    EXPECT_EQ(tNA.lockableEventIdx(0, 12), 1) << "the region ends here";
    cue({before, after});
    tNA.qsEvntsArraysArray[0][1][tn::Description] = lock;
    EXPECT_EQ(tNA.lockableEventIdx(0, 12.005), 1) << "a lock can always be taken off";
    for (const char* tempo : {"", "0", "x"}) {
        cue({});
        tNA.qsEvntsArraysArray[0][1][tn::Tempo] = tempo;
        EXPECT_FALSE(tNA.lockableEventIdx(0, 12)) << '"' << tempo << '"';
    }
    EXPECT_FALSE(tNA.lockableEventIdx(0, 13));
    EXPECT_FALSE(tNA.lockableEventIdx(4, 12));
}

TEST_F(TempoMapLocks, PinningKeepsALockedFrameAndResynchronisesWhatFollows) {
    TnEventList rows{mEvent("1.0", "120", 1000)};
    // Beat b stands at index b - 1. The placeholder frame 1 tells rows left alone from recomputed
    // ones.
    for (int b = 2; b <= 9; ++b)
        rows.push_back(b == 5 ? lockedAt("5", "120") : mEvent(text::shortest(b), b == 7 ? "60" : "", 1));
    tNA.qsEvntsArraysArray = {rows};
    // The lock moves from 1048 to 1100. At 120 BPM a beat is 12 frames, giving 1112 and 1124; from
    // beat 7 the 60 BPM makes it 24, so beat 9 is 1124 + 48 = 1172.
    tNA.pinLockedTempos(0, 1100, 5.004);
    const auto& pinned = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(pinned[4][tn::Frames], "0001100");
    EXPECT_EQ(pinned[4][tn::Beat], "5") << "beat and tempo stay";
    EXPECT_EQ(pinned[5][tn::Frames], "0001112") << "beat 6 follows from the lock's frame";
    EXPECT_EQ(pinned[6][tn::Frames], "0001124");
    EXPECT_EQ(pinned[8][tn::Frames], "0001172") << "beat 9 at the 60 BPM from beat 7";
    EXPECT_EQ(pinned[1][tn::Frames], "0000001") << "rows before the lock are left";

    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), mEvent("5", "120", 1048, "", "free")}};
    const auto before = tNA.qsEvntsArraysArray;
    tNA.pinLockedTempos(0, 1100, 5);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before) << "only a locked event is pinned";

    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), lockedAt("5")}};
    tNA.pinLockedTempos(0, 1100, 5);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Frames], "0001100");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Timecode], atfCl.backToSmpte(1100));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::RelTime], rtCl.giveMeRelT(1000, 1100));
}

TEST_F(TempoMapLocks, CleaningAfterABeatStopsAtTheNextLock) {
    // Between beat 5 and the lock at 13, tempos are cleared and rows left with nothing of their
    // own go: 6 and 6.25 vanish, 7 stays for its text and 9 for its meter. 12.995 is near enough
    // to the lock to be spared, and the M events past it keep their tempos.
    tNA.qsEvntsArraysArray = {
        {mEvent("1.0", "120", 1000), mEvent("5", "100", frameAt(5)), mEvent("6", "90"),
         mEvent("6.25", "91", 0, "", "tmpoBt 6.25"), mEvent("7", "", 0, "", "Horns"),
         mEvent("9", "80", 0, "3/4"), mEvent("12.995", "70"), lockedAt("13", "60"),
         mEvent("15", "50", 0, "", "Brass"), mEvent("17.25", "95", 0, "", "tmpoBt 17.25"),
         mEvent("17.5", "95", 0, "", "tmpoBt 17.50"), mEvent("17.75", "95", 0, "", "tmpoBt 17.75"),
         tEvent(3000, "18.00"), tEvent(3100, "4.00")}};
    // The lock does not shield T events: the one at 18.00 loses its 96 although it lies past 13.
    // The one at 4.00 keeps its 97 because it lies before beat 5.
    tNA.qsEvntsArraysArray[0][12][tn::Tempo] = "96";
    tNA.qsEvntsArraysArray[0][13][tn::Tempo] = "97";
    tNA.cleanAfterBeat(0, 5);
    std::vector<std::string> left;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        left.push_back(row[tn::Beat] + ":" + row[tn::Tempo] + ":" + row[tn::Meter]);
    EXPECT_EQ(left, (std::vector<std::string>{"1.0:120:", "5:100:", "7::", "9::3/4",
                                              "12.995:70:", "13:60:", "15:50:", "17.25:95:", "17.5:95:",
                                              "17.75:95:", "18.00::", "4.00:97:"}));
}

// Without a locked tempo after the beat the clean-up reaches the end of the cue; the event at the beat
// itself is never touched.
TEST_F(TempoMapLocks, CleaningAfterABeatWithoutALockReachesTheEnd) {
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), mEvent("5", "100", frameAt(5), "", "At five"),
                               mEvent("7", "95"), mEvent("20", "90", 0, "", "Horns"),
                               mEvent("30.25", "85", 0, "", "tmpoBt 30.25"), mEvent("40", "80", 0, "2/4"),
                               tEvent(9000, "50.00")}};
    // The tmpoBt text doesn't save 30.25 from removal, whereas "Horns" at 20 and the meter at 40
    // keep their rows, without the tempos.
    tNA.cleanAfterBeat(0, 5);
    std::vector<std::string> left;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        left.push_back(row[tn::Beat] + ":" + row[tn::Tempo] + ":" + row[tn::Meter]);
    EXPECT_EQ(left, (std::vector<std::string>{"1.0:120:", "5:100:", "20::", "40::2/4", "50.00::"}));
}

TEST_F(TempoMapLocks, TheEndOfASlopeAnchorsOnALockedEvent) {
    TnEventList rows{mEvent("1.0", "120", 1000)};
    for (int b = 2; b <= 8; ++b)
        rows.push_back(mEvent(text::shortest(b), "", 1));
    rows.push_back(lockedAt("9.1", "80")); // index 8
    rows.push_back(mEvent("10", "", 1));   // index 9
    rows.push_back(tEvent(frameAt(30), "30.00"));
    tNA.qsEvntsArraysArray = {rows};
    // Index 7 is beat 8, the last row of the region, and 9.0 is its end. The lock at 9.1 is close
    // enough to serve as the anchor, so no clean-up runs and beat 10 lands on 1097 + 16 = 1113.
    tNA.resyncAfterSlopeEnd(0, 7, 9.0);
    const auto& after = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(after.size(), rows.size()) << "nothing cleaned";
    EXPECT_EQ(after[7][tn::Frames], "0000001") << "the region itself is left";
    // 0.9 beat at 80 BPM: 0.68 s, 16 frames.
    EXPECT_EQ(after[9][tn::Frames], text::frameText(frameAt(9.1) + 16)) << "beat 10 follows the lock";

    // Unlocked, the end is cleaned first: the bare event at 10 goes.
    rows[8][tn::Description] = "Strings";
    tNA.qsEvntsArraysArray = {rows};
    tNA.resyncAfterSlopeEnd(0, 7, 9.0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), rows.size() - 1);
}

} // namespace
