// Damaged and odd files on the real player (mpv without picture or sound output), made by ffmpeg: a movie
// cut off after its index says where it ends and its timecode stays with the frame on screen, a rate that
// varies is named, a still picture is refused, and removing a movie gives back what the player took.

#include "HeadlessPlayerTest.h"
#include "TestMovies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace tavrine::movietest {
namespace {

// A damaged movie is looked through before it loads: it may take longer than a whole one.
constexpr int oddMovieWait = 15000;

// The resident memory of this process, in megabytes.
double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class MpvOddMovieTest : public HeadlessPlayerTest {
protected:
    MpvOddMovieTest() : HeadlessPlayerTest(rate::Fps25) {}

    // Loads `path` as the document's movie; true once it plays or an alert refused it.
    bool load(const std::string& path) {
        sOTO.mvUrlStr = moviefile::fileUrlText(path);
        mFAO.fileURL = path;
        mFAO.readyToDsply = true;
        mv->showAndLoadMovie();
        return waitFor([&] { return !alerts.shown().empty() || mv->frmRt() > 0; }, oddMovieWait);
    }

    void enterStart() {
        mv->controls().mvStartFld.text = "01:00:00:00";
        mv->mvStartEnter();
        mv->tcAdrsBtnClk();
        start = mv->mvStrtTotFr();
    }

    int shownIndex() {
        int w = 0, h = 0;
        const auto grey = player->currentFrameGrey(&w, &h);
        return barIndex(grey, w, h);
    }

    // Runs `move` and waits for the playhead report it brings.
    bool moved(const std::function<void()>& move) {
        const size_t before = playhead.notices.size();
        move();
        return waitFor(
            [&] { return playhead.notices.size() > before && playhead.notices.back().has_value(); },
            oddMovieWait);
    }

    // The frame the logic names, the timecode field and the picture agree.
    void expectTimecodeOfShownFrame() {
        const auto frame = mv->crrntMvFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(start + *frame));
        EXPECT_EQ(shownIndex(), *frame) << "the timecode names another frame than the one on screen";
    }

    PlayheadRecorder playhead;
    int64_t start = 0;
};

// Its index gives 8 seconds; its data holds less than one. The drag to the middle and three steps past
// the end keep the timecode on the last frame the picture shows, and a step back moves from it.
TEST_F(MpvOddMovieTest, ACutOffMovieSaysWhereItEndsAndItsTimecodeStaysWithThePicture) {
    const auto movie = cutOffMovie();
    if (!movie)
        GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    ASSERT_TRUE(load(*movie));
    ASSERT_EQ(alerts.shown().size(), 1u) << "a movie cut off opened without a word";
    const auto& said = alerts.shown()[0];
    EXPECT_EQ(said.messageText.rfind("The movie \u201ccut off.mp4\u201d ends early, at 0:0", 0), 0u)
        << said.messageText;
    const auto lastFrame = player->fileFacts().lastFrame;
    ASSERT_TRUE(lastFrame);
    const int64_t last = std::llround(*lastFrame * 25);
    EXPECT_GT(last, 5);
    EXPECT_LT(last, 40);
    EXPECT_NE(said.informativeText.find("its last frame is frame " + std::to_string(last) + ","),
              std::string::npos)
        << said.informativeText;
    ASSERT_TRUE(player->duration());
    EXPECT_NEAR(*player->duration(), (last + 1) / 25.0, 1e-6) << "the length is the file's, not the movie's";
    enterStart();

    ASSERT_TRUE(moved([&] { mv->seekToAbsFrame(start + 100); }));
    EXPECT_EQ(mv->crrntMvFrame(), last);
    expectTimecodeOfShownFrame();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(moved([&] { mv->stepMvFrames(1); }));
        EXPECT_EQ(mv->crrntMvFrame(), last) << "step " << i;
    }
    expectTimecodeOfShownFrame();
    ASSERT_TRUE(moved([&] { mv->stepMvFrames(-1); }));
    ASSERT_TRUE(mv->crrntMvFrame());
    EXPECT_LT(*mv->crrntMvFrame(), last) << "stepping back did not move";
    expectTimecodeOfShownFrame();
    // A whole movie gives no such word.
    EXPECT_EQ(alerts.shown().size(), 1u);
}

