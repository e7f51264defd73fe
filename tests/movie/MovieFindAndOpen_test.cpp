/*
 * Follows a movie from a path or link text to a loaded picture: first the plain file and URL
 * checks, then the locator that works from the document's stored link. The locator tests go
 * through the shared state in sOTO, its header row and mFAO. A link is looked up, an alert or the
 * open panel asks when that fails, and a notice tells the movie window to load. Alert and panel
 * answers are queued before the call that asks, because the questions are answered while it runs.
 * Copies of sOTO.fileArray taken beforehand show that a refusal or a cancel left the document
 * alone.
 */
#include "MvFixture.h"

#include "support/FifoSwapLoop.h"

#include <sys/stat.h>

namespace tavrine::movietest {
namespace {

TEST(MovieFile, OnlyAReadableRegularFileIsAMovie) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string dir = own.path().string();
    std::ofstream(dir + "/a b.mov") << "x";
    std::ofstream(dir + "/locked.mov") << "x";
    // Mode 0 keeps the file in place but unreadable, so the refusal further down comes from the
    // missing permission and not from a missing file.
    chmod((dir + "/locked.mov").c_str(), 0);
    std::filesystem::create_symlink(dir + "/a b.mov", dir + "/link.mov");
    const bool root = geteuid() == 0; // root reads every file
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    } cases[] = {
        {dir + "/a b.mov", dir + "/a b.mov"},
        {dir + "/link.mov", dir + "/a b.mov"}, // resolved
        {dir + "/../" + std::filesystem::path(dir).filename().string() + "/a b.mov", dir + "/a b.mov"},
        {dir, std::nullopt},         // a folder
        {"/dev/null", std::nullopt}, // a device
        {dir + "/missing.mov", std::nullopt},
        {"a b.mov", std::nullopt}, // relative
        {"", std::nullopt},
    };
    // The expected strings are built from dir as it stands, while checkedPath answers with the
    // resolved path. The comparison therefore needs a test folder whose own path holds no symbolic
    // link.
    for (const auto& c : cases)
        EXPECT_EQ(moviefile::checkedPath(c.path), c.expected) << c.path;
    if (!root) {
        EXPECT_FALSE(moviefile::checkedPath(dir + "/locked.mov"));
    }
}

// A movie swapped for a FIFO between the look at its path and the check's opening of it: the check never
// waits for a writer.
TEST(MovieFile, AFileSwappedForAFifoIsTakenOrRefusedAndNoCheckWaits) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    constexpr int checks = 1'000;
    // The check must open the file through the opener it is handed, since that is where the swap
    // happens. A path that is taken returns nullopt, which the loop counts as "(read)".
    const testing::SwapLoopResult loop = testing::swapForFifoAtOpening(
        own.path(), "a movie", checks, [](const std::string& file, const FileOpener& opener) {
            return moviefile::checkedPath(file, opener) ? std::nullopt
                                                        : std::optional<std::string>("(refused)");
        });
    EXPECT_FALSE(loop.hung) << "a check waited on the FIFO";
    EXPECT_EQ(loop.swapped, checks / 2) << "checks that met the FIFO at their opening";
    // Of the 1,000 checks, 500 meet the FIFO and 500 the plain file. Comparing whole maps also
    // rules out a third outcome, such as a FIFO that was taken as a movie.
    EXPECT_EQ(loop.swappedOutcomes, (std::map<std::string, int>{{"(refused)", checks / 2}}));
    EXPECT_EQ(loop.outcomes, (std::map<std::string, int>{{"(read)", checks / 2}}));
}

