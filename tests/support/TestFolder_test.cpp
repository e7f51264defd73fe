// The tests' own folders: each unique under the run's temporary folder, gone after a passing test
// (whatever the test left in it), kept and named after a failing one.

#include "support/TestFolder.h"

#include "support/ScopedEnv.h"
#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace tavrine::testing;
namespace fs = std::filesystem;

namespace {

// The test fails on purpose when run as the child of KeptWithItsPathPrintedWhenTheTestFails.
ChildRun runThisTestAsChild(const std::string& temporary) {
    return runTestInChild("TestFolder.KeptWithItsPathPrintedWhenTheTestFails",
                          {"TEST_TMPDIR='" + temporary + "'"});
}

} // namespace

TEST(TestFolder, EachIsUniqueUnderTheRunsTemporaryFolderAndNamedAfterItsTest) {
    TestFolder outer;
    ASSERT_TRUE(outer.ok());
    ScopedEnv temporary("TEST_TMPDIR", outer.path().string());
    TestFolder a, b, labelled("in/out 2");
    ASSERT_TRUE(a.ok() && b.ok() && labelled.ok());
    EXPECT_NE(a.path(), b.path());
    for (const TestFolder* folder : {&a, &b, &labelled}) {
        EXPECT_EQ(folder->path().parent_path(), outer.path()) << folder->path();
        EXPECT_TRUE(fs::is_directory(folder->path())) << folder->path();
    }
    const std::string name = "tavrine-TestFolder.EachIsUniqueUnderTheRunsTemporaryFolderAndNamedAfterItsTest";
    EXPECT_EQ(a.path().filename().string().rfind(name + "-", 0), 0u) << a.path();
    EXPECT_EQ(labelled.path().filename().string().rfind(name + "-in_out_2-", 0), 0u) << labelled.path();
    EXPECT_EQ(a.file("x.csv"), (a.path() / "x.csv").string());
}

TEST(TestFolder, GoesWithEverythingInItAfterAPassingTest) {
    fs::path kept;
    {
        TestFolder folder;
        ASSERT_TRUE(folder.ok());
        kept = folder.path();
        fs::create_directories(folder.path() / "a/b");
        std::ofstream(folder.file("a/b/file.mid")) << "x";
        std::ofstream(folder.file("top.csv")) << "y";
        // A folder a test made read-only for its own check, and did not give back.
        fs::permissions(folder.path() / "a", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept)) << kept;
}

TEST(TestFolder, KeptWithItsPathPrintedWhenTheTestFails) {
    if (startedAsChild()) {
        TestFolder folder;
        std::ofstream(folder.file("what-went-wrong.txt")) << "evidence";
        ADD_FAILURE() << "failing on purpose, so the folder is kept";
        return;
    }
    // From a whole run, and from one shard of a run split in two, to which the child's test would not fall.
    for (const bool sharded : {false, true}) {
        SCOPED_TRACE(sharded ? "from a shard" : "from a whole run");
        TestFolder temporary;
        ASSERT_TRUE(temporary.ok());
        const std::string statusFile = temporary.file("shard status");
        std::optional<ScopedEnv> index, total, status;
        if (sharded) {
            index.emplace("GTEST_SHARD_INDEX", "1");
            total.emplace("GTEST_TOTAL_SHARDS", "2");
            status.emplace("GTEST_SHARD_STATUS_FILE", statusFile);
        }
        const ChildRun child = runThisTestAsChild(temporary.path().string() + "/");
        EXPECT_NE(child.status, 0) << child.output;
        EXPECT_FALSE(fs::exists(statusFile)) << "the child wrote its parent's shard status file";
        const std::string said = "The files of the failed test are kept in ";
        const size_t at = child.output.find(said);
        ASSERT_NE(at, std::string::npos) << child.output;
        const size_t from = at + said.size();
        const fs::path kept = child.output.substr(from, child.output.find('\n', from) - from);
        EXPECT_EQ(kept.parent_path(), temporary.path());
        std::string evidence;
        std::getline(std::ifstream(kept / "what-went-wrong.txt"), evidence);
        EXPECT_EQ(evidence, "evidence") << kept;
    }
}
