// Mixed edit sequences through the windows' controllers, each edit judged against the cue's tempo-map MIDI
// file read back from its bytes: (1) every T row and every M row with a beat, the pickup row's included,
// lies within half a frame of where the file plays its written beat (a T row where no two-decimal beat
// can: none beside it nearer); (2) the rows stand in frame and in beat order; (3) every tempo written lies
// in 4-999 BPM; (4) a refused edit changes no row and shows exactly one alert, and an edit that shows
// "Tempo Locked" changes nothing; (5) undo and redo give back every cell of every row; (6) every locked
// event keeps its frame, beat, tempo and description, but that a beat drag or Find Tempo ending on a
// locked beat puts it on its hit and the later locks move with it by as many frames; (7) after a region
// by the menu or the drag, a beat drag or Find Tempo, the file plays one tempo from the range's end to the
// next locked tempo or Mx Out; (8) every run of generated beats is a region the timeline's commands find
// from a beat inside it.
//
// A sequence is written `CODE MXIN TEMPO METER [dotted] [BEAT:TEMPO[:METER[:L]] ...] | HITS | EDITS`: the
// frame-rate code, the Mx In frame, the tempo and meter at beat 1 (counted in dotted quarters after
// `dotted`), the user's M events (added through the event sheet, an L locking the tempo), the T events'
// frames with Mx Out last, and the edits as EditSequenceRunner.h writes them.
//
// TAVRINE_EDIT_SEQUENCES=N runs N generated sequences and prints the figures by edit kind and every
// failing sequence with the faults each edit brought, instead of failing on each; the table fails all
// the same.

#include <cstdio>
#include <cstdlib>

#include "timingwindows/EditSequenceRunner.h"

