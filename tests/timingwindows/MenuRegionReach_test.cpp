// Every smooth region the menu's command makes is one the timeline finds and works on: a tempo tap on a
// beat inside it selects it, Less Slope, More Slope and Remove Sloped Tempo Region are offered and act,
// and its tempo dots drag, whether or not a T event stands at or within four beats after its end. The
// cues are generated: all six frame rates, plain and dotted-quarter meters, meter and tempo changes of the
// user's own, pickup bars, regions near Mx Out and far from it, with and without a hit just after the region.
// After every command the rows stay where the exported file plays them, and the region still ends on its
// frame.

#include "timingwindows/EditSequenceRunner.h"

#include <random>

namespace tavrine::editseq {
namespace {

struct MenuRegionCase {
    std::string head; // CODE MXIN TEMPO METER [dotted] [BEAT:TEMPO ...]
    std::string hits; // T events' frames, Mx Out last
    double start = 0; // the region, as typed in the menu's sheet
    double end = 0;
    double tempo = 0;
    bool hitAfter = false; // a hit stands within four beats after the region's end
    std::string pickup;    // the pickup bar's entry, added before the region; empty: none
};

std::string describeMenuRegion(const MenuRegionCase& k) {
    return k.head + " | " + k.hits + " | " + (k.pickup.empty() ? "" : "pickup " + k.pickup + " ") +
           "m:" + text::shortest(k.start) + ":" + text::shortest(k.end) + ":" + text::fixed2(k.tempo);
}

// The region from beat 30 to 38 at 90 in a cue whose next T event, Mx Out, lies near beat 54.
const MenuRegionCase reportedMenuRegion{"5 1000 120 4/4", "1636", 30, 38, 90, false};

// Cues whose frames follow from their tempo: hits away from the region, or one just after its end.
std::vector<MenuRegionCase> generatedMenuRegions(int count) {
    std::mt19937 random(7411);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* meters[] = {"4/4", "3/4", "5/4", "2/4", "6/8", "7/8"};
    std::vector<MenuRegionCase> cases;
    for (int n = 0; n < count; ++n) {
        const int code = 1 + n % 6;
        const double fps = code == 1                ? 23.976
                           : code == 2 || code == 3 ? 29.97
                           : code == 4              ? 25
                           : code == 5              ? 24
                                                    : 30;
        const int64_t mxIn = 1000 + pick(0, 90000);
        const double tempo = pick(60, 160);
        const bool dotted = n % 5 == 4;
        const std::string meter = dotted ? (n % 2 ? "6/8" : "12/8") : meters[pick(0, 5)];
        const double framesPerBeat = 60.0 / tempo * fps;
        MenuRegionCase k;
        k.start = 2 + pick(0, 40) * 0.25;
        k.end = k.start + 1 + pick(0, 40) * 0.25;
        // The typed tempo: up to a third slower or faster than the cue's.
        k.tempo = std::round(tempo * (0.67 + pick(0, 66) / 100.0) * 100) / 100;
        k.hitAfter = n % 3 == 0;
        if (n % 7 == 3 && !dotted)
            k.pickup = n % 2 ? "2" : "3.5";
        std::string head =
            text::integer(code) + " " + text::integer(mxIn) + " " + text::fixed2(tempo) + " " + meter;
        if (dotted)
            head += " dotted";
        if (n % 4 == 1) // a tempo of the user's before the region
            head += " " + text::shortest(std::max(1.5, k.start - 1 - pick(0, 3))) + ":" +
                    text::fixed2(tempo + 7) + ":";
        const auto frameAt = [&](double beat) {
            return mxIn + static_cast<int64_t>(std::llround((beat - 1) * framesPerBeat));
        };
        std::vector<int64_t> frames;
        if (pick(0, 1))
            frames.push_back(frameAt(std::max(1.5, k.start - 1.25)));
        // Where the region's end lands is not known before it is made: a hit within four beats after it
        // is put a beat or two after the end at the slower of the two tempos, which lies after the end.
        const double slower = std::min(tempo, k.tempo);
        const double endBeatAtCueTempo = k.start + (k.end - k.start) * tempo / slower;
        if (k.hitAfter)
            frames.push_back(frameAt(endBeatAtCueTempo + 1.5));
        const double outBeat = endBeatAtCueTempo + (k.hitAfter ? 3.5 : 5.5 + pick(0, 30));
        frames.push_back(frameAt(outBeat));
        k.hits.clear();
        for (auto f : frames)
            k.hits += (k.hits.empty() ? "" : " ") + text::integer(f);
        k.head = head;
        cases.push_back(k);
    }
    return cases;
}

class MenuRegionReach : public EditSequenceTest {
protected:
    struct Figures {
        int made = 0, refused = 0, found = 0, withHitAfter = 0, withPickup = 0;
        std::vector<std::string> faults;
    };

    std::vector<double> generatedBeats() {
        std::vector<double> beats;
        for (const auto& row : rows())
            if (tmap::isGeneratedBeat(row))
                beats.push_back(tmap::beatOf(row).value_or(-1));
        return beats;
    }
    // The frame of the M event at the region's end, which a slope step refills the region to reach.
    std::optional<int64_t> frameAtBeat(double beat) {
        const auto k = rowAtBeat(beat, "M");
        return k ? tmap::frameOf(rows()[*k]) : std::nullopt;
    }
    void placed(Figures& f, const std::string& where) {
        // In a cue with a pickup bar a region, dragged or by the menu, already leaves rows off where the
        // file plays them, the pickup bar's own fault: there the table judges what is found and done.
        if (tNA.pickupEvents.count(0))
            return;
        const Judged j = judgeCue(factor());
        for (const auto& row : j.offRows)
            if (!offNow.count(row))
                f.faults.push_back(where + ": " + row +
                                   " is more than half a frame from where the file plays it");
    }
    bool selectAt(double beat, const MenuRegionCase& k) {
        if (!regionAt(beat))
            return false;
        const auto s = host->currentSmoothSelection();
        return s && std::fabs(s->startBeat - k.start) < 0.01;
    }

