// The timeline window under the offscreen platform: pointer gestures on the canvas reach the store through
// the host with one undo step each, the canvas redraws, the context menu follows the host's table, and the
// drawing matches the golden images (DejaVu Sans; per-channel tolerance 2).

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform/ui/AttributedText.h"
#include "platform/ui/MenuLetters.h"
#include "state/NotificationNames.h"
#include "timeline/LabelLayout.h"
#include "timeline/RowLabels.h"
#include "timeline/RowPainter.h"
#include "timeline/TimelineSample.h"
#include "timeline/ui/PaintReplay.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TnStoreCells.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::timeline {
namespace {

using namespace tnwtest;
using tntest::event;

// Stands in for the model's tempo edits. Each call is logged as text and then writes one visible
// tempo into cue 1 of the store. Neither method records an undo step, so the steps the tests find
// come from the code that calls these edits.
struct RecordingEdits : TimelineTempoEdits {
    std::vector<std::string> calls;
    // The logged index is the row of the event the beats were dropped on: in plainCue the Door is
    // row 2, giving "drag 2 7.0 7.0". The tempo written is a fixed 100 on row 0, different from
    // the cue's 120, so a test can tell the edit from its undo.
    void giveMeTempoFromDraggedBeats(int, int64_t i, double s, double e) override {
        calls.push_back("drag " + std::to_string(i) + " " + text::shortest(s) + " " + text::shortest(e));
        tNA.qsEvntsArraysArray[1][0][tn::Tempo] = "100";
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    }
    // Writes to row 1, which in smoothCue is the region's first tempo row at beat 4. The dragged
    // beat goes into the log, while the new tempo goes into the store with two decimals.
    bool applySmoothRegionCurveDrag(int, int64_t i, double, double, double, double b, double bpm) override {
        calls.push_back("curve " + std::to_string(i) + " " + text::shortest(b));
        tNA.qsEvntsArraysArray[1][1][tn::Tempo] = text::fixed2(bpm);
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
        return false;
    }
};

// Twelve frames a beat is 120 BPM at 24 frames a second, with beat 1 at frame 1000. Beat 5 gives
// 1048 and beat 9 gives 1096. Fractions round to the nearest frame: beat 3.33 is 27.96 frames on,
// so 1028.
int64_t frameOf(double beat) {
    return 1000 + static_cast<int64_t>(std::llround((beat - 1) * 12));
}

// Opens the window on cue 1 and turns row coordinates into mouse events on the canvas. A test
// normally calls open, takes geometry for a row, passes its positions through at, and sends them
// with click or drag.
class LayoutWindowTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        // Label widths and the golden images depend on the font, so it is set before a window is
        // made.
        QApplication::setFont(QFont("DejaVu Sans"));
        playheadState().beat.reset();
        sOTO.hasTimingNotes = true;
        openFor(1);
        tNA.tnQ = 1;
    }
    void TearDown() override {
        // The window holds plain pointers to the fixture's edits and to a test's movie, and it
        // goes before the base class takes down the shared state.
        window.reset();
        playheadState().beat.reset();
        TnWindowTest::TearDown();
    }
    // The window on `rows`, linked to `movie` when one is given.
    void open(TnEventList rows, MovieLink* movie = nullptr) {
        // The rows are in the store before the window is built, so its first layout already shows
        // them.
        tNA.refreshTnCue(1, std::move(rows));
        TnLayoutHost::Links links;
        links.tempoEdits = &edits;
        links.movie = movie;
        window = std::make_unique<TnLayoutWindow>(nullptr, links);
        window->resize(1200, 800);
        window->show();
        // Delivers the pending resize and show events, so that the canvas has its final size
        // before a test asks for positions.
        QApplication::processEvents();
    }
    TimelineCanvas& canvas() { return window->canvas(); }
    // A point of row i in canvas coordinates, from row coordinates.
    QPointF at(size_t i, double x, double y) const {
        // Only y is converted: the row's top on the canvas and the offset of its stack are added.
        // Callers pass y as a band's top plus a place inside the band, such as beatLineTop +
        // markerCentreY.
        return {x, TimelineCanvas::rowTop(i) + rowStackTop + y};
    }
    // Also leaves the row's inputs in the fixture, where tests read the tempo points afterwards.
    // Both are a picture of the row at this moment, so call it again after a selection or an edit
    // that may change the row.
    RowGeometry geometry(size_t i) {
        inputs = window->host().root().rowInputs(i);
        return RowGeometry(inputs);
    }
    // The handlers have run by the time this returns, because sendEvent does not queue. `buttons`
    // is the state after the event: the left button for a press or move, none for a release.
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, canvas().mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &e);
    }
    // Two moves, one halfway and one at the end, make the gesture pass through an intermediate
    // state before the release. The tests that expect one edit or one undo step therefore also
    // show that a move does not add its own.
    void drag(QPointF from, QPointF to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        const QPointF mid = (from + to) / 2;
        send(QEvent::MouseMove, mid, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }
    // A press and release with both moves on the same point, so the gesture covers no distance.
    void click(QPointF p) { drag(p, p); }
    RowInputs inputs;
    RecordingEdits edits;
    std::unique_ptr<TnLayoutWindow> window;
};

