// The settle step that every edit of a cue's rows ends in, judged as a sequencer hears the cue: the cue's
// tempo-map file is built and read back from its bytes, and each row's written beat is timed through the
// file's own tempo events from its start. Cues are generated, settled by the passes, then left as an edit
// that reckons rows its own way could leave them (M events on stale frames, T events on stale beats, rows
// out of order, tempos changed without the passes); one settle must put every row within half a frame of
// where the file plays it, in frame and beat order, and a second settle must change nothing at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/SettledCue.h"
#include "timingnotes/SmfReadBack.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {
namespace settle {

void useCue(int code, int64_t mxIn, bool triplet, const TnEventList& rows) {
    sOTO.tcType = code;
    rtCl.setFrPsec();
    atfCl.setTcRates();
    CueRow spotted(cue::CellCount);
    spotted[cue::MxInFrames] = text::frameText(mxIn);
    spotted[cue::MxInTc] = atfCl.backToSmpte(mxIn);
    spotted[cue::CueId] = "1M1";
    spotted[cue::EventCount] = text::integer(static_cast<int64_t>(rows.size()));
    sNA.spNtArray = {spotted};
    tNA.qsEvntsArraysArray = {rows};
    tNA.pickupEvents.clear();
    tNA.isTripletMeterCues[0] = triplet;
    tNA.qMxInTf = mxIn;
}

// The tick at which the file writes a beat as its cell reads: x.33 and x.67 are the thirds of a beat, a
// dotted-quarter cue counts a beat as a quarter and a half.
double tickOfCell(const std::string& beatText, bool triplet, int division) {
    const double beat = *text::parseDouble(beatText);
    const double whole = std::floor(beat);
    const long hundredths = std::lround((beat - whole) * 100.0);
    const double fraction = hundredths == 33 ? 1.0 / 3.0 : hundredths == 67 ? 2.0 / 3.0 : hundredths / 100.0;
    return std::round((whole + fraction - 1.0) * (triplet ? 1.5 : 1.0) * division);
}

struct Verdict {
    std::vector<std::string> faults;
    int rows = 0;
};

// Every row with a beat against the file read back from its bytes; rows in frame and beat order.
Verdict judge(int64_t mxIn, bool triplet) {
    Verdict v;
    const auto built = tnSMF.buildCueSmf(0, false);
    const auto file = testsmf::readSmf(built.bytes);
    if (!built.refusal.empty() || !file) {
        v.faults.push_back("no file: " + built.refusal);
        return v;
    }
    const double fps = rtCl.frPsec;
    auto played = [&](double tick) {
        return static_cast<double>(mxIn) + testsmf::secondsAt(*file, tick) * fps;
    };
    const auto& rows = tNA.qsEvntsArraysArray[0];
    std::optional<double> lastBeat;
    std::optional<int64_t> lastFrame;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto frame = tmap::frameOf(rows[i]);
        const auto beat = tmap::beatOf(rows[i]);
        if (!frame || !beat) {
            v.faults.push_back("row " + text::integer(int64_t(i)) + " has no frame or beat");
            continue;
        }
        ++v.rows;
        const std::string where = "row " + text::integer(int64_t(i)) + " (" + rows[i][tn::Type] + " beat " +
                                  rows[i][tn::Beat] + ", frame " + rows[i][tn::Frames] + ")";
        if (lastFrame && (*frame < *lastFrame || *beat < *lastBeat - 0.005))
            v.faults.push_back(where + " stands out of order");
        lastFrame = frame;
        lastBeat = beat;
        const double at = static_cast<double>(*frame);
        const double off = std::fabs(played(tickOfCell(rows[i][tn::Beat], triplet, file->division)) - at);
        if (off <= 0.5)
            continue;
        if (tmap::isT(rows[i])) {
            // Where a hundredth of a beat spans more than a frame, the nearer of the two beside it.
            bool nearer = false;
            for (const double beside : {*beat - 0.01, *beat + 0.01})
                nearer = nearer ||
                         std::fabs(played(tickOfCell(text::fixed2(beside), triplet, file->division)) - at) <
                             off - 1e-9;
            if (!nearer)
                continue;
        }
        v.faults.push_back(where + " plays " + text::fixed2(off) + " frames off");
    }
    return v;
}

