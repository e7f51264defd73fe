// The tempo-map export commands with scripted panels and alerts: which cues give a file, the names, the
// question about replacing files and the one alert that ends an all-cue export.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exports/ExportDialogs.h"
#include "exports/ExportTestSupport.h"
#include "exports/TempoMapSmf.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kMxIn = 86640; // 01:00:10:00 at 24 fps

// Three events, the fewest an export accepts. At 120 bpm and 24 fps a beat lasts 12 frames, so the
// second event falls on beat 2 and the last, 48 frames after the In, on beat 5, the downbeat of
// the next 4/4 bar.
TnEventList tempoMap() {
    return {mEvent("1", "120", kMxIn, "4/4"), tEvent(kMxIn + 12, "2", "Door"),
            tEvent(kMxIn + 48, "5", "End")};
}
// Has a valid tempo, so the number of events is the only ground for refusing it.
TnEventList twoEvents() {
    return {mEvent("1", "120", kMxIn, "4/4"), tEvent(kMxIn + 48, "5", "End")};
}
// Has enough events, so the empty tempo of its M event is the only ground for refusing it.
TnEventList noTempo() {
    return {mEvent("1", "", kMxIn, "4/4"), tEvent(kMxIn + 12, "2"), tEvent(kMxIn + 48, "5")};
}

// Puts scripted alerts and panels in place of the real ones, so a test can queue the user's
// answers before a command and inspect afterwards what was shown.
class TnSmfExport : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        AlertPresenter::setCurrent(&alerts);
        ExportDialogs::setCurrent(&dialogs);
        sOTO.prdctnInfo = "Film";
        ASSERT_TRUE(own.ok());
        // The panels point one level below the test's own folder, so a name that climbed out of it
        // would still land where the test can look for it and nowhere else.
        folder = own.path() / "exports";
        fs::create_directories(folder);
        // 1M1 and 2M1 give files; 1M2 has two events; 1M3 has no tempo.
        for (const char* id : {"1M1", "1M2", "1M3", "2M1"})
            sNA.spNtArray.push_back(exporttest::cueRow(kMxIn, kMxIn + 120, id, "01:00:10:00", "01:00:15:00"));
        // Timing notes belong to cues by position, so this list follows the order of the IDs
        // above.
        tNA.qsEvntsArraysArray = {tempoMap(), twoEvents(), noTempo(), tempoMap()};
    }
    void TearDown() override {
        // The presenters are members of the fixture, so the program-wide pointers are taken back
        // before these objects are destroyed.
        ExportDialogs::setCurrent(nullptr);
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }

    std::string in(const std::string& name) const { return (folder / name).string(); }
    // The content "old" shows later whether a file was replaced. The stream is a temporary and
    // closes at the end of the statement, so the text is on disk when the helper returns.
    void oldFile(const std::string& name) const { std::ofstream(in(name)) << "old"; }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted; lists compared with
        // them must be sorted as well.
        std::sort(names.begin(), names.end());
        return names;
    }
    void exportAllInto(const std::string& prefix, bool markers = false) {
        // The answer has to be queued before the command runs, because the command asks for it
        // while running.
        dialogs.answerFolder(FolderPanelAnswer{folder.string(), prefix, markers});
        tnSMF.exportAllTnSmfs();
    }
    // mido's view of a written file: its event lines.
    static std::string mido(const std::string& path) {
        const auto run = exporttest::readBack("midi", path);
        // A fatal assertion needs a function returning void; this one returns text, so a failed
        // read is reported and the test goes on.
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    ScriptedAlertPresenter alerts;
    ScriptedExportDialogs dialogs;
    const exporttest::TestFolder own;
    fs::path folder; // where the panels point: inside the test's own folder
};