TEST(MovieFile, FileUrlsOnlyOfLocalFiles) {
    struct Case {
        std::string url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///Users/ed/Reel%201.mov", "/Users/ed/Reel 1.mov"},
        {"FILE:///a.mov", "/a.mov"},
        {"file://localhost/a.mov", "/a.mov"},
        {"file:///caf%C3%A9.mov", "/caf\u00e9.mov"},
        {"file://server/a.mov", std::nullopt}, // another machine
        {"http://example.com/a.mov", std::nullopt},
        {"/plain/path.mov", std::nullopt},
        {"file:///a%00b.mov", std::nullopt}, // encoded NUL
        {"file:///a%2.mov", std::nullopt},   // bad escape
        {"file:///a.mov?x=1", std::nullopt},
        {"file:", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moviefile::pathOfFileUrl(c.url), c.path) << c.url;
    // The round trip uses characters that mean something in a URL. Left unescaped, the "#" would
    // begin a fragment and "%e." would be a bad escape like the "%2." refused above.
    for (std::string path : {"/a b/c#d%e.mov", "/caf\u00e9/\u6620\u753b.mp4", "/plain.mov"})
        EXPECT_EQ(moviefile::pathOfFileUrl(moviefile::fileUrlText(path)), path);
    EXPECT_EQ(moviefile::fileUrlText("/a b.mov"), "file:///a%20b.mov");
    EXPECT_EQ(moviefile::displayName("file:///x/Reel%201.mov"), "Reel 1.mov");
}

class LocatorTest : public MovieTest {
protected:
    // A document that was read with a linked movie, a movie start and a program start.
    void readDocumentWithMovie(const std::string& moviePath) {
        // The fields are set before makeCues, because that builds the header row from them;
        // parseAllData then reads the finished body back. At 24 frames a second 01:00:00:00 is
        // 3600 * 24 = 86400 frames, and the program start two seconds later is 86448.
        sOTO.mvUrlStr = moviefile::fileUrlText(moviePath);
        sOTO.mvSmpteStrt = "01:00:00:00";
        sOTO.mvStartAbsTotFrms = "86400";
        sOTO.mvPrgrmStrt = "01:00:02:00";
        sOTO.mvPrgrmStrtAbsTotFrms = "86448";
        sOTO.preRollSecs = 3;
        makeCues({{87000, 87500}});
        vc.parseAllData();
    }
    // Both counters exist from the fixture's construction on, so they also count notices posted
    // while the document is being read. A count of 1 after a load thus shows that reading alone
    // posted none.
    NoticeCounter loads{notification::loadTheMovie};
    NoticeCounter tellMvs{notification::tellMv};
};

TEST_F(LocatorTest, NoLinkedMovieAsksAndCancelChangesNothing) {
    makeCues({{87000, 87500}});
    const auto before = sOTO.fileArray;
    // The chooser has no answer queued and returns nullopt, as a cancelled panel does.
    vc.showMvView(); // the panel yields nothing
    EXPECT_EQ(chooser.titles.size(), 1u);
    EXPECT_EQ(loads.count, 0);
    EXPECT_FALSE(mFAO.fileURL);
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_EQ(sOTO.fileArray, before);
    EXPECT_TRUE(player.loads.empty());
}

TEST_F(LocatorTest, APanelAnswerThatIsNoFileLoadsNothing) {
    // A folder, a device and a missing file are refused after the panel too, so an answer from
    // there gets no exemption from the file check. The load count stays at zero across all three
    // rounds.
    for (std::string answer : {dir, std::string("/dev/null"), dir + "/gone.mov"}) {
        chooser.answers.push_back(answer);
        vc.showMvView();
        EXPECT_EQ(loads.count, 0) << answer;
        EXPECT_TRUE(sOTO.mvUrlStr.empty());
        ASSERT_FALSE(alerts.shown().empty());
        EXPECT_NE(alerts.shown().back().messageText.find("can\u2019t be opened as a movie"),
                  std::string::npos);
    }
    EXPECT_TRUE(player.loads.empty());
}

TEST_F(LocatorTest, AChosenMovieIsLoadedAndAskedForItsStart) {
    const std::string path = movieFile("Reel 1.mov");
    chooseFirstMovie(path);
    EXPECT_EQ(loads.count, 1);
    EXPECT_EQ(sOTO.mvUrlStr, moviefile::fileUrlText(path));
    ASSERT_EQ(player.loads.size(), 1u);
    EXPECT_EQ(player.loads[0], path);
    EXPECT_TRUE(mvView.visible);
    EXPECT_FALSE(mFAO.readyToDsply);
    EXPECT_EQ(mv.frmRt(), 24.0);
}

TEST_F(LocatorTest, AStoredMovieIsFoundAtItsPlace) {
    // The file exists exactly where the stored link points, so neither the panel nor a new movie
    // start is needed.
    const std::string path = movieFile("Reel 1.mov");
    readDocumentWithMovie(path);
    EXPECT_TRUE(mFAO.oldUrl);
    vc.showMvView();
    EXPECT_TRUE(chooser.titles.empty());
    ASSERT_EQ(player.loads.size(), 1u);
    EXPECT_EQ(player.loads[0], path);
    EXPECT_EQ(mv.mvStrtTotFr(), 86400); // taken over from the header
}

TEST_F(LocatorTest, AMovieMovedWithTheDocumentIsFoundBesideIt) {
    readDocumentWithMovie("/elsewhere/old place/Reel 1.mov");
    const std::string moved = movieFile("project/Reel 1.mov");
    const std::string url = sOTO.mvUrlStr;
    // Only the folder of documentFile matters here: Cues.tavrine itself is never created. The
    // stored folder does not exist, so the name "Reel 1.mov" is looked for in project, next to the
    // document.
    mFAO.documentFile = dir + "/project/Cues.tavrine";
    mFAO.openOrFindMv();
    ASSERT_EQ(mFAO.fileURL, moved);
    EXPECT_EQ(loads.count, 1);
    EXPECT_EQ(sOTO.mvUrlStr, url); // the header keeps the stored text
}

TEST_F(LocatorTest, AMissingMovieIsNamedAndCancelLeavesTheDocumentAsItWas) {
    readDocumentWithMovie(dir + "/gone/Reel 7.mov");
    const auto before = sOTO.fileArray;
    // Answers are button positions in the order checked below: 0 is Locate… and 1 is Cancel.
    alerts.answer(1); // Cancel
    vc.showMvView();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201cReel 7.mov\u201d can\u2019t be found.");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Locate\u2026", "Cancel"}));
    EXPECT_EQ(sOTO.fileArray, before);
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:00:00");
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:02:00");
    EXPECT_FALSE(view.undo.canUndo());
    // No tellMv notice goes out, because a cancelled search keeps the link and both starts for a
    // later try.
    EXPECT_EQ(tellMvs.count, 0);
    EXPECT_EQ(loads.count, 0);
    EXPECT_TRUE(chooser.titles.empty());
}

