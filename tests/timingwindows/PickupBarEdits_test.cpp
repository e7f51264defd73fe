// Cues with a pickup bar, edited through the windows' controllers as a user edits them: every row must
// stand within half a frame of where the cue's tempo-map MIDI file plays it, read back from the file's
// bytes. The file starts at the pickup bar's start, with its hundredths of a frame, and counts its beats
// from there; the pickup bar plays the cue's first tempo, so an edit of that tempo changes the bar's length
// and moves the file's start, and every row must move with it.

#include "timingwindows/EditSequenceRunner.h"

#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timeline/RowGeometry.h"

namespace tavrine::editseq {
namespace {

// Where the file plays each row, judged from the file alone: its SMPTE offset with its subframes, its
// tempo events, and its beats counted from the marker the file writes for Mx In.
struct FileJudgement {
    std::vector<std::string> off; // rows more than half a frame from where the file plays them
    double worst = 0;
};

class PickupBarEdits : public EditSequenceTest {
public:
    void addPickup(const std::string& typed) {
        alerts.type(typed);
        alerts.answer(0);
        vc->addPickupBar();
        queue.drain();
        ASSERT_EQ(tNA.pickupEvents.count(0), 1u) << "typed " << typed;
    }
    // A store index as the table shows it: after the pickup row.
    int tableRow(size_t k) { return static_cast<int>(k) + vc->pickupRowOffset(); }
    std::optional<size_t> hitAt(int64_t frame) {
        for (size_t k = 0; k < rows().size(); ++k)
            if (tmap::isT(rows()[k]) && tmap::frameOf(rows()[k]) == frame)
                return k;
        return std::nullopt;
    }
    // Find Tempo: Mx In and the T event at `frame` selected, the later to fall on `endBeat`.
    void findTempoFromMxIn(int64_t frame, const std::string& endBeat) {
        const auto t = hitAt(frame);
        ASSERT_TRUE(t) << "no T event at " << frame;
        sheetEnter({tableRow(0), tableRow(*t)}, [&] { type(tnctl::Beat, endBeat); });
    }
    // Tempo Search from Mx In (a cue with a pickup bar is never searched whole), the first result with the
    // most hits entered.
    bool tempoSearchFromMxIn(const std::string& ideal) {
        select({tableRow(0)});
        vc->showTempoSearch();
        searchView.undo = &view.undo;
        search = std::make_unique<TempoSearchViewController>(searchView);
        search->viewWillAppear();
        search->viewDidAppear();
        search->enterIdealTempo(ideal);
        search->search();
        queue.drain();
        const bool found = search->rowCount(TsTable::MostHits) > 0;
        if (found) {
            search->chooseResult(TsTable::MostHits, 0);
            search->enterResult();
            queue.drain();
        }
        search.reset();
        select({});
        return found;
    }
    // The event sheet's tempo given to Mx In, through its controller: the window disables the field in a
    // cue with a pickup bar, so the text goes to the controller past the window's enabling.
    void mxInTempo(const std::string& tempo) {
        sheetEnter({tableRow(0)}, [&] { TnInfoTest::type(tnctl::Tempo, tempo); });
    }
    // The event sheet's meter at beat 1, with the question about dotted-quarter beats answered OK.
    void meterAtBeat1(const std::string& meter) {
        alerts.answer(0);
        sheetEnter({tableRow(0)}, [&] { type(tnctl::Meter, meter); });
    }

    // Quarter notes a beat: 1.5 once the sheet has made the cue count in dotted quarters.
    double beatFactor() const { return tNA.isTripletCue(0) ? 1.5 : 1.0; }
    void undoThenRedo() {
        view.undo.undo();
        queue.drain();
        view.undo.redo();
        queue.drain();
    }

