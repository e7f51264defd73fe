// The address button and its kinds, the event mode, and the menu items enabled by tag.

#include "MvFixture.h"

namespace tavrine::movietest {
namespace {

// The timecode is not passed as an argument: takeIsoAdrs reads it from sOTO.tempISOadrs, so the
// button must fill that field before it calls the sheet.
struct EventSheet : TnInfoItems {
    std::vector<std::string> taken;
    void takeIsoAdrs() override { taken.push_back(sOTO.tempISOadrs); }
};

class AddressTest : public MovieTest {
protected:
    // The observer is added last, because enterStart clicks the address button itself and that
    // click must not land in the record. The list is created before the observer, whose callback
    // writes into it.
    void SetUp() override {
        MovieTest::SetUp();
        chooseFirstMovie(movieFile("m.mov"));
        enterStart("01:00:00:00");
        iso = std::make_unique<std::vector<std::pair<int, std::string>>>();
        token = NotificationCenter::defaultCenter().addObserver(
            notification::doISOadrs,
            [this](const Notification&) { iso->emplace_back(sOTO.whichOfISO, sOTO.tempISOadrs); });
    }
    // The click takes the address of the frame at the playhead. With the start at 01:00:00:00, a
    // seek to 1.0 gives "01:00:01:00".
    void clickAt(double seconds) {
        player.seekExact(seconds);
        mv.tcAdrsBtnClk();
    }
    std::unique_ptr<std::vector<std::pair<int, std::string>>> iso;
    ObserverToken token;
};

TEST_F(AddressTest, AfterTheMovieStartTheButtonWaitsForACueWindow) {
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Mx In");
    EXPECT_FALSE(mv.controls().tcAdrsBtn.enabled);
    EXPECT_TRUE(mv.controls().mxInBtn.on);
    EXPECT_EQ(sOTO.whichOfISO, 1);
    // The notice carries no data of its own. The flag must be set before posting, since the
    // button's state is worked out from it when the notice arrives.
    sOTO.qInfoVisible = true;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
}

TEST_F(AddressTest, ClicksEnterInSyncAndOutOfACueWithASyncPoint) {
    for (bool hasSp : {true, false}) {
        iso->clear();
        sOTO.tempQhasSp = hasSp;
        sOTO.qInfoVisible = true;
        // Choosing kind 1 starts each round at Mx In. The clicks then go through 1, 2 and 3 and
        // back to 1, or from 1 straight to 3 when the cue has no sync point.
        mv.tcAdrsTypeBtn(1);
        clickAt(1.0);
        if (hasSp)
            clickAt(2.0);
        clickAt(3.0);
        std::vector<std::pair<int, std::string>> expected{{1, "01:00:01:00"}};
        if (hasSp)
            expected.emplace_back(2, "01:00:02:00");
        expected.emplace_back(3, "01:00:03:00");
        EXPECT_EQ(*iso, expected) << hasSp;
        EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Mx In");
        EXPECT_EQ(mv.selTcAdrsIdx, 1);
        EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
    }
}

TEST_F(AddressTest, SyncPointNoticesMoveTheNextClick) {
    sOTO.tempQhasSp = true;
    // Kind 2 is the sync point. When the cue loses it, the next click moves on to Mx Out, as there
    // is nothing left to enter at 2.
    mv.tcAdrsTypeBtn(2);
    sOTO.tempQhasSp = false;
    NotificationCenter::defaultCenter().post(notification::noSp);
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Mx Out");
    EXPECT_FALSE(mv.controls().syncPtBtn.enabled);
    EXPECT_TRUE(mv.controls().mxOutBtn.on);
    EXPECT_EQ(sOTO.whichOfISO, 3);
    // From Mx In, a newly gained sync point moves the next click to "Anchor".
    mv.tcAdrsTypeBtn(1);
    sOTO.tempQhasSp = true;
    NotificationCenter::defaultCenter().post(notification::yesSp);
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Anchor");
    EXPECT_TRUE(mv.controls().syncPtBtn.enabled && mv.controls().syncPtBtn.on);
    EXPECT_FALSE(mv.controls().mxInBtn.on);
    EXPECT_EQ(mv.selTcAdrsIdx, 2);
}

TEST_F(AddressTest, EventModeHandsTheTimecodeToTheEventSheetOnly) {
    EventSheet sheet;
    sOTO.doingTimngNotes = true;
    sOTO.tnInfoVisible = true;
    mv.chngBttnTitle();
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Event");
    EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
    EXPECT_FALSE(mv.controls().mxInBtn.enabled || mv.controls().syncPtBtn.enabled ||
                 mv.controls().mxOutBtn.enabled);
    clickAt(4.0); // no event sheet attached: nothing more
    // The click at 4.0 came before a sheet was attached and is lost rather than kept for later, so
    // the sheet receives only 01:00:05:00.
    tNA.tnInfoDlgt = &sheet;
    clickAt(5.0);
    EXPECT_TRUE(iso->empty());
    EXPECT_EQ(sheet.taken, (std::vector<std::string>{"01:00:05:00"}));
    mv.resetBttnTitle();
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Mx In");
    EXPECT_TRUE(mv.controls().mxInBtn.on && mv.controls().mxInBtn.enabled && mv.controls().mxOutBtn.enabled);
    // The sheet is local to this test while tNA outlives it, so the pointer has to be cleared
    // before the sheet goes away.
    tNA.tnInfoDlgt = nullptr;
}

TEST_F(AddressTest, InEventModeTheButtonFollowsTheEventSheetAsItOpensAndCloses) {
    sOTO.doingTimngNotes = true;
    sOTO.tnInfoVisible = true;
    mv.chngBttnTitle();
    // The sheet announces its opening with the cue windows' notice: the button stays enabled for it.
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "Event");
    EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
    // Opening and closing share one notice, and only the flag tells them apart.
    sOTO.tnInfoVisible = false;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    EXPECT_FALSE(mv.controls().tcAdrsBtn.enabled);
    // Back in cue mode the cue windows rule again.
    sOTO.doingTimngNotes = false;
    // The mode flag is lowered before the title is reset, so the notice that follows is judged by
    // qInfoVisible again and no longer by tnInfoVisible.
    mv.resetBttnTitle();
    sOTO.qInfoVisible = true;
    NotificationCenter::defaultCenter().post(notification::qInfOrEditOpnCls);
    EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
}

TEST_F(AddressTest, MenuItemsByTag) {
    struct Case {
        int tag;
        bool atZero;
        bool later;
    } cases[] = {{mvtag::RemoveMovie, true, true},
                 {mvtag::ChangeMovieStart, true, true},
                 {mvtag::SetPreRoll, true, true},
                 {46, true, true},
                 {mvtag::SetFrameAddress, false, true},
                 {mvtag::SetProgramStart, false, true},
                 {mvtag::ShowProgramStart, true, true},
                 {mvtag::HideProgramStart, false, false},
                 {5, true, true}};
    // At the first frame neither a frame address nor a program start can be set; one second in,
    // both can. Hiding the program start is refused in both columns because it is not shown yet.
    player.seekExact(0);
    for (const auto& c : cases)
        EXPECT_EQ(mv.validateMenuItem(c.tag), c.atZero) << c.tag;
    player.seekExact(1);
    for (const auto& c : cases)
        EXPECT_EQ(mv.validateMenuItem(c.tag), c.later) << c.tag;
    // Show and hide exclude each other, so showing the program start swaps which of the two is
    // enabled.
    mv.showProgramStart();
    EXPECT_FALSE(mv.validateMenuItem(mvtag::ShowProgramStart));
    EXPECT_TRUE(mv.validateMenuItem(mvtag::HideProgramStart));
    // Without a movie start these items are all refused, even though the movie itself is still
    // loaded.
    sOTO.mvSmpteStrt.clear();
    for (int tag : {20, 21, 46, 47, 63, 64, 65, 66})
        EXPECT_FALSE(mv.validateMenuItem(tag)) << tag;
}

// A movie chosen and shown before any start is entered is linked: it can be removed, and nothing else
// that needs a start is offered. Without a movie nothing is.
TEST_F(MovieTest, AMovieLinkedWithoutAStartCanBeRemoved) {
    // Removal has two tags, and both must follow the same rule.
    for (int tag : {mvtag::RemoveMovie, mvtag::MenuRemoveMovie})
        EXPECT_FALSE(mv.validateMenuItem(tag)) << "no movie, tag " << tag;
    // No enterStart follows, which leaves the movie linked but without a start.
    chooseFirstMovie(movieFile("m.mov"));
    ASSERT_TRUE(sOTO.mvSmpteStrt.empty());
    for (int tag : {mvtag::RemoveMovie, mvtag::MenuRemoveMovie})
        EXPECT_TRUE(mv.validateMenuItem(tag)) << tag;
    for (int tag : {mvtag::ChangeMovieStart, mvtag::SetPreRoll, mvtag::MenuChangeMovieStart})
        EXPECT_FALSE(mv.validateMenuItem(tag)) << tag;
    mv.cntxtLoseMv();
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_EQ(player.unloads, 1);
    EXPECT_FALSE(view.undo.canUndo()) << "nothing to undo without a start";
    EXPECT_FALSE(mv.validateMenuItem(mvtag::RemoveMovie));
}

} // namespace
} // namespace tavrine::movietest
