/*
 * Checks how the versions of cues are turned into values made of strings for saving, and how
 * loadTnVersions rebuilds the stores from them. The four values run parallel by cue: event lists,
 * info rows, the live number and a flat list of number and name pairs. The fixture gives tNA one
 * cue and sizes the stores to it, since a load fills as many entries as there are cues. The tests
 * with damaged input show how far each fault reaches: one name, one version or one cue's versions,
 * while the rest still loads.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/Log.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;
using Strings = std::vector<std::string>;
using Events = std::vector<std::vector<std::vector<Strings>>>;
using Info = std::vector<std::vector<Strings>>;

class TnVersionsArchive : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        tNA.qsEvntsArraysArray = {{event(1000, "M", "in", "1", "4/4", "120"), event(1480, "T", "out")}};
        tNA.sizeTnVersionArrays();
    }
    static TnEventRow pickupRow() { return event(990, "M", "Pickup Bar", "0.5", "4/4", "120.0"); }
};

TEST_F(TnVersionsArchive, ThreeVersionsSaveAsTheFourValuesAndLoadBack) {
    tNA.tnVersions[0] = {TnVersion{1, {event(1000, "M", "v1")}, std::nullopt, false},
                         TnVersion{2, {event(1000, "M", "v2")}, pickupRow(), true}};
    // Version 3 is live, so its events stay in qsEvntsArraysArray and just versions 1 and 2 go
    // into the saved rows.
    tNA.activeTnVersion[0] = 3;
    tNA.tnVersionNames[0] = {{3, "Final"}};
    const auto events = tNA.tnVersionEventsToSave();
    const auto info = tNA.tnVersionInfoToSave();
    const auto active = tNA.activeTnVersionToSave();
    const auto names = tNA.tnVersionNamesToSave();

    // An info row holds the number and the triplet flag, followed by the ten pickup cells if there
    // is a pickup: 12 strings for version 2, 2 for version 1.
    Strings withPickup{"2", "1"};
    const auto pickup = pickupRow();
    withPickup.insert(withPickup.end(), pickup.begin(), pickup.end());
    EXPECT_EQ(info, (Info{{{"1", "0"}, withPickup}}));
    EXPECT_EQ(active, (Strings{"3"}));
    EXPECT_EQ(names, (std::vector<Strings>{{"3", "Final"}}));
    EXPECT_EQ(events[0][1][0][tn::Description], "v2");

    const auto before = tNA.tnSnapshot();
    tNA.clearAllTnVersions();
    tNA.loadTnVersions(events, info, active, names);
    EXPECT_EQ(tNA.tnSnapshot(), before);
}

TEST_F(TnVersionsArchive, WithoutEventsOrInfoNoCueHasVersions) {
    // A live number and a name without the events they belong to must not mark the cue as having
    // versions.
    tNA.loadTnVersions(std::nullopt, Info{{{"1", "0"}}}, Strings{"2"}, std::vector<Strings>{{"2", "x"}});
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0}));
    EXPECT_TRUE(tNA.tnVersionNames[0].empty());
    EXPECT_TRUE(tNA.tnVersions[0].empty());
}

TEST_F(TnVersionsArchive, MalformedInfoRowsDropOnlyTheirVersion) {
    struct Case {
        const char* what;
        Strings info;
        bool loads;
        bool hasPickup;
    };
    // A pickup needs ten cells after the number and flag: 2 + 9 = 11 strings load without one,
    // while 2 + 11 = 13 give one and leave the last cell unused.
    Strings eleven{"7", "0"}, thirteen{"7", "1"};
    for (int i = 0; i < 9; ++i)
        eleven.push_back("p");
    for (int i = 0; i < 11; ++i)
        thirteen.push_back("p" + std::to_string(i));
    const Case cases[] = {
        {"one string", {"7"}, false, false},
        {"number not a number", {"seven", "0"}, false, false},
        {"number with a blank", {" 7", "0"}, false, false},
        {"eleven strings", eleven, true, false},
        {"thirteen strings", thirteen, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tNA.loadTnVersions(Events{{{{event(1000, "M", "other")}}, {{event(1000, "M", "this")}}}},
                           Info{{{"2", "0"}, c.info}}, Strings{"9"}, std::nullopt);
        ASSERT_EQ(tNA.tnVersions[0].size(), c.loads ? 2u : 1u);
        EXPECT_EQ(tNA.tnVersions[0][0].number, 2);
        if (c.loads) {
            EXPECT_EQ(tNA.tnVersions[0][1].number, 7);
            EXPECT_EQ(tNA.tnVersions[0][1].pickup.has_value(), c.hasPickup);
            if (c.hasPickup) {
                EXPECT_EQ(*tNA.tnVersions[0][1].pickup,
                          TnEventRow(thirteen.begin() + 2, thirteen.begin() + 12));
            }
        }
    }
}

TEST_F(TnVersionsArchive, AMissingLiveNumberBecomesTheNextFree) {
    // The blank live number is replaced by the highest stored number plus one, 4 + 1 = 5, not by
    // the gap at 2.
    tNA.loadTnVersions(Events{{{}, {}}}, Info{{{"1", "0"}, {"4", "0"}}}, Strings{""}, std::nullopt);
    EXPECT_EQ(tNA.activeTnVersion[0], 5);
}

TEST_F(TnVersionsArchive, StoredTRowsLoseTheirMeterAndMRowsKeepIt) {
    auto t = event(1480, "T", "out");
    t[tn::Meter] = "3/4";
    auto m = event(1000, "M", "in", "1", "3/4", "120");
    tNA.loadTnVersions(Events{{{m, t}}}, Info{{{"1", "0"}}}, Strings{"2"}, std::nullopt);
    EXPECT_EQ(tNA.tnVersions[0][0].events[0][tn::Meter], "3/4");
    EXPECT_EQ(tNA.tnVersions[0][0].events[1][tn::Meter], "");
}

TEST_F(TnVersionsArchive, ShortStoredRowsLoadAtFullWidth) {
    tNA.loadTnVersions(Events{{{Strings{"0001000", "00:00:41:16", "x"}}}}, Info{{{"1", "0"}}}, Strings{"2"},
                       std::nullopt);
    ASSERT_EQ(tNA.tnVersions[0][0].events.size(), 1u);
    const auto& row = tNA.tnVersions[0][0].events[0];
    EXPECT_EQ(row.size(), tn::CellCount);
    EXPECT_EQ(row[tn::RelTime], "x");
    EXPECT_TRUE(tNA.selectTnVersion(0, 1));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0].size(), tn::CellCount);
}

TEST_F(TnVersionsArchive, NamePairsWithoutANumberOrNameAreSkipped) {
    // The pairs are 1 with no name, 2 with Two, x with bad, and 3 with nothing after it, so one
    // survives.
    tNA.loadTnVersions(Events{{{}}}, Info{{{"1", "0"}}}, Strings{"2"},
                       std::vector<Strings>{{"1", "", "2", "Two", "x", "bad", "3"}});
    EXPECT_EQ(tNA.tnVersionNames[0], (std::map<int, std::string>{{2, "Two"}}));
}

TEST_F(TnVersionsArchive, MoreOrFewerEntriesThanCues) {
    tNA.qsEvntsArraysArray.push_back({event(2000, "M")});
    // Cue 1 has an empty info entry and gets no versions; the third entry, number 5 with live
    // number 6, has no cue and is ignored.
    tNA.loadTnVersions(Events{{{}}}, Info{{{"1", "0"}}, {}, {{"5", "0"}}}, Strings{"2", "0", "6"},
                       std::nullopt);
    ASSERT_EQ(tNA.tnVersions.size(), 2u);
    EXPECT_EQ(tNA.tnVersions[0].size(), 1u);
    EXPECT_TRUE(tNA.tnVersions[1].empty());
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{2, 0}));
}

TEST_F(TnVersionsArchive, NumbersWithNoRoomForTheNextAreRefusedForThatCueOnly) {
    tNA.qsEvntsArraysArray.push_back({event(2000, "M")});
    struct Case {
        const char* what;
        Strings cueZeroInfo;
        std::string cueZeroActive;
    };
    const std::string max = std::to_string(INT_MAX);
    // Numbers start at 1, and the one after the highest must still fit an int. In the last case
    // the live number 0 would be repaired to INT_MAX - 1 + 1 = INT_MAX, which leaves no number for
    // the next version. 4294967296 is 2 to the 32nd, which would become 0 if it were cut to 32
    // bits.
    const Case cases[] = {
        {"stored number at the top", {max, "0"}, "1"},
        {"stored number past int", {"4294967296", "0"}, "1"},
        {"stored number zero", {"0", "0"}, "1"},
        {"live number at the top", {"1", "0"}, max},
        {"live number negative", {"1", "0"}, "-3"},
        {"repair would reach the top", {std::to_string(INT_MAX - 1), "0"}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        tNA.loadTnVersions(Events{{{}}, {{}}}, Info{{c.cueZeroInfo}, {{"1", "0"}}},
                           Strings{c.cueZeroActive, "2"}, std::vector<Strings>{{"1", "name"}, {"2", "kept"}});
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].category, "timingnotes");
        EXPECT_NE(log.lines()[0].text.find("cue 0"), std::string::npos);
        EXPECT_TRUE(tNA.tnVersions[0].empty());
        EXPECT_EQ(tNA.activeTnVersion[0], 0);
        EXPECT_TRUE(tNA.tnVersionNames[0].empty());
        EXPECT_EQ(tNA.tnVersions[1].size(), 1u);
        EXPECT_EQ(tNA.activeTnVersion[1], 2);
        EXPECT_EQ(tNA.tnVersionNames[1].at(2), "kept");
        // Cue 1 is intact: stored 1 and live 2 give 3 as the next number.
        EXPECT_EQ(tNA.nextTnVersionNumber(1), 3);
    }
}

} // namespace
} // namespace tavrine
