/*
 * Checks how a cue's stored events become styled table rows for display. Each event gives one row,
 * a pickup bar is put in front as a greyed one, and some cells are changed or blanked for display
 * without touching the store. Building a table from nothing and filling an existing one must give
 * equal results, so a reused table may keep no rows, text or styling from the cue it showed
 * before.
 */
#include <gtest/gtest.h>

#include "state/MxSwitches.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnDisplayRows : public tntest::TnStoreTest {};

TEST_F(TnDisplayRows, OneStyledRowPerEventWithTheWindowsOwnCellsBlank) {
    setCues({{1000, 1480, {}, "1M01"}});
    auto m = event(1000, "M", "in", "1", "4/4", "120");
    m[tn::RelTime] = "0:00.00";
    tNA.qsEvntsArraysArray = {{m, event(1480, "T", "out", "41.00")}};
    const auto table = tNA.makeTnDsplyArray(0);
    ASSERT_EQ(table.size(), 2u);
    const auto& row = table[0];
    ASSERT_EQ(row.size(), tnd::CellCount);
    EXPECT_EQ(row[tnd::Timecode], MxSwitches::semiBold(m[tn::Timecode]));
    EXPECT_EQ(row[tnd::RelTime], MxSwitches::semiBold("0:00.00"));
    // The picture-edit and hit cells hold the shared blank string, not event data; the window
    // supplies their content.
    EXPECT_EQ(row[tnd::PicEdit], sNA.noS);
    EXPECT_EQ(row[tnd::Description], MxSwitches::plainText("in"));
    EXPECT_EQ(row[tnd::Beat], MxSwitches::semiBold("1"));
    EXPECT_EQ(row[tnd::Meter], MxSwitches::semiBoldCentered("4/4"));
    EXPECT_EQ(row[tnd::Tempo], MxSwitches::plainCentered("120"));
    EXPECT_EQ(row[tnd::Hit], sNA.noS);
    EXPECT_EQ(row[tnd::Type], MxSwitches::plainCentered("M"));
    EXPECT_EQ(table[1][tnd::Beat], MxSwitches::semiBold("41.00"));
}

TEST_F(TnDisplayRows, OnlyTEventsAtTheSyncFrameWearTheAnchor) {
    struct Case {
        std::string hasSp;
        std::vector<bool> anchored; // per event
    };
    // The sync frame is 1240 in both cases, so the flag alone decides whether there is an anchor.
    const Case cases[] = {{"yesSp", {false, true, true, false, false}},
                          {"noSp", {false, false, false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hasSp);
        setCues({{1000, 1480, 1240, "1M01"}});
        sNA.spNtArray[0][cue::HasSp] = c.hasSp;
        // Three events share the sync frame. Both T events get the anchor, while the M event at
        // the same frame shows that position isn't enough.
        tNA.qsEvntsArraysArray = {{event(1000, "M", "in"), event(1240, "T", "sync"),
                                   event(1240, "T", "again"), event(1240, "M", "beat at sync"),
                                   event(1480, "T", "out")}};
        const auto table = tNA.makeTnDsplyArray(0);
        ASSERT_EQ(table.size(), 5u);
        for (size_t i = 0; i < table.size(); ++i) {
            const std::string text = table[i][tnd::Description].string();
            const std::string description = tNA.qsEvntsArraysArray[0][i][tn::Description];
            // The anchor is a prefix in the display text; the stored description stays without it.
            // The second code point asks for the text form of the symbol rather than the emoji.
            EXPECT_EQ(text, c.anchored[i] ? "\u2693\uFE0E " + description : description) << i;
        }
    }
}

TEST_F(TnDisplayRows, APickupBarLeadsAsAGreyedRow) {
    setCues({{1000, 1480, {}, "1M01"}});
    // With no events at all the pickup bar still gets its row, so an empty event list doesn't by
    // itself mean an empty table.
    tNA.qsEvntsArraysArray = {{}};
    auto pickup = event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    pickup[tn::Type] = "T"; // shown as "M" whatever it holds
    tNA.pickupEvents[0] = pickup;
    auto table = tNA.makeTnDsplyArray(0);
    ASSERT_EQ(table.size(), 1u);
    const auto& row = table[0];
    EXPECT_EQ(row[tnd::Type].string(), "M");
    EXPECT_EQ(row[tnd::Description].string(), "Pickup Bar");
    EXPECT_EQ(row[tnd::PicEdit], sNA.noS);
    EXPECT_EQ(row[tnd::Hit], sNA.noS);
    // Slant, secondary colour and size mark the row as a pickup, while alignment still follows the
    // column: meter centred, beat natural.
    const auto attrs = row[tnd::Beat].attributesAt(0);
    EXPECT_EQ(attrs.obliqueness, 0.25);
    EXPECT_EQ(attrs.color, ColorRole::SecondaryLabel);
    EXPECT_EQ(attrs.fontSize, 12);
    EXPECT_EQ(row[tnd::Meter].attributesAt(0).alignment, TextAlignment::Center);
    EXPECT_EQ(row[tnd::Beat].attributesAt(0).alignment, TextAlignment::Natural);

    // An opening tempo and Mx In now exist to measure the pickup from. The timecode is worked out
    // from its beat, so the 988 it was created with isn't what shows.
    tNA.qsEvntsArraysArray = {{event(1000, "M", "in", "1", "4/4", "120")}};
    table = tNA.makeTnDsplyArray(0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][tnd::Description].string(), "in");
    // Half a beat at 120 beats per minute and 24 fps is 6 frames before Mx In, no fraction left.
    EXPECT_EQ(table[0][tnd::Timecode].string(), atfCl.backToSmpte(994) + ".00");
}