namespace tavrine::editseq {
namespace {

void expectNoFaults(const EditSequenceTest& t, const std::string& text) {
    std::string listed;
    for (const auto& f : t.faults)
        listed += "\n  " + f.step + ": check " + text::integer(static_cast<int>(f.fault.check)) + ": " +
                  f.fault.text;
    EXPECT_TRUE(t.faults.empty()) << text << "\n  ran: " << [&] {
        std::string r;
        for (const auto& op : t.ran)
            r += op + " ";
        return r;
    }() << listed;
}

using EditSequences = EditSequenceTest;

// Fixed cues, each through the windows as a user makes them: overlapping and preceding regions, hits by a
// region's start, curve drags, slope steps, the event sheet, Tempo Search, beat markers and tempos past 999.
TEST_F(EditSequences, FixedCuesPlayEveryRowOnItsFrame) {
    const char* cues[] = {
        "5 1000 120 4/4 | 1073 1200 1400 3000 | m:2:10:240 m:5.5:7.5:100",
        "5 1000 120 4/4 | 1073 1200 1400 3000 | m:2:10:240 d:5.5:7.5:100",
        "3 17823 173.11 5/4 | 17942 18577 | m:3.75:15.75:108.27 d:5.5:9.25:66.24",
        "1 71101 103.82 3/4 | 71407 79499 | m:5.75:21.75:76 m:17:17.5:6",
        "2 62396 136.78 4/4 | 70619 | m:15.75:23.75:13.67 m:2.75:5.75:6.95",
        "4 75053 219.16 6/8 | 78714 | m:23.5:47.5:20 m:5.75:7.75:9",
        "3 88527 169 4/4 4.67:50.5 | 88565 89274 | m:3:4.5:250.9 m:4.75:5.75:29",
        "3 147840 154 3/4 8.33:65 | 147929 148458 | m:4.5:8.25:152.16 m:8.5:10.5:41.8",
        "6 60079 16.98 6/8 | 60767 64903 | m:5.5:7.5:25.8 m:7.5:8.5:877",
        // The region selected with the hit after it, its curve dragged at beat 8 from 86.22 to 87.94.
        "5 64514 89 5/4 | 64714 65044 | m:7:10:81.76 cd:8:8:87.94",
        // A curve drag back to the tempo the cue had.
        "6 46016 151 5/4 | 46076 47349 | m:4:5.5:199.98 cd:4.5:5.25:151",
        "2 35495 68 3/4 | 35709 36345 | m:3:5:59.7 ls:4",
        "6 17694 128.3 5/4 | 18370 | m:5.25:9.25:91.54 am:8.33:",
        "3 33164 73.52 3/4 | 34273 | m:6:14:72.23 at:33475",
        "3 78437 132 4/4 | 79218 | m:5.75:8.75:123.61 et:6.75:149.06 at:78865",
        "4 53644 138.09 3/4 12:131.91 | 54070 54082 54406 | ts:132",
        "2 9869 66.01 4/4 | 10667 | m:7:11:82.15 bm:14",
        // Neither drag nor Find Tempo may write a tempo past 999: 999 where it lands within half a frame,
        // else one alert and nothing changed.
        "3 57330 81 4/4 18:87.1 | 57396 57408 57499 57605 57703 57750 57782 57784 58072 | bd:20:21:21.73:90 "
        "ft:20:21",
        "5 67770 111.7 3/4 | 67781 67804 67816 67930 68130 68157 68350 | ad:1:2.5:1.85 bd:11:15.5:15.39:85",
        // A curve drag on a region that ends at 4 BPM, whose right-hand line would reach 0.70 BPM: refused.
        "3 249659 68.02 5/4 6.67: 5.00:74.36 | 249841 249934 250345 251526 | del:5.00 m:24.25:25.0:75.08 "
        "del:24.50 m:34.25:37.25:4.00 cd:36.75:36.75:66.44",
    };
    for (const char* text : cues) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(runSequence(text)) << text;
        expectNoFaults(*this, text);
    }
}

// Cues with locked tempos, pickup bars, dotted-quarter beats and meter changes, through the windows: the
// locks stay where they are (a drag or Find Tempo ending on one puts it on its hit), a range clears the
// tempos after it up to the next lock, slope steps keep 4-999, rows play where the file plays them with a
// pickup bar added first or between edits, and every region made is found on the timeline.
TEST_F(EditSequences, LockedPickupAndMeterCuesKeepTheTempoMapRules) {
    const char* cues[] = {
        // A menu region ending on a locked beat, and one deleting a later lock; the Alt-drag onto a hit
        // past a lock; a beat drag starting on a lock; a tempo search across one.
        "5 1000 120 4/4 5:120::L 7:120::L | 2000 | m:3:5:60",
        "5 1000 120 4/4 15:120::L 61.5:100::L | 1174 1900 | m:13.5:15:70",
        "5 1000 120 4/4 15:120::L 61.5:100::L | 1174 1900 | ad:13.5:15:15.5",
        "5 1000 120 4/4 5:120::L 9:100::L | 1054 1900 | ad:3.5:5:5.5",
        "5 1000 120 4/4 5:120::L | 1100 2000 | bd:5:9:9.33:0",
        "5 1000 120 4/4 5:120::L | 1012 1023 1035 1046 1058 1069 1081 1092 1104 2000 | ts:125",
        // A user tempo just after a region's end, by the menu and by the drag.
        "5 1000 120 4/4 5.67:100: | 2000 | m:3:5.25:150",
        "5 1000 120 4/4 5.67:100: | 1050 2000 | ad:3:5.5:5.17",
        // Slope steps next to 4 and 999.
        "3 35979 926 6/8 | 36015 36328 | m:19.25:19.75:998.99 ls:19.5",
        "2 66871 216 3/4 | 67234 67616 | m:7.25:8.75:168.65 m:35:35.75:559.14 ls:35.5",
        "2 49035 5.6 5/4 4:20.51: | 51681 52888 | m:6.5:7.25:4 ls:7",
        "1 87122 16.22 5/4 | 87318 87920 | m:1:1.75:4.09 m:1.75:2.25:9.74 ms:1.5",
        "3 17992 135.3 6/8 | 18800 | m:12.75:15.75:922.83 at:18172 ls:14 ms:14",
        // Pickup bars, then Find Tempo from Mx In; in dotted quarters; after a region.
        "4 90250 120 4/4 | 90307 90393 90478 90561 91000 | pu:4 ft:1:12:2",
        "4 90000 120 6/8 dotted | 90030 90100 90130 90200 90400 | pu:4 ft:1:5:2",
        "4 90000 120 6/8 dotted | 90400 | m:1:3:90 pu:3",
        "6 40000 96 3/4 9:80:L | 40500 41200 | pu:2.5 m:4:6:110 u r",
        // A meter change, then a pickup bar and a region over the bar line.
        "5 1000 120 4/4 9::3/4 | 1300 1700 | pu:2 m:7:11:100",
        // A region by the menu far from the next T event.
        "5 1000 120 4/4 | 1700 | m:30:38:90",
        // A region by the menu or the drag that starts inside the pickup bar, before Mx In's beat, is refused
        // with its alert: Mx In stays the first row, at its frame, and a later Remove Pickup Bar or an undo
        // gives back the cue as it was.
        "3 422966 111.42 6/8 dotted | 423040 423056 423374 423450 423452 | pu:5 m:1.25:11.25:114.86",
        "1 308505 118.11 4/4 2.67:149.54 | 308704 308972 309062 309303 309324 309442 | pu:3.5 "
        "m:1.25:2.5:71.03 rp",
        "4 329538 174.47 6/8 dotted 4.67: | 330820 330836 331521 | pu:3 m:1.0:1.5:39.98 at:329607 "
        "d:1.5:4.5:367.18 u",
        "6 281914 199.84 6/8 dotted 9.00::12/8 3.67: | 282038 282049 282073 282202 282208 282291 | pu:6 "
        "at:282105 d:16.5:26.0:589.40 m:1.0:1.5:113.31 ts:120.0 u",
        // A meter typed with a tempo at a beat inside a bar: one refusal, one alert.
        "6 361622 144.83 3/4 8.25:138.45 8.67:123.36::L | 361683 361694 361709 361747 361768 361825 361834 | "
        "mc:3.0:2/4:8:33.95",
        // A menu region after an undone one, up to a region that ends short of Mx Out: one tempo from its
        // end on.
        "3 261802 168.26 6/8 | 262131 262335 262440 262548 263293 | m:72.0:74.5:230.08 ft:73.50:21.50 "
        "am:114.67: ts:168.0 u mc:133.0:3/4:999:563.73 m:131.5:133.0:732.71",
        // Find Tempo from Mx In onto a locked beat, in a cue with a pickup bar and a region before the lock.
        "2 555122 163.92 5/4 3.33:259.58::L 5.25: 2.33:153.31::L | 555940 555951 556170 556249 557327 557499 "
        "| "
        "pu:2 m:2.75:3.25:65.22 ft:1:3.33",
        // A beat drag onto a hit ending on a locked beat: the later lock moves by the same time, and both
        // rows round to whole frames on their own.
        "5 79276 45.34 6/8 2.00:55.85::L 13.00:37.17:2/4 4.00:72.07::L | 79732 80059 80406 | "
        "bm:50.50 m:1.0:2.0:541.78 at:79293 d:1.0:2.0:508.46",
        // Find Tempo that finds the tempo already in place, its end beat on its hit's frame: again after an
        // undo, and onto a beat within the hit's frame; it changes nothing and says nothing.
        "5 345503 129.82 4/4 17.00::6/8 6.33:173.36::L | 345543 346775 346811 346833 347159 347995 | pu:2.25 "
        "ft:1:6.33 at:347849 d:282.75:284.5:490.79 u pu:2.25 ft:1:6.33",
        "1 520331 95.82 5/4 8.50:117.55 | 520397 520825 520994 521097 522331 522345 | pu:1.5 del:8.50 u rp "
        "ft:8.50:39.67",
        // Less Slope is not offered on a region whose end frame leaves no progression from the tempo before.
        "1 222546 48.92 4/4 3.67:63.82 9.50:29.63::L 12.00: | 222922 223077 223702 | pu:1 at:222753 "
        "d:9.0:9.5:115.80 lock:9.50 at:222585 d:1.0:3.5:749.66 r ls:3.25",
        // More Slope is not offered on a region the step reads at step 0, from its end a hit past the one
        // selected.
        "6 380527 19.54 3/4 10.00::3/4 8.25: 11.50: | 380957 380969 382950 | m:14.75:21.5:4.00 bm:21.25 "
        "ad:1.0:5.25:5.80 ms:3.75",
        // Less Slope is not offered on a curve-dragged region the step reads at step 3.
        "2 49185 124.96 3/4 6.50:183.21 | 49236 49237 49539 49549 49572 49576 49654 | m:31.75:32.75:112.13 "
        "cd:31.75:31.75:191.78 del:6.50 ls:32.00",
        // Less Slope is not offered on a region whose end frame leaves no progression from the tempo before.
        "5 141896 48.36 4/4 5.00: 9.50: 10.00:30.33 | 142265 143586 | r at:143203 d:28.75:34.75:707.58 "
        "m:32.5:39.25:190.28 ls:32.75",
        // Find Tempo ending on a locked beat at a tempo so slow that a hundredth of a BPM moves that beat
        // more than a frame: the beat stands where the nearest two-decimal tempo plays it.
        "3 567953 60.61 6/8 dotted 3.00:44.31:3/8:L | 568692 570068 | ft:1:3.00",
        "1 86536 110.38 5/4 12.00:69.89::L | 88362 88413 | mc:6.0:6/8:999: ft:6.0:12.00",
        // A beat drag onto a locked third of a beat counts the third as the file plays it: 5.18 BPM puts
        // beat 3.33 on its hit, where the written 3.33 gave 5.17 and the beat two frames past it.
        "3 1000 6 4/4 3.33:6::L | 1810 3000 | bd:1:3.33:3.70:0",
    };
    for (const char* text : cues) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(runSequence(text)) << text;
        expectNoFaults(*this, text);
    }
}