// Something that is no movie file at the saved place (a FIFO, a folder) is named for what it is, not as a
// movie gone missing; the document stays as it was.
TEST_F(LocatorTest, SomethingElseAtTheSavedPlaceIsNotAReadableMovieFile) {
    const std::string fifo = dir + "/Reel 8.mov";
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // That showMvView returns at all is part of what is tested.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir + "/Reel 9.mov";
    std::filesystem::create_directories(folder);
    for (const std::string& place : {fifo, folder}) {
        readDocumentWithMovie(place);
        const auto before = sOTO.fileArray;
        alerts.answer(1); // Cancel
        // Shown alerts pile up over both rounds, so the test compares with the count from just
        // before the call.
        const size_t shown = alerts.shown().size();
        vc.showMvView();
        ASSERT_EQ(alerts.shown().size(), shown + 1) << place;
        const auto& alert = alerts.shown().back();
        EXPECT_EQ(alert.messageText,
                  "The movie \u201c" + moviefile::displayName(place) + "\u201d can\u2019t be opened.");
        // A result of 0 from rfind with start position 0 means that the text begins with this
        // sentence; what follows it is left open.
        EXPECT_EQ(
            alert.informativeText.rfind("What is at its saved place isn\u2019t a readable movie file.", 0),
            0u)
            << alert.informativeText;
        EXPECT_EQ(alert.informativeText.find("isn\u2019t at its saved place"), std::string::npos);
        EXPECT_EQ(sOTO.fileArray, before);
        EXPECT_EQ(loads.count, 0);
    }
}

