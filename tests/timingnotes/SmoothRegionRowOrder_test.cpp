// Between an edit and the commit that sorts them, a cue's rows can stand in any order that stale frames
// give them: a smooth region's quarter events after the event that follows the region, picture events
// anywhere. The passes must give every row what they give it in the sorted cue. A pass that starts later,
// as after a lock or a region's end, must leave a settled cue with smooth regions as it found it.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

TnEventRow picture(int64_t frame, const std::string& beat, const std::string& description, bool hit) {
    TnEventRow row = tEvent(frame, beat, description);
    row[tn::Hit] = hit ? "1" : "0";
    return row;
}

struct RegionCue {
    const char* name;
    int code;
    TnEventList rows;                              // in beat order
    std::vector<std::pair<int, int>> regions;      // start and closing row of each region, filled in order
    std::vector<std::pair<size_t, int64_t>> stale; // frames an edit left behind, set after the fill

    size_t add(TnEventRow row) {
        rows.push_back(std::move(row));
        return rows.size() - 1;
    }
    void addStale(TnEventRow row, int64_t staleFrame) { stale.push_back({add(std::move(row)), staleFrame}); }
};

// A smooth region from whole beat `start` to the closing hit at `end`, its frames and tempos left to the
// fill, with a picture event that is no hit on the slope after its quarter number `pictureAfter`.
struct Slope {
    int start;
    int end;
    int64_t startFrame; // ignored when the cue's last row already starts the region
    int64_t endFrame;
    const char* label;
    int pictureAfter;
    int64_t pictureFrame;
    const char* picture;
};

void addRegion(RegionCue& c, const Slope& s, bool startsAtLastRow = false) {
    const int startIdx =
        startsAtLastRow
            ? static_cast<int>(c.rows.size()) - 1
            : static_cast<int>(c.add(mEvent(text::shortest(s.start), "", s.startFrame, "", s.label)));
    for (int k = 1; k < (s.end - s.start) * 4; ++k) {
        const std::string beat = text::fixed2(s.start + k / 4.0);
        c.add(mEvent(beat, "", 0, "", "tmpoBt " + beat));
        if (k == s.pictureAfter)
            c.add(picture(s.pictureFrame, "", s.picture, false));
    }
    const size_t closing = c.add(picture(s.endFrame, text::shortest(s.end), "Hit", true));
    c.regions.push_back({startIdx, static_cast<int>(closing)});
}

// The example of a cue whose end-beat M event carries the tempo after the region: quarters 16.25 to 17.75
// end at frame 188902; the M event at beat 18, locked at 97.81 BPM, still stands at a stale frame 188878.
constexpr size_t exampleLastQuarter = 9, exampleM18 = 11, exampleM22 = 12, exampleHit = 13;
RegionCue lockedTempoAfterRitardando() {
    RegionCue c{"locked tempo after a ritardando, 23.976 fps", code23976, {}, {}, {}};
    c.add(mEvent("1", "101.1", 188663, "4/4", "Mx In"));
    addRegion(c, {16, 18, 188876, 188906, "Rit.", 3, 188889, "Door"});
    c.addStale(mEvent("18", "97.81", 188906, "", "a tempo " + std::string(tempoLockMarker)), 188878);
    c.add(mEvent("22", "", 188950, "3/4", "Bar 6"));
    c.add(picture(189168, "", "Hit", true));
    c.add(picture(189300, "", "Mx Out", false));
    return c;
}

// The end-beat M event sets only a meter: the region's last quarter event stays the reference after it,
// up to the next tempo.
RegionCue meterAfterRitardando() {
    constexpr int64_t F = 1000;
    RegionCue c{"meter after a ritardando, 24 fps", code24, {}, {}, {}};
    c.add(mEvent("1", "120", F, "4/4", "Mx In"));
    addRegion(c, {3, 5, F + 24, F + 60, "Rit.", 2, F + 32, "Door"});
    c.addStale(mEvent("5", "", F + 60, "3/4", "Bar 2"), F + 48);
    c.addStale(mEvent("6", "80", F + 80, "", "Meno mosso"), F + 50);
    c.add(picture(F + 100, "", "Hit", true));
    c.addStale(mEvent("8", "", F + 110, "", "Bar 3"), F + 90);
    c.add(picture(F + 150, "", "Mx Out", false));
    return c;
}

