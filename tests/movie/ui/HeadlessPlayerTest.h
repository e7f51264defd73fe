#pragma once
// The movie window's logic on the real player, mpv without picture or sound output, with scripted alerts
// and timecode at a rate of the test's choosing; skipped where libmpv cannot start.

#include "../MvFixture.h"

#include "movie/ui/MpvPlayer.h"
#include "state/AtfCalcs.h"

#include <memory>

namespace tavrine::movietest {

class HeadlessPlayerTest : public ::testing::Test {
protected:
    explicit HeadlessPlayerTest(int timecodeRate) : timecodeRate_(timecodeRate) {}

    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
        sOTO.tcType = timecodeRate_;
        atfCl.setTcRates();
        player = std::make_unique<MpvPlayer>(MpvPlayer::Output::Headless);
        if (!player->isUsable())
            GTEST_SKIP() << "libmpv cannot start here: " << player->startError();
        mv = std::make_unique<MvViewLogic>(view, *player);
        mv->viewDidLoad();
    }
    void TearDown() override {
        mv.reset();
        player.reset();
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }

    ScriptedAlertPresenter alerts;
    std::unique_ptr<MpvPlayer> player;
    FakeMvView view;
    std::unique_ptr<MvViewLogic> mv;

private:
    int timecodeRate_;
};

} // namespace tavrine::movietest
