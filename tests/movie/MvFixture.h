#pragma once
// The movie window's logic on a view of plain fields and a fake player, beside a spotting-notes
// controller that registers the document's undo steps, with scripted alerts and open panels, a manual
// main queue and a folder of stand-in movie files.

#include "../spotting/SnFixture.h"
#include "FakePlayer.h"

#include "cueeditor/EditCalcs.h"
#include "movie/MovieFindAndOpen.h"
#include "movie/MvViewLogic.h"
#include "platform/TextNumbers.h"
#include "support/TestFolder.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tavrine::movietest {

struct FakeMvView : MvView {
    bool visible = false;
    int orderOuts = 0;
    int orderFronts = 0;
    int titleSyncs = 0;
    MvViewLogic* logic = nullptr; // hiding runs the logic's disappearance like the window does

    void controlsChanged() override {}
    bool isWindowVisible() const override { return visible; }
    void orderOut() override {
        ++orderOuts;
        if (!visible)
            return;
        visible = false;
        if (logic) {
            logic->viewWillDisappear();
            logic->viewDidDisappear();
        }
    }
    void orderFront() override {
        ++orderFronts;
        if (!visible && logic)
            logic->viewWillAppear();
        visible = true;
    }
    void syncTitle() override { ++titleSyncs; }
};

struct ScriptedChooser : MovieFileChooser {
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
    std::optional<std::string> chooseMovie(const std::string& title) override {
        titles.push_back(title);
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct RecordingClickTrack : ClickTrackControl {
    std::vector<std::pair<int, double>> starts;
    int stops = 0;
    void start(int cue, double seconds) override { starts.emplace_back(cue, seconds); }
    void stop() override { ++stops; }
};

// Every "playheadFrameUpdate": the frame, or none for a notice without "absFrame".
struct PlayheadRecorder {
    std::vector<std::optional<int64_t>> notices;
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        notification::playheadFrameUpdate,
        [this](const Notification& n) { notices.push_back(n.intValue(notification::absFrameKey)); });
};

struct NoticeCounter {
    explicit NoticeCounter(const char* name)
        : token(NotificationCenter::defaultCenter().addObserver(name,
                                                                [this](const Notification&) { ++count; })) {}
    int count = 0;
    ObserverToken token;
};

class MovieTest : public sntest::SNViewControllerTest {
protected:
    void SetUp() override {
        sntest::SNViewControllerTest::SetUp();
        mFAO.chooser = &chooser;
        ClickTrackControl::setCurrent(&clicks);
        mvView.logic = &mv;
        mv.viewDidLoad();
        ASSERT_TRUE(own.ok());
        dir = own.path().string();
    }
    void TearDown() override {
        ClickTrackControl::setCurrent(nullptr);
        sntest::SNViewControllerTest::TearDown();
    }

    // A stand-in movie file (the fake player never reads it).
    std::string movieFile(const std::string& name) {
        const std::string path = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "movie";
        return path;
    }

    // The document body with `cues` (Mx In, Mx Out) and the movie fields as they stand.
    void makeCues(const std::vector<std::pair<int64_t, int64_t>>& cues, bool hasSp = false) {
        std::vector<CueRow> rows;
        int k = 1;
        for (auto [in, out] : cues)
            rows.push_back(sntest::makeCue(in, out, "1M" + std::to_string(k++), hasSp));
        sNA.sortSpNtArray(rows);
        sOTO.qsCount = static_cast<int>(sNA.spNtArray.size());
        sOTO.buildFileArray(sNA.spNtArray);
    }

    // Chooses `path` as the document's first movie and shows it; the player answers at once.
    void chooseFirstMovie(const std::string& path) {
        chooser.answers.push_back(path);
        mvView.orderFront(); // as the spotting notes bring the movie window forward
        vc.showMvView();
    }

    // Types a movie start, enters it, and clicks the address button.
    void enterStart(const std::string& tc) {
        mv.controls().mvStartFld.text = tc;
        mv.mvStartEnter();
        mv.tcAdrsBtnClk();
    }

    const HeaderRow& headerRow() const { return sOTO.fileArray.front(); }
    std::string headerCell(size_t i) const { return headerRow()[i]; }
    int64_t cueIn(size_t row) const { return *text::parseInt(cueCell(sNA.spNtArray[row], cue::MxInFrames)); }

    ScriptedChooser chooser;
    RecordingClickTrack clicks;
    FakePlayer player;
    FakeMvView mvView;
    MvViewLogic mv{mvView, player};
    const testing::TestFolder own;
    std::string dir;
};

} // namespace tavrine::movietest
