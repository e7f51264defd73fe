// The exports from the windows' menus on the offscreen platform, into a temporary folder, with scripted
// panels and alerts; the files are read back with mido and Python's csv module.

#include "app/ui/ShellFixture.h"

#include "exports/CsvArray.h"
#include "exports/ExportDialogs.h"
#include "exports/ExportTestSupport.h"
#include "exports/ui/QtExportDialogs.h"
#include "exports/ui/SclWindow.h"
#include "state/AtfCalcs.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// The row has ten text columns. The type is the second argument but lands in the last column, and
// a meter or tempo left out stays an empty text. backToSmpte gets no rate here, so openThreeCues
// sets sOTO.tcType before it builds any row.
TnEventRow event(int64_t frame, const std::string& type, const std::string& description,
                 const std::string& beat, const std::string& meter = "", const std::string& tempo = "") {
    return {text::frameText(frame),
            atfCl.backToSmpte(frame),
            "",
            "0",
            description,
            beat,
            meter,
            tempo,
            "0",
            type};
}

// Runs the windows' export commands with scripted panels in place of real ones. openThreeCues
// makes the document, trigger runs a menu command, and filesInOut and readBack look at what
// reached the folder. A panel's answer has to be set before the command is triggered, because the
// command asks for it while trigger is still running.
class ExportsFromMenus : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // ExportDialogs gets a bare pointer to a member of this fixture, so TearDown has to take
        // it back before the fixture is destroyed.
        ExportDialogs::setCurrent(&panels);
        // mkdir also fails when the folder is already there, so a test that gets past this line
        // starts with an empty folder.
        ASSERT_TRUE(QDir(ownFolder()).mkdir("out"));
        out = path("out");
    }
    void TearDown() override {
        ExportDialogs::setCurrent(nullptr);
        ShellTest::TearDown();
    }

    // Production "A/B", three cues at 24 fps: 1M1 and 1M3 with a tempo map of four events, 1M2 with the
    // two default events.
    Document* openThreeCues() {
        // The cues are built in the program-wide models, encoded to a file and then opened from
        // it, so the tests work on what was stored and not on what was set up here.
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "A/B";
        sOTO.mvPrgrmStrt = "00:00:00:00";
        sOTO.mvPrgrmStrtAbsTotFrms = text::frameText(0);
        std::vector<CueRow> rows;
        for (int k = 0; k < 3; ++k) {
            // The cues start at frames 1000, 3000 and 5000 and last 600 frames, which is 25
            // seconds at 24 fps. The first and the third have a sync point 48 frames in, at 1048
            // and 5048.
            const int64_t in = 1000 + 2000 * k;
            // 1M2 has no sync point, so its default timing notes are its Mx In and Mx Out alone.
            const bool sync = k != 1;
            sNA.buildCueArray(in, in + 600, "1M" + std::to_string(k + 1), "Cue " + std::to_string(k + 1),
                              "in", "out", "", "BI", sync ? in + 48 : 0, sync ? "hit" : "", sync, "cU", 2);
            // The row is copied out at once, because the next pass builds its cue in the same
            // member.
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        // This has to come before the loop below: the loop replaces the events of cues 0 and 2,
        // while cue 1 keeps the default ones the tests rely on.
        tNA.makeAllDefaultTn();
        for (int q : {0, 2}) {
            const int64_t in = 1000 + 2000 * q;
            // At 24 fps, 24 frames are one second, or two beats at 120 BPM. So "door" at frame
            // 1024 falls on beat 3.0 and the change to 90 BPM at frame 1048 on beat 5.0.
            tNA.qsEvntsArraysArray[q] = {
                event(in, "M", "in", "1.0", "4/4", "120.0"), event(in + 24, "T", "door", "3.0"),
                event(in + 48, "M", "", "5.0", "", "90.0"), event(in + 600, "T", "out", "40.0")};
            // The cue row holds its number of events as text of its own. The events were replaced
            // directly, so the count is set to match by hand.
            sNA.spNtArray[q][cue::EventCount] = "4";
        }
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("cues.tavrine"), *aTSL.encode().bytes);
        // Clears the values set above before the file is opened. Otherwise something missing from
        // the file could still be found in the models.
        resetProgramWide();
        return open(path("cues.tavrine"));
    }

    static QAction* item(QMenu* menu, const char* name) {
        if (!menu)
            return nullptr;
        // Looks at the menu's own actions and does not go down into submenus. A null menu gives
        // null, so trigger fails with the item's name.
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }
    static void trigger(QMenu* menu, const char* name) {
        QAction* action = item(menu, name);
        ASSERT_NE(action, nullptr) << name;
        // Sends the signal a real menu sends before it opens, so that the enabled state checked
        // next is the one a user would see.
        emit menu->aboutToShow();
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    std::vector<std::string> filesInOut() const {
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // show up in the comparisons.
        QStringList names = QDir(out).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        std::vector<std::string> list;
        for (const QString& name : names)
            list.push_back(name.toStdString());
        return list;
    }
    std::string outPath(const std::string& name) const { return (out + "/").toStdString() + name; }
    static std::vector<std::string> readBack(const std::string& kind, const std::string& file) {
        const auto run = exporttest::readBack(kind, file);
        // The function returns a value, so it can't use a fatal assertion. A reader that fails is
        // reported with its output, and the test goes on with whatever lines there are.
        EXPECT_EQ(run.status, 0) << run.output;
        return run.lines;
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& part) {
        // Counts lines, not occurrences: a line that holds the text twice counts once.
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    ScriptedExportDialogs panels;
    QString out;
};

TEST_F(ExportsFromMenus, TheSpottingNotesExportsWriteWhatTheReadersRead) {
    TAVRINE_NEED_PYTHON_READERS();
    Document* document = openThreeCues();
    ASSERT_NE(document, nullptr);
    SnWindow* sn = document->snViewCntrlrDoc();
    QMenu* cueMenu = sn->findChild<QMenu*>("cueMenu");
    QMenu* context = sn->findChild<QMenu*>("snContextMenu");
    // Pointers are compared, so both menus have to hold the very same QAction, with one enabled
    // state between them.
    for (const char* name : {"exportSmf", "exportTnSmfs", "exportQSheetCsv"})
        EXPECT_EQ(item(cueMenu, name), item(context, name)) << name << ": the context menu's twin";

    // Every tempo map under the prefix "A/B": one existing file, replaced by the script's answer; the
    // two-event cue is left out of the question and named at the end.
    writeBytes(QString::fromStdString(outPath("A-B_1M1.mid")), "old");
    panels.answerFolder(FolderPanelAnswer{out.toStdString(), "A/B", false});
    alerts.answer(0);
    // The slash in the prefix can't be part of a file name. It becomes a hyphen there, while the
    // text inside the MIDI file keeps "A/B".
    trigger(cueMenu, "exportTnSmfs");
    ASSERT_EQ(alerts.shown().size(), 2u) << alerts.shown().back().messageText;
    EXPECT_EQ(alerts.shown()[0].messageText, "\u201CA-B_1M1.mid\u201D already exists in this location.");
    EXPECT_EQ(alerts.shown()[1].messageText, "The tempo map of cue 1M2 was not written.");
    EXPECT_EQ(alerts.shown()[1].informativeText,
              "1M2: The cue has only 2 events; a tempo map needs at least three.");
    EXPECT_EQ(filesInOut(), (std::vector<std::string>{"A-B_1M1.mid", "A-B_1M3.mid"}));
    const auto map = readBack("midi", outPath("A-B_1M1.mid"));
    EXPECT_EQ(count(map, "text \"A/B_1M1\""), 1u);
    // A MIDI tempo is given in microseconds per quarter note: 60,000,000 / 120 = 500,000, and
    // 60,000,000 / 90 = 666,666.7, rounded to 666,667.
    EXPECT_EQ(count(map, "set_tempo 500000"), 1u);
    EXPECT_EQ(count(map, "set_tempo 666667"), 1u) << "90 BPM";
    EXPECT_EQ(count(map, "cue_marker \"door\""), 1u) << "the check box was off";

    // All cues as markers, from the context menu: the name gets ".mid" before anything is asked.
    alerts.clear();
    panels.answerSave(SavePanelAnswer{outPath("markers"), false});
    trigger(context, "exportSmf");
    EXPECT_EQ(panels.savePanels().back().suggestedName, "A-B_All.mid");
    const auto markers = readBack("midi", outPath("markers.mid"));
    EXPECT_EQ(count(markers, "cue_marker"), 8u) << "in and out of three cues, two sync points";
    EXPECT_EQ(count(markers, "cue_marker \"1M3-sp: hit...\""), 1u);

    // The cue sheet keeps the name "sheet.csv" as typed.
    panels.answerSave(SavePanelAnswer{outPath("sheet.csv"), false});
    trigger(context, "exportQSheetCsv");
    const auto sheet = readBack("csv", outPath("sheet.csv"));
    ASSERT_EQ(sheet.size(), 6u) << "two rows a cue";
    // rfind with position 0 tests how the line begins. The first row is already cue 1, so this
    // export has no header row, unlike the Super Cue List below.
    EXPECT_EQ(sheet[0].rfind("[\"1\", \"Cue 1\", \"BI\"", 0), 0u) << sheet[0];

    // The Super Cue List's export, from its window's menu.
    csvA.rebuildScl();
    panels.answerSave(SavePanelAnswer{outPath("list.csv"), false});
    ASSERT_NE(document->sclWindow(), nullptr);
    auto* sclExport = document->sclWindow()->findChild<QAction*>("makeSclCsvItem");
    ASSERT_NE(sclExport, nullptr);
    sclExport->trigger();
    const auto list = readBack("csv", outPath("list.csv"));
    ASSERT_EQ(list.size(), 5u) << "header, three cues, the info row";
    EXPECT_EQ(list[4].rfind("[\"Production:\", \"A/B\"", 0), 0u) << list[4];
    // The alerts were last cleared before the marker export, so this covers three exports in a
    // row: markers, cue sheet and cue list.
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(filesInOut(), (std::vector<std::string>{"A-B_1M1.mid", "A-B_1M3.mid", "list.csv", "markers.mid",
                                                      "sheet.csv"}));

    // A read-only folder: one alert for each export, and the old files as they were.
    const std::string oldSheet = exporttest::slurp(outPath("sheet.csv"));
    const std::string oldMap = exporttest::slurp(outPath("A-B_1M1.mid"));
    exporttest::ReadOnlyFolder readOnly(out.toStdString());
    if (!readOnly.ok())
        GTEST_SKIP() << "no way to make a folder read-only here";
    panels.answerSave(SavePanelAnswer{outPath("sheet.csv"), false});
    trigger(cueMenu, "exportQSheetCsv");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The folder \u201Cout\u201D can\u2019t be written to.");
    panels.answerFolder(FolderPanelAnswer{out.toStdString(), "A/B", false});
    trigger(cueMenu, "exportTnSmfs");
    // The count runs on from the export before. Two tempo maps were due, but the locked folder
    // adds one alert and not one per file, and no question about replacing A-B_1M1.mid.
    EXPECT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(exporttest::slurp(outPath("sheet.csv")), oldSheet);
    EXPECT_EQ(exporttest::slurp(outPath("A-B_1M1.mid")), oldMap);
}

TEST_F(ExportsFromMenus, TheTimingNotesAndTimelineWindowsExportTheOpenCue) {
    Document* document = openThreeCues();
    ASSERT_NE(document, nullptr);
    SnWindow* sn = document->snViewCntrlrDoc();
    TnWindow* tn = document->tnWindow();
    sn->controller().slctTbleRows(0); // cue 1M1
    sn->findChild<QAction*>("showTimingNotesItem")->trigger();
    ASSERT_TRUE(tn->isVisible());

    // The name has no extension and the box is ticked. The file is then read as "from-notes.mid",
    // so the export adds the extension itself.
    panels.answerSave(SavePanelAnswer{outPath("from-notes"), true});
    trigger(tn->contextMenu(), "cntxtExportSMF");
    ASSERT_EQ(panels.savePanels().size(), 1u);
    EXPECT_EQ(panels.savePanels()[0].suggestedName, "A-B_1M1.mid");
    // "MThd" is the header that opens a Standard MIDI File.
    EXPECT_EQ(exporttest::slurp(outPath("from-notes.mid")).substr(0, 4), "MThd");

    trigger(tn->tnMenu(), "showTnLayout");
    timeline::TnLayoutWindow* layout = tn->layoutWindow();
    ASSERT_NE(layout, nullptr);
    // The timeline's menu is brought up to date by this call, so it comes before the check of the
    // item's state.
    layout->updateContextMenu();
    QAction* exportSmf = item(layout->contextMenu(), "exportSmf");
    ASSERT_NE(exportSmf, nullptr);
    ASSERT_TRUE(exportSmf->isEnabled());
    panels.answerSave(SavePanelAnswer{outPath("from-timeline.mid"), false});
    exportSmf->trigger();
    ASSERT_EQ(panels.savePanels().size(), 2u);
    EXPECT_EQ(panels.savePanels()[1].suggestedName, "A-B_1M1.mid");
    EXPECT_EQ(exporttest::slurp(outPath("from-timeline.mid")).substr(0, 4), "MThd");
    EXPECT_NE(exporttest::slurp(outPath("from-timeline.mid")), exporttest::slurp(outPath("from-notes.mid")))
        << "markers (FF 06) from the window, cue points (FF 07) from the timeline";

    // The two-event cue: the timeline does not offer it; the window's command says why.
    sn->controller().slctTbleRows(0);
    // Table rows are not cue indexes: 1M2 is table row 5 here but index 1 in the arrays.
    sn->controller().slctTbleRows(5); // cue 1M2
    tNA.tnQ = 1;
    layout->host().refreshTimeline();
    layout->updateContextMenu();
    // The pointer from before is used again, so updateContextMenu has to keep its action and
    // change its state, not build a new one.
    EXPECT_FALSE(exportSmf->isEnabled());
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(ExportsFromMenus, TheQtPanelsOpenWithTheBoxOffAndGiveBackWhatWasChosen) {
    QtExportDialogs qt;
    bool boxOff = false;
    QString prefixShown;
    const auto answerWhenOpen = [&](const QString& choice, bool tick) {
        // The panel blocks until it is closed, so its answer is scheduled beforehand and runs in
        // the panel's own event loop. By then answerWhenOpen has returned, which is why choice and
        // tick are captured by value.
        QTimer::singleShot(0, [&, choice, tick] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* box = dialog->findChild<QCheckBox*>("exportMarkersBox");
            boxOff = box && !box->isChecked();
            // The prefix field belongs to the folder panel. The save panel has none, and this
            // block is then passed over.
            if (auto* prefix = dialog->findChild<QLineEdit*>("exportPrefixField")) {
                prefixShown = prefix->text();
                prefix->setText("  P ");
            }
            if (box)
                box->setChecked(tick);
            dialog->selectFile(choice);
            // accept is a protected slot of QFileDialog, so it is reached by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answerWhenOpen(out + "/typed", true);
    const auto save = qt.runSavePanel({"Export", "Export", "A-B_1M1.mid", markersCheckboxTitle});
    ASSERT_TRUE(save);
    EXPECT_TRUE(boxOff);
    EXPECT_EQ(save->path, outPath("typed")) << "the extension is the export's to add";
    EXPECT_TRUE(save->markers);

    // Reset so that the folder panel can't pass on the save panel's result.
    boxOff = false;
    answerWhenOpen(out, false);
    const auto folder =
        qt.runFolderPanel({"Export", "Export", "File name prefix:", "A/B", markersCheckboxTitle});
    ASSERT_TRUE(folder);
    EXPECT_TRUE(boxOff);
    EXPECT_EQ(prefixShown, "A/B");
    // The blanks around the prefix come back as typed; the panel does not trim them.
    EXPECT_EQ(folder->prefix, "  P ");
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(QString::fromStdString(folder->folder)).canonicalPath(), QDir(out).canonicalPath());
    EXPECT_FALSE(folder->markers);
}

} // namespace