// Tests address these rows by index: 0 is the start at 120, 1 the M event at beat 5, 2 the Door
// and 3 the End. The frames come from frameOf, 12 to a beat throughout, whatever tempo a row
// names.
TnEventList plainCue() {
    return {event(frameOf(1), "M", "Start", "1", "4/4", "120"), event(frameOf(5), "M", "", "5", "", "110"),
            event(frameOf(9), "T", "Door", "9"), event(frameOf(24), "T", "End", "24")};
}

TEST_F(LayoutWindowTest, BarLineDragChangesTheMetersOnceAndUndoes) {
    open(plainCue());
    // The whole store is compared, not one cell, so the undo has to bring back everything the drag
    // changed.
    const TnSnapshot before = tNA.tnSnapshot();
    const int drawn = canvas().rowsDrawn();
    const RowGeometry g = geometry(0);
    // Two points left of the bar line: on its handle, clear of the downbeat's marker.
    const double x = g.barLineX(9) - 2;
    drag(at(0, x, beatLineTop + 32.5), at(0, g.barLineX(8) - 2, beatLineTop + 32.5));
    EXPECT_FALSE(tNA.tnSnapshot() == before);
    EXPECT_EQ(view.undo.undoActionName(), "Drag Bar Line");
    // PlayheadMoveRepaintsNoRow expects a bare repaint to leave this count alone, so a rise here
    // means that the edit made the rows be drawn again.
    canvas().repaint();
    EXPECT_GT(canvas().rowsDrawn(), drawn);
    view.undo.undo();
    EXPECT_TRUE(tNA.tnSnapshot() == before);
}

TEST_F(LayoutWindowTest, BeatDragOntoATEventAsksForTheTempoAndUndoes) {
    open(plainCue());
    const RowGeometry g = geometry(0);
    const QPointF beat7 = at(0, g.xForBeat(7), beatLineTop + markerCentreY);
    // The beat has to be selected before it can be dragged, so the click comes first and the
    // second gesture starts on the same marker.
    click(beat7);
    ASSERT_TRUE(window->host().layoutBeatSelection());
    drag(beat7, at(0, g.xForBeat(9), beatLineTop + markerCentreY));
    // A single selected beat reaches the edit as a range whose start and end are equal, here 7.0
    // and 7.0.
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"drag 2 7.0 7.0"}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "100");
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "120");
}