TEST_F(TnSmfExport, ACueWithoutAFileOpensNoPanelAndSaysWhy) {
    const struct {
        int q;
        const char* message;
        const char* informative;
    } cases[] = {
        {1, "The tempo map of cue 1M2 can\u2019t be exported.",
         "The cue has only 2 events; a tempo map needs at least three."},
        {2, "The tempo map of cue 1M3 can\u2019t be exported.", "No M event of the cue carries a tempo."},
    };
    for (const auto& c : cases) {
        // Alerts add up across commands, so they are cleared to let each case expect exactly one.
        alerts.clear();
        tnSMF.exportCueSmf(c.q);
        // The cue is judged before the user is asked for a file name, so a refusal never follows a
        // finished save panel.
        EXPECT_TRUE(dialogs.savePanels().empty()) << c.q;
        ASSERT_EQ(alerts.shown().size(), 1u) << c.q;
        EXPECT_EQ(alerts.shown()[0].messageText, c.message);
        EXPECT_EQ(alerts.shown()[0].informativeText, c.informative);
    }
}

TEST_F(TnSmfExport, ACueOutsideTheListDoesNothing) {
    // One below the first cue, one past the last of four, and far beyond.
    for (int q : {-1, 4, 1000}) {
        tnSMF.exportCueSmf(q);
        EXPECT_TRUE(dialogs.savePanels().empty()) << q;
        EXPECT_TRUE(alerts.shown().empty()) << q;
    }
    // A cue list longer than the timing notes: the cue without a store entry is outside too.
    sNA.spNtArray.push_back(sNA.spNtArray.front());
    // Index 4 now exists in the cue list, but the timing notes still have four entries; the index
    // has to be inside both.
    tnSMF.exportCueSmf(4);
    EXPECT_TRUE(dialogs.savePanels().empty() && alerts.shown().empty());
}

TEST_F(TnSmfExport, TheReplaceQuestionNamesOnlyFilesAboutToBeWritten) {
    TAVRINE_NEED_PYTHON_READERS();
    // 1M2 and 1M3 can't be exported, so their old files are not at risk and must not appear in the
    // question.
    for (const char* name : {"Film_1M1.mid", "Film_1M2.mid", "Film_1M3.mid"})
        oldFile(name);
    // The answer is the index of the button: 0 is Replace and 1 Cancel, as in the button list
    // checked below.
    alerts.answer(0); // Replace
    exportAllInto("Film");
    // First the question, then the closing report.
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].messageText, "\u201CFilm_1M1.mid\u201D already exists in this location.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Do you want to replace it?");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Replace", "Cancel"}));
    // The export ends with the cues it left out, in cue order, each with its reason.
    EXPECT_EQ(alerts.shown()[1].messageText, "2 tempo maps were not written.");
    EXPECT_EQ(alerts.shown()[1].informativeText,
              "1M2: The cue has only 2 events; a tempo map needs at least three.\n"
              "1M3: No M event of the cue carries a tempo.");
    EXPECT_EQ(exporttest::slurp(in("Film_1M2.mid")), "old");
    EXPECT_EQ(exporttest::slurp(in("Film_1M3.mid")), "old");
    // 120 beats per minute are 60000000 / 120 = 500000 microseconds per beat. 1M1 replaced an old
    // file and 2M1 is new.
    for (const char* name : {"Film_1M1.mid", "Film_2M1.mid"})
        EXPECT_NE(mido(in(name)).find("set_tempo 500000"), std::string::npos) << name;
}

