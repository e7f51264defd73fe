// Locked events through the windows' controllers: whichever edit reaches a locked tempo, the event keeps
// its frame and its tempo, or the edit is refused with "Tempo Locked" and changes nothing. The one move
// allowed: a drag that ends on a locked beat puts it on its hit, and the later locks move with it by the
// same frames.

#include "timingwindows/EditSequenceRunner.h"

namespace tavrine::editseq {
namespace {

// Where a locked event must stand after the edit.
struct Kept {
    double beat;
    int64_t frame;
    double tempo;
};

struct LockCase {
    const char* name;
    const char* cue; // `HEAD | HITS` as the edit-sequence table writes it
    std::vector<double> locked;
    const char* edit;
    bool refused;
    const char* said; // a piece of the "Tempo Locked" alert's text, for a refused edit
    std::vector<Kept> kept;
};

class LockedEvents : public EditSequenceTest {
public:
    // The cue, its tempos locked on the timeline, and nothing to undo yet.
    void start(const LockCase& c) {
        const auto parts = split(c.cue, '|');
        ASSERT_EQ(parts.size(), 2u) << c.name;
        ASSERT_TRUE(startCue(parts[0], parts[1])) << c.name;
        for (double beat : c.locked)
            ASSERT_TRUE(perform("lock:" + text::shortest(beat))) << c.name << ": lock " << beat;
        view.undo.removeAllActions();
        alerts.clear();
        done.clear();
        faults.clear();
        offNow = judgeCue(factor()).offRows;
        for (double beat : c.locked) {
            const auto k = rowAtBeat(beat, "M");
            ASSERT_TRUE(k && TimingNotesArrays::isTempoLocked(rows()[*k][tn::Description]))
                << c.name << ": no lock at " << beat;
        }
    }
    std::vector<std::string> lockAlerts() const {
        std::vector<std::string> texts;
        for (const auto& a : alerts.shown())
            if (a.messageText == "Tempo Locked")
                texts.push_back(a.informativeText);
        return texts;
    }
};

// A locked event's description is the user's: an edit must not relabel it as a generated beat.
std::string descriptionAtBeat(const TnEventList& events, double beat) {
    for (const auto& row : events)
        if (tmap::isM(row) && std::fabs(tmap::beatOf(row).value_or(-1e9) - beat) < 1e-6)
            return row[tn::Description];
    return "(no M event)";
}

const LockCase lockCases[] = {
    {"a menu region ending on a locked beat at a tempo that would move it",
     "5 1000 120 4/4 5:120 7:120 | 2000",
     {5, 7},
     "m:3:5:60",
     true,
     "at 60.00 BPM would move it in time",
     {{5, 1048, 120}, {7, 1072, 120}}},
    {"a menu region ending on a locked beat, before another lock",
     "5 1000 120 4/4 15:120 61.5:100 | 1174 1900",
     {15, 61.5},
     "m:13.5:15:70",
     true,
     "beat 15.00",
     {{15, 1168, 120}, {61.5, 1726, 100}}},
    {"a menu region before a lock names the tempo that ends it on the locked beat",
     "5 1000 100 4/4 22:100 | 2000",
     {22},
     "m:14:18:90",
     true,
     "may end on beat 22.00",
     {{22, 1302, 100}}},
    {"a menu region ending on a locked beat at the tempo that keeps it there",
     "5 1000 120 4/4 3:90 5:120 | 2000",
     {5},
     "m:2:5:83.08",
     false,
     "",
     {{5, 1056, 120}}},
    {"an Alt-drag onto a hit from a locked beat's region: the later lock moves with it",
     "5 1000 120 4/4 15:120 61.5:100 | 1174 1900",
     {15, 61.5},
     "ad:13.5:15:15.5",
     false,
     "",
     {{15, 1174, 120}, {61.5, 1732, 100}}},
    {"an Alt-drag from between beats onto a hit: the later lock moves by the locked beat's frames",
     "5 1000 120 4/4 5:120 9:100 | 1054 1900",
     {5, 9},
     "ad:3.5:5:5.5",
     false,
     "",
     {{5, 1054, 120}, {9, 1102, 100}}},
    {"a menu region from a locked beat keeps the user's event as it was",
     "5 1000 120 4/4 5:120 | 2000",
     {5},
     "m:5:9:90",
     false,
     "",
     {{5, 1048, 120}}},
    {"a plain beat drag that starts on a locked tempo",
     "5 1000 120 4/4 5:120 | 1100 2000",
     {5},
     "bd:5:9:9.33:0",
     true,
     "beat 5.00",
     {{5, 1048, 120}}},
    {"a leeway beat drag that starts on a locked tempo",
     "5 1000 120 4/4 5:120 | 1100 2000",
     {5},
     "bd:5:9:9.33:85",
     true,
     "beat 5.00",
     {{5, 1048, 120}}},
    {"a Tempo Search result entered across a locked tempo",
     "5 1000 120 4/4 5:120 | 1012 1023 1035 1046 1058 1069 1081 1092 1104 2000",
     {5},
     "ts:125",
     true,
     "beat 5.00",
     {{5, 1048, 120}}},
};

TEST_F(LockedEvents, EveryEditKeepsTheLockedFramesAndTempos) {
    for (const auto& c : lockCases) {
        SCOPED_TRACE(c.name);
        start(c);
        if (HasFatalFailure())
            return;
        const TnEventList before = rows();
        const size_t undoSteps = view.undo.undoCount();
        step(c.edit, "edit");
        for (const auto& f : faults)
            ADD_FAILURE() << f.step << ": " << f.fault.text;
        const auto said = lockAlerts();
        if (c.refused) {
            EXPECT_EQ(rows(), before) << "a refused edit changes nothing";
            EXPECT_EQ(view.undo.undoCount(), undoSteps) << "and registers no undo step";
            EXPECT_EQ(said.size(), 1u) << "one \"Tempo Locked\" alert";
            for (const auto& text : said)
                EXPECT_NE(text.find(c.said), std::string::npos) << text;
        } else {
            EXPECT_NE(rows(), before) << "the edit was made";
            EXPECT_TRUE(said.empty()) << said.front();
        }
        for (const auto& k : c.kept) {
            const auto at = rowAtBeat(k.beat, "M");
            if (!at) {
                ADD_FAILURE() << "the locked event at beat " << k.beat << " is gone";
                continue;
            }
            const auto& row = rows()[*at];
            EXPECT_TRUE(TimingNotesArrays::isTempoLocked(row[tn::Description])) << k.beat;
            EXPECT_EQ(row[tn::Description], descriptionAtBeat(before, k.beat))
                << "the user's description of the locked event at beat " << k.beat;
            EXPECT_EQ(tmap::frameOf(row), k.frame) << "the locked event at beat " << k.beat;
            EXPECT_NEAR(tmap::tempoOf(row).value_or(0), k.tempo, 1e-9)
                << "the locked tempo at beat " << k.beat;
        }
    }
}

} // namespace
} // namespace tavrine::editseq