TEST_F(LayoutWindowTest, BeatDragThroughTheModelChangesTheTempoAndUndoes) {
    // Unlike plainCue there is no M event at beat 5, so the tempo on row 0 governs every beat up
    // to the door and is the one the drag has to change.
    tNA.refreshTnCue(1, {event(frameOf(1), "M", "Start", "1", "4/4", "120"),
                         event(frameOf(9), "T", "Door", "9"), event(frameOf(24), "T", "End", "24")});
    window = std::make_unique<TnLayoutWindow>(nullptr); // the host's own tempo edits: the model's
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    window->host().root().beatTap(1, false);
    window->host().root().beatTap(8, true);
    ASSERT_TRUE(window->host().layoutBeatSelection());
    const RowGeometry g = geometry(0);
    drag(at(0, g.xForBeat(8), beatLineTop + markerCentreY),
         at(0, g.xForBeat(9), beatLineTop + markerCentreY));
    // Seven beats onto the door four seconds after Mx In.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "105.00");
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    // The press, two moves and release together leave a single undo step.
    EXPECT_EQ(view.undo.undoCount(), 1u);
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "120");
}

// Row 0 is the start and rows 1 to 17 are the region, a tempo row each quarter beat. The tempo
// falls by 2 BPM a beat: 120 at beat 4, 116 at beat 6, 112 at beat 8. The Hit shares frame 1084
// with the region's last row.
TnEventList smoothCue() {
    TnEventList rows{event(frameOf(1), "M", "", "1", "4/4", "120")};
    // A quarter is exact in binary, so the sum lands on 8 precisely and the last row is included.
    for (double b = 4; b <= 8; b += 0.25)
        rows.push_back(event(frameOf(b), "M", "tmpoBt " + text::shortest(b), text::shortest(b), "",
                             text::shortest(120 - 2 * (b - 4))));
    rows.push_back(event(frameOf(8), "T", "Hit", "8"));
    rows.push_back(event(frameOf(20), "T", "End", "20"));
    return rows;
}

TEST_F(LayoutWindowTest, CurveDragOnASelectedRegion) {
    open(smoothCue());
    RowGeometry g = geometry(0);
    // Looks the beat up among the row's tempo points and turns its tempo into a height in the
    // tempo band. It captures by reference, so after g and inputs are refreshed it gives the new
    // positions. A beat without a point gives the origin.
    const auto dotOf = [&](double beat) {
        for (const TempoPoint& p : inputs.tempoPoints)
            if (std::abs(p.beat - beat) < 1e-9)
                return at(0, g.xForBeat(beat), tempoBandTop + g.yForTempo(p.tempo, tempoBandHeight));
        return QPointF();
    };
    click(dotOf(4)); // selects the region
    ASSERT_TRUE(window->host().currentSmoothSelection());
    // Taken again because g and inputs still describe the row as it was before the click selected
    // the region.
    g = geometry(0);
    const QPointF dot = dotOf(6);
    // Canvas y grows downwards, so minus 20 drags the dot up.
    drag(dot, dot + QPointF(0, -20));
    ASSERT_EQ(edits.calls.size(), 1u);
    EXPECT_EQ(edits.calls[0].substr(0, 6), "curve ");
    EXPECT_EQ(view.undo.undoActionName(), "Curve Drag");
    view.undo.undo();
    // The cue's own text for the tempo comes back, "120.0", not the two-decimal form the recording
    // edit writes.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Tempo], "120.0");
}

TEST_F(LayoutWindowTest, LockToggleThroughTheContextMenu) {
    open(plainCue());
    const RowGeometry g = geometry(0);
    click(at(0, g.xForBeat(5), beatLineTop + markerCentreY));
    // Brings the items' enabled states up to date with the selection just made; the menu itself is
    // never shown here.
    window->updateContextMenu();
    QAction* toggle = nullptr;
    for (QAction* a : window->contextMenu()->actions())
        if (shownTitle(a->text()) == "Toggle Tempo/Beat Lock")
            toggle = a;
    ASSERT_TRUE(toggle && toggle->isEnabled());
    toggle->trigger();
    EXPECT_NE(tNA.qsEvntsArraysArray[1][1][tn::Description].find("\xF0\x9F\x94\x92"), std::string::npos);
    EXPECT_EQ(view.undo.undoActionName(), "Toggle Tempo/Beat Lock");
}