// Settling stands: rows left out of beat order by an older edit are placed by the next ordinary edit
// (a description typed in the sheet), and a second such edit changes no frame and no beat.
TEST_F(EditSequences, SettlingTwiceChangesNothing) {
    ASSERT_TRUE(startCue("4 98120 120 4/4", "98400"));
    TnEventList odd = rows();
    odd.insert(odd.begin() + 1, {tntest::event(98219, "M", "slow", "9.42", "", "54"),
                                 tntest::event(98220, "M", "between", "9.17"),
                                 tntest::event(98233, "M", "fast", "9.92", "", "133")});
    tNA.qsEvntsArraysArray[0] = odd;
    sNA.spNtArray[0][cue::EventCount] = text::integer(static_cast<int64_t>(odd.size()));
    step("de:9.17", "first edit");
    const auto places = [this] {
        std::vector<std::pair<std::string, std::string>> p;
        for (const auto& row : rows())
            p.push_back({row[tn::Frames], row[tn::Beat]});
        return p;
    };
    const auto first = places();
    step("de:1", "second edit");
    EXPECT_EQ(places(), first) << "a second ordinary edit moved a frame or a beat";
    expectNoFaults(*this, "settling");
}

// ---- generated sequences ----

struct Generator {
    testsmf::Dice& dice;
    EditSequenceTest& t;

