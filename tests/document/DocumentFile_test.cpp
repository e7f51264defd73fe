/*
 * Reads and writes real files in a temporary folder and checks both the outcome and what is left
 * on disk. Reading and writing each return an optional reason, empty on success, so the tests use
 * value_or to compare a success and a refusal as plain texts. System calls that are hard to make
 * fail on demand are replaced: the opener in the FIFO test, and the write and flush calls in the
 * test of failed writes. Where a write is tested, the entries of the folder are counted as well,
 * since a temporary file left behind would not show in the document itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "platform/SystemFolders.h"
#include "support/FifoSwapLoop.h"
#include "support/TestFolder.h"

namespace tavrine {
namespace {

namespace fs = std::filesystem;

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so no test works with an
        // unset dir.
        ASSERT_TRUE(own.ok());
        dir = own.path();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    static void put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts directory entries, so a symbolic link counts as one beside the file it names.
    size_t filesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    const testing::TestFolder own;
    fs::path dir;
};

TEST_F(DocumentFileTest, ReadsExactlyTheFilesBytes) {
    std::string bytes(100'003, '\0');
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats, zero bytes and
    // line ends among them; a read in text mode or one that stops at a zero would show.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    put(path("a.tavrine"), bytes);
    std::string read;
    EXPECT_FALSE(readDocumentFile(path("a.tavrine"), read, 1'000'000));
    EXPECT_EQ(read, bytes);
    EXPECT_LT(read.capacity(), bytes.size() + 64) << "no room kept for a larger file";
}

// A file under /sys that every Linux system has; they report a size of 4,096 and give a few bytes.
std::string aSysFile() {
    // Gives the first of the paths that this process may read, or an empty text when there is
    // none, which the caller takes as a reason to leave the case out.
    for (const char* file :
         {"/sys/kernel/uevent_seqnum", "/sys/devices/system/cpu/online", "/sys/power/state"})
        if (::access(file, R_OK) == 0)
            return file;
    return {};
}

TEST_F(DocumentFileTest, WhatCannotBeADocumentIsRefusedBeforeItIsRead) {
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    { std::ofstream big(path("big")); }
    fs::resize_file(path("big"), 2'000'001); // sparse: refused by its size, never read
    // The first link names a path that does not exist yet, which symlink allows; the second closes
    // the loop.
    fs::create_symlink(path("loop b"), path("loop a"));
    fs::create_symlink(path("loop a"), path("loop b"));
    struct Case {
        std::string file;
        const char* reason;
    };
    const char* systemFile =
        "It is a system file whose size cannot be known (as under /proc or /sys), not a document.";
    std::vector<Case> cases = {
        {path("missing"), "The file does not exist."},
        {path("folder"), "It is a folder, not a document."},
        {path("pipe"), "It is not a regular file."},
        {path("big"), "The file is 2.0 MB; a document can be at most 1.0 MB."},
        {path("loop a"), "Its path leads round a loop of symbolic links and never reaches a file."},
        {path("loop a") + "/doc.tavrine",
         "Its path leads round a loop of symbolic links and never reaches a file."},
        // Regular files whose sizes say nothing of what they hold (0, 4,096): opening them
        // again would fail the same way.
        {"/proc/self/status", systemFile},
    };
    // A container may have no /sys; where there is one, its files are refused as those of /proc are.
    if (const std::string sysFile = aSysFile(); !sysFile.empty())
        cases.push_back({sysFile, systemFile});
    // A file that was read after all would give "(read)" and fail the comparison with its reason.
    // The output must also stay empty, so a refusal hands no partial contents to the caller.
    for (const Case& c : cases) {
        std::string read;
        EXPECT_EQ(readDocumentFile(c.file, read, 1'000'000).value_or("(read)"), c.reason) << c.file;
        EXPECT_TRUE(read.empty()) << c.file;
    }
}

// A document swapped for a FIFO between the look at its path and its opening: the read takes what it
// opened, and a FIFO is refused at once; no read waits for a writer.
TEST_F(DocumentFileTest, AFileSwappedForAFifoIsReadOrRefusedAndNoReadWaits) {
    const std::string document(4'000, 'd');
    std::map<std::string, int> wrongBytes;
    constexpr int reads = 1'000;
    const testing::SwapLoopResult loop = testing::swapForFifoAtOpening(
        dir, document, reads, [&](const std::string& file, const FileOpener& opener) {
            std::string read;
            std::optional<std::string> refusal = readDocumentFile(file, read, 1'000'000, opener);
            // A read that succeeds must give the whole document. Wrong ones are counted by their
            // size, so that a failure can say how much was read.
            if (!refusal && read != document)
                ++wrongBytes[std::to_string(read.size()) + " bytes"];
            return refusal;
        });
    EXPECT_FALSE(loop.hung) << "a read waited on the FIFO";
    // Half of the 1,000 openings are expected to meet the FIFO. Those 500 must all be refused and
    // the other 500 all read, so one outcome of another kind changes a map and fails the test.
    EXPECT_EQ(loop.swapped, reads / 2) << "reads that met the FIFO at their opening";
    EXPECT_EQ(loop.swappedOutcomes, (std::map<std::string, int>{{"It is not a regular file.", reads / 2}}));
    EXPECT_EQ(loop.outcomes, (std::map<std::string, int>{{"(read)", reads / 2}}));
    // The message is built only when the expectation fails, and then the map has a first entry to
    // name.
    EXPECT_TRUE(wrongBytes.empty()) << "a read gave " << wrongBytes.begin()->first;
}

TEST_F(DocumentFileTest, AWriteReplacesTheFileWholeKeepingItsPermissionsAndLinks) {
    put(path("doc.tavrine"), "old");
    ::chmod(path("doc.tavrine").c_str(), 0640);
    fs::create_symlink(path("doc.tavrine"), path("link.tavrine"));
    // The write goes through the link: the file it points to must get the new contents, while the
    // link itself stays a link and is not replaced by a regular file.
    EXPECT_FALSE(writeDocumentFile(path("link.tavrine"), "new contents"));
    EXPECT_EQ(contents(path("doc.tavrine")), "new contents");
    EXPECT_TRUE(fs::is_symlink(path("link.tavrine")));
    EXPECT_EQ(fs::status(path("doc.tavrine")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The two entries are the document and the link to it.
    EXPECT_EQ(filesInFolder(), 2u) << "no temporary file is left";
}

// A full disk, an I/O error on flushing: the system's reason, the old file as it was, nothing left.
TEST_F(DocumentFileTest, AFailedWriteSaysTheSystemsReasonAndLeavesTheOldFileAsItWas) {
    const std::string old = "the saved document";
    struct Case {
        const char* name;
        FileWriteCalls calls;
        const char* reason;
    };
    const FileWriteCalls& system = FileWriteCalls::system();
    const Case cases[] = {
        {"disk full after a short write",
         {[written = 0](int fd, const void* data, size_t size) mutable -> ssize_t {
              // The first call takes half of what it is offered and reports that as a short write;
              // the next call, for the remainder, finds the disk full. With 100,000 bytes offered
              // at once, 50,000 are already written when the failure comes.
              if (written > 0) {
                  errno = ENOSPC;
                  return -1;
              }
              written = 1;
              return ::write(fd, data, size / 2);
          },
          system.fsync},
         "No space left on device"},
        {"interrupted, then disk full",
         {[calls = 0](int, const void*, size_t) mutable -> ssize_t {
              // The interruption on the first call must lead to another try: if it were taken as
              // final, the reason would be that of EINTR and not the full disk met on the second
              // call.
              errno = ++calls == 1 ? EINTR : ENOSPC;
              return -1;
          },
          system.fsync},
         "No space left on device"},
        {"flushing fails",
         {system.write,
          [](int) {
              // All the bytes have been written by now, so this case shows that the old file is
              // not replaced until the flush has succeeded.
              errno = EIO;
              return -1;
          }},
         "Input/output error"},
    };
    for (const Case& c : cases) {
        // The old document is put back before each case, so a case that damaged it does not affect
        // the next.
        put(path("doc.tavrine"), old);
        EXPECT_EQ(
            writeDocumentFile(path("doc.tavrine"), std::string(100'000, 'x'), c.calls).value_or("(written)"),
            c.reason)
            << c.name;
        EXPECT_EQ(contents(path("doc.tavrine")), old) << c.name;
        EXPECT_EQ(filesInFolder(), 1u) << c.name << ": no temporary file is left";
    }
    EXPECT_EQ(writeDocumentFile(path("no folder/doc.tavrine"), "x").value_or("(written)"),
              "No such file or directory");
    // The kernel answers "No such file or directory" for /proc, a folder that exists.
    EXPECT_EQ(writeDocumentFile("/proc/doc.tavrine", "x").value_or("(written)"), systemFolderReason);
}

} // namespace
} // namespace tavrine