TEST_F(TnSmfExport, TheReplaceQuestionCountsSeveralFilesAndCancelWritesNothing) {
    // Three cues now give a file and 2M1 does not, so all three old names in the second case
    // belong to files about to be written.
    tNA.qsEvntsArraysArray = {tempoMap(), tempoMap(), tempoMap(), twoEvents()};
    const struct {
        std::vector<std::string> existing;
        const char* message;
        const char* informative;
    } cases[] = {
        {{"Film_1M2.mid"},
         "\u201CFilm_1M2.mid\u201D already exists in this location.",
         "Do you want to replace it?"},
        {{"Film_1M1.mid", "Film_1M2.mid", "Film_1M3.mid"},
         "3 files already exist in this location.",
         "They are \u201CFilm_1M1.mid\u201D, \u201CFilm_1M2.mid\u201D and \u201CFilm_1M3.mid\u201D. Do you "
         "want to replace them?"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& name : c.existing)
            oldFile(name);
        alerts.clear();
        alerts.answer(1); // Cancel
        exportAllInto("Film");
        // Cancel ends the export at once: the closing report about 2M1, which has too few events,
        // does not appear either.
        ASSERT_EQ(alerts.shown().size(), 1u) << c.message;
        EXPECT_EQ(alerts.shown()[0].messageText, c.message);
        EXPECT_EQ(alerts.shown()[0].informativeText, c.informative);
        // This also shows that the cues without an old file were not written.
        EXPECT_EQ(filesInFolder(), c.existing) << "nothing written after Cancel";
        for (const auto& name : c.existing)
            EXPECT_EQ(exporttest::slurp(in(name)), "old");
    }
}

// A typed prefix is trimmed, and if nothing remains the production text takes its place. Either
// one is then made into a plain file name: "A/B" gives "A-B", "../up" gives "__-up", and a leading
// dot becomes an underscore.
TEST_F(TnSmfExport, PrefixesAndProductionsMakeNamesInsideTheFolder) {
    const struct {
        const char* production;
        const char* typed;
        const char* name; // of cue 1M1
    } cases[] = {
        {"Film", " \t ", "Film_1M1.mid"}, // only blanks: the production text
        {"Film", "  Reel 1 ", "Reel 1_1M1.mid"}, {"Film", "A/B", "A-B_1M1.mid"},
        {"../up", "", "__-up_1M1.mid"},          {"Film", ".hidden", "_hidden_1M1.mid"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        sOTO.prdctnInfo = c.production;
        alerts.clear();
        exportAllInto(c.typed);
        // The expected name for the other exportable cue, 2M1, differs only in the ID. Comparing
        // the whole folder also shows that 1M2 and 1M3 left nothing behind.
        const std::string second = std::string(c.name).replace(std::string(c.name).find("1M1"), 3, "2M1");
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{c.name, second})) << c.typed;
    }
    // If "../up" had been taken as a path, the file would have landed here, beside the export
    // folder.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "up_1M1.mid"));
}

// IDs that are one name once made safe, and one ID used twice: every cue gets a file of its own, and the
// question about replacing names each file of the plan that is already there.
TEST_F(TnSmfExport, ClashingNamesAreNumberedAndEveryCueGetsItsFile) {
    TAVRINE_NEED_PYTHON_READERS();
    // The slash and the backslash both become a hyphen, so the first three IDs all ask for
    // "1M01-a". In cue order the first keeps the plain name and the next two get (2) and (3).
    const std::vector<std::string> ids = {"1M01/a", "1M01-a", "1M01\\a", "2M01"};
    for (size_t q = 0; q < ids.size(); ++q)
        sNA.spNtArray[q][cue::CueId] = ids[q];
    tNA.qsEvntsArraysArray = {tempoMap(), tempoMap(), tempoMap(), tempoMap()};
    // Sorted as filesInFolder sorts: the space before "(2)" comes ahead of the dot in ".mid".
    const std::vector<std::string> written = {"A-B_1M01-a (2).mid", "A-B_1M01-a (3).mid", "A-B_1M01-a.mid",
                                              "A-B_2M01.mid"};
    // Files already there do not shift the numbering. Numbers settle clashes between cues of this
    // export only, and an old file with a planned name is replaced after the question.
    oldFile("A-B_1M01-a.mid");
    oldFile("A-B_1M01-a (2).mid");
    alerts.answer(0); // Replace
    exportAllInto("A/B");
    // All four cues give a file, so no closing report follows the question.
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "2 files already exist in this location.");
    EXPECT_EQ(
        alerts.shown()[0].informativeText,
        "They are \u201CA-B_1M01-a.mid\u201D and \u201CA-B_1M01-a (2).mid\u201D. Do you want to replace "
        "them?");
    EXPECT_EQ(filesInFolder(), written);
    // Each file holds its own cue: the track's text is the production and the cue ID.
    const std::vector<std::pair<std::string, std::string>> cueOfFile = {{"A-B_1M01-a.mid", "1M01/a"},
                                                                        {"A-B_1M01-a (2).mid", "1M01-a"},
                                                                        {"A-B_1M01-a (3).mid", "1M01\\\\a"},
                                                                        {"A-B_2M01.mid", "2M01"}};
    // The text inside holds the production and the unchanged ID, neither the typed prefix nor the
    // cleaned name; that is how the numbered files can be told apart. The reader prints a
    // backslash doubled, as in the third pair.
    for (const auto& [name, id] : cueOfFile)
        EXPECT_NE(mido(in(name)).find("0 text \"Film_" + id + "\""), std::string::npos) << name;

    // One ID used twice: the second cue's file is numbered too.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The second cue now repeats the first one's ID. The planned names stay the same, and the
    // emptied folder leaves nothing to ask about.
    sNA.spNtArray[1][cue::CueId] = "1M01/a";
    alerts.clear();
    exportAllInto("A/B");
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(filesInFolder(), written);
}

