/*
 * Checks the timecode validator and the alerts raised through the global errCtch. The table-driven
 * half passes texts with two rate codes to tcAdrsIsValid after a program-wide reset. The other
 * half installs a scripted presenter, sets the index of the button to press, calls an alert method
 * and compares the text shown with the flags left in sOTO and edCl. An answer has to be set before
 * the call that asks for it, and shown() accumulates within a test, so indexes count from the
 * test's first alert.
 */
#include <gtest/gtest.h>

#include "cueeditor/EditCalcs.h"
#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/ProgramWide.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

struct ValidityCase {
    const char* text;
    // The two codes can differ: 00:01:00;00 is refused with 3 and 3 but accepted with 3 and 2, so
    // the skipped-label rule follows rangeCode.
    int readCode, rangeCode;
    bool valid;
};

class TcValidity : public ::testing::TestWithParam<ValidityCase> {
protected:
    void SetUp() override { resetProgramWide(); }
};

TEST_P(TcValidity, FollowsTheFieldLimitsOfTheRate) {
    const auto& c = GetParam();
    EXPECT_EQ(errCtch.tcAdrsIsValid(c.text, c.readCode, c.rangeCode), c.valid) << c.text;
}

// clang-format off
const ValidityCase kValidity[] = {
    {"24:00:00:00", 4, 4, false}, {"24:00:00:00", 0, 0, false},
    {"23:59:59:23", 1, 1, true},  {"23:59:59:23", 5, 5, true},
    {"23:59:59:24", 1, 1, false}, {"23:59:59:24", 5, 5, false},
    {"23:59:59:24", 4, 4, true},  {"23:59:59:24", 0, 0, true},
    {"00:00:00:25", 4, 4, false}, {"00:00:00:29", 6, 6, true},
    {"00:00:00:30", 2, 2, false}, {"00:00:00;30", 3, 3, false},
    {"00:01:00;00", 3, 3, false}, {"00:01:00;01", 3, 3, false},
    {"00:01:00;02", 3, 3, true},  {"00:01:01;00", 3, 3, true},
    {"00:10:00;00", 3, 3, true},  {"00:59:00;01", 3, 3, false},
    {"00:50:00;00", 3, 3, true},  {"00:01:00;00", 3, 2, true},
    {"00:00:00:75", 0, 0, true},  {"1:2:3", 4, 4, false},
    {"01:00:00:00:12", 4, 4, true}, {"01:xx:00:00:05", 4, 4, true},
    {"-1:00:00:00", 4, 4, false}, {"00:60:00:00", 4, 4, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TcValidity, ::testing::ValuesIn(kValidity));

class ErrorCatchingAlerts : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        AlertPresenter::setCurrent(&alerts);
    }
    void TearDown() override {
        // The presenter is a member of the fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        AlertPresenter::setCurrent(nullptr);
        TnStoreTest::TearDown();
    }
    ScriptedAlertPresenter alerts;
};

TEST_F(ErrorCatchingAlerts, AnInvalidEntryRaisesItsFieldsFlagAfterTheAlert) {
    sOTO.tcType = 4;
    errCtch.checkTcAdrs("00:00:00:24", 5);
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_FALSE(sOTO.spEdProb);
    // At code 4 the frames run from 0 to 24, so 24 passes silently and 25 is the first value to
    // raise the alert.
    errCtch.checkTcAdrs("00:00:00:25", 5);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    EXPECT_TRUE(sOTO.spEdProb);
    errCtch.invalidTcAlert(42); // no such field: no flag
    EXPECT_FALSE(sOTO.inProb || sOTO.tnProb);
}

TEST_F(ErrorCatchingAlerts, TheMovieStartQuestionRecordsTheAnswer) {
    alerts.answer(0);
    EXPECT_TRUE(errCtch.cnfrmToMvStrtAlert());
    EXPECT_TRUE(edCl.chngingMvStrt && edCl.cnfrmToMvStrt);
    alerts.answer(1);
    EXPECT_TRUE(errCtch.cnfrmToMvStrtAlert());
    EXPECT_TRUE(edCl.chngingMvStrt);
    EXPECT_FALSE(edCl.cnfrmToMvStrt);
    alerts.answer(2);
    EXPECT_FALSE(errCtch.cnfrmToMvStrtAlert());
    // chngingMvStrt is still true from the answer before, so this holds only if cancelling resets
    // it.
    EXPECT_FALSE(edCl.chngingMvStrt || edCl.cnfrmToMvStrt);
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Conform", "Stay", "Cancel"}));
}

TEST_F(ErrorCatchingAlerts, OtherVersionsAreAskedForOnlyWhenThereAreSome) {
    setCues({{1000, 1480, {}, "1M01"}});
    tNA.makeAllDefaultTn();
    // With a single version there is nothing to lose, so the call returns true without asking.
    EXPECT_TRUE(errCtch.rmvOthrVrsnsAlert(0, "Adding an anchor"));
    EXPECT_TRUE(alerts.shown().empty());
    // The added version becomes the one being viewed, hence "v.2" in the text below.
    tNA.addTnVersion(0);
    alerts.answer(1);
    EXPECT_FALSE(errCtch.rmvOthrVrsnsAlert(0, "Adding an anchor"));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "Adding an anchor removes this cue's other Timing Notes versions.");
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "All versions of a cue share the same T events. Only the version "
              "you're viewing (v.2) will be kept. You can undo this.");
    alerts.answer(0);
    EXPECT_TRUE(errCtch.rmvOthrVrsnsAlert(0, "Removing the anchor"));
}

TEST_F(ErrorCatchingAlerts, LockAndTimingRefusals) {
    // An empty optional means no lock stands in the way: no alert, and false lets the caller go
    // on.
    EXPECT_FALSE(errCtch.tempoLockedAlert(std::nullopt));
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(errCtch.tempoLockedAlert("The tempo of beat 5 is locked."));
    errCtch.badTimingAlert();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].informativeText, "The tempo of beat 5 is locked.");
    EXPECT_EQ(alerts.shown()[1].messageText, "Your timing doesn't work.");
}

} // namespace
} // namespace tavrine