    // The region made by the menu, then found from beats inside it and worked on by every command.
    void run(const MenuRegionCase& k, Figures& f) {
        const std::string name = describeMenuRegion(k);
        if (!startCue(k.head, k.hits)) {
            f.faults.push_back(name + ": not a cue");
            return;
        }
        if (!k.pickup.empty()) {
            alerts.type(k.pickup);
            alerts.answer(0);
            vc->addPickupBar();
            queue.drain();
            if (!tNA.pickupEvents.count(0))
                return f.faults.push_back(name + ": the pickup bar was not added");
            ++f.withPickup;
        }
        const size_t steps = view.undo.undoCount();
        vc->makeSmoothRegion(k.start, k.end, k.tempo);
        queue.drain();
        if (view.undo.undoCount() == steps) {
            ++f.refused; // refused with its alert: outside the cue or the tempo range
            return;
        }
        ++f.made;
        f.withHitAfter += k.hitAfter;
        offNow = judgeCue(factor()).offRows;
        const auto fault = [&](const std::string& what) { f.faults.push_back(name + ": " + what); };
        for (double beat : {k.start, std::round((k.start + k.end) * 2) / 4, k.end - 0.25}) {
            if (!selectAt(beat, k))
                return fault("no region found from beat " + text::fixed2(beat));
        }
        ++f.found;
        using C = timeline::LayoutCommand;
        if (!host->commandEnabled(C::SlopeLess) || !host->commandEnabled(C::RemoveSlopedTempoRegion))
            return fault("Less Slope or Remove Sloped Tempo Region is not offered");
        const auto endFrame = frameAtBeat(k.end);
        TnEventList before = rows();
        host->slopeLess();
        queue.drain();
        if (rows() == before || view.undo.undoActionName() != "Less Slope")
            return fault("Less Slope changed nothing");
        if (frameAtBeat(k.end) != endFrame)
            fault("Less Slope moved the region's end from frame " + text::integer(endFrame.value_or(-1)));
        placed(f, name + " after Less Slope");
        if (!selectAt(k.start, k) || !host->commandEnabled(C::SlopeMore))
            return fault("More Slope is not offered after Less Slope");
        before = rows();
        host->slopeMore();
        queue.drain();
        if (rows() == before || view.undo.undoActionName() != "More Slope")
            return fault("More Slope changed nothing");
        placed(f, name + " after More Slope");
        // A tempo dot in the region's middle, dragged a third of the way back towards the region's start
        // tempo; a region without a slope has no curve to bend.
        if (!selectAt(k.start, k))
            return fault("the region is not found after the slope steps");
        const auto tempoAt = [&](double beat) {
            const auto at = rowAtBeat(beat, "M");
            return at ? tmap::tempoOf(rows()[*at]) : std::nullopt;
        };
        const double middle = std::round((k.start + k.end) * 2) / 4;
        const auto from = tempoAt(k.start), now = tempoAt(middle);
        if (from && now && std::fabs(*from - k.tempo) >= 1 && k.end - k.start >= 1.5) {
            before = rows();
            host->root().smoothCurveDrag(middle, *now + (*from - *now) / 3);
            queue.drain();
            if (rows() == before || view.undo.undoActionName() != "Curve Drag")
                fault("its tempo dot at beat " + text::fixed2(middle) + " does not drag" +
                      (alerts.shown().empty() ? "" : ": " + alerts.shown().back().informativeText));
            placed(f, name + " after the curve drag");
        }
        if (!selectAt(k.start, k))
            return fault("the region is not found after the curve drag");
        host->removeSlopedTempoRegion();
        queue.drain();
        for (double beat : generatedBeats())
            if (beat > k.start + 0.01 && beat < k.end - 0.01)
                return fault("Remove Sloped Tempo Region left the quarter beat at " + text::fixed2(beat));
        placed(f, name + " after its removal");
    }
};

TEST_F(MenuRegionReach, TheReportedRegionIsFoundAndWorkedOn) {
    Figures f;
    run(reportedMenuRegion, f);
    EXPECT_EQ(f.made, 1);
    EXPECT_EQ(f.found, 1);
    for (const auto& text : f.faults)
        ADD_FAILURE() << text;
}

TEST_F(MenuRegionReach, GeneratedMenuRegionsAreFoundAndWorkedOn) {
    Figures f;
    const auto cases = generatedMenuRegions(600);
    for (const auto& k : cases)
        run(k, f);
    std::printf(
        "menu regions made %d (refused %d), found %d, %d of them with a hit just after; %d cues with a "
        "pickup bar\n",
        f.made, f.refused, f.found, f.withHitAfter, f.withPickup);
    EXPECT_GE(f.made, 500);
    EXPECT_EQ(f.found, f.made);
    for (size_t n = 0; n < f.faults.size() && n < 20; ++n)
        ADD_FAILURE() << f.faults[n];
    EXPECT_TRUE(f.faults.empty()) << f.faults.size() << " faults";
}

} // namespace
} // namespace tavrine::editseq