TEST_F(LayoutWindowTest, ContextMenuFollowsTheTable) {
    open(smoothCue());
    // Refreshes the menu, then maps each shown title to its enabled state. Looking up a title the
    // menu lacks yields false, so an EXPECT_FALSE covers absent items as well as disabled ones,
    // while an EXPECT_TRUE needs the item to be there.
    const auto states = [this] {
        window->updateContextMenu();
        std::map<std::string, bool> s;
        for (QAction* a : window->contextMenu()->actions())
            if (!a->isSeparator())
                s[shownTitle(a->text()).toStdString()] = a->isEnabled();
        return s;
    };
    auto s = states();
    EXPECT_TRUE(s["Add Pickup Bar..."]);
    EXPECT_FALSE(s["Remove Pickup Bar"] || s["Less Slope"] || s["Remove Sloped Tempo Region"] ||
                 s["Version"]);
    // Beat 5 lies inside the region from 4 to 8, so this tap makes the slope commands available
    // and takes the pickup command away.
    window->host().root().tempoTap(5, false);
    s = states();
    EXPECT_TRUE(s["Less Slope"] && s["Remove Sloped Tempo Region"]);
    EXPECT_FALSE(s["More Slope"] || s["Add Pickup Bar..."]);
    // Clears the region first, so that the pickup items below depend only on whether the cue has a
    // pickup bar.
    window->host().root().backgroundTap();
    tNA.pickupEvents[1] = event(990, "M", "Pickup Bar", "0.5", "4/4", "120");
    s = states();
    EXPECT_TRUE(s["Remove Pickup Bar"]);
    EXPECT_FALSE(s["Add Pickup Bar..."]);
}

