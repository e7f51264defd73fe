/*
 * Checks what a row paints by reading back a recorded list of paint commands instead of pixels.
 * Row inputs and the geometry built from them go into the paint functions, and the tests look
 * commands up by text, kind or paint and compare position, colour and weight. The decisions behind
 * the drawing, such as slash maps, marker looks, dot looks and the curve-drag context, are also
 * called on their own, so limits and priorities can be tried with plain values. Several checks go
 * by index and so depend on the order in which commands are added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/UserCharacters.h"
#include "timeline/BeatLayer.h"
#include "timeline/CurveDrag.h"
#include "timeline/RowLabels.h"
#include "timeline/RowPainter.h"
#include "timeline/TempoGraphPaint.h"
#include "timeline/TimelineTestInputs.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Matches the whole text, not a part of it. The pointers lead into the list itself, so the list
// must outlive them and must not be painted on while they are in use.
std::vector<const PaintCommand*> textsOf(const PaintList& list, const std::string& text) {
    std::vector<const PaintCommand*> found;
    for (const PaintCommand& c : list.commands())
        if (c.kind == PaintCommand::Kind::Text && c.text == text)
            found.push_back(&c);
    return found;
}

// --- Film-event and musical-event labels ---

TEST(RowLabelsTest, FilmLabelsByRowRangeAndLook) {
    RowInputs row = rowFrom({described("T", 1, "Door slams shut on him"), described("T", 3, "", "0:02.00"),
                             described("T", 5, "next row", "0:03.00")},
                            1, 5);
    // The event at 3 lies in the selection as well, but it is also the hovered event, index 1, and
    // that settles its colour.
    row.beatSelection = BeatSelection{3, 1};
    row.hoveredTimeEvent = 1;
    const RowGeometry g(row);
    PaintList list;
    paintFilmEvents(list, row, g);
    // The event at the row's end belongs to the next row; an empty description gives one line.
    ASSERT_EQ(list.size(), 3u);
    const auto first = textsOf(list, "0:01.00");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->paint, (Paint{PaintColour::Blue})); // selected: blue, bold
    EXPECT_EQ(first[0]->weight, FontWeight::Bold);
    EXPECT_DOUBLE_EQ(first[0]->x1, g.xForBeat(1));
    EXPECT_DOUBLE_EQ(first[0]->y1, 14 + lineHeight(9) / 2);
    ASSERT_EQ(textsOf(list, "Door slams s").size(), 1u); // the first 12 characters
    EXPECT_EQ(textsOf(list, "Door slams s")[0]->paint, (Paint{PaintColour::Gray}));
    const auto hovered = textsOf(list, "0:02.00");
    ASSERT_EQ(hovered.size(), 1u);
    EXPECT_EQ(hovered[0]->paint, (Paint{PaintColour::Green})); // the drag's target, selected or not
    row.beatSelection.reset();
    row.hoveredTimeEvent.reset();
    PaintList plain;
    paintFilmEvents(plain, row, g);
    // With neither selection nor hover the time falls back to a paler blue in regular weight.
    EXPECT_EQ(textsOf(plain, "0:01.00")[0]->paint, (Paint{PaintColour::Blue, 0.7}));
    EXPECT_EQ(textsOf(plain, "0:01.00")[0]->weight, FontWeight::Regular);
}

TEST(RowLabelsTest, MusicalLabelTexts) {
    // One character of four UTF-8 bytes, so cutting a label by bytes could split it.
    const std::string lock = "\xF0\x9F\x94\x92";
    // A leading lock moves behind the title. The text of a generated beat is dropped, which leaves
    // the lock if there is one and otherwise an empty label.
    struct Case {
        std::string description;
        std::string label;
    } cases[] = {
        {"Theme", "Theme"}, {lock + " Title", "Title " + lock},
        {"tmpoBt 3.0", ""}, {"tmpoBt 3.0 " + lock, lock},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musicalLabelText(makeBeatEvent(described("M", 2, c.description), 0)), c.label)
            << c.description;
    // The marker counts as one character: after 10 characters it is the twelfth and shows, after 11 not.
    EXPECT_EQ(firstCharacters("abcdefghij " + lock, 12), "abcdefghij " + lock);
    EXPECT_EQ(firstCharacters("abcdefghijk " + lock, 12), "abcdefghijk ");
    // The letter and its combining accent count as one character, so the three kept here take five
    // bytes.
    EXPECT_EQ(firstCharacters("e\xCC\x81tude of a long title", 3), "e\xCC\x81tu"); // é as e + accent
}

TEST(RowLabelsTest, WhichMusicalEventsAreLabelled) {
    const std::string lock = "\xF0\x9F\x94\x92";
    // 6.25, 6.5 and 6.75 complete the quarters of beat 6, so 6.25 loses its text while 6 keeps its
    // own. 8.5 has no quarters beside it and stays labelled. 2 has no text, and 7 is a T event,
    // not an M event.
    Rows rows{described("M", 1, "Theme"),
              described("M", 2, ""),
              described("M", 3, "tmpoBt 3.0"),
              described("M", 4, "tmpoBt 4.0 " + lock),
              described("M", 4.5, "tmpoBt 4.5 " + lock),
              described("M", 6, "Quarter grid"),
              described("M", 6.25, "own text"),
              described("M", 6.5, ""),
              described("M", 6.75, ""),
              described("M", 8.5, "Half of 6/8"),
              described("T", 7, "Hit")};
    const RowInputs row = rowFrom(rows, 1, 10);
    const RowGeometry g(row);
    std::vector<double> beats;
    for (const BeatEvent* e : labeledMusicalEvents(row, g.meters()))
        beats.push_back(e->beatNumber);
    // Generated beats only when locked and whole; the quarters of a divided beat never, even with a text.
    EXPECT_EQ(beats, (std::vector<double>{1, 4, 6, 8.5}));
    PaintList list;
    paintMusicalEvents(list, row, g);
    EXPECT_EQ(list.commands()[0].kind, PaintCommand::Kind::Line); // the start bar line's continuation
    EXPECT_DOUBLE_EQ(list.commands()[0].x1, 60);
    // The single lock is the label of beat 4; the one at 4.5 is locked too but is no whole beat.
    EXPECT_EQ(textsOf(list, lock).size(), 1u);
    EXPECT_DOUBLE_EQ(textsOf(list, "Theme")[0]->x1, g.xForBeat(1));
}

// --- Hit slashes ---

TEST(HitSlashTest, HitRowsToSlashes) {
    // The second field is the hit's beat, the fourth its kind: 1 gives a bold half, 2 a bold first
    // third, 3 a bold second third, 0 two thirds with neither bold. The optional fifth shifts the
    // beat grid: with 0.5 beats start at 2.5, 3.5 and so on, so a hit at 4.0 is keyed by 3.5. A
    // hit at 2.9995 is near enough to 3 to be counted there and not under 2.
    struct Case {
        std::vector<std::string> hit;
        double key;
        std::vector<HitSlash> slashes;
    } cases[] = {
        {{"", "3.5", "", "1"}, 3, {{0.5, true}}},
        {{"", "4.0", "", "1", "0.5"}, 3.5, {{0.5, true}}},
        {{"", "2.9995", "", "1", "0"}, 3, {{0.5, true}}},
        {{"", "5.33", "", "2"}, 5, {{oneThird, true}, {twoThirds, false}}},
        {{"", "6.66", "", "3"}, 6, {{oneThird, false}, {twoThirds, true}}},
        {{"", "7.5", "", "0"}, 7, {{oneThird, false}, {twoThirds, false}}},
    };
    for (const Case& c : cases) {
        RowInputs row = rowFrom({}, 1, 9);
        row.hitsToShow = std::make_shared<HitRows>(HitRows{c.hit});
        const auto slashes = hitSlashesByWholeBeat(row);
        ASSERT_EQ(slashes.size(), 1u) << c.hit[1];
        EXPECT_DOUBLE_EQ(slashes.begin()->first, c.key);
        EXPECT_EQ(slashes.begin()->second, c.slashes);
    }
    // Unreadable rows draw nothing.
    RowInputs row = rowFrom({}, 1, 9);
    // In turn: an empty kind, a beat that is no number, a row too short to have a kind, and an
    // infinite beat.
    row.hitsToShow = std::make_shared<HitRows>(
        HitRows{{"", "3.5", "", ""}, {"", "x", "", "1"}, {"", "3.5", ""}, {"", "inf", "", "1"}});
    EXPECT_TRUE(hitSlashesByWholeBeat(row).empty());
}

TEST(HitSlashTest, TripletPairWinsAndRowBounds) {
    RowInputs row = rowFrom({}, 1, 5);
    // Three hits fall into beat 3. The one at 3.33 has kind 3, so the second third is bold: the
    // kind decides, not the position. 5.5 is keyed by 5, the row's end, and dropped. The last
    // hit's grid puts its beat at 0.9995, a hair before the row.
    row.hitsToShow = std::make_shared<HitRows>(HitRows{{"", "3.5", "", "1"},
                                                       {"", "3.33", "", "3"},
                                                       {"", "3.66", "", "2"},
                                                       {"", "5.5", "", "1"},
                                                       {"", "1.4995", "", "1", "0.9995"}});
    const auto slashes = hitSlashesByWholeBeat(row);
    ASSERT_EQ(slashes.size(), 2u);
    // The triplet pair replaces the eighth; of two triplet hits the first stays.
    EXPECT_EQ(slashes.at(3), (std::vector<HitSlash>{{oneThird, false}, {twoThirds, true}}));
    // A grid beat at the row's end belongs to the next row; one a hair before the start still here.
    EXPECT_TRUE(slashes.contains(0.9995));
    // The match has a small tolerance: 0.009 from the key still counts, 0.02 does not.
    EXPECT_TRUE(rendersAsHitSlash(slashes, 3.009));
    EXPECT_FALSE(rendersAsHitSlash(slashes, 3.02));
}

TEST(HitSlashTest, PickupMxInMarks) {
    // With no hits given, the Mx In beat of a pickup row makes the marks itself. It goes by
    // nearness: 0.34 counts as one third and 0.66 as two thirds, while 0.25 is close to neither a
    // third nor a half and gives an empty map.
    struct Case {
        double mxIn;
        std::vector<HitSlash> slashes;
    } cases[] = {{0.5, {{0.5, true}}},
                 {0.34, {{oneThird, true}, {twoThirds, false}}},
                 {0.66, {{oneThird, false}, {twoThirds, true}}},
                 {0.25, {}}};
    for (const Case& c : cases) {
        RowInputs row = rowFrom({}, 0, 5);
        row.hasPickup = true;
        row.mxInBeat = c.mxIn;
        const auto slashes = hitSlashesByWholeBeat(row);
        if (c.slashes.empty()) {
            EXPECT_TRUE(slashes.empty());
            continue;
        }
        ASSERT_TRUE(slashes.contains(0)) << c.mxIn;
        EXPECT_EQ(slashes.at(0), c.slashes);
    }
    // A hit already on that beat wins over the Mx In marks.
    RowInputs row = rowFrom({}, 0, 5);
    row.hasPickup = true;
    row.mxInBeat = 0.5;
    // Kind 2 gives the pair of thirds, where the Mx In beat at 0.5 would have given a single half.
    row.hitsToShow = std::make_shared<HitRows>(HitRows{{"", "0.33", "", "2"}});
    EXPECT_EQ(hitSlashesByWholeBeat(row).at(0),
              (std::vector<HitSlash>{{oneThird, true}, {twoThirds, false}}));
}

TEST(HitSlashTest, SlashesAreDrawnBoldOrSquashedGrey) {
    RowInputs row = rowFrom({}, 1, 5);
    row.hitsToShow = std::make_shared<HitRows>(HitRows{{"", "2.33", "", "2"}});
    const RowGeometry g(row);
    PaintList list;
    paintBeatLine(list, row, g, RowGestureState{});
    std::vector<const PaintCommand*> slashes = textsOf(list, "/");
    // The beat at 2 turns into its hit-slash form, then the two slashes.
    ASSERT_EQ(slashes.size(), 3u);
    EXPECT_EQ(slashes[1]->weight, FontWeight::Bold);
    EXPECT_EQ(slashes[1]->paint, (Paint{PaintColour::Black}));
    EXPECT_DOUBLE_EQ(slashes[1]->x1, g.xForBeat(2 + oneThird));
    EXPECT_DOUBLE_EQ(slashes[1]->y1, beatLineTop + 30);
    EXPECT_EQ(slashes[2]->paint, (Paint{PaintColour::HitSlashGray}));
    EXPECT_DOUBLE_EQ(slashes[2]->scaleY, 0.65);
}

// --- Beat markers ---

TEST(BeatMarkerTest, LooksByState) {
    RowInputs row = rowFrom({tRow(3)}, 1, 9);
    const CueMeters& meters = *row.meters;
    const BeatMarkerLook plain = beatMarkerLook(row, meters, 2, false);
    EXPECT_EQ(plain.state, (Paint{PaintColour::Black}));
    EXPECT_FALSE(plain.selected || plain.draggable || plain.dimmed);
    // The selection runs from 2 to 4, and its later end is the draggable one. Hovered event 0 is
    // the T event at 3. Beat 3 lies in the selection and still turns green, and 4 turns orange
    // while dragged, so the plain selection colour shows at 2.
    row.beatSelection = BeatSelection{4, 2};
    row.isDraggingBeat = true;
    row.draggedBeat = 4;
    row.hoveredTimeEvent = 0;
    EXPECT_EQ(beatMarkerLook(row, meters, 2, false).state, (Paint{PaintColour::Accent}));
    EXPECT_FALSE(beatMarkerLook(row, meters, 2, false).draggable);
    const BeatMarkerLook dragged = beatMarkerLook(row, meters, 4, false);
    EXPECT_TRUE(dragged.draggable && dragged.beingDragged);
    EXPECT_EQ(dragged.state, (Paint{PaintColour::Orange}));
    EXPECT_EQ(beatMarkerLook(row, meters, 3, true).state, (Paint{PaintColour::Green})); // hovered wins
    // The last argument says that the beat is drawn as a hit slash, which dims its marker.
    const BeatMarkerLook slash = beatMarkerLook(row, meters, 6, true);
    EXPECT_TRUE(slash.dimmed);
    // The ring of the draggable end gives way to the drag rings.
    PaintList list;
    paintBeatMarker(list, dragged, 100, 30);
    const auto& c = list.commands();
    // The halo, 20 across, comes before the ring, 28 across; the checks below go by that order.
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[0].kind, PaintCommand::Kind::FillEllipse); // halo
    EXPECT_DOUBLE_EQ(c[0].x2 - c[0].x1, 20);
    EXPECT_EQ(c[1].kind, PaintCommand::Kind::StrokeEllipse);
    EXPECT_DOUBLE_EQ(c[1].x2 - c[1].x1, 28);
    EXPECT_DOUBLE_EQ(c[1].lineWidth, 2.5);
}

TEST(BeatMarkerTest, GlyphsAndNumbersByMeter) {
    RowInputs eighths = rowFrom({mRow(1, "6/8")}, 1, 7);
    PaintList list;
    paintBeatMarker(list, beatMarkerLook(eighths, *eighths.meters, 2, false), 0, 30);
    paintBeatMarker(list, beatMarkerLook(eighths, *eighths.meters, 2.5, false), 0, 30);
    EXPECT_EQ(textsOf(list, "/").size(), 2u);
    EXPECT_EQ(textsOf(list, "2.0").size(), 1u);
    EXPECT_EQ(textsOf(list, "2.5").size(), 0u); // half beats of x/8 have no number
    // The tolerance for a whole beat is one-sided: 3.005 gets its number, 2.995 does not, although
    // it is just as near.
    EXPECT_TRUE(beatMarkerLook(eighths, *eighths.meters, 3.005, false).showsNumber);
    EXPECT_FALSE(beatMarkerLook(eighths, *eighths.meters, 3.02, false).showsNumber);
    EXPECT_FALSE(beatMarkerLook(eighths, *eighths.meters, 2.995, false).showsNumber);
    // In a triplet cue x/8 keeps the cross, the whole number and the dot up and right.
    RowInputs triplet = rowFrom({mRow(1, "6/8")}, 1, 7, true);
    PaintList t;
    paintBeatMarker(t, beatMarkerLook(triplet, *triplet.meters, 2, false), 50, 30);
    EXPECT_EQ(textsOf(t, "\xE2\x9C\x95").size(), 1u);
    EXPECT_EQ(textsOf(t, "2").size(), 1u);
    const auto dot = std::find_if(t.commands().begin(), t.commands().end(), [](const PaintCommand& c) {
        return c.kind == PaintCommand::Kind::FillEllipse;
    });
    ASSERT_NE(dot, t.commands().end());
    // With the marker at 50, 30 the dot's centre is 10 to the right and 5 above, as y grows
    // downwards.
    EXPECT_DOUBLE_EQ((dot->x1 + dot->x2) / 2, 60);
    EXPECT_DOUBLE_EQ((dot->y1 + dot->y2) / 2, 25);
    // One decimal normally, the whole part alone in a triplet cue, where 2.5 becomes 2.
    EXPECT_EQ(beatNumberText(1.3333333, false), "1.3");
    EXPECT_EQ(beatNumberText(2.5, true), "2");
    EXPECT_EQ(beatNumberText(1e300, true), ""); // no integer holds it
}

TEST(BeatLineTest, BarLinesArrowsAndMeterLabelsAsWritten) {
    RowInputs row = rowFrom({mRow(1, "06/8"), tRow(2.5), mRow(4, "3/4")}, 1, 10);
    row.hoveredTimeEvent = 1;
    row.startMeasureNum = 7;
    const RowGeometry g(row);
    RowGestureState state;
    // A drag in progress shifts the line at 4 and its number by 20 to the left and turns the
    // number blue; the geometry itself stays as it was.
    state.draggingBarLineBeat = 4;
    state.barLineDragOffset = -20;
    PaintList list;
    paintBeatLine(list, row, g, state);
    EXPECT_EQ(textsOf(list, "06").size(), 1u); // as written
    EXPECT_DOUBLE_EQ(textsOf(list, "06")[0]->x1, 60 + 13);
    const auto dragged = textsOf(list, "8"); // the measure number of the bar at 4
    ASSERT_EQ(dragged.size(), 2u);           // the meter label's "8" and the number
    // The row starts in measure 7 and a 6/8 bar has three beats, so the line at 4 opens measure 8.
    // The meter label also contains an 8, and the font size of 11 tells the number apart.
    const auto number = dragged[0]->fontSize == 11 ? dragged[0] : dragged[1];
    EXPECT_EQ(number->paint, (Paint{PaintColour::Blue}));
    EXPECT_DOUBLE_EQ(number->x1, g.barLineX(4) - 20);
    EXPECT_EQ(textsOf(list, "7").size(), 1u); // the row's first measure
    // The hovered arrow: glow, band, thick green stem and head.
    int green = 0;
    for (const PaintCommand& c : list.commands())
        if (c.kind == PaintCommand::Kind::Line && c.paint == Paint{PaintColour::Green} && c.lineWidth == 3)
            ++green;
    // The stem and the two strokes of the head.
    EXPECT_EQ(green, 3);
}

// --- Tempo graph and dots ---

TEST(TempoGraphTest, ScaleLabels) {
    // A range of less than ten shows one decimal; from ten up the labels are rounded to whole
    // numbers, so 139.6 reads 140 and 100.4 reads 100.
    struct Case {
        TempoRange range;
        std::string top, bottom;
    } cases[] = {
        {{100.0, 109.9}, "109.9", "100.0"}, {{100, 110}, "110", "100"}, {{100.4, 139.6}, "140", "100"}};
    for (const Case& c : cases) {
        EXPECT_EQ(tempoScaleText(c.range, c.range.upper), c.top);
        EXPECT_EQ(tempoScaleText(c.range, c.range.lower), c.bottom);
    }
    RowInputs row = rowFrom({}, 1, 5);
    row.leftMargin = 25;
    const RowGeometry g(row);
    PaintList list;
    paintTempoGraph(list, row, g, RowGestureState{}, 800);
    const auto top = textsOf(list, "120");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_DOUBLE_EQ(top[0]->width, 20); // leftMargin 25 gives the least width
    EXPECT_DOUBLE_EQ(top[0]->x1 + top[0]->width / 2, 25 - 6);
    EXPECT_DOUBLE_EQ(top[0]->y1, tempoBandTop + 6);
}

TEST(TempoGraphTest, SmoothBandZoomLabelAndRubberBand) {
    RowInputs row = rowFrom({}, 1, 9);
    row.smoothRegionSelection = SmoothRegionSelection{3, 20, 20, 0, 0, 12};
    const RowGeometry g(row);
    RowGestureState state;
    // Too close to 1 to be worth a label. 1.06 below does get one, rounded to 1.1 and placed 30
    // points in from the width of 800.
    state.curveDragZoom = 1.04;
    state.rubberBandStart = RowPoint{100, 50};
    state.rubberBandEnd = RowPoint{160, 50};
    PaintList list;
    paintTempoGraph(list, row, g, state, 800);
    const auto band = std::find_if(list.commands().begin(), list.commands().end(), [](const PaintCommand& c) {
        return c.kind == PaintCommand::Kind::FillRect && c.paint == Paint{PaintColour::Orange, 0.15};
    });
    ASSERT_NE(band, list.commands().end());
    EXPECT_DOUBLE_EQ(band->x1, g.xForBeat(3));
    EXPECT_DOUBLE_EQ(band->x2, g.xForBeat(9)); // the selection runs past the row: the band stops at its end
    EXPECT_TRUE(textsOf(list, "1.0\xC3\x97").empty());
    // Taking the last command relies on the rubber band being painted after the rest of the graph.
    const PaintCommand& rubber = list.commands().back();
    EXPECT_TRUE(rubber.dashed);
    EXPECT_DOUBLE_EQ(rubber.y2 - rubber.y1, 1); // zero height is drawn one point high
    state.curveDragZoom = 1.06;
    PaintList zoomed;
    paintTempoGraph(zoomed, row, g, state, 800);
    ASSERT_EQ(textsOf(zoomed, "1.1\xC3\x97").size(), 1u);
    EXPECT_DOUBLE_EQ(textsOf(zoomed, "1.1\xC3\x97")[0]->x1, 770);
    row.smoothRegionSelection = SmoothRegionSelection{3, 20, 20, 0, 0, 0.5}; // ends before the row
    PaintList none;
    paintTempoGraph(none, row, g, state, 800);
    // The band is gone because the selection ends before the row, but the zoom label stays as long
    // as a region is selected.
    EXPECT_TRUE(textsOf(none, "1.1\xC3\x97").size() == 1u);
    EXPECT_TRUE(std::none_of(none.commands().begin(), none.commands().end(), [](const PaintCommand& c) {
        return c.paint == Paint{PaintColour::Orange, 0.15};
    }));
}

TEST(TempoGraphTest, DotLooks) {
    Rows rows{mRow(1, "4/4", "100")};
    addGenerated(rows, 8.25, 12);
    // Put in second place to keep the rows in beat order; it gives the region its start tempo of
    // 96 at beat 8.
    rows.insert(rows.begin() + 1, mRow(8, "", "96"));
    RowInputs row = rowFrom(rows, 1, 13);
    row.tempoSelection = TempoSelection{9, 5};
    row.smoothRegionSelection = SmoothRegionSelection{8, 12, 12, 0, 0, 12};
    const RowGeometry g(row);
    const CurveDragContext context = makeCurveDragContext(row);
    RowGestureState state;
    // The tempo selection runs from 5 to 9: its edge at 5 is blue and larger, 7 inside it is
    // paler, and 4.999 just misses the edge. Draggable dots have their own look, and 9.0000001
    // gets it because it rounds to the same quarter as 9.
    struct Case {
        double beat;
        Paint paint;
        double diameter;
    } cases[] = {
        {5, {PaintColour::Blue}, 8},
        {7, {PaintColour::Purple, 0.7}, 6},
        {4.999, {PaintColour::Purple}, 6},
        {9.0000001, {PaintColour::DraggableDot}, 9},
        {9.25, {PaintColour::DraggableDot}, 9},
        {2, {PaintColour::Purple}, 6},
    };
    for (const Case& c : cases) {
        const TempoDotLook look = tempoDotLook(row, g, context, state, TempoPoint{0, c.beat, 100});
        EXPECT_EQ(look.paint, c.paint) << c.beat;
        EXPECT_EQ(look.diameter, c.diameter) << c.beat;
    }
    // Outside the selection, 9.0000001 is neither an edge nor inside.
    RowInputs plain = row;
    plain.smoothRegionSelection.reset();
    EXPECT_EQ(tempoDotLook(plain, g, makeCurveDragContext(plain), state, TempoPoint{0, 9.0000001, 100}).paint,
              (Paint{PaintColour::Purple}));
    // A curve drag moves its dot and one within 0.01 of it; the label keeps the stored tempo.
    state.curveDragBeat = 9.25;
    state.curveDragCurrentBPM = 108;
    // 9.255 is 0.005 away from the dragged beat, so it takes the dragged tempo and look.
    const TempoDotLook dragged = tempoDotLook(row, g, context, state, TempoPoint{0, 9.255, 100});
    EXPECT_EQ(dragged.paint, (Paint{PaintColour::Orange}));
    EXPECT_EQ(dragged.diameter, 11);
    EXPECT_EQ(dragged.shownTempo, 108);
    // Inside the divided stretch only dots on drawn beats are labelled.
    EXPECT_FALSE(tempoDotLook(row, g, context, state, TempoPoint{0, 9.5, 100}).labelled);
    // 10 is a whole beat within the divided stretch, and 3 lies outside the stretch.
    EXPECT_TRUE(tempoDotLook(row, g, context, state, TempoPoint{0, 10, 100}).labelled);
    EXPECT_TRUE(tempoDotLook(row, g, context, state, TempoPoint{0, 3, 100}).labelled);
}

// --- Curve drag context ---

TEST(CurveDragContextTest, DraggableStretchAndTempos) {
    // Two events stand at 8 and the first has no tempo, so the start tempo comes from the second.
    // The last generated beat gets 80, less than 96, which makes the stretch slow down.
    Rows rows{mRow(1, "4/4", "120"), mRow(8), mRow(8, "", "96")};
    addGenerated(rows, 8.25, 12);
    rows.back()[tn::Tempo] = "80";
    RowInputs row = rowFrom(rows, 1, 13);
    EXPECT_TRUE(makeCurveDragContext(row).draggableQuarterBeats.empty()); // no selection
    row.smoothRegionSelection = SmoothRegionSelection{8, 12, 12, 0, 0, 12};
    const CurveDragContext context = makeCurveDragContext(row);
    EXPECT_EQ(context.startBPM, 96); // the first event at the start with a tempo
    // A beat at either end stays fixed: a selection from 8 to 12 leaves 9 to 11, which is quarters
    // 36 to 44, nine of them.
    EXPECT_EQ(context.draggableQuarterBeats.size(), 9u);
    EXPECT_EQ(*context.draggableQuarterBeats.begin(), 36);
    EXPECT_EQ(*context.draggableQuarterBeats.rbegin(), 44);
    EXPECT_TRUE(context.isSlowingDown);
    // Microseconds per beat: the 60 million in a minute divided by 96 make 625000.
    EXPECT_DOUBLE_EQ(context.startMSB, 60000000.0 / 96);
    row.smoothRegionSelection->selectionEndBeat = 10; // two beats: only the generated beat at 9
    EXPECT_EQ(makeCurveDragContext(row).draggableQuarterBeats, (std::set<int64_t>{36}));
    row.smoothRegionSelection->selectionEndBeat = 9.9; // shorter than 1.98 beats: nothing
    EXPECT_TRUE(makeCurveDragContext(row).draggableQuarterBeats.empty());
    EXPECT_EQ(quarterBeatIndex(12.25), 49);
    // The index is the beat times four, rounded: 12.3 gives 49.2 and so 49, 12.375 gives 49.5 and
    // so 50. NaN and values too large for an integer give no index.
    EXPECT_EQ(quarterBeatIndex(12.3), 49);
    EXPECT_EQ(quarterBeatIndex(12.375), 50);
    EXPECT_FALSE(quarterBeatIndex(1e300));
    EXPECT_FALSE(quarterBeatIndex(NAN));
}

TEST(CurveDragContextTest, EndWithoutTempoCountsAsSlowingDown) {
    Rows rows{mRow(1, "4/4", "60"), mRow(8, "", "96")};
    // These generated rows are left without a tempo, so the end offers nothing to compare with 96.
    addGenerated(rows, 8.25, 12);
    RowInputs row = rowFrom(rows, 1, 13);
    row.smoothRegionSelection = SmoothRegionSelection{8, 12, 12, 0, 0, 12};
    EXPECT_TRUE(makeCurveDragContext(row).isSlowingDown);
    row.smoothRegionSelection->regionStartBeat = 5; // no event with a tempo there
    // A start tempo of 0 means that none was found.
    EXPECT_EQ(makeCurveDragContext(row).startBPM, 0);
}

TEST(RowPainterTest, EveryBandInItsPlace) {
    RowInputs row =
        rowFrom({mRow(1, "4/4", "120"), described("T", 2, "Hit"), described("M", 3, "Tune")}, 1, 9);
    // The tempo point is set by hand; its label, 120.00, is what the test looks up in the tempo
    // band.
    row.tempoPoints = {TempoPoint{0, 1, 120}};
    row.tempoRange = {60, 180};
    const RowGeometry g(row);
    const PaintList list = paintRow(row, g, RowGestureState{}, 800);
    // As y grows downwards, the bands must follow in this order: film events, beat line, musical
    // events, tempo graph.
    EXPECT_LT(textsOf(list, "Hit")[0]->y1, beatLineTop);
    EXPECT_GT(textsOf(list, "Tune")[0]->y1, musicalBandTop - 7);
    EXPECT_LT(textsOf(list, "Tune")[0]->y1, tempoBandTop);
    EXPECT_GT(textsOf(list, "120.00")[0]->y1, tempoBandTop);
    for (const PaintCommand& c : list.commands()) {
        // Both ends are checked through min and max, since a line may run upwards. Nothing may
        // reach outside the row's own height.
        EXPECT_GE(std::min(c.y1, c.y2), 0) << c.text;
        EXPECT_LE(std::max(c.y1, c.y2), rowStackHeight) << c.text;
    }
}

} // namespace
} // namespace tavrine::timeline
