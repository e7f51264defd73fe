#include "platform/AtomicFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace tavrine {
namespace {

namespace fs = std::filesystem;

// The calls of a file system without unnamed files.
FileWriteCalls withoutUnnamedFiles() {
    FileWriteCalls calls = FileWriteCalls::system();
    calls.openUnnamed = [](const char*, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
    return calls;
}

// Calls that note each call made through them in `made`, then make it as the system does.
FileWriteCalls recordingCalls(std::vector<std::string>& made) {
    const FileWriteCalls& system = FileWriteCalls::system();
    return {[&made, write = system.write](int fd, const void* data, size_t size) {
                made.push_back("write");
                return write(fd, data, size);
            },
            [&made, fsync = system.fsync](int fd) {
                made.push_back("fsync");
                return fsync(fd);
            },
            [&made, open = system.openUnnamed](const char* folder, mode_t mode) {
                made.push_back("openUnnamed");
                return open(folder, mode);
            }};
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(own.ok());
        dir = own.path();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const tavrine::testing::TestFolder own;
    fs::path dir;
};

TEST(AtomicFile, TheHiddenTemporaryOfAFileIsToldFromEveryOtherName) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {".doc.tavrine.aB3xY9", true},  {".doc.tavrine.XXXXXX", true},    {"doc.tavrine.aB3xY9", false},
        {".doc.tavrine.aB3xY", false},  {".doc.tavrine.aB3xY90", false},  {".doc.tavrine.aB-xY9", false},
        {".doc.tavrinX.aB3xY9", false}, {".other.tavrine.aB3xY9", false}, {"..doc.tavrine.aB3xY9", false},
        {".doc.tavrine", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTemporaryOf(c.name, "doc.tavrine"), c.temporary) << c.name;
    EXPECT_FALSE(isTemporaryOf("..aB3xY9", ""));
}

// Both ways of writing, the unnamed file and the hidden temporary where the file system has no unnamed
// files: the new contents whole, the old permissions kept, nothing else left, and what killed writes of
// this file left is removed while the other files of the folder stay.
TEST_F(AtomicFileTest, AWriteReplacesTheFileWholeAndRemovesWhatKilledWritesLeft) {
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    for (const auto& [way, calls] : ways) {
        SCOPED_TRACE(way);
        fs::remove_all(dir);
        fs::create_directory(dir);
        std::ofstream(path("doc.tavrine")) << "old";
        ::chmod(path("doc.tavrine").c_str(), 0640);
        for (const char* kept : {"doc.tavrine.aB3xY9", ".doc.tavrine.backup1", ".other.aB3xY9"})
            std::ofstream(path(kept)) << "kept";
        std::ofstream(path(".doc.tavrine.Qw12Er")) << "left by a killed save";

        ASSERT_EQ(replaceFileAtomically(path("doc.tavrine"), std::string(300'000, 'n'), calls), 0);
        EXPECT_EQ(contents(path("doc.tavrine")), std::string(300'000, 'n'));
        EXPECT_EQ(fs::status(path("doc.tavrine")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(namesInFolder(), (std::vector<std::string>{".doc.tavrine.backup1", ".other.aB3xY9",
                                                             "doc.tavrine", "doc.tavrine.aB3xY9"}));
        EXPECT_EQ(replaceFileAtomically(path(""), "x", calls), EISDIR);
        EXPECT_EQ(replaceFileAtomically(path("none/doc.tavrine"), "x", calls), ENOENT);
    }
}

// Calls serve the write they are given to and no other: the others make the system's calls or their own,
// whatever calls a test gave elsewhere.
TEST_F(AtomicFileTest, AWriterServesOnlyTheWriteItIsGivenTo) {
    std::vector<std::string> byGiven, byOther;
    const FileWriteCalls given = recordingCalls(byGiven), other = recordingCalls(byOther);
    const std::vector<std::string> aWholeWrite{"openUnnamed", "write", "fsync"};
    struct Case {
        const char* what;
        std::function<int(const std::string& bytes)> write;
        std::vector<std::string> madeByGiven, madeByOther;
    };
    const Case cases[] = {
        {"given",
         [&](const std::string& b) { return replaceFileAtomically(path("doc"), b, given); },
         aWholeWrite,
         {}},
        {"the system's", [&](const std::string& b) { return replaceFileAtomically(path("doc"), b); }, {}, {}},
        {"another",
         [&](const std::string& b) { return replaceFileAtomically(path("doc"), b, other); },
         {},
         aWholeWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        byGiven.clear();
        byOther.clear();
        const std::string bytes = std::string("written by ") + c.what;
        ASSERT_EQ(c.write(bytes), 0);
        EXPECT_EQ(contents(path("doc")), bytes);
        EXPECT_EQ(byGiven, c.madeByGiven);
        EXPECT_EQ(byOther, c.madeByOther);
    }
}

// A child saves over and over and is killed at random points: afterwards the folder holds the whole
// old or the whole new document and nothing else, or at most the one hidden temporary of the last kill,
// which the next successful save removes.
TEST_F(AtomicFileTest, AKilledWriteLeavesTheOldOrTheNewFileAndAtMostItsOneHiddenTemporary) {
    const std::string first(1'500'000, 'a'), second(1'500'000, 'b');
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    std::mt19937 random(32);
    for (const auto& [way, calls] : ways) {
        SCOPED_TRACE(way);
        ASSERT_EQ(replaceFileAtomically(path("doc.tavrine"), first, calls), 0);
        int leftBehind = 0;
        for (int kill = 0; kill < 40; ++kill) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                for (int n = 0;; ++n)
                    replaceFileAtomically(path("doc.tavrine"), n % 2 ? first : second, calls);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);

            const std::string now = contents(path("doc.tavrine"));
            EXPECT_TRUE(now == first || now == second) << "kill " << kill << ": a file of " << now.size();
            std::vector<std::string> others = namesInFolder();
            std::erase(others, "doc.tavrine");
            ASSERT_LE(others.size(), 1u) << "kill " << kill << " found " << others.front() << " and more";
            if (!others.empty()) {
                EXPECT_TRUE(isTemporaryOf(others.front(), "doc.tavrine")) << others.front();
                ++leftBehind;
                ASSERT_EQ(replaceFileAtomically(path("doc.tavrine"), first, calls), 0);
                EXPECT_EQ(namesInFolder(), std::vector<std::string>{"doc.tavrine"});
            }
        }
        // The unnamed file leaves something only when killed between its two names, a window of a few
        // system calls (a hidden temporary lies there for the whole write, so nearly every kill finds one).
        // A loaded machine can stop the writer inside that window now and then; a quarter of the kills
        // would mean the file was named early.
        if (std::string(way) == "unnamed file")
            EXPECT_LE(leftBehind, 10);
    }
}

} // namespace
} // namespace tavrine