    std::string fixed(double x) { return text::fixed2(x); }
    double lastBeat() { return tmap::beatOf(t.rows().back()).value_or(2.0); }
    double gridBeat(double from, double to) {
        static const double parts[] = {0.0, 0.5, 0.25, 0.75, 1.0 / 3.0, 2.0 / 3.0};
        const double whole = std::floor(from + dice.unit() * std::max(0.0, to - from));
        return whole + dice.pick(parts);
    }
    double tempo() {
        if (dice.chance(0.05))
            return dice.chance(0.5) ? 999.0 : 4.0;
        return std::round(std::exp(std::log(20.0) + dice.unit() * std::log(40.0)) * 100.0) / 100.0;
    }
    // A beat of one of the rows the regions made, or any beat of the cue.
    double regionBeat() {
        std::vector<double> beats;
        for (const auto& row : t.rows())
            if (TimingNotesArrays::isTmpoBtEvent(row))
                beats.push_back(tmap::beatOf(row).value_or(1.0));
        return beats.empty() ? gridBeat(1, lastBeat())
                             : beats[size_t(dice.between(0, int64_t(beats.size()) - 1))];
    }
    // A row of `type` between Mx In and Mx Out; Mx In itself now and then when `mxIn`.
    std::optional<size_t> pickRow(const char* type, bool mxIn = false) {
        if (mxIn && dice.chance(0.2))
            return 0;
        std::vector<size_t> found;
        for (size_t k = 1; k + 1 < t.rows().size(); ++k)
            if (t.rows()[k][tn::Type] == type && tmap::beatOf(t.rows()[k]))
                found.push_back(k);
        if (found.empty())
            return std::nullopt;
        return found[size_t(dice.between(0, int64_t(found.size()) - 1))];
    }
    // The beat of a locked tempo, now and then, when the cue has one: the edits that follow aim at it.
    std::optional<double> lockedBeat() {
        std::vector<double> beats;
        for (const auto& row : t.rows())
            if (tmap::isM(row) && TimingNotesArrays::isTempoLocked(row[tn::Description]))
                if (const auto b = tmap::beatOf(row); b && *b > 1.2)
                    beats.push_back(*b);
        if (beats.empty() || !dice.chance(0.4))
            return std::nullopt;
        return beats[size_t(dice.between(0, int64_t(beats.size()) - 1))];
    }
    // The beat of a tempo the user typed, between quarter beats; none when the cue has none.
    std::optional<double> userTempoBeat() {
        std::vector<double> beats;
        for (const auto& row : t.rows())
            if (const auto b = tmap::beatOf(row);
                b && *b > 1.5 && tmap::isM(row) && tmap::tempoOf(row) && !tmap::isGeneratedBeat(row) &&
                !tmap::isQuarterPosition(*b) && std::fabs(*b - std::round(*b)) > 0.01)
                beats.push_back(*b);
        if (beats.empty())
            return std::nullopt;
        return beats[size_t(dice.between(0, int64_t(beats.size()) - 1))];
    }
    double quarters(int64_t from, int64_t to) { return 0.25 * double(dice.between(from, to)); }
    std::string region(const char* kind) {
        // Often over or just before an earlier region, or ending on, near or across a locked beat; else
        // anywhere in the cue.
        double start = 0, end = 0;
        const auto tempoAfter = userTempoBeat();
        if (tempoAfter && dice.chance(0.3)) {
            // Ending just before a tempo of the user's that is no quarter beat, which the region clears.
            end = std::floor(*tempoAfter * 4 - 0.01) / 4;
            start = std::max(1.0, end - quarters(2, 16));
        } else if (const auto lock = lockedBeat()) {
            end = *lock + (dice.chance(0.5) ? 0 : quarters(-4, 8));
            start = std::max(1.0, std::round((end - quarters(2, 24)) * 4) / 4);
        } else {
            start = dice.chance(0.5)
                        ? std::max(1.0, std::round((regionBeat() + (dice.chance(0.5) ? 0 : -0.5)) * 4) / 4)
                        : std::floor(1 + dice.unit() * lastBeat() * 0.7) + quarters(0, 3);
            end = start + quarters(2, 40);
        }
        return std::string(kind) + ":" + text::shortest(start) + ":" + text::shortest(end) + ":" +
               fixed(tempo());
    }
    std::string next() {
        const int64_t outFrame = tmap::frameOf(t.rows().back()).value_or(t.mxIn + 10);
        switch (dice.between(0, 19)) {
        case 0:
        case 1:
            return region("m");
        case 2:
            return region("d");
        case 3:
            return "am:" + fixed(gridBeat(2, lastBeat() - 1)) + ":" +
                   (dice.chance(0.6) ? fixed(tempo()) : "");
        case 4:
            return "at:" + text::integer(dice.between(t.mxIn + 1, outFrame - 1));
        case 5:
            if (auto k = pickRow("M", true))
                return "et:" + t.rows()[*k][tn::Beat] + ":" + fixed(tempo());
            break;
        case 6:
            // A hit of the cue by its number (a T event added by the table has no number to name).
            if (auto k = pickRow("T"); k && t.rows()[*k][tn::Description].starts_with("hit "))
                return "mt:" + t.rows()[*k][tn::Description].substr(4) + ":" +
                       text::integer(dice.between(t.mxIn + 1, outFrame - 1));
            break;
        case 7:
            if (auto k = pickRow("M"))
                return "del:" + t.rows()[*k][tn::Beat];
            break;
        case 8:
            if (auto k = pickRow("M"))
                return "lock:" + t.rows()[*k][tn::Beat];
            break;
        case 9:
            return "rr:" + fixed(regionBeat());
        case 10: {
            // Often the region the last slope step made steeper or flatter, which a step back can reach.
            const std::string& last = t.ran.empty() ? std::string() : t.ran.back();
            const bool again = (last.starts_with("ls:") || last.starts_with("ms:")) &&
                               !last.ends_with("(not offered)") && dice.chance(0.7);
            return std::string(dice.chance(0.5) ? "ls:" : "ms:") +
                   (again ? last.substr(3) : fixed(regionBeat()));
        }
        case 11: {
            // Mostly a drag near the curve as it stands, which a region can take; now and then any tempo.
            const double b = regionBeat();
            std::optional<double> now;
            for (const auto& row : t.rows())
                if (const auto rowBeat = tmap::beatOf(row);
                    tmap::isM(row) && rowBeat && std::fabs(*rowBeat - b) < 0.005)
                    now = tmap::tempoOf(row);
            const double target =
                now && dice.chance(0.8) ? std::round(*now * (85.0 + 30.0 * dice.unit())) / 100.0 : tempo();
            return "cd:" + fixed(b) + ":" + fixed(b) + ":" + fixed(target);
        }
        case 12:
            if (auto k = pickRow("T")) {
                const double hit = tmap::beatOf(t.rows()[*k]).value_or(2);
                // Ending on a locked beat, or now and then starting on one; else ending near the hit.
                const auto lock = lockedBeat();
                const bool fromLock = lock && dice.chance(0.3);
                double end = lock ? *lock : std::max(1.25, std::round((hit + dice.unit() * 2 - 1) * 4) / 4);
                double start = std::max(1.0, end - quarters(1, 24));
                if (fromLock) {
                    start = *lock;
                    end = std::max(start + 0.25, std::round(hit * 4) / 4);
                }
                const bool alt = dice.chance(0.3);
                return std::string(alt ? "ad:" : "bd:") + text::shortest(start) + ":" + text::shortest(end) +
                       ":" + t.rows()[*k][tn::Beat] +
                       (alt ? "" : ":" + text::integer(dice.chance(0.5) ? 0 : dice.between(85, 90)));
            }
            break;
        case 13:
            if (auto k = pickRow("M", true)) {
                const auto lock = lockedBeat();
                return "ft:" + t.rows()[*k][tn::Beat] + ":" + fixed(lock ? *lock : gridBeat(2, lastBeat()));
            }
            break;
        case 14:
            return "ts:" + text::shortest(std::clamp(
                               std::round(tmap::tempoOf(t.rows().front()).value_or(120)), 40.0, 300.0));
        case 15:
            return "bm:" + fixed(gridBeat(2, lastBeat()));
        case 16:
            return "u";
        case 17:
            return "r";
        case 18:
            return (tNA.pickupEvents.count(0) > 0) ? (dice.chance(0.3) ? "rp" : "u") : pickup();
        default:
            return meterChange();
        }
        return "u";
    }
    // A pickup bar typed as its question asks: eighth positions in a dotted-quarter cue, else whole or
    // half beats, now and then one no bar has.
    std::string pickup() {
        static const char* beats[] = {"1", "1.5", "2", "2.5", "3", "3.5", "4", "5", "2.25"};
        static const char* eighths[] = {"1", "2", "3", "4", "5", "6", "2.5"};
        return std::string("pu:") + (t.dotted ? dice.pick(eighths) : dice.pick(beats));
    }
    // A meter at a bar line of the cue as it stands (now and then off one), for a few bars or to the end.
    std::string meterChange() {
        static const char* quarters[] = {"2/4", "3/4", "4/4", "5/4", "6/8", "7/8"};
        static const char* dottedMeters[] = {"3/8", "6/8", "9/8", "12/8"};
        std::vector<double> bars;
        for (double b = 2; b < lastBeat() - 1; b += 1)
            if (tNA.isDnBt(0, b))
                bars.push_back(b);
        const double beat = bars.empty() || dice.chance(0.1)
                                ? std::floor(2 + dice.unit() * std::max(1.0, lastBeat() - 3))
                                : bars[size_t(dice.between(0, int64_t(bars.size()) - 1))];
        // A meter other than the one in force there: the same meter again is no change.
        const auto pickup = tNA.pickupEvents.find(0);
        std::string inForce = pickup == tNA.pickupEvents.end() ? "" : pickup->second[tn::Meter];
        for (const auto& row : t.rows())
            if (tmap::isM(row) && !row[tn::Meter].empty() && tmap::beatOf(row).value_or(1e9) <= beat + 0.005)
                inForce = row[tn::Meter];
        std::string meter = t.dotted ? dice.pick(dottedMeters) : dice.pick(quarters);
        while (meter == inForce)
            meter = t.dotted ? dice.pick(dottedMeters) : dice.pick(quarters);
        return "mc:" + text::shortest(beat) + ":" + meter + ":" +
               text::integer(dice.chance(0.5) ? dice.between(1, 20) : 999) + ":" +
               (dice.chance(0.3) ? fixed(tempo()) : "");
    }
};

