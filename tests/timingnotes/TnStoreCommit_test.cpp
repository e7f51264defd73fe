/*
 * Checks how the store tNA takes one cue's event list: the list is put in order, stored, shown in
 * tnDsplyArray and announced through the default notification center. The fixture records each
 * timelineDataDidChange post, so a test can compare what was stored with what was announced. The
 * ordering rule is tested by hand-written tables and by seeded random row sets held against
 * referenceOrder, which states the same rule plainly. The store is shared, and refreshTnCue
 * ignores an index outside it, so the tests size or replace qsEvntsArraysArray before they commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "platform/NotificationCenter.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnStoreCommit : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        // Added after the base SetUp, so posts made during that set-up are not counted.
        token_ = NotificationCenter::defaultCenter().addObserver(
            "timelineDataDidChange", [this](const Notification& n) { posts_.push_back(n); });
    }
    std::vector<Notification> posts_;
    // Declared after posts_, so it is destroyed before the vector that the callback writes to.
    ObserverToken token_;
};

TEST_F(TnStoreCommit, EventRowBuilderFillsEveryCell) {
    struct Case {
        int64_t frame;
        int picEdtType;
        std::string meter, type, hit;
        std::string wantFrames, wantMeter, wantPicEdt;
    };
    // Seven digits are a minimum width: 1440 is padded to 0001440, while the eight digits of
    // 12345678 are kept whole.
    const Case cases[] = {
        {1440, 0, "3/4", "T", "1", "0001440", "", "0"},
        {1440, 0, "3/4", "M", "0", "0001440", "3/4", "0"},
        {1440, 0, "3/4", "t", "0", "0001440", "3/4", "0"}, // only an exact "T" drops the meter
        {12345678, 2, "6/8", "M", "1", "12345678", "6/8", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wantFrames + " " + c.type);
        // The call below passes 0 as its third argument, so the last case, which sets 2 here,
        // tells the field from the argument.
        tNA.picEdtType = c.picEdtType;
        auto row = tNA.makeTnEventRow(1000, c.frame, 0, "desc", "1", c.meter, "120", c.hit == "1", c.type);
        ASSERT_EQ(row.size(), tn::CellCount);
        EXPECT_EQ(row[tn::Frames], c.wantFrames);
        EXPECT_EQ(row[tn::Timecode], atfCl.backToSmpte(c.frame));
        EXPECT_EQ(row[tn::RelTime], rtCl.giveMeRelT(1000, c.frame));
        EXPECT_EQ(row[tn::PicEdtType], c.wantPicEdt); // from the field, not the argument
        EXPECT_EQ(row[tn::Description], "desc");
        EXPECT_EQ(row[tn::Beat], "1");
        EXPECT_EQ(row[tn::Meter], c.wantMeter);
        EXPECT_EQ(row[tn::Tempo], "120");
        EXPECT_EQ(row[tn::Hit], c.hit);
        EXPECT_EQ(row[tn::Type], c.type);
        // The builder also leaves these three texts in the store's own fields, which therefore
        // hold the values of the row built last.
        EXPECT_EQ(tNA.evntTfStr, row[tn::Frames]);
        EXPECT_EQ(tNA.backToSmpteEvnt, row[tn::Timecode]);
        EXPECT_EQ(tNA.evntRelTm, row[tn::RelTime]);
    }
}

TEST_F(TnStoreCommit, CommitSortsByFrameStablyAndPostsOnceForTheCue) {
    // The cue needs a place before the commit. Index 2 is not the first, so a notice that always
    // said 0 would fail below.
    tNA.qsEvntsArraysArray.resize(3);
    auto a = event(1000, "M", "A"), b = event(1000, "T", "B"), late = event(2000, "T", "late");
    // A and B share frame 1000 and are told apart by list order alone; the late row is given first
    // so that the commit has something to move.
    tNA.refreshTnCue(2, {late, a, b});
    ASSERT_EQ(tNA.qsEvntsArraysArray[2].size(), 3u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][0][tn::Description], "A");
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][1][tn::Description], "B");
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][2][tn::Description], "late");
    EXPECT_EQ(tNA.tnDsplyArray.size(), 3u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].object, &tNA);
    EXPECT_EQ(posts_[0].userInfo, (UserInfo{{"cueIndex", int64_t{2}}}));
}

TEST_F(TnStoreCommit, CommitRebuildsThePickupRowFromTheNewFirstEvents) {
    tNA.qsEvntsArraysArray.resize(1);
    // The commit keeps this row's description and beat but replaces its frame. The length uses the
    // tempo of the first event: 0.5 beats x 60/100 s x 24 fps = 7.2, and 2000 - 7 = 1993. The
    // row's own 120.0 would give 6 frames and 1994.
    tNA.pickupEvents[0] = event(0, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    // Half a beat at 100 beats per minute and 24 fps: 7.2 frames, 7 whole frames before Mx In.
    tNA.refreshTnCue(0, {event(2480, "T", "out"), event(2000, "M", "in", "1", "4/4", "100")});
    const auto& pickup = tNA.pickupEvents.at(0);
    EXPECT_EQ(pickup[tn::Frames], "0001993");
    EXPECT_EQ(pickup[tn::Description], "Pickup Bar");
    EXPECT_EQ(pickup[tn::Beat], "0.5");
    ASSERT_EQ(tNA.tnDsplyArray.size(), 3u); // the pickup row leads the table
    // The events follow the pickup row in sorted order, so the row at 2000 comes here although it
    // was given second.
    EXPECT_EQ(tNA.tnDsplyArray[1][tnd::Description].string(), "in");
}

TEST_F(TnStoreCommit, FramesSortAsNumbersNotAsText) {
    tNA.qsEvntsArraysArray.resize(1);
    tNA.refreshTnCue(
        0, {event(10000000, "T", "eight digits"), event(-12, "M", "negative"), event(5, "T", "five")});
    const auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Description], "negative");
    EXPECT_EQ(rows[1][tn::Description], "five");
    EXPECT_EQ(rows[2][tn::Description], "eight digits");
}

TEST_F(TnStoreCommit, RowsWhoseFrameDoesNotReadGoFirstButNeverBeforeMxIn) {
    // Rows are (frame text, type, description); the order is that of the descriptions after the commit.
    struct Row {
        std::string frame, type, description;
    };
    struct Case {
        std::vector<Row> rows;
        std::vector<std::string> order;
    };
    // In the first case the leading M row is pinned: bad and early stay behind it, though early
    // has frame 500 and Mx In 1000. The second list starts with a T row, so nothing is pinned; u1
    // and u2 go first, and the M row at 100 is sorted like the others, ahead of c by list order.
    const Case cases[] = {
        {{{"1000", "M", "in"}, {"x", "T", "bad"}, {"500", "T", "early"}}, {"in", "bad", "early"}},
        {{{"0000300", "T", "a"}, {"", "T", "u1"}, {"100", "M", "b"}, {"zz", "T", "u2"}, {"100", "T", "c"}},
         {"u1", "u2", "b", "c", "a"}},
        {{{"1000", "M", "in"}, {"1200", "T", "p"}, {"?", "T", "q"}}, {"in", "q", "p"}},
        {{{"5", "T", "a"}, {"5", "T", "b"}, {"4", "T", "c"}, {"5", "T", "d"}}, {"c", "a", "b", "d"}},
        {{{"1000", "M", "in"}, {"1000", "T", "same"}, {"1001", "T", "next"}}, {"in", "same", "next"}},
    };
    for (const auto& c : cases) {
        TnEventList rows;
        for (const auto& r : c.rows) {
            rows.push_back(event(0, r.type, r.description));
            // The text is set after the row is built, because event takes its frame as a number
            // and could not produce x or an empty text.
            rows.back()[tn::Frames] = r.frame;
        }
        // One empty list gives index 0 a place and drops what the previous case committed.
        tNA.qsEvntsArraysArray = {{}};
        tNA.refreshTnCue(0, rows);
        std::vector<std::string> order;
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            order.push_back(row[tn::Description]);
        EXPECT_EQ(order, c.order);
    }
}

// One generated row: its frame and beat as numbers when their texts read, and the texts themselves.
struct GeneratedRow {
    // The numbers must agree with the texts in row: referenceOrder sorts by the numbers, while the
    // commit sees the texts alone.
    std::optional<int64_t> frame;
    std::optional<double> beat;
    TnEventRow row;
};

// The order a commit gives, written the plain way: Mx In (an M event first) stays; the other rows go by
// frame, a frame that does not read before all, ties in list order; then the rows of each frame go in beat
// order, ties in list order, when every one of them has a beat.
std::vector<std::string> referenceOrder(const std::vector<GeneratedRow>& rows) {
    // Number of pinned rows, 0 or 1. An M row further down the list is sorted as usual, and the
    // empty check guards front().
    const size_t first = !rows.empty() && rows.front().row[tn::Type] == "M" ? 1 : 0;
    std::vector<const GeneratedRow*> sorted;
    for (const GeneratedRow& r : rows)
        sorted.push_back(&r);
    std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(first), sorted.end(),
                     [](const GeneratedRow* a, const GeneratedRow* b) {
                         // True just when a alone does not read. Two unreadable frames are then
                         // equal in both directions, as std::stable_sort requires, and keep their
                         // list order.
                         if (!a->frame || !b->frame)
                             return !a->frame && b->frame;
                         return *a->frame < *b->frame;
                     });
    // Starting past the pinned row keeps Mx In out of the beat order: a T row on its frame with a
    // smaller beat still stays behind it.
    for (size_t begin = first; begin < sorted.size();) {
        size_t end = begin + 1;
        // The first test keeps unreadable frames apart. Two empty optionals compare equal, so
        // without it those rows would form a group and be put in beat order.
        while (sorted[begin]->frame && end < sorted.size() && sorted[end]->frame == sorted[begin]->frame)
            ++end;
        const bool allHaveBeats = std::all_of(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                                              sorted.begin() + static_cast<std::ptrdiff_t>(end),
                                              [](const GeneratedRow* r) { return r->beat.has_value(); });
        // The comparison below dereferences both beats, so it may run only when the whole group
        // has them.
        if (allHaveBeats)
            std::stable_sort(
                sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                sorted.begin() + static_cast<std::ptrdiff_t>(end),
                [](const GeneratedRow* a, const GeneratedRow* b) { return *a->beat < *b->beat; });
        // end is at least begin + 1, so the walk moves on even for a row that stands alone.
        begin = end;
    }
    std::vector<std::string> order;
    for (const GeneratedRow* r : sorted)
        order.push_back(r->row[tn::Description]);
    return order;
}

// Sends the row texts through the real commit and reads the stored order back as descriptions,
// which must differ within a set to identify the rows. It replaces the whole store, so no other
// cue's list survives a call.
std::vector<std::string> committedOrder(const std::vector<GeneratedRow>& generated) {
    TnEventList rows;
    for (const GeneratedRow& r : generated)
        rows.push_back(r.row);
    tNA.qsEvntsArraysArray = {{}};
    tNA.refreshTnCue(0, rows);
    std::vector<std::string> order;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        order.push_back(row[tn::Description]);
    return order;
}

// Rows are (frame text, beat text, description); a frame or beat of nullopt does not read.
TEST_F(TnStoreCommit, RowsOnOneFrameGoInBeatOrderOnlyWhenEachOfThemHasABeat) {
    struct Row {
        std::string frame, beat, description;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> order;
    };
    // In the last case 3.0 and 3 are different texts but the same number, so p stays ahead of q,
    // and r with beat 2 goes before both.
    const Case cases[] = {
        {"a frame out of beat order",
         {{"5", "2", "b2"}, {"5", "1.5", "b1"}, {"6", "1", "late"}},
         {"b1", "b2", "late"}},
        {"an unreadable beat keeps its frame's order",
         {{"5", "2", "b2"}, {"5", "1.5", "b1"}, {"5", "x", "bad"}},
         {"b2", "b1", "bad"}},
        // The first frame's rows are passed by, and a later frame begun, before the row out of frame order
        // is met; a later row on the first frame has no beat, so none of its rows is put in beat order.
        {"a later row of the frame, without a beat, after a row out of frame order",
         {{"5", "2", "b2"}, {"5", "1.5", "b1"}, {"6", "1", "late"}, {"4", "9", "early"}, {"5", "", "none"}},
         {"early", "b2", "b1", "none", "late"}},
        {"the same with every beat readable",
         {{"5", "2", "b2"}, {"5", "1.5", "b1"}, {"6", "1", "late"}, {"4", "9", "early"}, {"5", "1", "one"}},
         {"early", "one", "b1", "b2", "late"}},
        {"equal beats keep their order",
         {{"7", "3.0", "p"}, {"7", "3", "q"}, {"7", "2", "r"}},
         {"r", "p", "q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GeneratedRow> rows;
        for (const Row& r : c.rows) {
            // Parsing the texts here gives the reference its numbers. Each row is of type T, so
            // none is pinned as Mx In.
            rows.push_back(
                {text::parseInt(r.frame), text::parseDouble(r.beat), event(0, "T", r.description)});
            rows.back().row[tn::Frames] = r.frame;
            rows.back().row[tn::Beat] = r.beat;
        }
        EXPECT_EQ(committedOrder(rows), c.order);
        // The reference has to pass the same hand-written cases, since the random test below takes
        // its answers as correct.
        EXPECT_EQ(referenceOrder(rows), c.order);
    }
}

// Seeded random row sets, dense on a few frames, with frames and beats that do not read, against the
// plain order above.
TEST_F(TnStoreCommit, GeneratedRowSetsCommitInTheReferenceOrder) {
    // The standard fixes the sequence of this generator for a given seed, so a set number in a
    // failure names the same rows on each run.
    std::mt19937 rng(64);
    // 0000003 and 3 are one frame in two spellings, so ties must be found by number and not by
    // text.
    const std::pair<const char*, std::optional<int64_t>> frames[] = {
        {"0000003", 3},  {"3", 3},           {"0000004", 4},     {"-1", -1},
        {"0000010", 10}, {"", std::nullopt}, {"x", std::nullopt}};
    // The order of entries matters: the index drawn below takes 0 to 4 for a readable beat and 5
    // or 6 for an unreadable one.
    const std::pair<const char*, std::optional<double>> beats[] = {
        {"1", 1.0},     {"1.0", 1.0},       {"1.25", 1.25},     {"2.5", 2.5},
        {"0.75", 0.75}, {"", std::nullopt}, {"?", std::nullopt}};
    int differing = 0;
    for (int set = 0; set < 20'000; ++set) {
        // Gives 2 to 10 rows, spread over four readable frames, so several rows often share a
        // frame.
        const size_t count = 2 + rng() % 9;
        std::vector<GeneratedRow> rows;
        for (size_t k = 0; k < count; ++k) {
            const auto& [frameText, frame] = frames[rng() % std::size(frames)];
            // Unreadable beats are rarer than readable ones, as in a cue.
            const auto& [beatText, beat] = beats[rng() % 4 == 0 ? 5 + rng() % 2 : rng() % 5];
            // About one row in five is an M event, so some sets begin with a pinned Mx In. The
            // numbered description makes each row unique within its set.
            GeneratedRow r{frame, beat, event(0, rng() % 5 == 0 ? "M" : "T", "row " + std::to_string(k))};
            r.row[tn::Frames] = frameText;
            r.row[tn::Beat] = beatText;
            rows.push_back(std::move(r));
        }
        const std::vector<std::string> want = referenceOrder(rows);
        // The count goes up for each set that differs, but only the first five are listed, to keep
        // a broad failure readable.
        if (committedOrder(rows) != want && ++differing <= 5) {
            std::string shown;
            for (const GeneratedRow& r : rows)
                shown += " [" + r.row[tn::Frames] + " " + r.row[tn::Beat] + " " + r.row[tn::Type] + "]";
            ADD_FAILURE() << "set " << set << ":" << shown;
        }
    }
    EXPECT_EQ(differing, 0) << "row sets committed out of the reference order";
}

TEST_F(TnStoreCommit, AnEmptyListIsStoredAndStillAnnounced) {
    // The cue starts with one event, so an empty list afterwards shows that it was replaced.
    tNA.qsEvntsArraysArray = {{event(1, "M")}};
    tNA.refreshTnCue(0, {});
    EXPECT_TRUE(tNA.qsEvntsArraysArray[0].empty());
    EXPECT_TRUE(tNA.tnDsplyArray.empty());
    EXPECT_EQ(posts_.size(), 1u);
}

TEST_F(TnStoreCommit, AnIndexOutsideTheStoreChangesNothingAndPostsNothing) {
    tNA.qsEvntsArraysArray = {{event(1, "M")}};
    const auto before = tNA.qsEvntsArraysArray;
    // With one list stored, 1 is just past the end and -1 just below the start.
    tNA.refreshTnCue(1, {event(5, "T")});
    tNA.refreshTnCue(-1, {event(5, "T")});
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(TnStoreCommit, ShortRowsAreWidenedSoNoReaderRunsOffTheirEnd) {
    tNA.qsEvntsArraysArray.resize(1);
    // A row of two cells goes in and one of tn::CellCount is stored, with the given frame text
    // still in its place.
    tNA.refreshTnCue(0, {{"0000100", "00:00:04:04"}});
    ASSERT_EQ(tNA.qsEvntsArraysArray[0][0].size(), tn::CellCount);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Frames], "0000100");
}

TEST_F(TnStoreCommit, ChangeNoticeCarriesTheIndexOnlyWhenGiven) {
    tNA.notifyTimelineDataDidChange(std::nullopt);
    // Index 0 is a real cue and has to be sent; only nullopt leaves the user info empty.
    tNA.notifyTimelineDataDidChange(0);
    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_TRUE(posts_[0].userInfo.empty());
    EXPECT_EQ(posts_[1].userInfo, (UserInfo{{"cueIndex", int64_t{0}}}));
    EXPECT_EQ(posts_[0].object, &tNA);
}

} // namespace
} // namespace tavrine
