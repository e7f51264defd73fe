// The padlock that ends a locked tempo's description must be drawn, not shown as an empty box, where the
// user reads it: in the Timing Notes table and on the timeline.

#include "app/ui/ShellFixture.h"

#include "platform/ui/SymbolFont.h"
#include "spotting/ui/SnWindow.h"
#include "timeline/LabelLayout.h"
#include "timeline/ui/PaintReplay.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTableView>
#include <QTextLayout>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

constexpr char32_t Padlock = 0x1F512;

// The glyph that draws the padlock at the end of `text` in `font`, and the family it comes from;
// glyph 0 is the font's empty box.
struct DrawnGlyph {
    quint32 index = 0;
    QString family;
};

DrawnGlyph padlockGlyph(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const int at = static_cast<int>(text.size()) - 2; // the padlock is two UTF-16 units
    DrawnGlyph drawn;
    for (const QGlyphRun& run : layout.glyphRuns(at, 2))
        if (!run.glyphIndexes().isEmpty()) {
            drawn.index = run.glyphIndexes().front();
            drawn.family = run.rawFont().familyName();
        }
    return drawn;
}

// The box of the pixels inked in columns [from, to) of `image` (white where nothing is drawn), and the
// darkest of them.
struct Ink {
    int top = -1, bottom = -1; // rows, bottom inclusive
    int darkest = 255;         // the lowest grey level
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink inkIn(const QImage& image, int from, int to) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, from); x < std::min(to, image.width()); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey > 245)
                continue;
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
            ink.darkest = std::min(ink.darkest, grey);
        }
    return ink;
}

class LockMarkerGlyphTest : public ShellTest {
protected:
    // One cue whose first M event's tempo is locked.
    Document* openLockedCue() {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        sNA.buildCueArray(1000, 1600, "1M01", "Chase", "in", "out", "", "BI", 1048, "hit", true, "cU", 3);
        std::vector<CueRow> rows{sNA.cueArray};
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        tNA.makeAllDefaultTn();
        // The M event at Mx In of the one cue.
        for (TnEventList& events : tNA.qsEvntsArraysArray)
            for (TnEventRow& event : events)
                if (event[tn::Type] == "M")
                    event[tn::Description] = "Start " + std::string(tempoLockMarker);
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("locked.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        return open(path("locked.tavrine"));
    }
};

TEST_F(LockMarkerGlyphTest, TheTableAndTheTimelineDrawThePadlock) {
    Document* document = openLockedCue();
    ASSERT_NE(document, nullptr);
    SnWindow* sn = document->snViewCntrlrDoc();
    sn->controller().slctTbleRows(1);
    sn->findChild<QAction*>("showTimingNotesItem")->trigger();
    TnWindow* tn = document->tnWindow();
    ASSERT_TRUE(tn && tn->isVisible());
    QTableView* table = tn->table();
    QString locked;
    QFont cellFont = table->font();
    for (int row = 0; row < table->model()->rowCount(); ++row)
        if (const QModelIndex cell = table->model()->index(row, TnTableModel::Description);
            cell.data().toString().endsWith(QString::fromStdString(std::string(tempoLockMarker)))) {
            locked = cell.data().toString();
            cellFont = qvariant_cast<QFont>(cell.data(Qt::FontRole).isValid() ? cell.data(Qt::FontRole)
                                                                              : QVariant(table->font()));
        }
    ASSERT_FALSE(locked.isEmpty())
        << "no description in the table ends with the padlock: "
        << table->model()->index(0, TnTableModel::Description).data().toString().toStdString();

    // The timeline draws its labels on a pixmap, from the painter's font.
    QPixmap pixmap(1, 1);
    QPainter painter(&pixmap);
    const QFont timelineBase = painter.font();
    painter.end();
    struct Case {
        const char* where;
        QFont font;
        bool symbolFont; // drawn from the program's symbol font, whatever else the desktop has
    };
    const Case cases[] = {
        {"the Timing Notes table", cellFont, false},
        {"a timeline label",
         timeline::textFont(timeline::labelSecondLineSize, timeline::FontWeight::Regular, timelineBase),
         true},
        {"a selected timeline label",
         timeline::textFont(timeline::labelSecondLineSize, timeline::FontWeight::Bold, timelineBase), true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(QFontMetrics(c.font).inFontUcs4(Padlock))
            << c.where << ": no font in use has the padlock";
        const DrawnGlyph drawn = padlockGlyph(locked, c.font);
        EXPECT_NE(drawn.index, 0u) << c.where << ": the padlock is drawn as an empty box";
        if (c.symbolFont) {
            EXPECT_EQ(drawn.family.toStdString(), symbolFamily) << c.where;
        }
    }
}

// On the timeline the padlock reads as part of its label: as tall as the label's capitals and as dark as
// its letters, in every look a label takes, not a pale outline taller than the text.
TEST_F(LockMarkerGlyphTest, TheTimelineDrawsThePadlockAtTheLabelsSizeAndColour) {
    const std::string padlock(tempoLockMarker);
    const std::string text = "Fade in " + padlock;
    QImage image(160, 40, QImage::Format_ARGB32);
    QPainter probe(&image);
    const QFont painterFont = probe.font();
    probe.end();
    struct Case {
        const char* look;
        timeline::Paint paint;
        timeline::FontWeight weight;
        double size;
    };
    const Case cases[] = {
        {"a label's second line",
         {timeline::PaintColour::Gray},
         timeline::FontWeight::Regular,
         timeline::labelSecondLineSize},
        {"a selected label",
         {timeline::PaintColour::Gray},
         timeline::FontWeight::Bold,
         timeline::labelSecondLineSize},
        {"a hovered label",
         {timeline::PaintColour::Green},
         timeline::FontWeight::Regular,
         timeline::labelSecondLineSize},
        {"a label's first line",
         {timeline::PaintColour::Purple},
         timeline::FontWeight::Bold,
         timeline::labelFirstLineSize},
    };
    for (const Case& c : cases) {
        timeline::PaintList list;
        list.text(text, 80, 20, c.size, c.paint, c.weight);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(painterFont);
        timeline::replay(painter, list, QPalette());
        painter.end();

        const QFontMetricsF metrics(timeline::textFont(c.size, c.weight, painterFont));
        const QString shown = QString::fromStdString(text);
        const double left = 80 - metrics.horizontalAdvance(shown) / 2;
        const auto column = [&](qsizetype characters) {
            return static_cast<int>(std::lround(left + metrics.horizontalAdvance(shown.left(characters))));
        };
        const Ink capital = inkIn(image, column(0), column(1)); // the F
        const Ink lock = inkIn(image, column(shown.size() - 2) + 1, column(shown.size()) + 1);
        ASSERT_GT(capital.height(), 0) << c.look;
        ASSERT_GT(lock.height(), 0) << c.look << ": no padlock drawn";
        EXPECT_LE(std::abs(lock.height() - capital.height()), 1)
            << c.look << ": the padlock is " << lock.height() << " pixels tall, the capitals "
            << capital.height();
        EXPECT_LE(std::abs(lock.bottom - capital.bottom), 1) << c.look << ": the padlock stands on the line";
        EXPECT_LE(lock.darkest, capital.darkest + 12) << c.look << ": the padlock's darkest grey is "
                                                      << lock.darkest << ", the letters' " << capital.darkest;
    }
}

} // namespace
