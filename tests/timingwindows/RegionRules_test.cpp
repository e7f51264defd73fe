// The rules a smooth region keeps with the tempos around it, through the windows' controllers: a slope
// step keeps every tempo from 4 to 999 BPM or changes nothing with one alert, a region clears the tempo
// changes after its end, and a refused curve drag gives one signal. The cues are written as the edit-sequence
// table writes them (EditSequenceRunner.h).

#include "timingwindows/EditSequenceRunner.h"

namespace tavrine::editseq {
namespace {

using RegionRules = EditSequenceTest;

std::string listed(const EditSequenceTest& t) {
    std::string text = "\n  ran:";
    for (const auto& op : t.ran)
        text += " " + op;
    for (const auto& f : t.faults)
        text += "\n  " + f.step + ": check " + text::integer(static_cast<int>(f.fault.check)) + ": " +
                f.fault.text;
    return text;
}

// Cues whose regions a slope step would take outside 4-999 BPM, then the other tempo edits on the same
// cues: after each edit every tempo of the rows and of the file lies from 4 to 999 BPM, and an edit that
// changed nothing showed one alert and left no undo step.
TEST_F(RegionRules, EveryTempoEditKeepsTheRangeOnCuesAtItsEdges) {
    struct Case {
        const char* sequence;
        const char* kind; // the kind of edit the sequence is about, which must have been offered
    };
    const Case cases[] = {
        {"3 35979 926 6/8 | 36015 36328 | m:19.25:19.75:998.99 ls:19.25", "Less Slope"},
        {"2 66871 216 3/4 | 67234 67616 | m:7.25:8.75:168.65 m:35:35.75:559.14 ls:35", "Less Slope"},
        {"2 49035 5.6 5/4 4:20.51: | 51681 52888 | m:6.5:7.25:4 ls:6.5", "Less Slope"},
        {"1 87122 16.22 5/4 | 87318 87920 | m:1:1.75:4.09 m:1.75:2.25:9.74 ms:1", "More Slope"},
        {"3 17992 135.3 6/8 | 18800 | m:12.75:15.75:922.83 at:18172 ls:12.75 ms:12.75", "More Slope"},
        // The curve of the same regions dragged towards the limits.
        {"3 35979 926 6/8 | 36015 36328 | m:18.75:19.75:998.99 cd:18.75:19:998 cd:18.75:19.25:999",
         "curve drag"},
        {"3 17992 135.3 6/8 | 18800 | m:12.75:15.75:922.83 cd:12.75:14:990 cd:12.75:15:4", "curve drag"},
        {"2 49035 5.6 5/4 4:20.51: | 51681 52888 | m:6.5:8.5:4 cd:6.5:7.5:4 cd:6.5:7:4.5", "curve drag"},
        // A region at the edge, then a drag, Find Tempo and a tempo typed in the sheet.
        {"2 66871 216 3/4 | 67234 67616 | m:35:35.75:559.14 ad:1:2:2.6 ft:1:3.5 et:1:998.5", "Find Tempo"},
        {"1 87122 16.22 5/4 | 87318 87920 | m:1:1.75:4.09 bd:1:2:2.6:0 ls:1", "beat drag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        figures.clear();
        ASSERT_TRUE(runSequence(c.sequence));
        EXPECT_TRUE(faults.empty()) << listed(*this);
        const KindFigures& f = figures[c.kind];
        EXPECT_GT(f.committed + f.refused, 0) << c.kind << " was not offered" << listed(*this);
    }
}

// A slope step refused at the limits: its alert says why, and no row, undo step or slope state moved.
TEST_F(RegionRules, ASlopeStepPastTheRangeIsRefusedWithOneAlert) {
    ASSERT_TRUE(startCue("3 35979 926 6/8", "36015 36328"));
    step("m:19.25:19.75:998.99", "the region");
    ASSERT_TRUE(faults.empty()) << listed(*this);
    const TnEventList before = rows();
    const size_t steps = view.undo.undoCount();
    const size_t shown = alerts.shown().size();
    const int beeps = face.beeps;
    ASSERT_TRUE(regionAt(19.25));
    ASSERT_TRUE(host->commandEnabled(timeline::LayoutCommand::SlopeLess));
    const auto stepBefore = host->slopeStep();
    host->slopeLess();
    queue.drain();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(view.undo.undoCount(), steps);
    ASSERT_EQ(alerts.shown().size(), shown + 1);
    EXPECT_NE(alerts.shown().back().informativeText.find("from 4 to 999 BPM"), std::string::npos)
        << alerts.shown().back().informativeText;
    EXPECT_EQ(face.beeps, beeps) << "one signal: the alert";
    ASSERT_TRUE(regionAt(19.25));
    EXPECT_EQ(host->slopeStep(), stepBefore) << "the refused step is not counted";
}

// The tempo the exported file plays at each tick from the written beat `from` on, read from its bytes.
std::set<int64_t> temposPlayedFrom(double from, double factor) {
    const auto built = tnSMF.buildCueSmf(0, false);
    EXPECT_EQ(built.refusal, "");
    const auto file = testsmf::readSmf(built.bytes);
    const auto base = file ? testsmf::baseBeatFromFile(*file, "Mx In", 1.0, factor) : std::nullopt;
    if (!base) {
        ADD_FAILURE() << "the file does not read back";
        return {};
    }
    const int64_t tick = testsmf::tickOfWrittenBeat(*file, from, *base, factor);
    std::set<int64_t> played;
    int64_t inForce = 500000;
    for (const auto& [at, us] : file->tempos) {
        if (at > tick)
            played.insert(us);
        else
            inForce = us;
    }
    played.insert(inForce);
    return played;
}

// A region that ends between whole beats, by the menu and by the Alt drag: the user's tempo after its end
// beat, before the whole beat the region's ending row stands on, goes as a later one does, and the file
// plays one tempo from the region's end to the end of the cue.
TEST_F(RegionRules, ARegionClearsTheTemposAfterItsEnd) {
    struct Case {
        const char* sequence;
        double end;
        const char* kind;
    };
    const Case cases[] = {
        {"5 1000 120 4/4 5.67:100: | 2000 | m:3:5.25:150", 5.25, "menu region"},
        {"5 1000 120 4/4 5.67:100: 7:90: | 2000 | m:3:5.25:150", 5.25, "menu region"},
        {"5 1000 120 4/4 5.67:100: | 1050 2000 | ad:3:5.5:5.17", 5.5, "Alt-drag onto hit"},
        {"5 1000 120 4/4 5.75:100: | 1050 2000 | ad:3:5.5:5.17", 5.5, "Alt-drag onto hit"},
        {"4 90000 100 4/4 9.5:100: 11:70: | 90150 90600 | m:4.5:9.25:60", 9.25, "menu region"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        figures.clear();
        ASSERT_TRUE(runSequence(c.sequence));
        EXPECT_TRUE(faults.empty()) << listed(*this);
        ASSERT_EQ(figures[c.kind].committed, 1) << listed(*this);
        EXPECT_EQ(temposPlayedFrom(c.end, factor()).size(), 1u);
        for (const auto& row : rows())
            if (const auto b = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt; b && *b > c.end)
                EXPECT_NE(tmap::tempoOf(row), 100.0) << "the user's tempo at " << row[tn::Beat] << " stays";
    }
}

} // namespace
} // namespace tavrine::editseq