std::string generateHead(testsmf::Dice& dice, std::string& hits) {
    static const char* meters[] = {"4/4", "3/4", "5/4", "6/8"};
    const int64_t code = dice.between(1, 6);
    const int64_t mxIn = dice.between(1000, 600000);
    const std::string meter = dice.pick(meters);
    const double tempo = dice.chance(0.1) ? double(dice.between(400, 99900)) / 100.0
                                          : double(dice.between(4000, 20000)) / 100.0;
    std::string head =
        text::integer(code) + " " + text::integer(mxIn) + " " + text::fixed2(tempo) + " " + meter;
    if (meter == "6/8" && dice.chance(0.5))
        head += " dotted";
    // The user's M events: tempos, of which some locked, and one meter change on a bar line of the first
    // meter.
    const bool dotted = meter == "6/8" && head.ends_with("dotted");
    const double barBeats = meter == "6/8" ? (dotted ? 2 : 3) : double(meter[0] - '0');
    bool meterChanged = false;
    for (int64_t k = dice.between(0, 3); k > 0; --k) {
        const bool changesMeter = !meterChanged && dice.chance(0.25);
        meterChanged = meterChanged || changesMeter;
        const double beat =
            changesMeter ? 1 + barBeats * double(dice.between(1, 4))
                         : double(dice.between(2, 12)) +
                               std::vector<double>{0, 0.25, 0.5, 0.33, 0.67}[size_t(dice.between(0, 4))];
        const bool hasTempo = dice.chance(0.6);
        static const char* quarterMeters[] = {"2/4", "3/4", "4/4", "5/4", "6/8"};
        static const char* dottedMeters[] = {"3/8", "6/8", "9/8", "12/8"};
        head += " " + text::fixed2(beat) + ":" + (hasTempo ? text::fixed2(tempo * (0.6 + dice.unit())) : "");
        const bool locked = hasTempo && dice.chance(0.5);
        if (changesMeter || locked)
            head += std::string(":") +
                    (changesMeter ? (dotted ? dice.pick(dottedMeters) : dice.pick(quarterMeters)) : "");
        if (locked)
            head += ":L";
    }
    const int64_t length = dice.between(200, 2500);
    std::vector<int64_t> frames;
    for (int64_t k = dice.between(1, 6); k > 0; --k)
        frames.push_back(mxIn + dice.between(5, length - 1));
    std::sort(frames.begin(), frames.end());
    hits.clear();
    for (const auto f : frames)
        hits += text::integer(f) + " ";
    hits += text::integer(mxIn + length);
    return head;
}

