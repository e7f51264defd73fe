// A refused open gives back what it held, the file's bytes included: a file of tens of megabytes that is
// not a document, opened twice, must not leave its bytes with the process. Measured in fresh processes
// (support/FreshProcess.h).

#include "document/ArchiveCodec.h"
#include "document/ArraysToSaveLoad.h"
#include "document/DocumentRead.h"
#include "platform/ProgramWide.h"
#include "support/FreshProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace tavrine {
namespace {

using testing::MB;

constexpr uint64_t Allowed = 20 * MB;

// Opens the file at `path` twice as the program opens a document, through its read, decode and apply;
// "" when both opens were refused and the process holds less than `Allowed` more than before them.
std::string twoRefusedOpens(const std::string& path) {
    const uint64_t before = testing::residentBytes();
    for (int open = 0; open < 2; ++open) {
        std::optional<std::string> refusal;
        const std::optional<std::string> unread =
            readDocumentInto(path, MaxDocumentBytes, [&refusal](const std::string& bytes) {
                refusal = aTSL.read(bytes);
                return !refusal;
            });
        if (unread)
            return "the file was not read: " + *unread;
        if (!refusal)
            return "the file was opened";
    }
    return testing::heldMore(before, testing::residentBytes(), Allowed);
}

std::string twoRefusedOpensOfJunk(uint64_t bytes) {
    const testing::TestFolder folder;
    const std::string path = folder.file("junk.tavrine");
    testing::writeJunk(path, bytes);
    return twoRefusedOpens(path);
}

TEST(RefusedOpenMemory, ARefusedFileOfAnySizeLeavesNothingBehind) {
    if (!testing::freedMemoryIsSeen())
        GTEST_SKIP() << "memory freed is not seen to go back in this build";
    resetProgramWide();
    testing::useFreshProcesses();
    // Up to 32 MB the C library serves a second buffer of the same size from the memory the process
    // keeps, rather than mapping it afresh.
    for (uint64_t size : {1 * MB, 16 * MB, 24 * MB, 30 * MB, 32 * MB, 60 * MB})
        EXPECT_EXIT(testing::endFreshProcess(twoRefusedOpensOfJunk(size)), ::testing::ExitedWithCode(0), "")
            << size / MB << " MB of junk";
}

} // namespace
} // namespace tavrine