// The extension is added to whatever was typed, so "map.txt" becomes "map.txt.mid", unless the
// name already ends in it in either case. The old file carries the final name, so the question
// appears only if the check is made after the extension was added.
TEST_F(TnSmfExport, TheSavePanelsNameGetsItsExtensionBeforeTheReplaceQuestion) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"map", "map.mid"},
        {"map.txt", "map.txt.mid"},
        {"Cue.MID", "Cue.MID"},
    };
    for (const auto& c : cases) {
        oldFile(c.written);
        alerts.clear();
        alerts.answer(0);
        dialogs.answerSave(SavePanelAnswer{in(c.typed), false});
        tnSMF.exportCueSmf(0);
        ASSERT_EQ(alerts.shown().size(), 1u) << c.typed;
        EXPECT_EQ(alerts.shown()[0].messageText,
                  "\u201C" + std::string(c.written) + "\u201D already exists in this location.");
        // "MThd" opens a MIDI file's header chunk, so the old content is gone.
        EXPECT_EQ(exporttest::slurp(in(c.written)).substr(0, 4), "MThd") << c.typed;
    }
    // The suggested name is built from the production text and the cue ID.
    EXPECT_EQ(dialogs.savePanels().front(),
              (SavePanelRequest{"Export Tempo Map as MIDI", "Export", "Film_1M1.mid", markersCheckboxTitle}));
    EXPECT_FALSE(fs::exists(in("map")) || fs::exists(in("map.txt")));
}

// "Door" is the text of the second event in tempoMap; the box decides which kind of meta event
// carries it.
TEST_F(TnSmfExport, TheCheckBoxChoosesMarkersOverCuePoints) {
    TAVRINE_NEED_PYTHON_READERS();
    for (bool markers : {false, true}) {
        const std::string path = in(markers ? "markers.mid" : "cuepoints.mid");
        dialogs.answerSave(SavePanelAnswer{path, markers});
        tnSMF.exportCueSmf(0);
        const std::string read = mido(path);
        EXPECT_NE(read.find(std::string(markers ? "marker" : "cue_marker") + " \"Door\""), std::string::npos)
            << read;
    }
    exportAllInto("Film"); // the folder panel's box, off
    EXPECT_NE(mido(in("Film_1M1.mid")).find("cue_marker \"Door\""), std::string::npos);
    // The prefix field starts out with the production text.
    EXPECT_EQ(dialogs.folderPanels().front(),
              (FolderPanelRequest{"Export Tempo Maps as MIDI Files", "Export", "File name prefix:", "Film",
                                  markersCheckboxTitle}));
}

