// The tap pad on a clock the test steps, and the leeway dialog's answers.

#include <gtest/gtest.h>

#include "platform/MainQueue.h"
#include "platform/ProgramWide.h"
#include "temposearch/TempoTap.h"
#include "timingwindows/LeewayVC.h"

namespace tavrine {
namespace {

using namespace std::chrono;

struct SteppedClock {
    steady_clock::time_point now{};
    TempoTap::Clock clock() {
        return [this] { return now; };
    }
};

struct TapCase {
    std::vector<double> taps; // seconds
    std::optional<std::string> tempo;
};

TEST(TempoTap, TapsBecomeATempoWhenThePointerLeaves) {
    const TapCase cases[] = {
        {{0, 0.5, 1.0, 1.5}, "120.00"},
        {{0, 0.4, 1.2}, "100.00"},
        {{0}, std::nullopt},       // one tap gives nothing
        {{0, 0, 0}, std::nullopt}, // taps within one tick span no time
        {{0, 0.25}, "240.00"},
    };
    for (const auto& k : cases) {
        SteppedClock clock;
        TempoTap pad(clock.clock());
        std::vector<std::string> got;
        pad.onTap = [&](const std::string& t) { got.push_back(t); };
        pad.mouseEntered(true);
        for (double s : k.taps) {
            clock.now =
                steady_clock::time_point{} + duration_cast<steady_clock::duration>(duration<double>(s));
            pad.mouseDown();
        }
        pad.mouseExited();
        EXPECT_EQ(got.empty() ? std::nullopt : std::optional<std::string>(got[0]), k.tempo);
        EXPECT_TRUE(pad.clickArray().empty());
        EXPECT_FALSE(pad.readyForTempoTap());
    }
}

TEST(TempoTap, PadArmsOnlyWhileItsWindowIsActiveAndEachStayStartsANewSeries) {
    SteppedClock clock;
    TempoTap pad(clock.clock());
    pad.mouseEntered(false);
    pad.mouseDown();
    clock.now += seconds(1);
    pad.mouseDown();
    EXPECT_TRUE(pad.clickArray().empty());
    pad.mouseExited();
    pad.mouseEntered(true);
    pad.mouseDown();
    clock.now += milliseconds(500);
    pad.mouseDown();
    pad.mouseExited(); // no onTap: still disarmed and emptied
    EXPECT_TRUE(pad.clickArray().empty());
    pad.mouseEntered(true);
    pad.mouseDown(); // a new series: only the first-tap time
    EXPECT_TRUE(pad.clickArray().empty());
}

class LeewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        MainQueue::setMain(&queue);
    }
    void TearDown() override {
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }
    ManualMainQueue queue;
};

TEST_F(LeewayTest, TagsGiveOffsetsAndTheLastClickCounts) {
    const std::pair<int, int64_t> cases[] = {{85, -2}, {86, -1}, {87, 0}, {88, 1}, {89, 2}, {90, 3}};
    LeewayVC dialog;
    dialog.viewDidLoad();
    for (const auto& [tag, offset] : cases) {
        dialog.useLeeway(tag);
        EXPECT_EQ(tNA.frmOfst, offset) << tag;
    }
    dialog.useLeeway(91);
    EXPECT_EQ(tNA.frmOfst, 3);
}

TEST_F(LeewayTest, OpensAtRightOnWhateverAnEarlierDialogLeft) {
    tNA.frmOfst = 2;
    LeewayVC dialog;
    dialog.viewDidLoad();
    EXPECT_EQ(dialog.slctdLeewayBttn(), 87);
    EXPECT_EQ(tNA.frmOfst, 0);
}

TEST_F(LeewayTest, OkResumesOnlyItsOwnParkedCalculation) {
    const PendingTempoCalcParams mine{1, 1.0, 9.0, 2, true, 1000, 0};
    std::vector<PendingTempoCalcParams> resumed;
    std::vector<int64_t> offsets;
    auto resume = [&](const PendingTempoCalcParams& p) {
        resumed.push_back(p);
        offsets.push_back(tNA.leewayUsed ? tNA.frmOfst : 0);
        tNA.pendingTempoCalcParams.reset();
    };
    tNA.pendingTempoCalcParams = mine;
    LeewayVC dialog(LeewayRequest{mine, {}}, resume);
    dialog.viewDidLoad();
    dialog.useLeeway(85);
    dialog.okLeeway();
    EXPECT_TRUE(resumed.empty()); // never inside the OK action
    queue.drain();
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0], mine);
    EXPECT_EQ(offsets[0], -2);

    // A dialog opened with nothing parked resumes nothing, even when a calculation is parked later.
    LeewayVC other(LeewayRequest{}, resume);
    other.viewDidLoad();
    tNA.pendingTempoCalcParams = mine;
    other.okLeeway();
    queue.drain();
    EXPECT_EQ(resumed.size(), 1u);
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_FALSE(tNA.leewayUsed);
}

TEST_F(LeewayTest, ClosingWithoutOkDropsItsParkAndItsOffset) {
    const PendingTempoCalcParams mine{1, 1.0, 9.0, 2, true, 1000, 0};
    tNA.pendingTempoCalcParams = mine;
    LeewayVC dialog(LeewayRequest{mine, {}}, [](const PendingTempoCalcParams&) { FAIL(); });
    dialog.viewDidLoad();
    dialog.useLeeway(90);
    dialog.windowClosed();
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_FALSE(tNA.leewayUsed);
    EXPECT_FALSE(tNA.pendingTempoCalcParams.has_value());
    queue.drain();
}

TEST_F(LeewayTest, SheetRequestGetsTheOffsetAndTheStoreStaysClear) {
    std::optional<int64_t> got;
    LeewayVC dialog(LeewayRequest{std::nullopt, [&](int64_t o) { got = o; }});
    dialog.viewDidLoad();
    dialog.useLeeway(89);
    dialog.okLeeway();
    queue.drain();
    EXPECT_EQ(got, 2);
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_FALSE(tNA.leewayUsed);
}

} // namespace
} // namespace tavrine