TEST_F(TnDisplayRows, SmoothRegionQuarterBeatsShowNoRelativeTime) {
    setCues({{1000, 1480, {}, "1M01"}});
    auto quarter = event(1006, "M", "tmpoBt 1.25", "1.25", "", "118.00");
    // A relative time is stored on purpose, to show that the cell is blanked for display and not
    // merely empty. Beat and tempo still appear, and the ordinary event after it keeps its time.
    quarter[tn::RelTime] = "0:00.25";
    auto out = event(1480, "T", "out", "41.00");
    out[tn::RelTime] = "0:20.00";
    tNA.qsEvntsArraysArray = {{event(1000, "M", "in", "1", "4/4", "120"), quarter, out}};
    const auto table = tNA.makeTnDsplyArray(0);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1][tnd::RelTime].string(), "");
    EXPECT_EQ(table[1][tnd::Beat].string(), "1.25");
    EXPECT_EQ(table[1][tnd::Tempo].string(), "118.00");
    EXPECT_EQ(table[2][tnd::RelTime].string(), "0:20.00");
}

TEST_F(TnDisplayRows, NoEventsNoTableAndACueOutsideTheStoreIsEmpty) {
    tNA.qsEvntsArraysArray = {{}};
    EXPECT_TRUE(tNA.makeTnDsplyArray(0).empty());
    // Indexes past either end of the store give an empty table instead of an out-of-range read.
    EXPECT_TRUE(tNA.makeTnDsplyArray(3).empty());
    EXPECT_TRUE(tNA.makeTnDsplyArray(-1).empty());
}

TEST_F(TnDisplayRows, ATableFilledOverAnotherIsTheTableBuiltAfresh) {
    // A long cue with a pickup bar, a sync point and smooth quarter beats, and a short plain one: each
    // table written over the other, and over itself, is the one built from nothing.
    setCues({{1000, 1480, 1240, "1M01"}, {2000, 2480, {}, "1M02"}});
    // The sync hit then carries an anchor prefix as well as a non-ASCII letter, so leftover text
    // or attribute ranges would show up in the comparison.
    sNA.spNtArray[0][cue::HasSp] = "yesSp";
    auto quarter = event(1006, "M", "tmpoBt 1.25", "1.25", "", "118.00");
    quarter[tn::RelTime] = "0:00.25";
    tNA.qsEvntsArraysArray = {{event(1000, "M", "in", "1", "4/4", "120"), quarter, event(1240, "T", "sync é"),
                               event(1300, "M", "accent", "9.5"), event(1480, "T", "out", "41.00")},
                              {event(2000, "M", "", "1", "3/4", "90"), event(2480, "T", "out")}};
    tNA.pickupEvents[0] = event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    for (int from : {0, 1}) {
        // Going from cue 0 to cue 1 shrinks six rows to two and replaces the greyed pickup row
        // with a plain one; the other way the table has to grow. Index 2 is outside the store, so
        // filling must empty the table instead of leaving the old rows.
        for (int to : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            auto table = tNA.makeTnDsplyArray(from);
            tNA.fillTnDsplyArray(to, table);
            EXPECT_EQ(table, tNA.makeTnDsplyArray(to));
        }
    }
}

} // namespace
} // namespace tavrine