TEST_F(LocatorTest, ALocatedMovieKeepsBothStarts) {
    readDocumentWithMovie(dir + "/gone/Reel 7.mov");
    const std::string found = movieFile("new place/Reel 7.mov");
    alerts.answer(0); // Locate…
    // Two questions come in turn: the alert is answered with Locate…, and only then does the panel
    // yield the new path.
    chooser.answers.push_back(found);
    vc.showMvView();
    EXPECT_EQ(chooser.titles, (std::vector<std::string>{"Locate \u201cReel 7.mov\u201d"}));
    EXPECT_EQ(loads.count, 1);
    // A movie located by hand replaces the link in both the state and the header row, unlike one
    // found beside the document, where the stored text stays. The starts are kept, and the header
    // pads their frame counts to seven digits.
    EXPECT_EQ(sOTO.mvUrlStr, moviefile::fileUrlText(found));
    EXPECT_EQ(headerCell(header::MovieUrl), moviefile::fileUrlText(found));
    EXPECT_EQ(headerCell(header::MovieStartTc), "01:00:00:00");
    EXPECT_EQ(headerCell(header::MovieStartFrames), "0086400");
    EXPECT_EQ(headerCell(header::ProgramStartTc), "01:00:02:00");
    EXPECT_EQ(headerCell(header::ProgramStartFrames), "0086448");
    EXPECT_TRUE(sOTO.unsavedGlblData); // the new place must be saved
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
}

TEST_F(LocatorTest, ALinkWithoutMovieStartIsDroppedWithoutUndoAndAnotherAsked) {
    readDocumentWithMovie(movieFile("Reel 1.mov"));
    // The file is there, so the link is dropped for its missing start alone. The panel then opens
    // once, and as it yields nothing the document ends up without a link.
    sOTO.mvSmpteStrt.clear();
    vc.showMvView();
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(chooser.titles.size(), 1u);
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_EQ(tellMvs.count, 1);
}

TEST_F(LocatorTest, AnotherSchemeCountsAsMissing) {
    readDocumentWithMovie("/x.mov");
    // The link is replaced after reading, so locateMv meets an address that names no local file
    // and must report failure instead of trying to open it.
    sOTO.mvUrlStr = "https://example.com/x.mov";
    EXPECT_FALSE(mFAO.locateMv());
}

TEST_F(LocatorTest, LoseMvRegistersOneStepBeforeClearingAndTellsTheMovieLast) {
    readDocumentWithMovie(movieFile("Reel 1.mov"));
    const auto before = sOTO.fileArray;
    std::vector<std::string> order;
    // Each observer notes the movie start as it stands when its notice arrives, which records both
    // the order of the notices and the state at that moment.
    auto t1 = NotificationCenter::defaultCenter().addObserver(
        notification::regUndo, [&](const Notification&) { order.push_back("regUndo:" + sOTO.mvSmpteStrt); });
    auto t2 = NotificationCenter::defaultCenter().addObserver(
        notification::tellMv, [&](const Notification&) { order.push_back("tellMv:" + sOTO.mvSmpteStrt); });
    mFAO.loseMv();
    // The undo step has to be registered while the start is still "01:00:00:00"; registered after
    // the clearing, it would restore an empty header. The movie window is told last and finds the
    // start already gone.
    EXPECT_EQ(order, (std::vector<std::string>{"regUndo:01:00:00:00", "tellMv:"}));
    EXPECT_EQ(view.undo.undoActionName(), "Remove Movie");
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_TRUE(sOTO.mvPrgrmStrt.empty());
    EXPECT_FALSE(sOTO.hasMovie);
    // The pre-roll is a setting of the document and outlives the removed movie.
    EXPECT_EQ(sOTO.preRollSecs, 3);
    EXPECT_FALSE(mFAO.fileURL);
    EXPECT_TRUE(headerCell(header::MovieUrl).empty());
    view.undo.undo();
    EXPECT_EQ(sOTO.fileArray[0][header::MovieStartTc], before[0][header::MovieStartTc]);
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:00:00");
}

} // namespace
} // namespace tavrine::movietest
