/*
 * Timecode texts are put together from four numbers and taken apart again, with the frame
 * separator chosen by the frame rate code. frmtTcStr reads that code from the shared sOTO and
 * leaves its pieces in tcFrmt, while splitTc gets the code as an argument. The splitters return
 * the numbers they found, so callers have to look at how many there are.
 */
#include "state/TcFormatting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;

namespace {

class TcFormattingTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
};

using Fields = std::vector<int64_t>;

TEST_F(TcFormattingTest, FormatsFieldsWithTheSeparatorOfTheCode) {
    struct Case {
        int code;
        int64_t h, m, s, f;
        const char* text;
        const char* separator;
    };
    // Two digits are a minimum width, so 123 hours keep three digits and -1 keeps its sign. The
    // separator is ";" for the drop-frame code and ":" for the others here, the unset one
    // included.
    const Case cases[] = {
        {rate::Fps25, 1, 2, 3, 4, "01:02:03:04", ":"},
        {rate::Fps2997Df, 1, 2, 3, 4, "01:02:03;04", ";"},
        {rate::Fps2997Nd, 1, 2, 3, 4, "01:02:03:04", ":"},
        {rate::NotSet, 1, 2, 3, 4, "01:02:03:04", ":"},
        {rate::Fps24, 0, 0, 0, 0, "00:00:00:00", ":"},
        {rate::Fps24, 123, 0, 0, 0, "123:00:00:00", ":"}, // nothing is cut
        {rate::Fps24, 0, 0, 0, -1, "00:00:00:-1", ":"},
    };
    for (const auto& c : cases) {
        sOTO.tcType = c.code;
        EXPECT_EQ(tcFrmt.frmtTcStr(c.h, c.m, c.s, c.f), c.text);
        EXPECT_EQ(tcFrmt.sSprtrF, c.separator);
    }
    // The pieces of the last call stay behind in the shared object, here those of the final case.
    EXPECT_EQ(tcFrmt.frmtH, "00");
    EXPECT_EQ(tcFrmt.frmtF, "-1");
}

// The separator is looked for at a fixed byte. In UTF-8 the "é" takes two bytes, which moves the
// last colon from 8 to 9, so that text is left alone.
TEST_F(TcFormattingTest, DropFrameSeparator) {
    EXPECT_EQ(tcFrmt.toDfTcStr("01:00:00:00"), "01:00:00;00");
    EXPECT_EQ(tcFrmt.toDfTcStr("01:00:00;00"), "01:00:00;00");
    // Texts without a frame separator position come back as they are.
    for (const char* text : {"", "01:00", "01:00:00", "é1:00:00:00"})
        EXPECT_EQ(tcFrmt.toDfTcStr(text), text);
}

TEST_F(TcFormattingTest, SplitsTimecodeTexts) {
    struct Case {
        const char* text;
        int code;
        Fields fields;
    };
    // Pieces that are not whole numbers, or too large for 64 bits, are left out and the later ones
    // move up: "1:2:x:4" gives three fields with the 4 in third place.
    const Case cases[] = {
        {"01:02:03:04", rate::Fps25, {1, 2, 3, 4}},
        {"01:02:03;04", rate::Fps2997Df, {1, 2, 3, 4}},
        {"01:02:03;04", rate::Fps2997Nd, {1, 2}}, // the piece "03;04" is dropped
        {"", rate::Fps25, {}},
        {"1:2:x:4", rate::Fps23976, {1, 2, 4}},
        {"00:10:00;00", rate::Fps2997Df, {0, 10, 0, 0}},
        {"01::02:03:04", rate::Fps24, {1, 2, 3, 4}},
        {"+1:-2:3:4:5", rate::Fps24, {1, -2, 3, 4, 5}},
        {"99999999999999999999:1", rate::Fps24, {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tcFrmt.splitTc(c.text, c.code), c.fields) << c.text << " at " << c.code;
}

TEST_F(TcFormattingTest, DropFrameSplitRefusesOtherShapes) {
    // Unlike splitTc this gives four fields or none. Text after a further colon is ignored.
    EXPECT_EQ(tcFrmt.splitDfTc("00:10:00;00"), (Fields{0, 10, 0, 0}));
    EXPECT_EQ(tcFrmt.splitDfTc("23:59:59;29:extra"), (Fields{23, 59, 59, 29}));
    // A text without ";" (a non-drop timecode typed at the drop-frame code), or with pieces missing,
    // gives nothing rather than reading past the pieces it has, and callers leave the row unchanged.
    for (const char* text : {"01:00:00:00", "", "01:00", "01:00:00", "xx:00:00;00", "01:yy:00;00",
                             "01:00:;00", "01:00:00;", ";;;", "01:00:00;zz"})
        EXPECT_TRUE(tcFrmt.splitDfTc(text).empty()) << text;
}

} // namespace
