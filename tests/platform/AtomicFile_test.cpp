#include "platform/AtomicFile.h"
#include "support/EndedProcess.h"
#include "support/NamesOfBytes.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

using testing::nameOfBytes;
using testsupport::endedProcessId;

// The name a write of `target` by the process `writer` gives its hidden temporary.
std::string temporaryName(const std::string& target, pid_t writer, const std::string& letters = "aB3xY9") {
    return "." + target + ".tavrine-" + std::to_string(writer) + "-" + letters;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(own.ok());
        dir = own.path();
        deadProcess = endedProcessId();
        ASSERT_GT(deadProcess, 0);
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
    pid_t deadProcess = 0;
};

TEST(AtomicFile, TheHiddenTemporaryOfAFileIsToldFromEveryOtherName) {
    struct Case {
        const char* name;
        pid_t writer; // 0: not a temporary of the file
    };
    const Case cases[] = {
        {".doc.tavrine.tavrine-4242-aB3xY9", 4242},
        {".doc.tavrine.tavrine-1-XXXXXX", 1},
        {".doc.tavrine.tavrine-4194304-aB3xY9", 4194304},
        // A hidden file of six letters after the name may be the user's own: nothing tells it apart.
        {".doc.tavrine.aB3xY9", 0},
        {".doc.tavrine.XXXXXX", 0},
        {"doc.tavrine.tavrine-4242-aB3xY9", 0},
        {".doc.tavrine.tavrine--aB3xY9", 0},
        {".doc.tavrine.tavrine-0-aB3xY9", 0},
        {".doc.tavrine.tavrine-042-aB3xY9", 0},
        {".doc.tavrine.tavrine--42-aB3xY9", 0},
        {".doc.tavrine.tavrine-99999999999-aB3xY9", 0},
        {".doc.tavrine.tavrine-4242-aB3xY", 0},
        {".doc.tavrine.tavrine-4242-aB3xY90", 0},
        {".doc.tavrine.tavrine-4242-aB-xY9", 0},
        {".doc.tavrine.tavrine-4242aB3xY9", 0},
        {".doc.tavrinX.tavrine-4242-aB3xY9", 0},
        {".other.tavrine.tavrine-4242-aB3xY9", 0},
        {"..doc.tavrine.tavrine-4242-aB3xY9", 0},
        {".doc.tavrine", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTemporaryOf(c.name, "doc.tavrine"), c.writer != 0) << c.name;
        EXPECT_EQ(writerOfTemporary(c.name, "doc.tavrine").value_or(0), c.writer) << c.name;
    }
    EXPECT_FALSE(isTemporaryOf("..tavrine-4242-aB3xY9", ""));
}

// A long target lends its temporaries the beginning of its name, cut where a code point starts, so that
// they fit into a file name; they are told apart from other names as a short target's are, and so are
// those of an earlier version, which carried the whole name.
TEST(AtomicFile, TheTemporaryOfALongNameCarriesItsBeginning) {
    const std::string target = nameOfBytes(kFileNameBytes, true);
    const std::string marked = ".tavrine-4242-aB3xY9";
    // 228 bytes fit beside the marker; the letter that holds byte 228 is left out whole.
    size_t carried = 228;
    while ((static_cast<unsigned char>(target[carried]) & 0xC0) == 0x80)
        --carried;
    ASSERT_LT(carried, 228u) << "the cut falls inside a letter here";
    const std::string temporary = "." + target.substr(0, carried) + marked;
    EXPECT_LE(temporary.size(), kFileNameBytes);
    EXPECT_EQ(writerOfTemporary(temporary, target).value_or(0), 4242);
    EXPECT_EQ(writerOfTemporary("." + target + marked, target).value_or(0), 4242) << "an earlier version's";
    for (const std::string& other :
         {"." + target.substr(0, carried - 1) + marked, "." + target.substr(0, carried) + "x" + marked,
          "." + target.substr(0, carried) + ".aB3xY9", target.substr(0, carried) + marked})
        EXPECT_FALSE(isTemporaryOf(other, target)) << other;
}

