// The export commands of the spotting-notes and Super Cue List windows with scripted panels and alerts:
// all cues as MIDI markers, the cue sheet and the Super Cue List as CSV.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "exports/CsvArray.h"
#include "exports/CueSheetExport.h"
#include "exports/ExportDialogs.h"
#include "exports/SclTestSupport.h"
#include "exports/StandardMidiFiles.h"
#include "platform/AtomicFile.h"
#include "state/HeaderRow.h"
#include "support/NamesOfBytes.h"

using namespace tavrine;
namespace fs = std::filesystem;

namespace {

// One export as the tests see it: run takes no arguments, so its input comes from the global
// document and the scripted panels and alerts. extension includes its dot.
struct Command {
    const char* name;
    std::function<void()> run;
    const char* extension;
};

// Tests pick commands by index, so the order is fixed: 0 is the markers, 1 the cue sheet, 2 the
// Super Cue List.
const Command commands[] = {
    {"all-cue markers", [] { sMF.exportAllMid(); }, ".mid"},
    {"cue sheet", [] { cSEA.exportCueSheet(); }, ".csv"},
    {"Super Cue List", [] { csvA.makeSclCsv(); }, ".csv"},
};

class ExportCommands : public ::testing::Test {
protected:
    // The scripted alerts and panels replace the current ones, so no export waits for a user. The
    // slash in "A/B" can't be part of a file name and comes out as a hyphen in the offered names.
    // rebuildScl is called last, once the cues and the header are in place. If the folder can't be
    // made, the fatal assertion ends SetUp, and GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
        ExportDialogs::setCurrent(&dialogs);
        ASSERT_TRUE(own.ok());
        folder = own.path() / "exports";
        fs::create_directories(folder);
        sOTO.prdctnInfo = "A/B";
        exporttest::setSclCues({{"1M1"}, {"1M2"}}, false);
        HeaderRow header(header::CellCount);
        header[header::ProgramStartFrames] = text::frameText(86400);
        sOTO.fileArray = {header};
        csvA.rebuildScl();
    }
    // alerts and dialogs are members of the fixture and die with it, so the global pointers to
    // them are cleared first.
    void TearDown() override {
        ExportDialogs::setCurrent(nullptr);
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }
    std::string in(const std::string& name) const { return (folder / name).string(); }

    ScriptedAlertPresenter alerts;
    ScriptedExportDialogs dialogs;
    const exporttest::TestFolder own;
    fs::path folder; // where the panels point: inside the test's own folder
};

TEST_F(ExportCommands, WhatEachPanelOffers) {
    for (const auto& command : commands)
        command.run(); // every panel cancelled
    ASSERT_EQ(dialogs.savePanels().size(), 3u);
    EXPECT_EQ(dialogs.savePanels()[0], (SavePanelRequest{"Export Cues as MIDI Markers", "Export",
                                                         "A-B_All.mid", markersCheckboxTitle}));
    EXPECT_EQ(dialogs.savePanels()[1], (SavePanelRequest{"Export Cue Sheet", "", "A-B_Cue Sheet.csv", ""}));
    EXPECT_EQ(dialogs.savePanels()[2],
              (SavePanelRequest{"Export Super Cue List", "", "A-B_Super Cue List.csv", ""}));
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ExportCommands, WithoutCuesTheMidiAndCueSheetExportsSayWhyWithoutAPanel) {
    sNA.spNtArray.clear();
    commands[0].run();
    commands[1].run();
    EXPECT_TRUE(dialogs.savePanels().empty());
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document has no cues.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Add cues, then export them as MIDI markers.");
    EXPECT_EQ(alerts.shown()[1].informativeText, "Add cues, then export the cue sheet.");
}