    FileJudgement judgeFromFile() {
        FileJudgement j;
        const auto built = tnSMF.buildCueSmf(0, false);
        EXPECT_EQ(built.refusal, "");
        const auto file = testsmf::readSmf(built.bytes);
        if (!file) {
            ADD_FAILURE() << "the file does not read back";
            return j;
        }
        const double fps = rtCl.frPsec;
        const double start =
            static_cast<double>(atfCl.giveMeAtf(file->hours, file->minutes / 10, file->minutes % 10,
                                                file->seconds, file->frames)) +
            file->subframes / 100.0;
        const auto& mxInRow = rows().front();
        const auto base = testsmf::baseBeatFromFile(*file, mxInRow[tn::Description],
                                                    tmap::beatOf(mxInRow).value_or(1.0), beatFactor());
        if (!base) {
            ADD_FAILURE() << "the file has no marker for Mx In";
            return j;
        }
        for (const auto& row : rows()) {
            const auto beat = tmap::beatOf(row);
            const auto frame = tmap::frameOf(row);
            if (!beat || !frame)
                continue;
            const int64_t tick = testsmf::tickOfWrittenBeat(*file, *beat, *base, beatFactor());
            const double played = start + testsmf::secondsAt(*file, static_cast<double>(tick)) * fps;
            const double off = std::fabs(played - static_cast<double>(*frame));
            j.worst = std::max(j.worst, off);
            const bool best = tmap::isT(row) && testsmf::nearestACellCanHold(*file, start, fps, *beat, *frame,
                                                                             off, *base, beatFactor());
            if (off > halfFrame && !best)
                j.off.push_back(rowKey(row) + " plays " + text::fixed2(off) + " frames off frame " +
                                row[tn::Frames]);
        }
        return j;
    }
    void expectEveryRowPlaysOnItsFrame(const std::string& after) {
        const FileJudgement j = judgeFromFile();
        std::string listed;
        for (const auto& o : j.off)
            listed += "\n  " + o;
        EXPECT_TRUE(j.off.empty()) << after << ": worst " << j.worst << listed;
    }
    std::string beatOfHit(int64_t frame) {
        const auto t = hitAt(frame);
        return t ? rows()[*t][tn::Beat] : "no such hit";
    }
};

// 25 fps, Mx In 01:00:10:00, hits at 12:07, 15:18, 19:03 and 22:11; a pickup bar with Mx In on its
// fourth beat. Find Tempo from Mx In to the hit at 15:18 on beat 12 gives 115.38 BPM: the file then plays
// that hit on beat 12.00, and so must the table, with every other row where the file plays it.
TEST_F(PickupBarEdits, FindTempoFromMxInMovesTheFileStartAndEveryRowWithIt) {
    ASSERT_TRUE(startCue("4 90250 120 4/4", "90307 90393 90478 90561 91000"));
    addPickup("4");
    expectEveryRowPlaysOnItsFrame("the pickup bar");
    findTempoFromMxIn(90393, "12");
    EXPECT_EQ(rows().front()[tn::Tempo], "115.38");
    EXPECT_EQ(beatOfHit(90393), "12.00");
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Tempo], "115.38");
    expectEveryRowPlaysOnItsFrame("Find Tempo");
}