struct Generated {
    int code = code24;
    int64_t mxIn = 0;
    bool triplet = false;
};

// A settled cue of the user's tempos and meters, with T events on random frames and Mx Out last.
Generated generate(testsmf::Dice& dice) {
    static const int codes[] = {code23976, code2997, 3, code25, code24, 6};
    static const char* meters[] = {"4/4", "3/4", "5/4", "6/8"};
    static const double fractions[] = {0.0, 0.5, 0.25, 0.75, 0.33, 0.67};
    auto tempo = [&dice] {
        return std::round(std::exp(std::log(4.0) + dice.unit() * std::log(999.0 / 4.0)) * 100.0) / 100.0;
    };
    Generated g;
    g.code = dice.pick(codes);
    g.mxIn = dice.between(1000, 800000);
    const std::string meter = dice.pick(meters);
    g.triplet = meter == "6/8";
    useCue(g.code, g.mxIn, g.triplet, {});
    const double first = std::max(20.0, tempo());
    TnEventList rows{mEvent("1", text::fixed2(first), g.mxIn, meter, "Mx In")};
    const int64_t length = dice.between(100, 3000);
    const double lastBeat = 1.0 + static_cast<double>(length) / rtCl.frPsec * first / 60.0;
    std::map<double, TnEventRow> users;
    for (int64_t k = dice.between(0, 5); k > 0; --k) {
        const double beat = static_cast<double>(dice.between(1, std::max<int64_t>(2, int64_t(lastBeat)))) +
                            dice.pick(fractions);
        if (beat > 1.0 && !users.count(beat))
            users[beat] =
                mEvent(text::fixed2(beat), dice.chance(0.6) ? text::fixed2(std::max(20.0, tempo())) : "",
                       g.mxIn, "", "M " + text::integer(k));
    }
    for (const auto& [beat, row] : users)
        rows.push_back(row);
    for (int64_t k = dice.between(1, 6); k > 0; --k)
        rows.push_back(tEvent(g.mxIn + dice.between(1, length - 1), "", "T " + text::integer(k)));
    rows.push_back(tEvent(g.mxIn + length, "", "Mx Out"));
    useCue(g.code, g.mxIn, g.triplet, rows);
    settleAndCommit();
    return g;
}

// What an edit that reckons rows its own way leaves: stale frames and beats, a tempo changed with no pass
// after it, rows out of order.
void leaveAsAnEditMight(testsmf::Dice& dice) {
    auto& rows = tNA.qsEvntsArraysArray[0];
    for (size_t i = 1; i < rows.size(); ++i) {
        if (tmap::isM(rows[i]) && dice.chance(0.5)) {
            const int64_t frame = *tmap::frameOf(rows[i]) + dice.between(-60, 60);
            rows[i][tn::Frames] = text::frameText(frame);
            if (tmap::hasTempoText(rows[i]) && dice.chance(0.3))
                rows[i][tn::Tempo] = text::fixed2(20.0 + dice.unit() * 400.0);
        } else if (tmap::isT(rows[i]) && dice.chance(0.5)) {
            rows[i][tn::Beat] =
                text::fixed2(tmap::beatOf(rows[i]).value_or(1.0) + dice.between(-50, 50) / 100.0);
        }
    }
    if (rows.size() > 3 && dice.chance(0.5))
        std::swap(rows[1], rows[2]);
}

class TempoMapSettle : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        sOTO.prdctnInfo = "AB";
    }
};