// Whole movies at even rates, in a millisecond time base too (Matroska), get no word at all.
TEST_F(MpvOddMovieTest, AWholeMovieAtAnEvenRateGetsNoWord) {
    const auto bars = barMovie("24000/1001");
    if (!bars)
        GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    const QString matroska = QDir(testMovieDir()).filePath("bars-23976.mkv");
    ASSERT_TRUE(runFfmpeg({"-i", QString::fromStdString(*bars), "-c", "copy", matroska}));
    sOTO.tcType = rate::Fps23976;
    atfCl.setTcRates();
    for (const std::string& movie : {*bars, matroska.toStdString()}) {
        ASSERT_TRUE(load(movie)) << movie;
        EXPECT_TRUE(alerts.shown().empty()) << movie << ": " << alerts.shown().front().messageText;
        EXPECT_FALSE(player->fileFacts().lastFrame) << movie;
        EXPECT_FALSE(player->fileFacts().rateVaries) << movie;
        EXPECT_NEAR(player->duration().value_or(0), 5.0, 0.05) << movie;
    }
}

TEST_F(MpvOddMovieTest, AVariableRateIsNamedAsSuch) {
    const auto movie = variableRateMovie();
    if (!movie)
        GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    ASSERT_TRUE(load(*movie));
    EXPECT_TRUE(player->fileFacts().rateVaries);
    ASSERT_EQ(alerts.shown().size(), 1u) << "one word, not one for the rate and one for its mismatch";
    EXPECT_NE(alerts.shown()[0].messageText.find("has a frame rate that varies"), std::string::npos)
        << alerts.shown()[0].messageText;
    EXPECT_TRUE(mv->hasLoadedMovie()) << "it is still shown";
}

TEST_F(MpvOddMovieTest, AStillPictureIsNoMovie) {
    const auto picture = stillPicture();
    if (!picture)
        GTEST_SKIP() << "ffmpeg is not installed: no picture can be made";
    ASSERT_TRUE(load(*picture));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201cstill.png\u201d can\u2019t be played.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "It is a still picture, not a movie.");
    EXPECT_FALSE(mv->hasLoadedMovie());
    EXPECT_EQ(mv->frmRt(), 0.0);
}

// Remove Movie lets the player go whole: what a 4K movie took comes back.
TEST_F(MpvOddMovieTest, RemoveMovieGivesBackWhatThePlayerTook) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator holds freed memory back in its quarantine: the "
                    "memory given back is measured in the build without it";
#endif
    const auto movie = hugeMovie();
    if (!movie)
        GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    const double before = residentMegabytes();
    ASSERT_TRUE(load(*movie));
    ASSERT_TRUE(mv->hasLoadedMovie());
    ASSERT_TRUE(moved([&] { mv->seekToAbsFrame(5); }));
    const double open = residentMegabytes();
    const double took = open - before;
    ASSERT_GT(took, 60) << "the movie took too little to tell: " << before << " MB before, " << open
                        << " MB open";
    mv->cntxtLoseMv();
    ASSERT_TRUE(sOTO.mvUrlStr.empty());
    waitFor([] { return false; }, 300);
    const double after = residentMegabytes();
    std::printf("resident memory: %.0f MB before, %.0f MB open, %.0f MB after Remove Movie\n", before, open,
                after);
    EXPECT_LT(after - before, took * 0.2)
        << before << " MB before, " << open << " MB open, " << after << " MB after Remove Movie";
    // Another movie plays after it.
    const auto bars = barMovie("25");
    ASSERT_TRUE(bars);
    ASSERT_TRUE(load(*bars));
    EXPECT_TRUE(mv->hasLoadedMovie());
    EXPECT_TRUE(alerts.shown().empty());
}

} // namespace
} // namespace tavrine::movietest