// Two regions with a tempo change between them and picture events on both slopes.
RegionCue twoRegions() {
    constexpr int64_t F = 5000;
    RegionCue c{"accelerando, tempo, ritardando, 25 fps", code25, {}, {}, {}};
    c.add(mEvent("1", "100", F, "4/4", "Mx In"));
    addRegion(c, {3, 5, F + 30, F + 54, "Accel.", 2, F + 40, "Door"});
    c.addStale(mEvent("5", "132", F + 54, "", "Tempo"), F + 45);
    c.addStale(mEvent("7", "", F + 77, "3/4", "Bar 3"), F + 60);
    addRegion(c, {8, 10, F + 88, F + 118, "Rit.", 3, F + 99, "Window"});
    c.addStale(mEvent("10", "", F + 118, "4/4", "Bar 4"), F + 100);
    c.add(picture(F + 140, "", "Hit", true));
    c.add(picture(F + 170, "", "Mx Out", false));
    return c;
}

// A region that starts at Mx In: nothing with a tempo lies before it.
RegionCue accelerandoFromMxIn() {
    constexpr int64_t F = 9000;
    RegionCue c{"accelerando from Mx In, 29.97 fps", code2997, {}, {}, {}};
    c.add(mEvent("1", "90", F, "4/4", "Mx In"));
    addRegion(c, {1, 3, F, F + 34, "", 2, F + 12, "Door"}, true);
    c.addStale(mEvent("3", "", F + 34, "3/4", "Bar 2"), F + 20);
    c.addStale(mEvent("5", "110", F + 60, "", "Più mosso"), F + 25);
    c.add(picture(F + 90, "", "Hit", true));
    c.addStale(mEvent("7", "", F + 100, "", "Bar 4"), F + 70);
    c.add(picture(F + 130, "", "Mx Out", false));
    return c;
}

// M events outside every region keep their order in every arrangement (the walk back through the list
// chooses among them by it); Mx In stays first.
bool isSpine(const TnEventRow& row, size_t index, const RegionCue& c) {
    if (index == 0)
        return true;
    if (row[tn::Type] != "M" || row[tn::Description].starts_with("tmpoBt "))
        return false;
    return std::none_of(c.regions.begin(), c.regions.end(),
                        [index](const auto& r) { return static_cast<size_t>(r.first) == index; });
}

// The order a commit would give the rows on their stale frames.
std::vector<size_t> byFrame(const TnEventList& rows) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin() + 1, order.end(), [&rows](size_t x, size_t y) {
        return std::stoll(rows[x][tn::Frames]) < std::stoll(rows[y][tn::Frames]);
    });
    return order;
}

// A random arrangement: region rows and picture events anywhere, the other M events in their order.
std::vector<size_t> shuffled(const TnEventList& rows, const RegionCue& c, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<uint64_t> key(rows.size());
    std::vector<uint64_t> spineKeys;
    for (size_t i = 1; i < rows.size(); ++i) {
        key[i] = random();
        if (isSpine(rows[i], i, c))
            spineKeys.push_back(key[i]);
    }
    std::sort(spineKeys.begin(), spineKeys.end());
    for (size_t i = 1, s = 0; i < rows.size(); ++i)
        if (isSpine(rows[i], i, c))
            key[i] = spineKeys[s++];
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin() + 1, order.end(), [&key](size_t x, size_t y) { return key[x] < key[y]; });
    return order;
}

TnEventList arranged(const TnEventList& rows, const std::vector<size_t>& order) {
    TnEventList out;
    for (size_t from : order)
        out.push_back(rows[from]);
    return out;
}

size_t placeOf(const std::vector<size_t>& order, size_t row) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), row) - order.begin());
}

bool keepsSpineOrder(const TnEventList& rows, const RegionCue& c, const std::vector<size_t>& order) {
    std::vector<size_t> spine;
    for (size_t from : order)
        if (isSpine(rows[from], from, c))
            spine.push_back(from);
    return !order.empty() && order[0] == 0 && std::is_sorted(spine.begin(), spine.end());
}