TEST_F(LayoutWindowTest, WarningClicksThenUndoAndRedoFromTheContextMenu) {
    // A 4/4 bar at 60 BPM (96 frames) before a downbeat at 120 BPM.
    open({event(1000, "M", "", "1", "4/4", "60"), event(1096, "M", "", "5", "", "120"),
          event(1500, "T", "End", "21.67")});
    // Items are looked up by shown title after each refresh, because the undo and redo titles
    // change with the last action: "Undo" becomes "Undo Add Warning Clicks".
    const auto item = [this](const QString& title) -> QAction* {
        window->updateContextMenu();
        for (QAction* a : window->contextMenu()->actions())
            if (shownTitle(a->text()) == title)
                return a;
        return nullptr;
    };
    ASSERT_NE(item("Undo"), nullptr);
    EXPECT_FALSE(item("Undo")->isEnabled());
    EXPECT_FALSE(item("Redo")->isEnabled());
    EXPECT_FALSE(item("Warning Clicks")->isEnabled()) << "nothing selected";
    const RowGeometry g = geometry(0);
    click(at(0, g.xForBeat(5), beatLineTop + markerCentreY));
    ASSERT_TRUE(window->host().layoutBeatSelection());
    QAction* clicks = item("Warning Clicks");
    ASSERT_TRUE(clicks && clicks->isEnabled());
    EXPECT_EQ(clicks->data().toInt(), 102);
    const TnSnapshot before = tNA.tnSnapshot();
    clicks->trigger();
    const TnSnapshot after = tNA.tnSnapshot();
    // Three clicks at the coming 120 BPM take 3 * 12 = 36 frames before the downbeat at 1096, so
    // they start at 1060. The bar's first beat is stretched over the 60 frames from 1000, which is
    // 2.5 seconds, or 60 / 2.5 = 24 BPM.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "24.0000");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Frames], text::frameText(1060));

    QAction* undo = item("Undo Add Warning Clicks");
    ASSERT_TRUE(undo && undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(tNA.tnSnapshot(), before);
    QAction* redo = item("Redo Add Warning Clicks");
    ASSERT_TRUE(redo && redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(tNA.tnSnapshot(), after);
}

TEST_F(LayoutWindowTest, CueStartKeyPassesThroughWhenNothingSeeks) {
    open(plainCue());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::MetaModifier | Qt::AltModifier);
    EXPECT_FALSE(window->eventFilter(&canvas(), &key)); // no movie: the key is not consumed
}

// Keeps the frames it is asked to seek to. With the movie starting at frame 0 and running at 24
// frames a second, they can be compared directly with the cue's frames.
struct VisibleMovie : MovieLink {
    std::vector<int64_t> seeks;
    bool visible() const override { return true; }
    double frameRate() const override { return 24; }
    int64_t mvStrtTotFr() const override { return 0; }
    void seekToMovieFrame(int64_t frame, bool) override { seeks.push_back(frame); }
};

// The context menu's two movie items stand for the Alt- and Meta-click on a beat: enabled only while a beat
// is selected and a movie is there to seek, and doing nothing otherwise.
TEST_F(LayoutWindowTest, TheMovieItemsWaitForASelectedBeatAndAMovie) {
    // Each of the first three cases takes away just one condition and the last has them all, so a
    // failure points at the check concerned.
    const struct {
        const char* what;
        bool movieLinked;
        bool movieShown;
        bool beatSelected;
    } cases[] = {
        {"no movie", false, true, true},
        {"the movie window hidden", true, false, true},
        {"no beat selected", true, true, false},
        {"a beat and the movie", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisibleMovie movie;
        open(plainCue(), c.movieLinked ? &movie : nullptr);
        sOTO.mvVisible = c.movieShown;
        if (c.beatSelected) {
            click(at(0, geometry(0).xForBeat(5), beatLineTop + markerCentreY));
            ASSERT_TRUE(window->host().layoutBeatSelection());
        }
        window->updateContextMenu();
        const bool offered = c.movieLinked && c.movieShown && c.beatSelected;
        for (const char* name : {"playFromSelectedBeat", "showSelectedBeat"}) {
            QAction* item = window->contextMenu()->findChild<QAction*>(name);
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item->isEnabled(), offered) << name;
            // QAction ignores trigger() while it is disabled. Without this the refused cases would
            // count no seeks merely because the command was never reached.
            item->setEnabled(true); // as a stale menu would leave it: the command checks for itself
            item->trigger();
        }
        // Each of the two items seeks once when offered, hence two in all.
        EXPECT_EQ(movie.seeks.size(), offered ? 2u : 0u);
        sOTO.mvVisible = false;
    }
}

TEST_F(LayoutWindowTest, CueStartKeyWorksOnlyInTheTimelineWindow) {
    VisibleMovie movie;
    tNA.refreshTnCue(1, plainCue());
    TnLayoutHost::Links links;
    links.movie = &movie;
    window = std::make_unique<TnLayoutWindow>(nullptr, links);
    window->show();
    sOTO.mvVisible = true;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::MetaModifier | Qt::AltModifier);
    // A separate top-level widget, so the filter gets the same key from outside the timeline
    // window.
    QWidget elsewhere;
    elsewhere.show();
    EXPECT_FALSE(window->eventFilter(&elsewhere, &key)) << "another window's key passes on";
    EXPECT_TRUE(movie.seeks.empty());
    EXPECT_TRUE(window->eventFilter(&canvas(), &key));
    // Frame 1000 is beat 1, the start of the cue.
    EXPECT_EQ(movie.seeks, (std::vector<int64_t>{1000}));
    // Adding Shift makes it a different key combination, which the filter lets through.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Left, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->eventFilter(&canvas(), &shifted));
    sOTO.mvVisible = false;
}

TEST_F(LayoutWindowTest, PlayheadMoveRepaintsNoRow) {
    open(plainCue());
    // Paints once before the count is read, so drawing still owed from opening the window is not
    // blamed on the playhead.
    canvas().repaint();
    const int drawn = canvas().rowsDrawn();
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr,
                                             {{"absFrame", int64_t{frameOf(3)}}});
    canvas().repaint();
    EXPECT_EQ(canvas().rowsDrawn(), drawn);
}