// Both ways of writing, the unnamed file and the hidden temporary where the file system has no unnamed
// files: the new contents whole, the old permissions kept, nothing else left, and what a killed write of
// this file left is removed while the other files of the folder stay, hidden ones of the file's name too.
TEST_F(AtomicFileTest, AWriteReplacesTheFileWholeAndRemovesWhatKilledWritesLeft) {
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    for (const auto& [way, calls] : ways) {
        SCOPED_TRACE(way);
        fs::remove_all(dir);
        fs::create_directory(dir);
        std::ofstream(path("doc.tavrine")) << "old";
        ::chmod(path("doc.tavrine").c_str(), 0640);
        for (const char* kept :
             {"doc.tavrine.aB3xY9", ".doc.tavrine.backup1", ".other.aB3xY9", ".doc.tavrine.Qw12Er"})
            std::ofstream(path(kept)) << "kept";
        std::ofstream(path(temporaryName("doc.tavrine", deadProcess))) << "left by a killed save";

        ASSERT_EQ(replaceFileAtomically(path("doc.tavrine"), std::string(300'000, 'n'), calls), 0);
        EXPECT_EQ(contents(path("doc.tavrine")), std::string(300'000, 'n'));
        EXPECT_EQ(fs::status(path("doc.tavrine")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(namesInFolder(),
                  (std::vector<std::string>{".doc.tavrine.Qw12Er", ".doc.tavrine.backup1", ".other.aB3xY9",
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

// What lies beside a file under the name of its temporary is removed only when it is certainly what a
// killed write left: a plain file that its writer, no longer running, holds no lock on. Anything else
// stays, and nothing that stays makes the removal wait.
TEST_F(AtomicFileTest, OnlyATemporaryThatNoRunningWriteHoldsIsRemoved) {
    enum class Kind { File, LockedFile, Fifo, Link };
    struct Case {
        const char* what;
        std::string name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"left by a killed write", temporaryName("doc.tavrine", deadProcess), Kind::File, true},
        {"of a running writer", temporaryName("doc.tavrine", ::getpid()), Kind::File, false},
        {"locked by a writer on another machine", temporaryName("doc.tavrine", deadProcess, "Lk0000"),
         Kind::LockedFile, false},
        {"a FIFO", temporaryName("doc.tavrine", deadProcess, "Ff0000"), Kind::Fifo, false},
        {"a symbolic link", temporaryName("doc.tavrine", deadProcess, "Sl0000"), Kind::Link, false},
        {"the user's own", ".doc.tavrine.Qw12Er", Kind::File, false},
        {"of another file", temporaryName("other.tavrine", deadProcess), Kind::File, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        switch (c.kind) {
        case Kind::File:
            std::ofstream(path(c.name)) << "contents";
            break;
        case Kind::LockedFile: {
            const int fd = ::open(path(c.name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
            break;
        }
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path(c.name).c_str(), 0644), 0);
            break;
        case Kind::Link:
            std::ofstream(path("target")) << "kept";
            fs::create_symlink(path("target"), path(c.name));
            break;
        }
    }
    std::ofstream(path("doc.tavrine")) << "document";
    removeLeftTemporaries(path("doc.tavrine"));
    for (const int fd : locks)
        ::close(fd);
    for (const Case& c : cases)
        EXPECT_NE(fs::exists(fs::symlink_status(path(c.name))), c.removed) << c.what;
    EXPECT_EQ(contents(path("target")), "kept");
    EXPECT_EQ(contents(path("doc.tavrine")), "document");
}

// Writers of one file in several processes at once, each also clearing what killed writes left as an
// export does first: every write succeeds, and the file is always one of theirs, whole. No writer takes
// another's temporary for a leftover.
TEST_F(AtomicFileTest, WritersOfOneFileAtOnceNeverRemoveEachOthersTemporaries) {
    constexpr int Writers = 3, Writes = 40;
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    for (const auto& [way, calls] : ways) {
        SCOPED_TRACE(way);
        std::vector<pid_t> children;
        for (int w = 0; w < Writers; ++w) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int failed = 0;
                const std::string mine(200'000, static_cast<char>('a' + w));
                for (int n = 0; n < Writes; ++n) {
                    removeLeftTemporaries(path("doc.tavrine"));
                    failed += replaceFileAtomically(path("doc.tavrine"), mine, calls) != 0;
                }
                ::_exit(std::min(failed, 100));
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes of " << Writes;
        }
        const std::string now = contents(path("doc.tavrine"));
        ASSERT_EQ(now.size(), 200'000u);
        EXPECT_EQ(now, std::string(now.size(), now[0]));
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"doc.tavrine"});
    }
}

// Every name a file can have, of every length up to the longest, in ASCII and in letters of several
// bytes, both ways: the first write makes the file, a second replaces it, and nothing is left beside it.
// A name longer than a file name can be is refused before anything is made. In memory where it can be:
// some two thousand files, each flushed.
TEST_F(AtomicFileTest, EveryNameUpToTheLongestIsWrittenAndALongerOneIsRefused) {
    const tavrine::testing::TestFolder memory("names", tavrine::testing::memoryFolderOrTemporary());
    ASSERT_TRUE(memory.ok());
    dir = memory.path();
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    for (const auto& [way, calls] : ways) {
        for (const bool utf8 : {false, true}) {
            for (size_t bytes = 1; bytes <= kFileNameBytes + 2; ++bytes) {
                const std::string name = nameOfBytes(bytes, utf8);
                ASSERT_EQ(name.size(), bytes);
                SCOPED_TRACE(std::string(way) + (utf8 ? ", UTF-8, " : ", ASCII, ") + std::to_string(bytes));
                if (bytes > kFileNameBytes) {
                    EXPECT_EQ(replaceFileAtomically(path(name), "first", calls), ENAMETOOLONG);
                    EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
                    EXPECT_NE(
                        fileNameLengthProblem(path(name)).value_or("").find(std::to_string(bytes) + " bytes"),
                        std::string::npos);
                    continue;
                }
                EXPECT_FALSE(fileNameLengthProblem(path(name)));
                ASSERT_EQ(replaceFileAtomically(path(name), "first", calls), 0);
                ASSERT_EQ(replaceFileAtomically(path(name), "second", calls), 0);
                EXPECT_EQ(contents(path(name)), "second");
                EXPECT_EQ(namesInFolder(), std::vector<std::string>{name});
                fs::remove(path(name));
            }
        }
    }
}

// A write of a file of the longest name, killed at random points, leaves the old or the new file whole and
// at most its one hidden temporary, which the next write removes.
TEST_F(AtomicFileTest, AKilledWriteOfTheLongestNameLeavesAWholeFile) {
    const std::string first(1'500'000, 'a'), second(1'500'000, 'b');
    const std::pair<const char*, FileWriteCalls> ways[] = {{"unnamed file", FileWriteCalls::system()},
                                                           {"hidden temporary", withoutUnnamedFiles()}};
    std::mt19937 random(255);
    for (const bool utf8 : {false, true}) {
        const std::string name = nameOfBytes(kFileNameBytes, utf8);
        for (const auto& [way, calls] : ways) {
            SCOPED_TRACE(std::string(way) + (utf8 ? ", UTF-8" : ", ASCII"));
            ASSERT_EQ(replaceFileAtomically(path(name), first, calls), 0);
            int leftBehind = 0;
            for (int kill = 0; kill < 16; ++kill) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0)
                    for (int n = 0;; ++n)
                        if (replaceFileAtomically(path(name), n % 2 ? first : second, calls) != 0)
                            ::_exit(1);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
                ::kill(child, SIGKILL);
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status)) << "a write of the longest name failed";

                const std::string now = contents(path(name));
                EXPECT_TRUE(now == first || now == second) << "kill " << kill << ": a file of " << now.size();
                std::vector<std::string> others = namesInFolder();
                std::erase(others, name);
                ASSERT_LE(others.size(), 1u) << "kill " << kill << " found " << others.front() << " and more";
                if (!others.empty()) {
                    EXPECT_TRUE(isTemporaryOf(others.front(), name)) << others.front();
                    ++leftBehind;
                    ASSERT_EQ(replaceFileAtomically(path(name), first, calls), 0);
                    EXPECT_EQ(namesInFolder(), std::vector<std::string>{name});
                }
            }
            if (std::string(way) == "unnamed file")
                EXPECT_LE(leftBehind, 5);
        }
        fs::remove(path(name));
    }
}

} // namespace
} // namespace tavrine
