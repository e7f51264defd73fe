#include "platform/ExportFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "exports/ExportTestSupport.h"

using namespace tavrine;
namespace fs = std::filesystem;

TEST(ExportFiles, TheExtensionIsAddedOnlyWhenTheNameLacksIt) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {"/tmp/sheet", ".csv", "/tmp/sheet.csv"},         {"/tmp/sheet.csv", ".csv", "/tmp/sheet.csv"},
        {"/tmp/Sheet.CSV", ".csv", "/tmp/Sheet.CSV"},     {"/tmp/map.txt", ".mid", "/tmp/map.txt.mid"},
        {"/tmp/cues.midi", ".mid", "/tmp/cues.midi.mid"}, {"/tmp/x.csv/list", ".csv", "/tmp/x.csv/list.csv"},
        {"/tmp/.csv", ".csv", "/tmp/.csv.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withExportExtension(c.chosen, c.extension), c.path) << c.chosen;
}

TEST(ExportFiles, NamesFromDocumentTextStayInTheFolder) {
    EXPECT_EQ(safeFileNamePart("Night/Day"), "Night-Day");
    EXPECT_EQ(safeFileNamePart("..\\up"), "__-up");
    EXPECT_EQ(safeFileNamePart(".hidden.name"), "_hidden.name");
    EXPECT_EQ(safeFileNamePart("Caf\u00E9"), "Caf\u00E9");
}

TEST(ExportFiles, WritingReplacesTheFileWhole) {
    const exporttest::TestFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("atomic.csv");
    ASSERT_FALSE(writeFileAtomically(path, std::string("old contents")));
    ASSERT_FALSE(writeFileAtomically(path, std::string("new")));
    EXPECT_EQ(exporttest::slurp(path), "new");
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".atomic.csv."), std::string::npos)
            << "temporary file left behind: " << entry.path();
}

TEST(ExportFiles, AFailedWriteSaysSoAndLeavesTheOldFile) {
    const exporttest::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.file("not_a_folder");
    { std::ofstream(folder) << "a file"; }
    const auto problem = writeFileAtomically(folder + "/out.csv", std::string("x"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, "The file “out.csv” could not be written.");
    EXPECT_EQ(exporttest::slurp(folder), "a file");

    const std::string dir = own.file("a_folder");
    fs::create_directories(dir);
    EXPECT_TRUE(writeFileAtomically(dir, std::string("x")));
    EXPECT_TRUE(fs::is_directory(dir));
}

// Folders of the system take no file; what the kernel answers for them is no reason, so the alert says what
// the folder is. Any other folder keeps the system's reason.
TEST(ExportFiles, AFolderOfTheSystemIsNamedAsSuch) {
    const std::string systemFolder =
        "It is a folder of the system (as /proc and /sys are), whose files the system makes itself: no file "
        "can be made in it.";
    const exporttest::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string plainFile = own.file("plain");
    { std::ofstream(plainFile) << "a file"; }
    struct Case {
        std::string folder;
        std::string mounted; // what is there only when the system's folder is mounted
        std::string reason;
    };
    const Case cases[] = {
        {"/proc", "/proc/self", systemFolder},
        {"/proc/self", "/proc/self", systemFolder},
        {"/sys", "/sys/kernel", systemFolder},
        {plainFile, plainFile, std::string(std::strerror(ENOTDIR)) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (!fs::exists(c.mounted))
            continue;
        const auto folder = folderProblem(c.folder);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->informative.rfind(c.reason + " Nothing was exported", 0), 0u)
            << folder->informative;
        const auto write = writeFileAtomically(c.folder + "/out.mid", std::string("x"));
        ASSERT_TRUE(write);
        EXPECT_EQ(write->informative, c.reason + " Any file of that name was left as it was.");
    }
}
