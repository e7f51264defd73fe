// The movie player and the audio output open their libraries when first needed. Where one cannot be
// opened, the movie window says which library and why, and the audio output gives the same reason for
// the click track's notice; the rest goes on.

#include "../MvFixture.h"

#include "movie/ui/MpvPlayer.h"
#include "movie/ui/SdlAudioOut.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tavrine::movietest {
namespace {

constexpr const char* missingMpv = "libmpv-tavrine-missing.so.2";
constexpr const char* missingSdl = "libSDL2-tavrine-missing.so.0";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MissingLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
    }
    void TearDown() override {
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }
    ScriptedAlertPresenter alerts;
};

TEST_F(MissingLibrariesTest, TheMovieWindowNamesTheMissingPlayerLibraryAndTheReason) {
    MpvPlayer player(MpvPlayer::Output::Headless, nullptr, missingMpv);
    EXPECT_FALSE(player.isUsable());
    EXPECT_TRUE(contains(player.startError(), std::string(missingMpv) + " could not be loaded: "))
        << player.startError();
    EXPECT_TRUE(contains(player.startError(), "cannot open shared object file")) << player.startError();

    FakeMvView view;
    MvViewLogic mv(view, player);
    mv.viewDidLoad();
    const tavrine::testing::TestFolder dir;
    const std::string movie = dir.file("reel 1.mov");
    std::ofstream(movie) << "movie";
    mFAO.fileURL = movie;
    mFAO.readyToDsply = true;
    mv.showAndLoadMovie();
    QElapsedTimer timer;
    timer.start();
    while (alerts.shown().empty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201creel 1.mov\u201d can\u2019t be played.");
    EXPECT_EQ(alerts.shown()[0].informativeText, player.startError());
    EXPECT_FALSE(mv.hasLoadedMovie());
    // The window's other commands still answer: stepping or playing without a movie does nothing.
    mv.mvFrontAndPlay();
    EXPECT_TRUE(player.isPaused());
}

struct Silence : AudioSource {
    int fills = 0;
    void fill(float* out, size_t frames) override {
        ++fills;
        std::fill(out, out + frames, 0.0f);
    }
};

// What the output says goes to the click track's "no audio output" notice (covered with the click track).
TEST(MissingAudioLibrary, TheAudioOutputDoesNotStartAndNamesTheLibraryAndTheReason) {
    SdlAudioOut output(512, missingSdl);
    Silence source;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto failure = output.start(source);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(contains(*failure, std::string(missingSdl) + " could not be loaded: ")) << *failure;
        EXPECT_TRUE(contains(*failure, "cannot open shared object file")) << *failure;
        EXPECT_FALSE(output.running());
    }
    output.stop();
    EXPECT_EQ(source.fills, 0);
}

} // namespace
} // namespace tavrine::movietest
