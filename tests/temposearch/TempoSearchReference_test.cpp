// The fast kernel against the literal search on randomised cues: every best-of row, text for text.

#include <random>

#include "temposearch/LiteralTempoSearch.h"
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer slows the run, so fewer cues are used; the minimum counts at the end are
// fractions of this number and shrink with it.
constexpr int cueCount = 60;
#else
constexpr int cueCount = 300;
#endif

// Holds one cue in two forms, input for the literal search and settings for the fast one. They
// have to describe the same search, or the comparison means nothing.
struct RandomCue {
    literal::Input input;
    TempoSearchSettings settings;
    bool fromLaterBeat = false;
};

// Draws from the generator in a fixed order, so adding or moving a pick changes the cues that
// follow as well.
RandomCue randomCue(std::mt19937_64& random) {
    auto pick = [&](int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(random);
    };
    RandomCue cue;
    // One cue in five starts at frame 0 to 3, where an early offset of up to 3 frames can reach
    // below frame 0.
    const int64_t first = pick(0, 4) == 0 ? pick(0, 3) : pick(500, 100000);
    const int64_t length = pick(96, 480);
    std::vector<int64_t> frames;
    if (pick(0, 3) == 0)
        frames.push_back(first + pick(1, 2)); // so that a late offset can reach past it
    for (int64_t n = pick(3, 18); n > 0; --n)
        frames.push_back(first + pick(1, length));
    frames.push_back(first + length);
    std::sort(frames.begin(), frames.end());
    // unique drops neighbouring duplicates only, which is why the sort comes first. Each remaining
    // frame is later than the first event, and the last is first + length.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());

    TnEventRow zero = mRow(first, "1", "120");
    zero[tn::Hit] = pick(0, 1) ? "1" : "0";
    cue.input.events.push_back(zero);
    int beat = 2;
    for (int64_t frame : frames) {
        // About one row in five is an M event on the next whole beat, without a tempo of its own.
        TnEventRow row = pick(0, 4) == 0 ? mRow(frame, text::integer(beat++), "") : hitRow(frame);
        row[tn::Hit] = pick(0, 9) < 7 ? "1" : "0";
        cue.input.events.push_back(row);
    }
    // The last event is turned into a T event whatever was drawn; its other cells stay.
    cue.input.events.back()[tn::Type] = "T";

    const std::string ideal = text::fixed2(static_cast<double>(pick(4000, 20000)) / 100.0);
    // The tempo is parsed back from its two-decimal text, so both searches work from the same
    // number.
    cue.input.idealTempo = *text::parseDouble(ideal);
    cue.input.gridType = static_cast<int>(pick(0, 3));
    cue.input.leewayEarly = pick(0, 3);
    cue.input.leewayLate = pick(0, 3);
    cue.input.frmSrchStart = first;
    cue.input.frmSrchEnd = frames.back();
    cue.input.myFrms = frames.back() - first;

    // Now and then a search from a later M event at a whole beat, without offsets.
    for (size_t i = 1; i + 1 < cue.input.events.size() && pick(0, 3) == 0; ++i) {
        // The loop condition draws anew for each row: row 1 is looked at in one cue out of four,
        // row 2 in one out of sixteen, so later starts stay rare.
        const TnEventRow& row = cue.input.events[i];
        if (row[tn::Type] != "M")
            continue;
        cue.fromLaterBeat = true;
        cue.input.srchStrtBt = *text::parseDouble(row[tn::Beat]);
        cue.input.frmSrchStart = *text::parseInt(row[tn::Frames]);
        // The stretch now begins at the M event, so its length has to be taken again from there.
        cue.input.myFrms = cue.input.frmSrchEnd - cue.input.frmSrchStart;
        break;
    }
    // Both offsets may still come out as 0, which is why the test counts the cues whose offset
    // list is really filled.
    if (!cue.fromLaterBeat && pick(0, 1)) {
        cue.input.ofstEarly = -pick(0, 3);
        cue.input.ofstLate = pick(0, 3);
    }
    cue.settings = {ideal,
                    cue.input.gridType,
                    cue.input.leewayEarly,
                    cue.input.leewayLate,
                    cue.input.ofstEarly,
                    cue.input.ofstLate};
    return cue;
}

class TempoSearchReference : public TempoSearchTest {};

TEST_F(TempoSearchReference, FastKernelGivesTheLiteralRowsOnRandomCues) {
    std::mt19937_64 random(20261214);
    const int codes[] = {code23976, code2997, 3, code25, code24, code30};
    int withOffsets = 0, fromLaterBeat = 0;
    for (int n = 0; n < cueCount; ++n) {
        // Reset and rate come before randomCue because its rows take their timecode from the
        // current rate.
        resetProgramWide();
        setRate(codes[n % 6]);
        RandomCue cue = randomCue(random);
        cue.input.fps = rtCl.frPsec;
        tNA.qsEvntsArraysArray = {cue.input.events};
        tSA.q = 0;
        tSA.qStartFrms = *text::parseInt(cue.input.events.front()[tn::Frames]);
        tSA.qEndFrms = *text::parseInt(cue.input.events.back()[tn::Frames]);
        // These fields are set directly here: a later start limits the search and rules out
        // offsets, a start at the first event does the opposite.
        tSA.limitSearch = cue.fromLaterBeat;
        tSA.allowStartOfst = !cue.fromLaterBeat;
        tSA.srchStrtBt = cue.input.srchStrtBt;
        tSA.frmSrchStart = cue.input.frmSrchStart;
        tSA.frmSrchEnd = cue.input.frmSrchEnd;
        tSA.myFrms = cue.input.myFrms;
        ASSERT_EQ(tSA.searchTempos(cue.settings), "") << "cue " << n;
        withOffsets += !tSA.earlyLateOfstArr.empty();
        fromLaterBeat += cue.fromLaterBeat;

        const literal::Output expected = literal::Search(cue.input).run();
        const std::pair<const std::vector<SrchScoreRow>*, const std::vector<literal::Row>*> lists[] = {
            {&tSA.mostHitsArraysArray, &expected.mostHits}, {&tSA.leastErrArraysArray, &expected.leastErr}};
        for (const auto& [fast, slow] : lists) {
            ASSERT_EQ(fast->size(), slow->size()) << "cue " << n;
            for (size_t k = 0; k < fast->size(); ++k) {
                ASSERT_EQ((*fast)[k].texts(), (*slow)[k].texts) << "cue " << n << " row " << k;
                ASSERT_EQ((*fast)[k].checkedCount, (*slow)[k].checked) << "cue " << n << " row " << k;
            }
        }
        // Trying offsets must not leave the start of the stretch moved.
        EXPECT_EQ(tSA.frmSrchStart, cue.input.frmSrchStart) << "cue " << n;
    }
    EXPECT_GT(withOffsets, cueCount / 5) << "offsets are exercised";
    EXPECT_GT(fromLaterBeat, cueCount / 20) << "later starts are exercised";
}

} // namespace