// Every region the canvas is asked to paint, from the moment it is made.
struct PaintRecorder : QObject {
    // Collects the union of the regions of all paint events seen while it is installed. Returning
    // false lets the canvas paint as usual.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A repaint of the whole timeline (the rows of another cue come in) may draw the bar somewhere new without
// a move of the playhead being told; the next move must clear that bar, not the place it stood before.
TEST_F(LayoutWindowTest, TheNextMoveClearsABarThatARepaintMoved) {
    open(plainCue());
    const auto barAt = [this](double beat) {
        const RowGeometry g = geometry(0);
        // A strip two points wide centred on the beat. toAlignedRect rounds outwards to whole
        // pixels, so a bar between pixels is covered entirely.
        return QRectF(g.xForBeat(beat) - 1, TimelineCanvas::rowTop(0) + rowStackTop, 2, 285).toAlignedRect();
    };
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr,
                                             {{"absFrame", int64_t{frameOf(3)}}});
    QApplication::processEvents();
    // Written straight into the state, with no notification, so that only the full repaint below
    // shows the bar at beat 5.
    playheadState().beat = 5;
    window->timelineChanged();
    QApplication::processEvents();
    const QRect shown = barAt(5);
    PaintRecorder recorder;
    // Installed after the full repaint has been processed; otherwise that repaint would cover both
    // places and the checks would prove nothing.
    canvas().installEventFilter(&recorder);
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr,
                                             {{"absFrame", int64_t{frameOf(4)}}});
    QApplication::processEvents();
    // Equality with the whole strip is required, so a region that covers only part of the old bar
    // fails.
    EXPECT_EQ(recorder.painted.intersected(shown), QRegion(shown)) << "the bar on screen is painted over";
    EXPECT_EQ(recorder.painted.intersected(barAt(4)), QRegion(barAt(4)));
    canvas().removeEventFilter(&recorder);
}

// ---- golden images ----

bool matchesGolden(const QImage& image, const char* name) {
    const QString path = QString(TAVRINE_TEST_DATA) + "/timeline/" + name;
    const QImage got = image.convertToFormat(QImage::Format_ARGB32);
    // With this variable set the image is written as the new golden and nothing is compared, so
    // such a run passes whatever was drawn.
    if (qEnvironmentVariableIsSet("TAVRINE_WRITE_GOLDENS")) {
        got.save(path, "PNG");
        return true;
    }
    const QImage want = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A golden that cannot be loaded is a null image of size zero, so it is reported here as well.
    if (want.size() != got.size()) {
        ADD_FAILURE() << name << ": size differs";
        return false;
    }
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            // A difference of 2 in a channel passes and 3 fails. The first pixel beyond that ends
            // the comparison, so one bad image gives one failure.
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2) {
                ADD_FAILURE() << name << ": pixel " << x << "," << y << " differs";
                return false;
            }
        }
    return true;
}

