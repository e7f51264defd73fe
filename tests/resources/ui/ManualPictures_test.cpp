// The manual's pictures: a picture is drawn at its scene's size or not at all, never cuts a text its
// caption names, and two runs of the picture tool draw the same pictures, even on a busy machine.

#include "ManualTool.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace tavrine::manual;

namespace {

const QStringList kTimingColumns = {"Timecode", "Frame", "PE",  "Description", "Beat",
                                    "Meter",    "Tempo", "Hit", "Type"};
constexpr int kColumnWidth = 110;

// A window like the Timing Notes window: a table of nine columns filling it.
std::unique_ptr<QWidget> tableWindow(QSize shownAt) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* table = new QTableView;
    auto* model = new QStandardItemModel(4, static_cast<int>(kTimingColumns.size()), table);
    model->setHorizontalHeaderLabels(kTimingColumns);
    model->setItem(1, 5, new QStandardItem("3/4"));
    table->setModel(model);
    table->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    table->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(table);
    window->resize(shownAt);
    return window;
}

// A window like the spotting notes' header: one field that holds a workprint.
std::unique_ptr<QWidget> fieldWindow(int fieldWidth) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    auto* field = new QLineEdit("LC Reels 1-2 v3");
    field->setFixedWidth(fieldWidth);
    layout->addWidget(field);
    layout->addStretch();
    window->resize(400, 80);
    return window;
}

std::unique_ptr<QWidget> boundedWindow(QSize minimum, QSize maximum) {
    auto window = std::make_unique<QWidget>();
    window->setMinimumSize(minimum);
    window->setMaximumSize(maximum);
    window->resize(minimum);
    return window;
}

struct GrabCase {
    const char* what;
    std::function<std::unique_ptr<QWidget>()> window;
    Scene scene;
    bool drawn;
};

const QSize kNineColumns(9 * kColumnWidth + 80, 300);

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

} // namespace

TEST(ManualPictures, APictureIsDrawnAtItsScenesSizeWithEveryNamedTextWholeOrNotAtAll) {
    const GrabCase cases[] = {
        {"a window that cannot grow to its scene",
         [] {
             return boundedWindow({200, 150}, {300, 200});
         },
         {"small", {400, 300}, {}},
         false},
        {"a window that cannot shrink to its scene",
         [] {
             return boundedWindow({500, 400}, {900, 900});
         },
         {"large", {400, 300}, {}},
         false},
        {"a window that takes its scene's size",
         [] {
             return boundedWindow({200, 150}, {900, 900});
         },
         {"fitting", {400, 300}, {}},
         true},
        {"named columns past the window's edge",
         [] {
             return tableWindow({400, 300});
         },
         {"four-columns", {500, 300}, {"Beat", "Meter", "Tempo", "Hit"}},
         false},
        {"named columns inside a scene wide enough",
         [] {
             return tableWindow({400, 300});
         },
         {"nine-columns", kNineColumns, {"Beat", "Meter", "Tempo", "Hit", "3/4"}},
         true},
        {"a named cell past the window's edge",
         [] {
             return tableWindow({400, 300});
         },
         {"cell", {500, 300}, {"3/4"}},
         false},
        {"a field too narrow for its text",
         [] { return fieldWindow(60); },
         {"narrow-field", {400, 80}, {"LC Reels 1-2 v3"}},
         false},
        {"a field wide enough for its text",
         [] { return fieldWindow(240); },
         {"wide-field", {400, 80}, {"LC Reels 1-2 v3"}},
         true},
        {"a text the window does not have",
         [] { return fieldWindow(240); },
         {"missing", {400, 80}, {"LC Reels 1-2 v4"}},
         false},
        {"a picture missing from the scene table", [] { return fieldWindow(240); }, {}, false},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Pictures pictures(folder.path());
        std::unique_ptr<QWidget> window = c.window();
        window->show();
        EXPECT_EQ(pictures.grab(*window, c.scene), c.drawn);
        EXPECT_EQ(pictures.failed(), !c.drawn);
        const QImage image(folder.filePath(c.scene.name + ".png"));
        if (c.drawn) {
            EXPECT_EQ(sizeText(image.size()), sizeText(c.scene.size * 2));
            EXPECT_EQ(sizeText(window->size()), sizeText(c.scene.size));
        } else {
            EXPECT_TRUE(image.isNull()) << "a refused picture is not written";
        }
    }
}

TEST(ManualPictures, AColumnHiddenFromViewCountsAsCut) {
    std::unique_ptr<QWidget> window = tableWindow(kNineColumns);
    window->show();
    auto* table = window->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    table->setColumnHidden(static_cast<int>(kTimingColumns.indexOf("Hit")), true);
    QTemporaryDir folder;
    Pictures pictures(folder.path());
    EXPECT_FALSE(pictures.grab(*window, {"hidden-column", kNineColumns, {"Beat", "Hit"}}));
    EXPECT_FALSE(whyNotShown(*window, "Hit").isEmpty());
    EXPECT_TRUE(whyNotShown(*window, "Beat").isEmpty());
}

// The tool as the build runs it, twice at once beside busy loops: each run draws every picture at its
// scene's size, the two runs draw the same pixels, and neither puts a line into the build log: a
// run that draws every picture has nothing to say (its own messages are of what went wrong), and the
// windows' diagnostic lines are not for the build log.
TEST(ManualPictures, TwoRunsOnABusyMachineDrawTheSamePicturesAtTheScenesSizes) {
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    std::atomic<bool> running{true};
    std::vector<std::thread> busy;
    constexpr int kBusyLoops = 2;
    for (int i = 0; i < kBusyLoops; ++i)
        busy.emplace_back([&running] {
            volatile unsigned long spin = 0;
            while (running.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    // Only against a hang: a run that has not ended by then never will.
    constexpr int kHangGuardMs = 15 * 60 * 1000;
    QProcess runs[2];
    const QString folders[2] = {first.path(), second.path()};
    for (int i = 0; i < 2; ++i) {
        runs[i].start(TAVRINE_MANUAL_PICTURES_TOOL, {folders[i]});
    }
    bool finished = true;
    for (QProcess& run : runs)
        finished = run.waitForFinished(kHangGuardMs) && finished;
    running = false;
    for (std::thread& loop : busy)
        loop.join();
    ASSERT_TRUE(finished);
    for (QProcess& run : runs) {
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_EQ(run.readAllStandardError().toStdString(), "") << "the tool's build log";
    }
    ASSERT_FALSE(scenes().empty());
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name.toStdString());
        const QImage one(QDir(folders[0]).filePath(scene.name + ".png"));
        const QImage two(QDir(folders[1]).filePath(scene.name + ".png"));
        EXPECT_EQ(sizeText(one.size()), sizeText(scene.size * 2));
        EXPECT_EQ(sizeText(two.size()), sizeText(scene.size * 2));
        EXPECT_TRUE(one == two) << "the two runs drew different pixels";
    }
}