// The same cue, with the first tempo changed by a Tempo Search result entered from Mx In, and by a tempo
// given to Mx In through the event sheet's controller (its field is disabled in the window).
TEST_F(PickupBarEdits, EveryWayToTheFirstTempoKeepsTheRowsOnTheFile) {
    const struct {
        const char* name;
        std::function<void(PickupBarEdits&)> edit;
    } edits[] = {
        {"Tempo Search from Mx In", [](PickupBarEdits& t) { ASSERT_TRUE(t.tempoSearchFromMxIn("128")); }},
        {"the sheet's tempo at Mx In", [](PickupBarEdits& t) { t.mxInTempo("96.5"); }},
        {"Find Tempo, then undo and redo",
         [](PickupBarEdits& t) {
             t.findTempoFromMxIn(90478, "17");
             t.undoThenRedo();
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(startCue("4 90250 120 4/4", "90307 90393 90478 90561 91000"));
        addPickup("4");
        const std::string before = rows().front()[tn::Tempo];
        e.edit(*this);
        EXPECT_NE(rows().front()[tn::Tempo], before) << "the first tempo changed";
        expectEveryRowPlaysOnItsFrame(e.name);
    }
}

// A cue counted in dotted quarters: 6/8 at beat 1 in the event sheet, a pickup bar with Mx In on its
// fourth eighth, then Find Tempo from Mx In to the first hit on beat 5.
TEST_F(PickupBarEdits, TripletMeterCueKeepsItsRowsAfterFindTempo) {
    ASSERT_TRUE(startCue("4 90000 120 4/4", "90030 90100 90130 90200 90400"));
    meterAtBeat1("6/8");
    ASSERT_TRUE(tNA.isTripletCue(0));
    addPickup("4");
    findTempoFromMxIn(90030, "5");
    EXPECT_EQ(beatOfHit(90030), "5.00");
    expectEveryRowPlaysOnItsFrame("Find Tempo in 6/8");
}

// A pickup bar added after a region from Mx In, with Mx In on the bar's third eighth (beat 1.67): Mx In
// keeps its frame and stays the cue's first event; the region's quarter beats it passed lie in the pickup
// bar and go, and Mx In carries on the region's tempo at its beat, so the music after it plays as before.
TEST_F(PickupBarEdits, PickupBarAfterARegionFromMxIn) {
    ASSERT_TRUE(startCue("4 90000 120 6/8 dotted", "90030 90100 90130 90200 90400"));
    ASSERT_TRUE(perform("m:1:3:90"));
    expectEveryRowPlaysOnItsFrame("the region");
    const auto atOneAndAHalf = rowAtBeat(1.5, "M");
    ASSERT_TRUE(atOneAndAHalf);
    const std::string tempoAtMxIn = rows()[*atOneAndAHalf][tn::Tempo];
    addPickup("3");
    EXPECT_EQ(rows().front()[tn::Description], "Mx In");
    EXPECT_EQ(rows().front()[tn::Frames], "0090000");
    EXPECT_EQ(rows().front()[tn::Beat], "1.67");
    EXPECT_EQ(rows().front()[tn::Tempo], tempoAtMxIn);
    EXPECT_FALSE(rowAtBeat(1.25, "M") || rowAtBeat(1.5, "M"));
    EXPECT_TRUE(rowAtBeat(1.75, "M"));
    expectEveryRowPlaysOnItsFrame("the pickup bar");
}

// The pickup row's time from Mx In is the bar's own length: three beats at 120 BPM are 1.50 seconds,
// though at 25 fps the bar starts between two frames and its row is stored on the earlier.
TEST_F(PickupBarEdits, PickupRowReadsTheBarsOwnLength) {
    ASSERT_TRUE(startCue("4 90250 120 4/4", "90307 90393 90478 90561 91000"));
    addPickup("4");
    ASSERT_GE(vc->numberOfRows(), 1u);
    const auto table = tNA.makeTnDsplyArray(0);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0][tnd::RelTime].string(), "0:-1.50");
    EXPECT_EQ(table[0][tnd::Timecode].string(), "01:00:08:12.40");
}

// Generated cues at all six frame rates, in quarter and dotted-quarter meters, each with a pickup bar at a
// random position and its first tempo then changed by one of the three ways there are: Find Tempo from Mx
// In to a hit, a Tempo Search result from Mx In, the event sheet's tempo at Mx In. Every row must play on
// its frame after each.
TEST_F(PickupBarEdits, GeneratedFirstTempoEditsKeepEveryRowOnTheFile) {
    testsmf::Dice dice(0x91C0B0A5);
    const char* meters[] = {"2/4", "3/4", "4/4", "5/4", "6/4", "6/8 dotted", "9/8 dotted"};
    std::map<std::string, std::pair<int, int>> byKind; // edits, edits leaving a row off
    for (int n = 0; n < 120; ++n) {
        const int64_t mxInFrame = dice.between(1000, 200000);
        const std::string meter = dice.pick(meters);
        const double tempo = static_cast<double>(dice.between(6000, 18000)) / 100.0;
        std::string hits;
        int64_t frame = mxInFrame;
        for (int k = static_cast<int>(dice.between(3, 6)); k > 0; --k)
            hits += text::integer(frame += dice.between(20, 120)) + " ";
        const std::string head = text::integer(dice.between(1, 6)) + " " + text::integer(mxInFrame) + " " +
                                 text::fixed2(tempo) + " " + meter;
        SCOPED_TRACE(head + " | " + hits);
        ASSERT_TRUE(startCue(head, hits));
        const bool dottedCue = meter.find("dotted") != std::string::npos;
        const int numerator = meter[0] - '0';
        const double position = dottedCue ? static_cast<double>(dice.between(1, numerator))
                                          : static_cast<double>(dice.between(2, 2 * numerator)) / 2.0;
        addPickup(text::shortest(position));
        expectEveryRowPlaysOnItsFrame("the pickup bar alone");
        std::vector<size_t> ts;
        for (size_t k = 1; k + 1 < rows().size(); ++k)
            if (tmap::isT(rows()[k]))
                ts.push_back(k);
        const int kind = static_cast<int>(dice.between(0, 2));
        std::string name;
        if (kind == 0 && !ts.empty()) {
            const size_t t = ts[static_cast<size_t>(dice.between(0, static_cast<int64_t>(ts.size()) - 1))];
            const double first = tmap::beatOf(rows().front()).value_or(1);
            const double beat = tmap::beatOf(rows()[t]).value_or(first + 1);
            const double end = first + (beat - first) * (0.8 + 0.4 * dice.unit());
            name = "Find Tempo";
            findTempoFromMxIn(*tmap::frameOf(rows()[t]), text::fixed2(std::max(end, first + 0.5)));
        } else if (kind == 1) {
            name = "Tempo Search";
            if (!tempoSearchFromMxIn(text::integer(static_cast<int64_t>(tempo * (0.8 + 0.4 * dice.unit())))))
                continue;
        } else {
            name = "the sheet's tempo at Mx In";
            mxInTempo(text::fixed2(tempo * (0.7 + 0.6 * dice.unit())));
        }
        const FileJudgement j = judgeFromFile();
        ++byKind[name].first;
        byKind[name].second += j.off.empty() ? 0 : 1;
        std::string listed;
        for (const auto& o : j.off)
            listed += "\n  " + o;
        EXPECT_TRUE(j.off.empty()) << name << " after pickup " << position << ": worst " << j.worst << listed;
    }
    for (const auto& [name, counts] : byKind)
        std::printf("%s: %d edits, %d leaving a row off\n", name.c_str(), counts.first, counts.second);
    EXPECT_GE(byKind.size(), 3u);
}