TEST_F(EditSequences, GeneratedSequencesPlayEveryRowOnItsFrameAfterEachEdit) {
    const char* asked = std::getenv("TAVRINE_EDIT_SEQUENCES");
    const bool report = asked != nullptr;
    const int count = report ? std::max(1, std::atoi(asked)) : 300;
    testsmf::Dice dice(0xed175e9);
    int failing = 0;
    std::map<std::string, KindFigures> all;
    for (int index = 0; index < count; ++index) {
        std::string hits;
        const std::string head = generateHead(dice, hits);
        ASSERT_TRUE(startCue(head, hits)) << head;
        faults.clear();
        Generator g{dice, *this};
        // A pickup bar first in some cues; the generator adds others between edits.
        if (dice.chance(0.3))
            step(g.pickup(), "edit 0");
        const int64_t edits = dice.between(3, 8);
        for (int64_t k = 0; k < edits; ++k)
            step(g.next(), "edit " + text::integer(k + 1));
        std::string text = head + " | " + hits + " |";
        for (const auto& op : ran)
            text += " " + op;
        for (const auto& [kind, f] : figures) {
            auto& a = all[kind];
            a.committed += f.committed, a.refused += f.refused, a.notOffered += f.notOffered;
            a.worsened += f.worsened, a.worst = std::max(a.worst, f.worst), a.faulty += f.faulty;
            for (const auto& [check, n] : f.faultsByCheck)
                a.faultsByCheck[check] += n;
        }
        figures.clear();
        if (faults.empty())
            continue;
        ++failing;
        if (report) {
            std::printf("sequence %d: %s\n", index, text.c_str());
            for (const auto& f : faults)
                if (f.brought)
                    std::printf("  %s: check %d: %s\n", f.step.c_str(), static_cast<int>(f.fault.check),
                                f.fault.text.c_str());
        } else
            expectNoFaults(*this, "sequence " + text::integer(index) + ": " + text);
    }
    if (report) {
        std::printf("%d sequences, %d failing\n", count, failing);
        for (const auto& [kind, f] : all) {
            std::printf("%-18s committed %5d refused %5d faulty %5d not offered %5d worsened %5d worst %.2f "
                        "frames; faults",
                        kind.c_str(), f.committed, f.refused, f.faulty, f.notOffered, f.worsened, f.worst);
            for (const auto& [check, n] : f.faultsByCheck)
                std::printf(" [%d]=%d", check, n);
            std::printf("\n");
        }
        std::printf("edits on cues with");
        for (const auto& [what, n] : editsOn)
            std::printf(" %s %d;", what.c_str(), n);
        std::printf("\n");
        EXPECT_EQ(failing, 0) << "sequences with a fault";
    }
}

} // namespace
} // namespace tavrine::editseq
