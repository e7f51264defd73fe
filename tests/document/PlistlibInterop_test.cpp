// Documents exchanged with an independent implementation of the format: Python's plistlib, driven by
// tests/document/keyed_archive_fixture.py.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "document/ArraysToSaveLoad.h"
#include "instrumentation/InstrumentationArrays.h"
#include "state/StateOfTheOnion.h"
#include "support/TestFolder.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {
namespace {

// The path comes from __FILE__ as the compiler saw it, so the script must still lie beside this
// source file when the test runs.
const std::string Script =
    (std::filesystem::path(__FILE__).parent_path() / "keyed_archive_fixture.py").string();

struct ScriptRun {
    int status = -1;
    std::string output;
};

// The arguments reach the shell as they stand, so callers put single quotes round each path
// themselves. Standard error is joined to the output, so a failed assertion can print Python's
// traceback. The status stays -1 when the pipe cannot be opened.
ScriptRun python(const std::string& arguments) {
    ScriptRun run;
    FILE* pipe = popen(("python3 '" + Script + "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reading until fread returns 0 drains the pipe before pclose waits; closing earlier could end
    // a script that is still writing.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // A script killed by a signal has no exit code and counts as -1, so it can't pass for the 0
    // the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlistlibInterop : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests read into objects shared by the whole program, so each starts from a reset and
        // TearDown resets again.
        resetProgramWide();
        if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 with plistlib is not available";
    }
    void TearDown() override { resetProgramWide(); }

    std::string temp(const std::string& name) const { return folder.file(name); }

    const testing::TestFolder folder;
};

TEST_F(PlistlibInterop, DocumentsPlistlibWritesOpenWithRepairsAndVersions) {
    struct Variant {
        const char* name;
        const char* options;
    };
    for (const Variant& v : {Variant{"binary", ""}, Variant{"xml-mutable", "--xml --mutable"}}) {
        // Without this reset the second variant could pass on values left by the first.
        resetProgramWide();
        const std::string path = temp(std::string(v.name) + ".tavrine");
        const ScriptRun written = python("write '" + path + "' " + v.options);
        ASSERT_EQ(written.status, 0) << written.output;
        const std::optional<std::string> refusal = aTSL.read(slurp(path));
        ASSERT_FALSE(refusal) << v.name << ": " << *refusal;

        EXPECT_EQ(sOTO.fileArray.size(), 3u) << v.name;
        EXPECT_EQ(sOTO.fileArray[0][0], "Éclair — 🎻") << v.name;
        EXPECT_EQ(sOTO.fileArray[1][cue::Title], "$null") << v.name << ": a text, not the absent object";
        // This and the size check on tnVersions[0] are assertions because the lines after them
        // index into those lists.
        ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 2u) << v.name;
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Tempo], "120") << v.name;
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Meter], "") << v.name;
        EXPECT_EQ(tNA.pickupEvents.size(), 1u) << v.name;
        EXPECT_EQ(tNA.pickupEvents.count(1), 1u) << v.name;
        EXPECT_EQ(tNA.isTripletMeterCues, (std::map<int, bool>{{0, false}, {1, true}})) << v.name;
        EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{2, 0})) << v.name;
        ASSERT_EQ(tNA.tnVersions[0].size(), 1u) << v.name;
        EXPECT_TRUE(tNA.tnVersions[0][0].pickup.has_value()) << v.name;
        EXPECT_TRUE(tNA.tnVersions[0][0].isTriplet) << v.name;
        EXPECT_EQ(tNA.tnVersionNames[0].at(2), "Alternate") << v.name;
        EXPECT_EQ(inA.hasCstmOrderArr, (std::vector<bool>{true, false, false, false})) << v.name;
        EXPECT_EQ(inA.whichOrderArr, (std::vector<int64_t>{2, 0, 1, 0})) << v.name;
        EXPECT_EQ(inA.ovrDbSsns, 1) << v.name;
    }
}

TEST_F(PlistlibInterop, PlistlibReadsBackWhatTavrineSaves) {
    const std::string fixture = temp("fixture.tavrine");
    const ScriptRun written = python("write '" + fixture + "'");
    ASSERT_EQ(written.status, 0) << written.output;
    ASSERT_FALSE(aTSL.read(slurp(fixture)));

    // encode() is given no arguments: it saves what reading the fixture left in the program.
    const ArchiveWriteResult saved = aTSL.encode();
    ASSERT_TRUE(saved.bytes) << saved.reason;
    const std::string path = temp("saved.tavrine");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(path, std::ios::binary) << *saved.bytes;
    const ScriptRun checked = python("check '" + path + "'");
    EXPECT_EQ(checked.status, 0) << checked.output;
}

} // namespace
} // namespace tavrine