TEST_F(ExportCommands, TheExtensionIsAddedOnlyWhenTheNameLacksIt) {
    // The extension counts as present only when the whole ending matches, in capitals or not:
    // cues.MID is kept, while cues.midi becomes cues.midi.mid. Another extension is added to, not
    // replaced, so map.txt becomes map.txt.csv.
    const struct {
        size_t command;
        const char* typed;
        const char* written;
    } cases[] = {
        {0, "cues", "cues.mid"},   {0, "cues.midi", "cues.midi.mid"}, {0, "cues.MID", "cues.MID"},
        {1, "sheet", "sheet.csv"}, {1, "typed.csv", "typed.csv"},     {1, "map.txt", "map.txt.csv"},
        {2, "list", "list.csv"},   {2, "list.CSV", "list.CSV"},
    };
    for (const auto& c : cases) {
        dialogs.answerSave(SavePanelAnswer{in(c.typed), false});
        commands[c.command].run();
        EXPECT_TRUE(fs::exists(in(c.written))) << commands[c.command].name << " " << c.typed;
        if (std::string(c.typed) != c.written)
            EXPECT_FALSE(fs::exists(in(c.typed))) << c.typed;
    }
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(ExportCommands, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    for (const auto& command : commands) {
        const std::string name = std::string("out") + command.extension;
        std::ofstream(in(name)) << "old";
        // Cancel has to come first: it must leave "old" in place for the second round, whose
        // Replace overwrites it.
        for (int answer : {1, 0}) { // Cancel, then Replace
            alerts.clear();
            alerts.answer(answer);
            // The panel answers with the bare name, so the check for an existing file must be made
            // on the name with its extension added.
            dialogs.answerSave(SavePanelAnswer{in("out"), false});
            command.run();
            ASSERT_EQ(alerts.shown().size(), 1u) << command.name;
            EXPECT_EQ(alerts.shown()[0].messageText,
                      "\u201C" + name + "\u201D already exists in this location.");
            EXPECT_EQ(exporttest::slurp(in(name)) == "old", answer == 1) << command.name;
        }
    }
}

// Every export takes a name of every length up to the longest a file may have, in ASCII and in letters
// of several bytes: a second export of the name replaces the first once the user says so, and nothing
// is left beside it. A longer name is refused with its reason, and nothing is written. In memory where it
// can be: some three thousand files, each flushed.
TEST_F(ExportCommands, EveryNameUpToTheLongestIsExportedAndALongerOneIsRefused) {
    const tavrine::testing::TestFolder memory("names", tavrine::testing::memoryFolderOrTemporary());
    ASSERT_TRUE(memory.ok());
    folder = memory.path();
    for (const auto& command : commands) {
        for (const bool utf8 : {false, true}) {
            // The extension takes 4 bytes, so 5 means a one-byte stem, and the last round is one
            // byte too long. That makes 252 lengths in two kinds of letters for three commands,
            // 1512 names, of which the 1506 that fit are saved twice.
            for (size_t bytes = 5; bytes <= kFileNameBytes + 1; ++bytes) {
                const std::string name = tavrine::testing::nameOfBytes(bytes - 4, utf8) + command.extension;
                SCOPED_TRACE(std::string(command.name) + (utf8 ? ", UTF-8, " : ", ASCII, ") + name);
                const bool fits = bytes <= kFileNameBytes;
                std::string first;
                for (int save = 0; save < (fits ? 2 : 1); ++save) {
                    alerts.clear();
                    // The finished file is remembered and then cut to one byte, so a second export
                    // that wrote nothing would be caught when the contents are compared below.
                    if (save == 1) {
                        alerts.answer(0); // Replace
                        first = exporttest::slurp(in(name));
                        fs::resize_file(in(name), 1);
                    }
                    dialogs.answerSave(SavePanelAnswer{in(name), false});
                    command.run();
                    // A first save that fits raises no alert and the second only the Replace
                    // question; a name too long gives one alert in its single round.
                    ASSERT_EQ(alerts.shown().size(), fits ? size_t(save) : 1u);
                    if (!fits)
                        EXPECT_EQ(
                            alerts.shown()[0].informativeText,
                            "Its name takes " + std::to_string(bytes) +
                                " bytes; a file name can take at most 255 (a letter outside ASCII takes "
                                "2 to 4 bytes). Any file of that name was left as it was.");
                }
                // The listing must hold the one name and nothing else, so a temporary file left by
                // either save would show. This needs an empty folder at the start of each round,
                // which is why the file is removed at the end.
                std::vector<std::string> names;
                for (const auto& entry : fs::directory_iterator(folder))
                    names.push_back(entry.path().filename().string());
                EXPECT_EQ(names, fits ? std::vector<std::string>{name} : std::vector<std::string>{});
                if (fits)
                    EXPECT_EQ(exporttest::slurp(in(name)), first) << "the second export replaced the first";
                if (fits)
                    fs::remove(in(name));
            }
        }
    }
}

TEST_F(ExportCommands, AReadOnlyFolderGivesOneAlertAndKeepsTheOldFile) {
    for (const auto& command : commands)
        std::ofstream(in(std::string("out") + command.extension)) << "old";
    // Made only after the old files, since the folder takes no new ones from here on. Being local,
    // it restores the permission before TearDown runs.
    exporttest::ReadOnlyFolder readOnly(folder.string());
    if (!readOnly.ok())
        GTEST_SKIP() << "no way to make a folder read-only here";
    for (const auto& command : commands) {
        alerts.clear();
        dialogs.answerSave(SavePanelAnswer{in("out"), false});
        command.run();
        // The target file exists already, yet the one alert is about the folder: the Replace
        // question must not come before it.
        ASSERT_EQ(alerts.shown().size(), 1u) << command.name;
        EXPECT_EQ(alerts.shown()[0].messageText,
                  "The folder \u201C" + folder.filename().string() + "\u201D can\u2019t be written to.");
        EXPECT_EQ(exporttest::slurp(in(std::string("out") + command.extension)), "old") << command.name;
    }
}

TEST_F(ExportCommands, AProblemWithTheDocumentIsSaidBeforeThePanel) {
    // The cues and the program start are still there, so the missing rate is all that stops both
    // commands.
    sOTO.tcType = 0; // no frame rate: neither the markers nor the cue sheet's times can be made
    commands[0].run();
    commands[1].run();
    EXPECT_TRUE(dialogs.savePanels().empty());
    ASSERT_EQ(alerts.shown().size(), 2u);
    for (const Alert& alert : alerts.shown())
        EXPECT_EQ(alert.messageText, "The document has no frame rate.");
}

} // namespace