TEST_F(TempoMapSettle, OneSettleStandsAnOutOfOrderCueAndASecondChangesNothing) {
    const int64_t mxIn = 98000;
    useCue(code25, mxIn, false,
           {mEvent("1", "120", mxIn, "4/4", "Mx In"), mEvent("9.42", "54", 98219, "", "a"),
            mEvent("9.17", "", 98220, "", "b"), mEvent("9.92", "133", 98233, "", "c"),
            tEvent(98400, "", "Mx Out")});
    tNA.settleCue(0);
    const Verdict once = judge(mxIn, false);
    EXPECT_TRUE(once.faults.empty()) << ::testing::PrintToString(once.faults);
    const TnEventList settled = tNA.qsEvntsArraysArray[0];
    EXPECT_FALSE(tNA.settleCue(0));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], settled);
}

TEST_F(TempoMapSettle, EveryRowStandsWhereTheFilePlaysItAndStaysThere) {
    testsmf::Dice dice(0x5e771e);
    int judged = 0;
    for (int index = 0; index < 400; ++index) {
        const Generated g = generate(dice);
        // Where the passes placed every row right, a settle after them keeps every row as it is.
        const TnEventList passed = tNA.qsEvntsArraysArray[0];
        const bool passedRight = judge(g.mxIn, g.triplet).faults.empty();
        tNA.settleCue(0);
        if (passedRight)
            EXPECT_EQ(tNA.qsEvntsArraysArray[0], passed) << "cue " << index;
        leaveAsAnEditMight(dice);
        tNA.settleCue(0);
        const Verdict v = judge(g.mxIn, g.triplet);
        judged += v.rows;
        for (const auto& fault : v.faults)
            ADD_FAILURE() << "cue " << index << " (rate " << g.code << ", Mx In " << g.mxIn << "): " << fault;
        const TnEventList settled = tNA.qsEvntsArraysArray[0];
        EXPECT_FALSE(tNA.settleCue(0)) << "cue " << index;
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], settled) << "cue " << index;
    }
    EXPECT_GE(judged, 2000); // the table reaches what it is for
}

// The commit every edit ends in keeps what belongs to the rows with them: the cue list's count of the
// cue's events, and the slope step and curve pins of a region only while the region stands.
TEST_F(TempoMapSettle, TheCommitCountsTheEventsAndForgetsARemovedRegion) {
    const int64_t mxIn = 1000;
    useCue(code24, mxIn, false, {mEvent("1", "120", mxIn, "4/4", "Mx In"), tEvent(1500, "", "Mx Out")});
    ASSERT_EQ(tNA.smoothRegionToTempo(0, 2.0, 6.0, 90.0).status,
              TimingNotesArrays::TempoCalcResult::Status::Committed);
    ASSERT_EQ(sNA.spNtArray[0][cue::EventCount], text::integer(int64_t(tNA.qsEvntsArraysArray[0].size())));
    tNA.smoothSlopeStates["0_2.0"] = {120.0, 90.0, 1};
    tNA.smoothCurvePins["0_2.0"] = {3.0};
    tNA.smoothSlopeStates["1_2.0"] = {120.0, 90.0, 1}; // another cue's
    EXPECT_FALSE(tNA.commitEdit(0, TimingNotesArrays::lockedEventsOf(tNA.qsEvntsArraysArray[0])));
    EXPECT_EQ(tNA.smoothSlopeStates.count("0_2.0"), 1u) << "the region stands";
    EXPECT_EQ(tNA.smoothCurvePins.count("0_2.0"), 1u);

    // An edit that takes the region's quarter beats away, as a tempo typed at its start does.
    std::erase_if(tNA.qsEvntsArraysArray[0],
                  [](const TnEventRow& row) { return tmap::isGeneratedBeat(row); });
    EXPECT_FALSE(tNA.commitEdit(0, TimingNotesArrays::lockedEventsOf(tNA.qsEvntsArraysArray[0])));
    EXPECT_EQ(tNA.smoothSlopeStates.count("0_2.0"), 0u);
    EXPECT_EQ(tNA.smoothCurvePins.count("0_2.0"), 0u);
    EXPECT_EQ(tNA.smoothSlopeStates.count("1_2.0"), 1u) << "another cue's region is not this edit's";
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], text::integer(int64_t(tNA.qsEvntsArraysArray[0].size())));
}

} // namespace settle
} // namespace