// ---- bar lines ----

// The bars of the cue's file, from its time signatures: each bar starts where the last one ends, a new
// time signature at a bar's start. In beats counted from `base` at tick 0; up to `lastBeat`.
std::vector<double> fileBarStarts(const smf::Bytes& bytes, double base, double factor, double lastBeat) {
    std::vector<std::pair<int64_t, double>> meters; // tick, quarter notes a bar
    size_t at = 22;                                 // past the header and the track's tag and length
    int64_t tick = 0;
    auto vlq = [&] {
        int64_t value = 0;
        while (at < bytes.size()) {
            const uint8_t b = bytes[at++];
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return value;
    };
    while (at + 2 < bytes.size()) {
        tick += vlq();
        const uint8_t type = bytes[at + 1];
        at += 2;
        const auto length = static_cast<size_t>(vlq());
        if (type == 0x58 && length == 4)
            meters.push_back({tick, bytes[at] * 4.0 / (1 << bytes[at + 1])});
        at += length;
    }
    std::vector<double> starts;
    const double ticksPerBeat = 960 * factor;
    double bar = meters.empty() ? 4.0 : meters.front().second;
    size_t next = 0;
    for (double t = 0; base + t / ticksPerBeat <= lastBeat + 1e-6 && starts.size() < 10000; t += bar * 960) {
        while (next < meters.size() && static_cast<double>(meters[next].first) <= t + 0.5)
            bar = meters[next++].second;
        starts.push_back(base + t / ticksPerBeat);
    }
    return starts;
}

class PickupBarLines : public PickupBarEdits {
public:
    // The bar lines the timeline draws: each row's first bar and the bar lines inside it, with their
    // numbers, up to `lastBeat`.
    std::vector<timeline::BarLineInfo> timelineBars(double lastBeat) {
        timelineReady();
        std::vector<timeline::BarLineInfo> bars;
        const auto& layouts = host->root().layout().rowLayouts();
        for (size_t i = 0; i < layouts.size(); ++i) {
            if (layouts[i].startBeat <= lastBeat + 1e-6)
                bars.push_back({layouts[i].startBeat, layouts[i].startMeasure});
            const timeline::RowGeometry g(host->root().rowInputs(i));
            for (const auto& line : g.barLineData().barLines)
                if (line.beat <= lastBeat + 1e-6)
                    bars.push_back(line);
        }
        return bars;
    }
    // The cue's bars against its file's and the event sheet's downbeats; the pickup bar is bar 0 and the
    // first bar from beat 1 on is bar 1.
    void expectTheFilesBars(const std::string& cue) {
        SCOPED_TRACE(cue);
        double lastBeat = 1;
        for (const auto& row : rows())
            lastBeat = std::max(lastBeat, tmap::beatOf(row).value_or(1.0));
        const auto built = tnSMF.buildCueSmf(0, false);
        ASSERT_EQ(built.refusal, "");
        const auto file = testsmf::readSmf(built.bytes);
        ASSERT_TRUE(file);
        const auto base =
            testsmf::baseBeatFromFile(*file, "Mx In", tmap::beatOf(rows().front()).value_or(1), beatFactor());
        ASSERT_TRUE(base);
        const auto fileBars = fileBarStarts(built.bytes, *base, beatFactor(), lastBeat);
        const auto drawn = timelineBars(lastBeat);
        std::string got, want;
        for (const auto& b : drawn)
            got += text::fixed2(b.beat) + "#" + text::integer(b.measureNum) + " ";
        for (const double b : fileBars)
            want += text::fixed2(b) + " ";
        ASSERT_EQ(drawn.size(), fileBars.size()) << "drawn " << got << "\n file " << want;
        const size_t firstFull = static_cast<size_t>(
            std::count_if(fileBars.begin(), fileBars.end(), [](double b) { return b < 1 - 1e-6; }));
        for (size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_NEAR(drawn[k].beat, fileBars[k], 1e-6) << "drawn " << got << "\n file " << want;
            EXPECT_EQ(drawn[k].measureNum, static_cast<int>(k) - static_cast<int>(firstFull) + 1) << got;
            if (k > 0) {
                EXPECT_TRUE(tNA.isDnBt(0, fileBars[k])) << "the sheet's downbeat " << fileBars[k];
            }
        }
    }
    // A meter for `bars` bars at `beat`, typed into the event sheet.
    void meterAt(const std::string& beat, const std::string& meter, const std::string& bars) {
        sheetEnter({}, [&] {
            type(tnctl::Beat, beat);
            type(tnctl::Meter, meter);
            type(tnctl::Bars, bars);
        });
    }
};

// 24 fps, 120 BPM, 23 seconds of 4/4; a pickup bar with Mx In on its fourth beat, then 6/8 at beat 42:
// the bars stand at -2, 2, 6 ... 42 in the sheet and the file, and so on the timeline.
TEST_F(PickupBarLines, TimelineDrawsTheBarsOfTheFile) {
    ASSERT_TRUE(startCue("5 1000 120 4/4", "1300 1552"));
    addPickup("4");
    meterAt("42", "6/8", "1");
    ASSERT_TRUE(rowAtBeat(42, "M"));
    EXPECT_EQ(rows()[*rowAtBeat(42, "M")][tn::Meter], "6/8");
    expectTheFilesBars("4/4, pickup 4, 6/8 at 42");
}

// Generated cues in 2/4 to 6/4, with and without a pickup bar (whole, partial, from half a beat), and
// meter changes typed at the sheet's downbeats before and after it.
TEST_F(PickupBarLines, GeneratedCuesDrawTheBarsOfTheFile) {
    testsmf::Dice dice(0x7A11BA25);
    const char* meters[] = {"2/4", "3/4", "4/4", "5/4", "6/4", "6/8", "3/8"};
    for (int n = 0; n < 40; ++n) {
        const int numerator = static_cast<int>(dice.between(2, 6));
        const std::string meter = text::integer(numerator) + "/4";
        const int64_t out = 1000 + dice.between(300, 700);
        ASSERT_TRUE(startCue("5 1000 " + text::integer(dice.between(80, 160)) + " " + meter,
                             text::integer(out - dice.between(50, 200)) + " " + text::integer(out)));
        std::string cue = meter;
        const bool pickup = dice.chance(0.8);
        if (pickup) {
            const double position = static_cast<double>(dice.between(2, 2 * numerator)) / 2.0;
            const std::string typed = position == 1.0 ? "1" : text::shortest(position);
            addPickup(typed);
            cue += ", pickup " + typed;
        }
        for (int k = dice.between(0, 3); k > 0; --k) {
            std::vector<double> downbeats;
            for (double b = 2; b < 60 && downbeats.size() < 12; b += 0.5)
                if (tNA.isDnBt(0, b))
                    downbeats.push_back(b);
            if (downbeats.empty())
                break;
            const double at = downbeats[static_cast<size_t>(dice.between(0, int64_t(downbeats.size()) - 1))];
            const std::string changed = dice.pick(meters);
            const std::string bars = text::integer(dice.between(1, 3));
            meterAt(text::shortest(at), changed, bars);
            cue += ", " + changed + " at " + text::shortest(at) + " for " + bars;
        }
        expectTheFilesBars(cue);
    }
}

} // namespace
} // namespace tavrine::editseq
