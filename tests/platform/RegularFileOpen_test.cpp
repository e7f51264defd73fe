#include "platform/RegularFileOpen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/TestFolder.h"

namespace tavrine {
namespace {

void writeFile(const std::string& path, const std::string& bytes, int flags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A read stops one byte past its limit, however long the file is, and also when the file grew after it
// was opened and judged by its size.
TEST(RegularFileOpen, AReadStopsOneBytePastItsLimit) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string path = (own.path() / "file").string();
    struct Case {
        size_t size;  // when opened
        size_t grown; // appended after the open
        uint64_t limit;
        size_t read;
    };
    const Case cases[] = {
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        {11, 0, 10, 11},
        {200'000, 0, 10, 11},
        {200'000, 0, 0, 1},
        {5, 0, 100'000, 5},
        {5, 300'000, 100'000, 100'001},
        {5, 1, 5, 6},
        {5, 1, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " + " + std::to_string(c.grown) + ", limit " +
                     std::to_string(c.limit));
        writeFile(path, std::string(c.size, 'a'), O_TRUNC);
        const OpenedFile opened = openRegularFile(path);
        ASSERT_TRUE(opened.regular());
        writeFile(path, std::string(c.grown, 'b'), O_APPEND);
        std::string out = "kept";
        EXPECT_EQ(readAtMost(opened.fd, c.limit + 4, out), 0);
        ::close(opened.fd);
        EXPECT_EQ(out.size(), c.read + 4);
        EXPECT_EQ(out.substr(0, 4), "kept");
    }
}

// Records the opens made through it, then opens as the system does.
class RecordingOpener : public FileOpener {
public:
    int open(const char* path, int flags) const override {
        opens.push_back({path, flags});
        return FileOpener::open(path, flags);
    }
    mutable std::vector<std::pair<std::string, int>> opens;
};

// An opener serves the open it is given to and no other: the others open as the system does, whatever a
// test gave elsewhere. Every open asks for one that never waits and is not inherited.
TEST(RegularFileOpen, AnOpenerServesOnlyTheOpenItIsGivenTo) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string path = (own.path() / "file").string();
    writeFile(path, "bytes", O_TRUNC);
    const RecordingOpener given, other;
    struct Case {
        const char* what;
        std::function<OpenedFile()> open;
        size_t opensOfGiven;
    };
    const Case cases[] = {
        {"given", [&] { return openRegularFile(path, given); }, 1},
        {"the system's", [&] { return openRegularFile(path); }, 0},
        {"another", [&] { return openRegularFile(path, other); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        given.opens.clear();
        const OpenedFile opened = c.open();
        EXPECT_TRUE(opened.regular());
        ::close(opened.fd);
        ASSERT_EQ(given.opens.size(), c.opensOfGiven);
        for (const auto& [name, flags] : given.opens) {
            EXPECT_EQ(name, path);
            EXPECT_EQ(flags & (O_ACCMODE | O_NONBLOCK | O_CLOEXEC), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    EXPECT_EQ(other.opens.size(), 1u);
}

} // namespace
} // namespace tavrine
