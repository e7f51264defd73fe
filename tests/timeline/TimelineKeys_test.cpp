// The timeline by keyboard: each key selects what the matching click selects, through the same handlers.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "timeline/TimelineKeys.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

class KeysHost : public TimelineHostCallbacks {
public:
    std::vector<std::string> calls;
    void onSmoothRegionSelected(double rs, double, double, double, int64_t, int64_t) override {
        calls.push_back("region " + text::shortest(rs));
    }
    void onSmoothRegionDeselected() override { calls.push_back("regionOff"); }
    void onBeatSelected(double s, std::optional<double> e) override {
        calls.push_back("select " + text::shortest(s) + (e ? " " + text::shortest(*e) : std::string()));
    }
    void onBeatDeselected() override { calls.push_back("deselect"); }
};

struct Cue {
    Rows rows;
    std::optional<double> mxInBeat; // a pickup bar's
};

// 4/4 from beat 1 to the T event at beat 12.
Cue plainCue() {
    return {{mRow(1, "4/4", "120"), mRow(5, "", "110"), tRow(9), tRow(12)}, std::nullopt};
}

// A ritardando generated from `startBeat` onto the hit at beat 12, after 120 BPM from beat 1.
Cue ritardandoFrom(double startBeat) {
    Rows rows{mRow(1, "4/4", "120")};
    addGenerated(rows, startBeat, 11.75);
    rows.push_back(tRow(12, 1200));
    rows.push_back(tRow(16));
    return {rows, std::nullopt};
}

// The ritardando over beats 8 to 12.
Cue smoothCue() {
    return ritardandoFrom(8);
}

// The same ritardando from the second half of beat 8.
Cue offBeatRegionCue() {
    return ritardandoFrom(8.5);
}

// A pickup bar from beat -1, Mx In on beat 1.
Cue pickupCue() {
    return {{mRow(-1, "4/4", "120"), mRow(1), tRow(12)}, 1.0};
}

const std::map<std::string, TimelineKey> keyNames{
    {"Left", TimelineKey::Previous}, {"Right", TimelineKey::Next},    {"Home", TimelineKey::First},
    {"End", TimelineKey::Last},      {"Down", TimelineKey::ToRegion}, {"Up", TimelineKey::ToBeats},
    {"Esc", TimelineKey::Clear}};

// What is selected, in one word: "5", "2-4" (start, then the moving end), "region 8", or "none".
std::string selectionOf(const TimelineViewState& state) {
    if (state.smoothRegionSelection)
        return "region " + text::shortest(state.smoothRegionSelection->regionStartBeat);
    if (!state.beatSelection)
        return "none";
    const auto [start, end] = *state.beatSelection;
    return text::shortest(start) + (start == end ? "" : "-" + text::shortest(end));
}

struct KeyRow {
    const char* name;
    Cue (*cue)();
    const char* keys; // "S+" holds Shift
    const char* selected;
    std::optional<std::vector<std::string>> lastCalls; // the host calls of the last key
};

class TimelineKeysTest : public ProgramTest, public ::testing::WithParamInterface<KeyRow> {
protected:
    void load(const Cue& cue) {
        source.cueData = cue.rows;
        source.hasPickup = cue.mxInBeat.has_value();
        source.mxInBeat = cue.mxInBeat.value_or(1);
        root.appear(1200);
    }
    // Presses the keys in turn ("Right*3" three times); the answer of the last one.
    bool press(const std::string& keys) {
        std::istringstream words(keys);
        bool taken = false;
        for (std::string word; words >> word;) {
            const bool shift = word.rfind("S+", 0) == 0;
            const size_t star = word.find('*');
            const int times = star == std::string::npos ? 1 : std::stoi(word.substr(star + 1));
            const std::string name =
                word.substr(shift ? 2 : 0, star == std::string::npos ? star : star - (shift ? 2 : 0));
            for (int i = 0; i < times; ++i) {
                host.calls.clear();
                taken = timelineKey(root, keyNames.at(name), shift);
            }
        }
        return taken;
    }
    TimelineDataSource source;
    KeysHost host;
    TimelineInteraction root{source, &host};
};

TEST_P(TimelineKeysTest, KeysSelectAsClicksDo) {
    const KeyRow& row = GetParam();
    load(row.cue());
    press(row.keys);
    EXPECT_EQ(selectionOf(root.state()), row.selected) << row.keys;
    if (row.lastCalls)
        EXPECT_EQ(host.calls, *row.lastCalls) << row.keys;
}

using Calls = std::vector<std::string>;