TEST_F(TnSmfExport, AReadOnlyFolderGivesOneAlertAndKeepsTheOldFile) {
    // The old file has to be made before the folder stops taking new ones.
    oldFile("Film_1M1.mid");
    exporttest::ReadOnlyFolder readOnly(folder.string());
    if (!readOnly.ok())
        GTEST_SKIP() << "no way to make a folder read-only here";
    exportAllInto("Film");
    // The same folder is now tried through the save panel of a single cue; both commands must give
    // the same message.
    dialogs.answerSave(SavePanelAnswer{in("Film_1M1.mid"), false});
    tnSMF.exportCueSmf(0);
    // The folder is checked before names are compared or cues written, so neither the replace
    // question nor the list of left-out cues appears.
    ASSERT_EQ(alerts.shown().size(), 2u) << "one alert per export, and no question about replacing";
    for (const Alert& alert : alerts.shown())
        EXPECT_EQ(alert.messageText,
                  "The folder \u201C" + folder.filename().string() + "\u201D can\u2019t be written to.");
    EXPECT_EQ(exporttest::slurp(in("Film_1M1.mid")), "old");
}

// /proc exists and takes no file, from root either; the kernel's answer to a new name there, "No such
// file or directory", is no reason the user can act on.
TEST_F(TnSmfExport, AFolderOfTheSystemIsNamedAsSuch) {
    if (!fs::is_directory("/proc/self"))
        GTEST_SKIP() << "no /proc here";
    // The panel is answered directly, since exportAllInto always points at the test's own folder.
    dialogs.answerFolder(FolderPanelAnswer{"/proc", "Film", false});
    tnSMF.exportAllTnSmfs();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The folder \u201Cproc\u201D can\u2019t be written to.");
    EXPECT_EQ(
        alerts.shown()[0].informativeText,
        "It is a folder of the system (as /proc and /sys are), whose files the system makes itself: no "
        "file can be made in it. Nothing was exported; the files already there were left as they were.");
}

TEST_F(TnSmfExport, AFailedWriteIsNamedAndTheOtherCuesAreWritten) {
    // The folder bears the planned name, so it counts as existing and brings up the replace
    // question, which is answered with Replace. The write then fails.
    fs::create_directories(folder / "Film_1M1.mid"); // a folder where the file would go
    alerts.answer(0);
    exportAllInto("Film");
    ASSERT_EQ(alerts.shown().size(), 2u);
    // The failed 1M1 is counted together with 1M2 and 1M3, which had no tempo map to give.
    EXPECT_EQ(alerts.shown()[1].messageText, "3 tempo maps were not written.");
    // Searching backwards from position 0 tests the beginning only; the text goes on with the
    // other cues.
    EXPECT_EQ(alerts.shown()[1].informativeText.rfind(
                  "1M1: The file \u201CFilm_1M1.mid\u201D could not be written.", 0),
              0u)
        << alerts.shown()[1].informativeText;
    // The failure of the first cue did not stop the loop: the last one was still written.
    EXPECT_EQ(exporttest::slurp(in("Film_2M1.mid")).substr(0, 4), "MThd");
}

TEST_F(TnSmfExport, NothingToWriteIsSaidBeforeAnyPanel) {
    // No cue qualifies, each for its own reason; an empty list is worded as "no events" rather
    // than as a count.
    tNA.qsEvntsArraysArray = {twoEvents(), twoEvents(), noTempo(), TnEventList{}};
    tnSMF.exportAllTnSmfs();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "No tempo map was written.");
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "1M1: The cue has only 2 events; a tempo map needs at least three.\n"
              "1M2: The cue has only 2 events; a tempo map needs at least three.\n"
              "1M3: No M event of the cue carries a tempo.\n"
              "2M1: The cue has no events; a tempo map needs at least three.");
    // With both lists empty there is no cue to give a reason for, so a different message is due.
    // The alerts are not cleared, which makes this the second one.
    sNA.spNtArray.clear();
    tNA.qsEvntsArraysArray.clear();
    tnSMF.exportAllTnSmfs();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "The document has no cues.");
    // Covers both exports above: neither asked for a folder.
    EXPECT_TRUE(dialogs.folderPanels().empty());
}

} // namespace
