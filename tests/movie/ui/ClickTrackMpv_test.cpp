// The click track end to end: the movie window's logic on the real player (mpv without picture or sound)
// and the 24 fps bar movie, the click track on SDL's disk driver, which writes what it plays to a file.
// With the timing notes and the timeline open, playing from the cue's Mx In writes the cue's clicks in
// order with their kinds; a pause stops them.

#include "../ClickTestSupport.h"
#include "../MvFixture.h"
#include "TestMovies.h"

#include "movie/ClickTrack.h"
#include "movie/ui/MpvPlayer.h"
#include "movie/ui/SdlAudioOut.h"
#include "movie/ui/SdlLibrary.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "timingnotes/TimingNotesArrays.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <functional>

namespace tavrine::movietest {
namespace {

using namespace clicktest;

void pump(int ms) {
    waitFor([] { return false; }, ms);
}

std::vector<float> readFloats(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

class ClickTrackMpvTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
        sOTO.tcType = rate::Fps24;
        atfCl.setTcRates();
        // SDL's disk driver writes every sample it plays to this file, in real time.
        diskFile = QDir(testMovieDir()).filePath("clicks.raw");
        QFile::remove(diskFile);
        // SDL as the program's audio output opens it.
        std::string reason;
        sdl = SdlLibrary::load(SdlAudioOut::defaultLibrary, reason);
        ASSERT_NE(sdl, nullptr) << reason;
        sdl->quitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", diskFile.toLocal8Bit().constData(), 1);
        player = std::make_unique<MpvPlayer>(MpvPlayer::Output::Headless);
        if (!player->isUsable())
            GTEST_SKIP() << "libmpv cannot start here: " << player->startError();
        movie = barMovie("24");
        if (!movie)
            GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
        ClickTrackControl::setCurrent(&track);
        mv = std::make_unique<MvViewLogic>(view, *player);
        mv->viewDidLoad();
    }
    void TearDown() override {
        track.stop();
        mv.reset();
        player.reset();
        ClickTrackControl::setCurrent(nullptr);
        if (sdl)
            sdl->quitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_DISKAUDIOFILE");
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }

    ScriptedAlertPresenter alerts;
    QString diskFile;
    const SdlLibrary* sdl = nullptr;
    SdlAudioOut output;
    ClickTrack track{output};
    std::unique_ptr<MpvPlayer> player;
    std::optional<std::string> movie;
    FakeMvView view;
    std::unique_ptr<MvViewLogic> mv;
};

TEST_F(ClickTrackMpvTest, PlayingFromMxInWritesTheCuesClicksAndAPauseStopsThem) {
    // A cue whose Mx In is the movie's first frame (01:00:00:00): 4/4 at 120 from there, 9 beats.
    sNA.buildCueArray(86400, 86400 + 96, "1M1", "Cue", "", "", "", "BI", 0, "", false, "cU", 2);
    sNA.spNtArray = {sNA.cueArray};
    sOTO.qsCount = 1;
    mFAO.fileURL = *movie;
    mFAO.readyToDsply = true;
    mv->showAndLoadMovie();
    ASSERT_TRUE(waitFor([&] { return mv->frmRt() > 0; })) << "the movie did not load";
    mv->controls().mvStartFld.text = "01:00:00:00";
    mv->mvStartEnter();
    mv->tcAdrsBtnClk();
    ASSERT_EQ(mv->mvStrtTotFr(), 86400);
    tNA.qsEvntsArraysArray = {{mEvent(86400, 1, "4/4", "120"), tEvent(86400 + 96, 9)}};
    tNA.tnQ = 0;
    sOTO.doingTimngNotes = true;
    sOTO.timeLineVisible = true;

    mv->mvFrontAndPlay();
    ASSERT_TRUE(track.running()) << "no audio output: " << sdl->getError();
    ASSERT_TRUE(waitFor([&] { return !player->isPaused(); }));
    pump(3000);
    mv->mvFrontAndPlay(); // pause
    ASSERT_TRUE(waitFor([&] { return !track.running(); })) << "the pause did not stop the clicks";
    const auto written = readFloats(diskFile);
    pump(300);
    EXPECT_EQ(readFloats(diskFile).size(), written.size()) << "the output went on after the pause";

    const auto onsets = findOnsets(written, track.stream().renderer());
    // 0.0625 (the lead), 0.5, 1.0, ... 2.5 s at least; accents on every fourth.
    ASSERT_GE(onsets.size(), 6u);
    ASSERT_LE(onsets.size(), 8u);
    for (size_t i = 0; i < onsets.size(); ++i) {
        EXPECT_EQ(onsets[i].downbeat, i % 4 == 0) << i;
        EXPECT_NEAR(onsets[i].gain, 1.0, 1e-3) << i;
        // Half a second apart (the first after the lead), give or take what a busy machine does to the
        // player's frames and to the disk driver's pace: no click doubled, none missing.
        if (i >= 1)
            EXPECT_NEAR(static_cast<double>(onsets[i].sample - onsets[i - 1].sample),
                        i == 1 ? 21000.0 : 24000.0, 6000.0)
                << i;
    }
}

} // namespace
} // namespace tavrine::movietest