QImage render(TimelineCanvas& canvas, int height) {
    QImage image(1200, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so anything the canvas leaves unpainted would vary
    // between runs without this.
    image.fill(Qt::white);
    canvas.render(&image);
    return image;
}

TEST(TimelineGoldenTest, SampleCue) {
    // This test has no fixture, so it resets the shared state itself, before and after.
    resetProgramWide();
    QApplication::setFont(QFont("DejaVu Sans"));
    TimelineDataSource source;
    TimelineInteraction root(source, nullptr, sampleCueData());
    // Connected before updateData, so that the root hears of the change. The width given by appear
    // comes before sizeHint is read, since the canvas takes its height from it.
    source.onChange = [&root] { root.dataChanged(); };
    source.updateData(sampleCueData());
    root.appear(1200);
    TimelineCanvas canvas(root);
    canvas.resize(1200, canvas.sizeHint().height());
    EXPECT_TRUE(matchesGolden(render(canvas, canvas.height()), "sample.png"));
    resetProgramWide();
}

TEST_F(LayoutWindowTest, GoldenZoomedSmoothRegionDuringACurveDrag) {
    open(smoothCue());
    window->host().root().smoothDragSelect(4, 8); // selects and zooms
    RowGeometry g = geometry(0);
    for (const TempoPoint& p : inputs.tempoPoints)
        if (std::abs(p.beat - 6) < 1e-9) {
            const QPointF dot = at(0, g.xForBeat(6), tempoBandTop + g.yForTempo(p.tempo, tempoBandHeight));
            // Press and move without a release: the drag is still under way when the canvas is
            // rendered, which is the state this golden shows.
            send(QEvent::MouseButtonPress, dot, Qt::LeftButton);
            send(QEvent::MouseMove, dot + QPointF(0, -30), Qt::LeftButton);
        }
    canvas().resize(1200, 700);
    EXPECT_TRUE(matchesGolden(render(canvas(), 700), "curve-drag.png"));
}

TEST_F(LayoutWindowTest, GoldenTripletCueWithPickupAndHitSlashes) {
    // Both triplet settings are in place before open builds the window.
    tNA.isTripletMeterCues[1] = true;
    tNA.showTripletHits = true;
    TnEventList rows{event(frameOf(1), "M", "", "1", "6/8", "120"), event(frameOf(3.33), "T", "Slam", "3.33"),
                     event(frameOf(5.67), "T", "Cut", "5.67"), event(frameOf(12), "T", "End", "12")};
    open(rows);
    // Mx In on the fifth eighth of the pickup bar, as "Add Pickup Bar" places it.
    const auto pickup = tNA.pickupBeats(1, true, 5);
    ASSERT_TRUE(pickup.beats);
    ASSERT_EQ(tNA.setPickupBar(1, pickup.beats->pickupBeat, pickup.beats->firstBeat), "");
    // Hands the cue to the store again after the pickup bar is set, ahead of the explicit
    // timelineChanged below.
    tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    // The beats are given as the same text as the rows' beats, 3.33 and 5.67. The list is written
    // directly into the data source, so timelineChanged has to follow for the window to take it
    // up.
    window->host().dataSource().hitsToShow = {{"", "3.33", "", "2"}, {"", "5.67", "", "3"}};
    window->timelineChanged();
    canvas().resize(1200, 700);
    EXPECT_TRUE(matchesGolden(render(canvas(), 700), "triplet-pickup.png"));
}

TEST_F(LayoutWindowTest, GoldenPlayheadInRowTwo) {
    TnEventList rows = plainCue();
    // Moving the End from beat 24 to 40 makes the cue long enough for a second row, which the
    // assertion checks before row 1 is read.
    rows.back() = event(frameOf(40), "T", "End", "40");
    open(rows);
    ASSERT_GE(window->host().root().layout().rowLayouts().size(), 2u);
    const double beat = window->host().root().layout().rowLayouts()[1].startBeat + 2;
    playheadState().beat = beat;
    // The state was set by hand, so the window is told of the move directly.
    window->playheadMoved();
    canvas().resize(1200, 760);
    EXPECT_TRUE(matchesGolden(render(canvas(), 760), "playhead-row2.png"));
    playheadState().beat.reset();
}

// About two hits a beat, one just before a bar line and four around another, and musical events close
// together: labels share two lanes or give way, measure numbers step aside from the arrows.
TnEventList denseCue() {
    TnEventList rows{event(frameOf(1), "M", "Start", "1", "4/4", "120")};
    // Twenty-five hits, numbered from 1 in this order, so the last, at 13.1, is "Door slam 25". In
    // 4/4 the bar lines fall on 5, 9 and 13: 4.9 comes just before one, and 12.8 to 13.1 surround
    // another on consecutive frames, 1142 to 1145.
    const double hits[] = {1.5, 2.08, 2.58, 3,   3.5, 4.04, 4.5,  4.9,  5.46, 6,    6.5, 7.1, 7.55,
                           8,   8.45, 8.85, 9.5, 10,  10.5, 11.2, 11.6, 12.8, 12.9, 13,  13.1};
    int n = 0;
    for (double beat : hits) {
        TnEventRow hit = event(frameOf(beat), "T", "Door slam " + std::to_string(++n), text::shortest(beat));
        // The time since beat 1, which the tooltip check in the dense golden test expects in front
        // of the description.
        hit[tn::RelTime] = rtCl.giveMeRelT(frameOf(1), frameOf(beat));
        rows.push_back(hit);
    }
    for (double beat : {14.0, 14.5, 15.0}) {
        TnEventRow accent = event(frameOf(beat), "M", "Accent " + text::shortest(beat), text::shortest(beat));
        accent[tn::RelTime] = rtCl.giveMeRelT(frameOf(1), frameOf(beat));
        rows.push_back(accent);
    }
    rows.push_back(event(frameOf(24), "T", "End", "24"));
    tnstore::sortRowsByFrame(rows);
    return rows;
}

TEST_F(LayoutWindowTest, GoldenDenseCueKeepsItsLabelsApart) {
    open(denseCue());
    canvas().resize(1200, 700);
    // With the fonts as drawn: no two labels share a pixel, and no measure number meets an arrow.
    const RowGeometry g = geometry(0);
    const QFont base;
    // Paints the row into a command list using widths measured in the same font as the boxes
    // below, so the overlap checks match what is drawn. `inputs` was filled by the geometry call.
    const PaintList list = paintRow(inputs, g, RowGestureState{}, 1200, textWidthIn(base));
    std::vector<LabelBox> labels, numbers;
    for (const PaintCommand& c : list.commands()) {
        if (c.kind != PaintCommand::Kind::Text)
            continue;
        QFont font = base;
        font.setPixelSize(static_cast<int>(std::lround(c.fontSize)));
        font.setWeight(qtWeight(c.weight));
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(QString::fromStdString(c.text));
        // Text commands are placed by their centre, so the box extends half the width and half the
        // height to each side.
        const LabelBox box{c.x1 - w / 2, c.y1 - metrics.height() / 2, c.x1 + w / 2,
                           c.y1 + metrics.height() / 2};
        // A command does not say what kind of text it is, so labels and measure numbers are told
        // apart by font size alone.
        if (c.fontSize == labelFirstLineSize || c.fontSize == labelSecondLineSize)
            labels.push_back(box);
        else if (c.fontSize == measureNumberSize)
            numbers.push_back(box);
    }
    // Guards the pairwise check, which would pass trivially on an empty or short list.
    EXPECT_GE(labels.size(), 40u);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << "labels " << i << " and " << j;
    EXPECT_EQ(numbers.size(), 4u) << "every measure number of the row is drawn";
    for (const LabelBox& number : numbers)
        for (const LabelBox& arrow : timeArrowBoxes(inputs, g))
            EXPECT_FALSE(number.intersects(arrow));
    // A hit whose label gave way reads in full over its arrow.
    const auto hits = timeEventsInRow(inputs);
    const auto arrows = timeArrowBoxes(inputs, g);
    // The last hit and the last arrow are used as a pair below, so this pins down which hit that
    // is.
    ASSERT_EQ(hits.back()->description, "Door slam 25");
    const QPointF tipAt = at(0, (arrows.back().left + arrows.back().right) / 2, arrows.back().bottom - 2);
    // Sent directly, so the test need not wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, tipAt.toPoint(), canvas().mapToGlobal(tipAt.toPoint()));
    QApplication::sendEvent(&canvas(), &help);
    EXPECT_TRUE(
        QToolTip::text().contains(QString::fromStdString(hits.back()->relativeTime) + "  Door slam 25"))
        << QToolTip::text().toStdString();
    // The tooltip is shared by the whole application, so it is hidden before the test goes on.
    QToolTip::hideText();
    // The first row's bands, from above its higher lane to its musical labels.
    const QImage image = render(canvas(), 700);
    EXPECT_TRUE(matchesGolden(image.copy(0, 0, 1200, 150), "dense-labels.png"));
}

} // namespace
} // namespace tavrine::timeline
