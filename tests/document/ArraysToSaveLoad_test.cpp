/*
 * Checks that documents pass between archive bytes and the program-wide models without loss, and
 * that a refused file changes nothing. The tests put a state into the models with apply or read,
 * take it out again through saved or modelsNow, and compare. Complete files come from encoding the
 * sample, while partial or broken ones are mostly assembled key by key with RawArchive. The models
 * are globals shared by all the tests here, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/ArchiveSamples.h"
#include "document/ArraysToSaveLoad.h"
#include "document/RawArchive.h"
#include "instrumentation/InstrumentationArrays.h"
#include "projects/WorkFlowArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {
namespace {

using testing::RawArchive;
using testing::sampleContents;

class ArraysToSaveLoadTest : public ::testing::Test {
protected:
    // Reset on both sides, so that a test neither depends on what ran earlier in the process nor
    // leaves its document behind for a test without this fixture.
    void SetUp() override { resetProgramWide(); }
    void TearDown() override { resetProgramWide(); }

    // Encodes the models as they stand. A refused save is recorded as a failure but the test goes
    // on with an empty string, so look at the printed reason before any later mismatch.
    static std::string saved() {
        ArchiveWriteResult w = aTSL.encode();
        EXPECT_TRUE(w.bytes) << w.reason;
        return w.bytes.value_or("");
    }
};

// What the models hold, gathered the way the archive sees them.
ArchiveContents modelsNow() {
    // A field not copied here keeps its default value, and the comparisons below could not show
    // what the model holds for it.
    ArchiveContents c;
    c.fileArray = sOTO.fileArray;
    c.teamArray = wFA.teamArray;
    c.allQsTsksArray = wFA.allQsTsksArray;
    c.mstrGlblTaskArray = wFA.mstrGlblTaskArray;
    c.justTsksArray = wFA.justTsksArray;
    c.mvInstArray = inA.mvInstArray;
    c.mainArraysArr = inA.mainArraysArr;
    c.cstmArraysArr = inA.cstmArraysArr;
    c.hasCstmOrderArr = inA.hasCstmOrderArr;
    c.flatCstmHdrArrays = inA.flatCstmHdrArrays;
    c.ssnNmeArray = inA.ssnNmeArray;
    c.whichOrderArr = inA.whichOrderArr;
    c.ovrDbSsns = inA.ovrDbSsns;
    c.qsEvntsArraysArray = tNA.qsEvntsArraysArray;
    c.pickupEvents = tNA.pickupEvents;
    c.isTripletMeterCues = tNA.isTripletMeterCues;
    // The live store keeps versions in another shape, as numbered entries, int active numbers and
    // names looked up by number, so these four fields are converted back to the archive's form.
    c.tnVersionEvents = tNA.tnVersionEventsToSave();
    c.tnVersionInfo = tNA.tnVersionInfoToSave();
    c.activeTnVersion = tNA.activeTnVersionToSave();
    c.tnVersionNames = tNA.tnVersionNamesToSave();
    return c;
}

TEST_F(ArraysToSaveLoadTest, ReadingFillsEveryModelIncludingTheVersions) {
    const ArchiveContents sample = sampleContents();
    // The result of read is the reason for a refusal, so an empty one means success.
    ASSERT_FALSE(aTSL.read(*encodeArchive(sourceOf(sample))));
    EXPECT_EQ(sOTO.fileArray, sample.fileArray);
    EXPECT_EQ(wFA.allQsTsksArray, sample.allQsTsksArray);
    EXPECT_EQ(inA.cstmArraysArr, sample.cstmArraysArr);
    EXPECT_EQ(inA.ovrDbSsns, 2);
    EXPECT_EQ(tNA.qsEvntsArraysArray, *sample.qsEvntsArraysArray);
    // The file holds these as the texts "2" and "0"; the store holds ints.
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{2, 0}));
    ASSERT_EQ(tNA.tnVersions.size(), 2u);
    ASSERT_EQ(tNA.tnVersions[0].size(), 1u);
    EXPECT_EQ(tNA.tnVersions[0][0].number, 1);
    EXPECT_EQ(tNA.tnVersions[0][0].events, (*sample.tnVersionEvents)[0][0]);
    EXPECT_EQ(tNA.tnVersionNames[0].at(2), "Director's cut");
    EXPECT_TRUE(modelsNow() == sample);
}

TEST_F(ArraysToSaveLoadTest, SaveThenOpenGivesBackTheSameModelsAndTheSameFile) {
    aTSL.apply(sampleContents());
    // Taken from the models rather than from the sample, so the test compares what was really
    // saved. The reset below then proves that the values come from the file.
    const ArchiveContents before = modelsNow();
    const std::string first = saved();
    resetProgramWide();
    ASSERT_FALSE(aTSL.read(first));
    EXPECT_TRUE(modelsNow() == before);
    // Equal bytes also require the writer to give the same output for the same models.
    EXPECT_EQ(saved(), first);
}

TEST_F(ArraysToSaveLoadTest, DecodingLeavesTheModelsAlone) {
    aTSL.apply(sampleContents());
    const std::string before = saved();
    ArchiveContents other = sampleContents();
    // The decoded document has to differ from the open one, or a decode that wrote into the models
    // would go unnoticed.
    other.teamArray = {{"Someone", "else"}};
    other.qsEvntsArraysArray.reset();
    const ArchiveReadResult r = aTSL.decode(*encodeArchive(sourceOf(other)));
    ASSERT_TRUE(r.contents) << r.reason;
    EXPECT_EQ(saved(), before);
}

TEST_F(ArraysToSaveLoadTest, AFileWithoutLiveEventsKeepsTheStoresRowsAndHasNoVersions) {
    aTSL.apply(sampleContents());
    RawArchive a;
    a.requiredKeysEmpty();
    a.set("fileArray", a.rows({{"header"}}));
    // The numbers 4 and 2 are there to be dropped: with no stored versions behind them, both cues
    // must come back as 0.
    a.set("activeTnVersion", a.strings({"4", "2"}));
    ASSERT_FALSE(aTSL.read(a.binary()));
    // The live events differ from the pickup bars here: an absent key leaves the former as they
    // were, but empties the latter.
    EXPECT_EQ(tNA.qsEvntsArraysArray, *sampleContents().qsEvntsArraysArray);
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0, 0})) << "no version events and info: no versions";
    EXPECT_TRUE(tNA.pickupEvents.empty()) << "emptied first, then filled from the file";
    EXPECT_EQ(sOTO.fileArray, (TextRows{{"header"}}));
}

TEST_F(ArraysToSaveLoadTest, AFileThatCannotBeReadLeavesTheOpenDocumentUnchanged) {
    aTSL.apply(sampleContents());
    const std::string before = saved();

    RawArchive wrongClass("Tavrine.SomethingElse");
    RawArchive noTeam;
    noTeam.requiredKeysEmpty();
    // A valid header unlike the open document's, so that a read which applied some keys before
    // meeting the bad one would show up in the saved bytes.
    noTeam.set("fileArray", noTeam.rows({{"another header"}}));
    noTeam.remove("teamArray");
    RawArchive wrongShape;
    wrongShape.requiredKeysEmpty();
    wrongShape.set("fileArray", wrongShape.rows({{"another header"}}));
    wrongShape.set("mvInstArray", wrongShape.array({wrongShape.num(3)}));
    RawArchive outOfRange;
    outOfRange.requiredKeysEmpty();
    outOfRange.set("teamArray", outOfRange.array({outOfRange.strings({"Ann"}), 77777}));
    RawArchive cycle;
    cycle.requiredKeysEmpty();
    // The list is created empty because its own reference is needed to build the child; setting
    // its members afterwards closes the loop, list to child and back to list.
    const uint64_t loop = cycle.array({});
    cycle.setMembers(loop, {cycle.array({loop})});
    cycle.set("mainArraysArr", cycle.array({loop}));

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each reason is only a fragment to search for. The last case is 200 x 1,048,576 = 209,715,200
    // bytes, which the message gives in decimal megabytes as 209.7.
    const Case cases[] = {
        {"not a property list", "Tavrine spotting notes\n1M1 01:00:10:00", "not a property list"},
        {"not a keyed archive", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
         "not a keyed archive"},
        {"wrong root class", wrongClass.binary(), "\"Tavrine.SomethingElse\""},
        {"missing required key", noTeam.binary(), "The document lacks the team list."},
        {"wrong shape", wrongShape.binary(),
         "The instrument list does not hold what a document stores there"},
        {"UID out of range", outOfRange.binary(), "object reference 77777 points past"},
        {"UID cycle", cycle.binary(), "contains itself"},
        {"200 MiB", std::string(200ull << 20, ' '), "The file is 209.7 MB"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> reason = aTSL.read(c.bytes);
        ASSERT_TRUE(reason) << c.name;
        EXPECT_NE(reason->find(c.reason), std::string::npos) << c.name << ": " << *reason;
        // Checked after each case against the same starting bytes, so a change is reported under
        // the name of the file that caused it.
        EXPECT_EQ(saved(), before) << c.name << " changed the open document";
    }
}

// tests/data/document/golden.tavrine was written by this program's writer from the sample document with two
// stored rows left unrepaired. Run with TAVRINE_WRITE_GOLDEN=1 to write it again after a deliberate
// change of the format or of the sample.
TEST_F(ArraysToSaveLoadTest, TheGoldenDocumentReadsBackToTheExpectedModels) {
    const std::string path = std::string(TAVRINE_TEST_DATA) + "/document/golden.tavrine";
    if (std::getenv("TAVRINE_WRITE_GOLDEN")) {
        // The two edits below make the stored file differ from the sample in ways that reading
        // repairs, so the test covers the repairs as well as the format.
        ArchiveContents stored = sampleContents();
        (*stored.qsEvntsArraysArray)[0][1][tn::Meter] = "4/4"; // a T row with a meter
        (*stored.qsEvntsArraysArray)[1][0][tn::Tempo] = "";    // a first row without tempo
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the file is opened for reading below.
        std::ofstream(path, std::ios::binary) << *encodeArchive(sourceOf(stored));
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::optional<std::string> refusal = aTSL.read(bytes.str());
    // The message is evaluated only when the assertion fails, that is, when there is a reason to
    // dereference.
    ASSERT_FALSE(refusal) << *refusal;

    // The expected state is the unedited sample, since the repairs undo both edits: the meter
    // becomes empty again and the tempo 120.
    const ArchiveContents expected = sampleContents();
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Meter], "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "120");
    EXPECT_EQ(sOTO.fileArray, expected.fileArray);
    EXPECT_EQ(wFA.teamArray, expected.teamArray);
    EXPECT_EQ(inA.mainArraysArr, expected.mainArraysArr);
    EXPECT_EQ(tNA.pickupEvents, expected.pickupEvents);
    EXPECT_EQ(tNA.isTripletMeterCues, expected.isTripletMeterCues);
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{2, 0}));
    // Covers the fields not compared one by one above; those separate checks make a failure easier
    // to place.
    EXPECT_TRUE(modelsNow() == expected) << "every archived field of every model";
}

} // namespace
} // namespace tavrine