TEST_F(TimelineKeysTest, EscapeWithNothingSelectedIsNotTheTimelines) {
    load(plainCue());
    EXPECT_FALSE(press("Esc"));
    EXPECT_TRUE(press("Right"));
    EXPECT_TRUE(press("Esc"));
}

// A pickup bar draws beats before Mx In, which a click cannot select; the keys skip them too. Every beat
// the keys reach lies in the row that draws it, at the x it is drawn at.
TEST_F(TimelineKeysTest, TheKeysReachTheBeatsAClickReaches) {
    load(pickupCue());
    ASSERT_LT(root.layout().rowLayouts().front().startBeat, 1);
    const auto beats = selectableBeats(root);
    ASSERT_FALSE(beats.empty());
    EXPECT_EQ(beats.front(), 1);
    root.beatTap(0, false);
    EXPECT_FALSE(root.state().beatSelection) << "a click before Mx In selects nothing";
    load(plainCue());
    root.appear(400); // several rows
    ASSERT_GT(root.layout().rowLayouts().size(), 1u);
    press("End");
    const auto place = placeOfBeat(root, 12);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->row, root.layout().rowLayouts().size() - 1);
    EXPECT_FALSE(placeOfBeat(root, 40));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TimelineKeysTest,
    ::testing::Values(
        KeyRow{"FirstRightTakesTheFirstBeat", plainCue, "Right", "1.0", Calls{"select 1.0"}},
        KeyRow{"FirstLeftTakesTheFirstBeat", plainCue, "Left", "1.0"},
        KeyRow{"RightRightFromTheFirst", plainCue, "Home Right*2", "3.0", Calls{"select 3.0"}},
        KeyRow{"EndTakesTheLastBeat", plainCue, "End", "12.0"},
        KeyRow{"LeftStopsAtTheFirst", plainCue, "Home Left", "1.0"},
        KeyRow{"RightStopsAtTheLast", plainCue, "End Right", "12.0"},
        KeyRow{"ShiftRightExtends", plainCue, "Home Right S+Right*2", "2.0-4.0", Calls{"select 2.0 4.0"}},
        KeyRow{"ShiftLeftShrinks", plainCue, "Home Right S+Right*2 S+Left", "2.0-3.0"},
        KeyRow{"BackOntoTheStartIsOneBeat", plainCue, "Home Right S+Right S+Left", "2.0",
               Calls{"select 2.0"}},
        KeyRow{"ShiftLeftPastTheStart", plainCue, "Home Right S+Left", "2.0-1.0", Calls{"select 2.0 1.0"}},
        KeyRow{"ShiftEndExtendsToTheLast", plainCue, "Home Right S+End", "2.0-12.0"},
        KeyRow{"ShiftWithoutSelectionSelectsOne", plainCue, "S+Right", "1.0", Calls{"select 1.0"}},
        KeyRow{"PlainMoveFromARangeLeavesOne", plainCue, "Home S+Right*2 Right", "4.0"},
        KeyRow{"EscapeClears", plainCue, "Home Right Esc", "none", Calls{"deselect"}},
        KeyRow{"PickupBeatsBeforeMxInAreSkipped", pickupCue, "Home", "1.0"},
        KeyRow{"LeftStopsAtMxIn", pickupCue, "Home Right Left*2", "1.0"},
        KeyRow{"DownOnABeatOfARegionTakesIt", smoothCue, "Home Right*8 Down", "region 8.0",
               Calls{"deselect", "region 8.0"}},
        KeyRow{"DownOverARangeTakesTheRegion", smoothCue, "Home Right*6 S+Right*4 Down", "region 8.0",
               Calls{"deselect", "region 8.0"}},
        KeyRow{"DownOutsideARegionKeepsTheBeat", smoothCue, "Home Right*2 Down", "3.0", Calls{}},
        KeyRow{"DownOnTheHitKeepsTheBeat", smoothCue, "Home Right*11 Down", "12.0", Calls{}},
        KeyRow{"UpLeavesTheRegionOnItsFirstBeat", smoothCue, "Home Right*8 Down Up", "8.0",
               Calls{"regionOff", "select 8.0"}},
        KeyRow{"RightFromARegion", smoothCue, "Home Right*9 Down Right", "9.0"},
        KeyRow{"LeftFromARegion", smoothCue, "Home Right*9 Down Left", "7.0"},
        KeyRow{"RightFromARegionBetweenBeats", offBeatRegionCue, "Home Right*9 Down Right", "9.0"},
        KeyRow{"LeftFromARegionBetweenBeats", offBeatRegionCue, "Home Right*9 Down Left", "8.0"},
        KeyRow{"EscapeClearsARegion", smoothCue, "Home Right*9 Down Esc", "none", Calls{"regionOff"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrine::timeline