class SmoothRegionRowOrder : public TempoMapTest {
protected:
    static void fullPasses() {
        ASSERT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 0), "");
        ASSERT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 1), "");
    }
    // The cue filled region by region, with full passes after each fill as the tempo calculations run
    // them, then the stale frames an edit left.
    static TnEventList filled(const RegionCue& c) {
        setRate(c.code);
        tNA.qsEvntsArraysArray = {c.rows};
        for (const auto& [start, end] : c.regions) {
            EXPECT_EQ(tNA.populateSmoothSectionTempos(0, start, end), "") << c.name;
            fullPasses();
        }
        TnEventList rows = tNA.qsEvntsArraysArray[0];
        for (const auto& [index, frame] : c.stale)
            rows[index][tn::Frames] = text::frameText(frame);
        return rows;
    }
    static TnEventList passed(TnEventList rows) {
        tNA.qsEvntsArraysArray = {std::move(rows)};
        fullPasses();
        return tNA.qsEvntsArraysArray[0];
    }
};

TEST_F(SmoothRegionRowOrder, TheExampleMeasuresFromTheTempoAfterTheRegion) {
    const RegionCue c = lockedTempoAfterRitardando();
    const TnEventList input = filled(c);
    ASSERT_EQ(input[exampleLastQuarter][tn::Beat], "17.75");
    ASSERT_EQ(input[exampleLastQuarter][tn::Frames], "0188902") << "the fill puts the last quarter there";
    ASSERT_EQ(input[exampleM18][tn::Frames], "0188878");
    std::vector<size_t> sorted(input.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    const auto stale = byFrame(input);
    ASSERT_LT(placeOf(stale, exampleM18), placeOf(stale, exampleLastQuarter))
        << "on its stale frame the end-beat M event stands before the last quarter event";
    for (const auto& order : {sorted, stale}) {
        const TnEventList out = passed(arranged(input, order));
        EXPECT_EQ(out[placeOf(order, exampleM18)][tn::Frames], "0188906") << "a quarter beat after 17.75";
        EXPECT_EQ(out[placeOf(order, exampleM22)][tn::Frames], "0188965") << "4 beats at 97.81 after it";
        EXPECT_EQ(out[placeOf(order, exampleHit)][tn::Beat], "35.81") << "measured from beat 18 at 97.81";
    }
}

TEST_F(SmoothRegionRowOrder, EveryArrangementGivesWhatTheSortedCueGives) {
    const RegionCue cues[] = {lockedTempoAfterRitardando(), meterAfterRitardando(), twoRegions(),
                              accelerandoFromMxIn()};
    for (const auto& c : cues) {
        const TnEventList input = filled(c);
        const TnEventList expected = passed(input);
        std::vector<std::vector<size_t>> orders = {byFrame(input)};
        for (uint64_t seed = 1; seed <= 5; ++seed)
            orders.push_back(shuffled(input, c, seed));
        for (size_t o = 0; o < orders.size(); ++o) {
            const auto& order = orders[o];
            ASSERT_TRUE(keepsSpineOrder(input, c, order)) << c.name << ", arrangement " << o;
            const TnEventList out = passed(arranged(input, order));
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(out[i], expected[order[i]])
                    << c.name << ", arrangement " << o << ": row " << order[i] << " ("
                    << input[order[i]][tn::Description] << ") at index " << i;
        }
    }
}

// A pass from a later index reaches the T event on the second slope and measures it from before the
// slope, as a full pass does; it must take the slope's beat again. The T event on the first slope lies
// before the start: the pass leaves it as the caller left it, even off its slope.
TEST_F(SmoothRegionRowOrder, APassFromALaterIndexPutsTheSlopesItReachesBack) {
    const RegionCue c = twoRegions();
    const TnEventList settled = passed(filled(c));
    const auto indexOf = [&settled](const char* description) {
        return static_cast<size_t>(std::find_if(settled.begin(), settled.end(),
                                                [description](const TnEventRow& row) {
                                                    return row[tn::Description] == description;
                                                }) -
                                   settled.begin());
    };
    const size_t start = indexOf("Bar 3"), door = indexOf("Door"), window = indexOf("Window");
    ASSERT_LT(door, start);
    ASSERT_LT(start, window);
    TnEventList rows = settled;
    rows[door][tn::Beat] = "4.00";
    tNA.qsEvntsArraysArray = {rows};
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, static_cast<int>(start)), "");
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, static_cast<int>(start)), "");
    const auto& out = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(out.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(out[i], rows[i]) << "row " << i << " (" << rows[i][tn::Description] << ")";
    EXPECT_NE(settled[window][tn::Beat], "") << "the fill gave the second slope's T event its beat";
}

} // namespace
