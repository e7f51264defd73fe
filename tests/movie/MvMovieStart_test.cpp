// Movie start, frame address, program start, pre-roll and cue-up; each with its undo step, checked
// before the step is registered, and the header row and document body right after every step.

#include "MvFixture.h"

namespace tavrine::movietest {
namespace {

// Frame numbers here are absolute at 24 frames a second, so 86400 is 01:00:00:00 and a movie frame
// is an absolute frame less the movie start.
class MovieStartTest : public MovieTest {
protected:
    // Cues at `ins` (each 300 frames long), a movie chosen and its first start entered.
    void startWith(const std::vector<int64_t>& ins, const std::string& start = "01:00:00:00") {
        std::vector<std::pair<int64_t, int64_t>> cues;
        for (int64_t in : ins)
            cues.emplace_back(in, in + 300);
        // The cues come first, because undo steps are registered only for a document that has
        // some. With an empty list the same calls leave nothing to undo.
        makeCues(cues);
        chooseFirstMovie(movieFile("m.mov"));
        enterStart(start);
    }
    // The header row and the document body agree with the state object and the cue list.
    void expectBodyIsCurrent() {
        ASSERT_FALSE(sOTO.fileArray.empty());
        const HeaderRow& h = sOTO.fileArray.front();
        EXPECT_EQ(h[header::MovieStartTc], sOTO.mvSmpteStrt);
        // Frame counts are compared as numbers, because the header pads them, as in "0086400", and
        // the state object need not.
        EXPECT_EQ(text::parseInt(h[header::MovieStartFrames]), text::parseInt(sOTO.mvStartAbsTotFrms));
        EXPECT_EQ(h[header::ProgramStartTc], sOTO.mvPrgrmStrt);
        EXPECT_EQ(text::parseInt(h[header::ProgramStartFrames]), text::parseInt(sOTO.mvPrgrmStrtAbsTotFrms));
        EXPECT_EQ(h[header::PreRollSecs], text::integer(sOTO.preRollSecs));
        EXPECT_EQ(h[header::MovieUrl], sOTO.mvUrlStr);
        // Row 0 is the header, so cue i sits in row i + 1. The count is checked first, as the loop
        // indexes both lists.
        ASSERT_EQ(sOTO.fileArray.size(), sNA.spNtArray.size() + 1);
        for (size_t i = 0; i < sNA.spNtArray.size(); ++i)
            EXPECT_EQ(sOTO.fileArray[i + 1], sNA.spNtArray[i]);
    }
    // The playhead is moved before the entry opens, because the typed address names the frame
    // shown at that moment. A conformAnswer of -1 queues no answer, for documents without cues
    // where no question comes up.
    void setFrameAddressTo(double seconds, const std::string& tc, int conformAnswer = -1) {
        player.seekExact(seconds);
        if (conformAnswer >= 0)
            alerts.answer(conformAnswer);
        mv.setFrameAddress();
        mv.controls().defineFrFld.text = tc;
        mv.setFrmAddrsEntry();
    }
    void changeStartTo(const std::string& tc, int conformAnswer) {
        // The conform question is put by enterNewMvStart, before the new start is typed, so its
        // answer must already be waiting.
        alerts.answer(conformAnswer);
        mv.enterNewMvStart();
        enterStart(tc);
    }
    static constexpr int kConform = 0, kStay = 1, kCancel = 2;
};

TEST_F(MovieStartTest, FirstMovieStartSetsStartAndProgramStartWithOneUndoStep) {
    startWith({87000});
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    EXPECT_EQ(text::parseInt(sOTO.mvStartAbsTotFrms), 86400);
    EXPECT_EQ(headerCell(header::MovieStartFrames), "0086400");
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:00:00");
    EXPECT_EQ(headerCell(header::ProgramStartFrames), "0086400");
    EXPECT_EQ(view.undo.undoActionName(), "Add Movie");
    EXPECT_FALSE(mv.controls().mvStartFld.enabled);
    expectBodyIsCurrent();
    // A single undo takes back the start and the link together and hides the window, since adding
    // the movie was one step.
    view.undo.undo();
    EXPECT_TRUE(sOTO.mvSmpteStrt.empty());
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_TRUE(headerCell(header::MovieStartTc).empty());
    EXPECT_FALSE(mvView.visible);
}

TEST_F(MovieStartTest, EmptyOrInvalidStartsLeaveNoStep) {
    makeCues({{87000, 87300}});
    chooseFirstMovie(movieFile("m.mov"));
    // Nothing typed, a frame number beyond 23 and plain text are all refused. The address button
    // stays disabled, so a click cannot enter them.
    for (std::string typed : {"", "01:00:00:99", "nonsense"}) {
        alerts.clear();
        enterStart(typed);
        EXPECT_FALSE(view.undo.canUndo()) << typed;
        EXPECT_TRUE(sOTO.mvSmpteStrt.empty());
        EXPECT_FALSE(mv.controls().tcAdrsBtn.enabled);
    }
}

TEST_F(MovieStartTest, WithoutCuesNothingIsAskedAndNoStepMade) {
    startWith({});
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    EXPECT_TRUE(sOTO.unsavedGlblData);
    mv.enterNewMvStart();
    enterStart("01:00:10:00");
    // The frame ten seconds in is named 02:00:00:00, which puts the start 240 frames earlier, at
    // 01:59:50:00.
    setFrameAddressTo(10, "02:00:00:00");
    mv.setPrgrmStrt();
    mv.controls().defineFrFld.text = "02:00:00:00";
    // The same entry method serves frame address and program start; which of them is meant depends
    // on the call that opened the entry.
    mv.setFrmAddrsEntry();
    mv.setPreRoll();
    mv.controls().preRollSecsFld.text = "4";
    mv.preRollEntry();
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:59:50:00");
    EXPECT_EQ(sOTO.preRollSecs, 4);
    expectBodyIsCurrent();
}

TEST_F(MovieStartTest, ConformMovesCuesEventsAndProgramStart) {
    startWith({87000, 88000});
    sOTO.hasTimingNotes = true;
    // Default events are made for the cues, so that the test can follow a timing note through the
    // move as well.
    tNA.makeAllDefaultTn();
    const auto eventFrame = [] { return *text::parseInt(tNA.qsEvntsArraysArray[0][0][tn::Frames]); };
    const int64_t event = eventFrame();
    // The start moves from 86400 to 86640, so everything tied to the picture moves by 240: the
    // first cue from 87000 to 87240, likewise the events and the program start. One undo must
    // bring all of them back.
    changeStartTo("01:00:10:00", kConform);
    EXPECT_EQ(mv.mvStrtTotFr(), 86640);
    EXPECT_EQ(cueIn(0), 87240);
    EXPECT_EQ(cueIn(1), 88240);
    EXPECT_EQ(eventFrame(), event + 240);
    EXPECT_EQ(text::parseInt(sOTO.mvPrgrmStrtAbsTotFrms), 86640);
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:10:00");
    EXPECT_EQ(view.undo.undoActionName(), "Change Movie Start");
    expectBodyIsCurrent();
    view.undo.undo();
    EXPECT_EQ(cueIn(0), 87000);
    EXPECT_EQ(eventFrame(), event);
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:00:00");
    EXPECT_EQ(mv.mvStrtTotFr(), 86400); // the playhead counts from the restored start
    EXPECT_EQ(mv.controls().mvStartFld.text, "01:00:00:00");
}

TEST_F(MovieStartTest, StayIsRefusedWhenTheFirstCueWouldPrecedeTheMovie) {
    // The cue at 86500 lies between the old start at 86400 and the new one at 86640, so it would
    // come before the first frame if it stayed.
    startWith({86500});
    const auto before = sOTO.fileArray;
    alerts.clear();
    changeStartTo("01:00:10:00", kStay);
    ASSERT_EQ(alerts.shown().size(), 2u); // the question, then the refusal
    EXPECT_EQ(alerts.shown()[1].messageText, "The new movie start is later than the first cue.");
    EXPECT_EQ(sOTO.fileArray, before);
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:00:00");
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    EXPECT_EQ(view.undo.undoActionName(), "Add Movie"); // no new step
    // A refusal also has to end the change in progress, so both flags must be down again.
    EXPECT_FALSE(edCl.chngingMvStrt || edCl.cnfrmToMvStrt);
}

TEST_F(MovieStartTest, StayAtTheFirstCueIsAcceptedAndTheProgramStartFollows) {
    // The cue lies exactly on the new start, 86640, and that is still allowed. The program start
    // at 86500 would fall before the movie, so it is raised to 86640.
    startWith({86640});
    sOTO.mvPrgrmStrt = "01:00:04:04";
    sOTO.mvPrgrmStrtAbsTotFrms = "86500";
    // The program start was written straight into the state, so the body is rebuilt to carry it
    // before the change begins.
    sOTO.buildFileArray(sNA.spNtArray);
    changeStartTo("01:00:10:00", kStay);
    EXPECT_EQ(mv.mvStrtTotFr(), 86640);
    EXPECT_EQ(cueIn(0), 86640); // stays
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:10:00");
    EXPECT_EQ(text::parseInt(sOTO.mvPrgrmStrtAbsTotFrms), 86640);
    expectBodyIsCurrent();
}

TEST_F(MovieStartTest, CancelInTheConformQuestionChangesNothing) {
    startWith({87000});
    const auto before = sOTO.fileArray;
    alerts.answer(kCancel);
    // Cancel takes effect here, before a new timecode could be typed, so the field still holds the
    // old start.
    mv.enterNewMvStart();
    EXPECT_TRUE(mv.controls().mvStartFld.text == "01:00:00:00");
    EXPECT_FALSE(edCl.chngingMvStrt);
    EXPECT_EQ(sOTO.fileArray, before);
}

TEST_F(MovieStartTest, AConformThatWouldPutACueBeforeZeroIsRefusedWhole) {
    // The start is frame 240 and the cue frame 100. Conforming to 00:00:00:00 would move the cue
    // by -240 to -140, so nothing at all is moved. Both ways of changing the start must refuse
    // this alike.
    startWith({100}, "00:00:10:00"); // a cue before the picture starts
    const auto before = sOTO.fileArray;
    for (bool byFrameAddress : {false, true}) {
        alerts.clear();
        if (byFrameAddress)
            setFrameAddressTo(0, "00:00:00:00", kConform);
        else
            changeStartTo("00:00:00:00", kConform);
        ASSERT_EQ(alerts.shown().size(), 2u) << byFrameAddress;
        EXPECT_EQ(alerts.shown()[1].messageText, "The cues can\u2019t conform to this movie start.");
        EXPECT_EQ(sOTO.fileArray, before);
        EXPECT_EQ(cueIn(0), 100);
        EXPECT_EQ(mv.mvStrtTotFr(), 240);
        EXPECT_EQ(view.undo.undoActionName(), "Add Movie");
        EXPECT_FALSE(edCl.chngingMvStrt || edCl.cnfrmToMvStrt);
    }
}

TEST_F(MovieStartTest, FrameAddressMovesTheStartAndRefusesANegativeOne) {
    startWith({87000});
    // 01:00:20:00 is frame 86880, and the named frame lies 240 frames into the movie, so the start
    // becomes 86640. The cue moves along by 240.
    setFrameAddressTo(10, "01:00:20:00", kConform);
    EXPECT_EQ(mv.mvStrtTotFr(), 86640);
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:10:00");
    EXPECT_EQ(mv.controls().mvStartFld.text, "01:00:10:00");
    EXPECT_EQ(mv.controls().tmcdFld.text, "01:00:20:00");
    EXPECT_EQ(cueIn(0), 87240);
    EXPECT_EQ(view.undo.undoActionName(), "Set Frame Address");
    EXPECT_FALSE(sOTO.settingFrmAddrs);
    expectBodyIsCurrent();
    const auto before = sOTO.fileArray;
    setFrameAddressTo(10, "00:00:05:00", kConform); // 120 - 240 < 0
    EXPECT_EQ(sOTO.fileArray, before);
    EXPECT_EQ(mv.controls().defineFrFld.text, "01:00:20:00");
    EXPECT_TRUE(sOTO.settingFrmAddrs); // the entry stays open
    // The refused entry registered nothing, so this undo reaches the accepted frame address.
    view.undo.undo();
    EXPECT_EQ(sOTO.mvSmpteStrt, "01:00:00:00");
    EXPECT_EQ(cueIn(0), 87000);
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
}

TEST_F(MovieStartTest, FrameAddressEntriesThatAreRefusedLeaveNoStep) {
    startWith({86500});
    struct Case {
        std::string typed;
        int answer;
    } cases[] = {
        {"", kConform}, {"01:00:99:00", kConform}, {"00:00:05:00", kConform}, {"01:00:20:00", kStay}};
    for (const auto& c : cases) {
        const auto before = sOTO.fileArray;
        alerts.clear();
        setFrameAddressTo(10, c.typed, c.answer);
        EXPECT_EQ(sOTO.fileArray, before) << c.typed;
        EXPECT_EQ(view.undo.undoActionName(), "Add Movie") << c.typed;
        EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    }
}

TEST_F(MovieStartTest, ProgramStartBetweenMovieStartAndFirstCue) {
    for (bool withCue : {true, false}) {
        // State is program-wide, so the second round needs a full restart: both controllers are
        // loaded again and the chooser is attached anew before a movie can be chosen.
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        vc.viewDidLoad();
        mv.viewDidLoad();
        mFAO.chooser = &chooser;
        view.undo.removeAllActions();
        startWith(withCue ? std::vector<int64_t>{87000} : std::vector<int64_t>{});
        struct Case {
            std::string tc;
            bool accepted;
        } cases[] = {
            {"00:59:59:23", false}, {"01:00:00:00", true}, {"01:00:25:00", true}, {"01:00:25:01", !withCue}};
        for (const auto& c : cases) {
            alerts.clear();
            player.seekExact(1);
            mv.setPrgrmStrt();
            mv.controls().defineFrFld.text = c.tc;
            mv.setFrmAddrsEntry();
            // The stored start equals the typed one only after it was accepted, because no refused
            // timecode repeats the value accepted before it.
            EXPECT_EQ(sOTO.mvPrgrmStrt == c.tc, c.accepted) << c.tc;
            if (!c.accepted) {
                ASSERT_EQ(alerts.shown().size(), 1u);
                EXPECT_EQ(alerts.shown()[0].messageText, "The program start can't be set to " + c.tc + ".");
                EXPECT_EQ(alerts.shown()[0].informativeText,
                          withCue
                              ? "It must be between the movie start (01:00:00:00) and the first cue's MX In "
                                "(01:00:25:00)."
                              : "It can't be earlier than the movie start (01:00:00:00).");
                // A refusal puts the address of the current frame back into the field, here one
                // second into the movie.
                EXPECT_EQ(mv.controls().defineFrFld.text, "01:00:01:00");
            } else {
                EXPECT_EQ(mv.controls().prgStrtOrFrmTc.text, "Prgrm Start:");
                EXPECT_FALSE(mv.controls().defineFrFld.enabled);
                // Without cues the start is still set, but no step is registered.
                if (withCue) {
                    EXPECT_EQ(view.undo.undoActionName(), "Set Program Start");
                }
            }
            expectBodyIsCurrent();
        }
    }
}

TEST_F(MovieStartTest, ProgramStartNeedsAFrameFirst) {
    startWith({87000});
    // An empty timecode field means that no frame has been shown yet, so there is nothing to offer
    // as a program start.
    mv.controls().tmcdFld.text.clear();
    mv.setPrgrmStrt();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "Play the movie and use the arrow keys to find the program start frame.");
    EXPECT_FALSE(mv.controls().prgStrtOrFrmTc.shown);
}

TEST_F(MovieStartTest, UndoOfAProgramStartShowsTheRestoredOne) {
    startWith({87000});
    player.seekExact(2);
    mv.setPrgrmStrt();
    mv.mvStrtFldAtf();
    mv.controls().defineFrFld.text = "01:00:02:00";
    mv.setFrmAddrsEntry();
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:02:00");
    // Undo must refresh the field as well as the state, or the window would go on showing
    // 01:00:02:00.
    view.undo.undo();
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:00:00");
    EXPECT_EQ(mv.controls().defineFrFld.text, "01:00:00:00");
    EXPECT_EQ(mv.controls().prgStrtOrFrmTc.text, "Prgrm Start:");
}

TEST_F(MovieStartTest, PreRollTexts) {
    startWith({87000});
    struct Case {
        std::string typed;
        int64_t stored;
        bool refused;
    } cases[] = {{"5", 5, false},   {"00", 0, false}, {"7", 7, false}, {"", 0, false},
                 {"abc", 0, false}, {"-3", 0, true},  {"2", 2, false}};
    for (const auto& c : cases) {
        alerts.clear();
        mv.setPreRoll();
        EXPECT_TRUE(mv.controls().preRollSecsFld.enabled);
        mv.controls().preRollSecsFld.text = c.typed;
        mv.preRollEntry();
        EXPECT_EQ(sOTO.preRollSecs, c.stored) << c.typed;
        EXPECT_EQ(alerts.shown().size(), c.refused ? 1u : 0u) << c.typed;
        // The field is rewritten from the stored number: "00" becomes "0", and the refused "-3"
        // gives way to the value kept. Only after a refusal does the entry stay open.
        EXPECT_EQ(mv.controls().preRollSecsFld.text, text::integer(c.stored));
        EXPECT_EQ(mv.controls().preRollSecsFld.enabled, c.refused);
        // The main queue is manual here, so work put off by the entry runs only once the time is
        // advanced.
        queue.advance(0.001);
        if (!c.refused) {
            EXPECT_TRUE(mv.controls().tcAdrsBtn.enabled);
        }
        expectBodyIsCurrent();
    }
    // "5", "00", "7", "", "2" changed it; "abc" after "" and the refused "-3" did not. Four levels of
    // undo keep the last four changes.
    std::vector<int64_t> undone;
    while (view.undo.canUndo() && view.undo.undoActionName() == "Set Movie PreRoll") {
        view.undo.undo();
        undone.push_back(sOTO.preRollSecs);
    }
    // The changes stored 5, 0, 7, 0 and 2 in turn. Undoing from the end brings back 0, 7, 0 and 5;
    // the change to 5 itself has dropped off the undo list.
    EXPECT_EQ(undone, (std::vector<int64_t>{0, 7, 0, 5}));
}

TEST_F(MovieStartTest, CueUpWithPreRollShowsTheFrameTheFieldNames) {
    struct Case {
        double fps;
        int64_t in;
        int64_t preRoll;
        double seconds;
        std::string field;
    } cases[] = {{24, 86640, 2, 8.0, "01:00:08:00"},
                 {24000.0 / 1001, 86640, 2, 192 / (24000.0 / 1001), "01:00:08:00"},
                 {24, 86440, 2, 0.0, "01:00:00:00"}}; // not before the first frame
    for (const auto& c : cases) {
        // The rate is set before the movie is chosen, so the logic meets it when the movie loads.
        player.fileRate = c.fps;
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        vc.viewDidLoad();
        mv.viewDidLoad();
        mFAO.chooser = &chooser;
        startWith({c.in});
        sOTO.slctdArrRow = 0;
        mv.startPlayHereWithPreRoll(c.preRoll);
        EXPECT_DOUBLE_EQ(player.seeks.back(), c.seconds);
        EXPECT_EQ(mv.controls().tmcdFld.text, c.field);
        // Rounding the seek time back to a frame shows that picture and field name the same frame,
        // even when the seconds are not a whole number.
        EXPECT_EQ(*mv.crrntMvFrame() + mv.mvStrtTotFr(), 86400 + std::llround(c.seconds * c.fps));
    }
}

TEST_F(MovieStartTest, TheMovieStartIsTakenWhileTheTimingNotesAreWorkedOn) {
    // With the timing-notes window open the address button serves the event sheet, except while it
    // stands for a movie start being entered: then it takes the start, and a selected cue cues up from it.
    struct EventSheet : TnInfoItems {
        int takes = 0;
        void takeIsoAdrs() override { ++takes; }
    } sheet;
    tNA.tnInfoDlgt = &sheet;
    sOTO.doingTimngNotes = true;
    sOTO.tnDsplyLoaded = true;
    sOTO.preRollSecs = 2;
    const int64_t chaseIn = 92400; // 01:04:10:00
    startWith({90240, chaseIn}, "00:59:50:00");
    struct Step {
        std::string start;
        int64_t startFrames;
    } steps[] = {{"00:59:50:00", 86160}, {"00:59:00:00", 84960}};
    for (const Step& s : steps) {
        // startWith has already entered the first start, so only the second round changes it. The
        // cues stay, which keeps chaseIn valid for both.
        if (s.startFrames != steps[0].startFrames)
            changeStartTo(s.start, kStay);
        EXPECT_EQ(mv.mvStrtTotFr(), s.startFrames) << s.start;
        EXPECT_EQ(sOTO.mvSmpteStrt, s.start);
        EXPECT_EQ(view.undo.undoActionName(), s.start == "00:59:50:00" ? "Add Movie" : "Change Movie Start");
        if (sOTO.slctnExsts)
            vc.slctTbleRows(0);
        vc.slctTbleRows(5);
        ASSERT_FALSE(player.seeks.empty());
        // The first round expects (92400 - 86160 - 48) / 24 = 258 seconds and the second (92400 -
        // 84960 - 48) / 24 = 308. Both are the same timecode, as only the movie's own start moved.
        EXPECT_DOUBLE_EQ(player.seeks.back(), static_cast<double>(chaseIn - s.startFrames - 2 * 24) / 24)
            << s.start;
        EXPECT_EQ(mv.controls().tmcdFld.text, "01:04:08:00");
        expectBodyIsCurrent();
    }
    EXPECT_EQ(sheet.takes, 0);
    // tNA outlives the local sheet, so the pointer must not be left behind.
    tNA.tnInfoDlgt = nullptr;
}

TEST_F(MovieStartTest, CueUpToTheSelectedEvent) {
    startWith({87000});
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    sOTO.slctdArrRow = 0;
    // While an event is being edited the cue-up goes to that event's frame and not to the cue's Mx
    // In.
    sOTO.editingEvent = true;
    tNA.slctdEvent = 1;
    const int64_t frame = *text::parseInt(tNA.qsEvntsArraysArray[0][1][tn::Frames]);
    mv.startPlayHereWithPreRoll(0);
    EXPECT_EQ(mv.crrntMvFrame(), frame - 86400);
    // Index 99 lies beyond the event list. The call must then leave the playhead alone, which the
    // unchanged number of seeks shows.
    tNA.slctdEvent = 99;
    const size_t seeks = player.seeks.size();
    mv.startPlayHereWithPreRoll(0);
    EXPECT_EQ(player.seeks.size(), seeks);
}

TEST_F(MovieStartTest, ReopeningTakesTheStartFromTheHeaderAndWritesNothing) {
    startWith({87000});
    player.seekExact(3);
    mv.setPrgrmStrt();
    mv.controls().defineFrFld.text = "01:00:03:00";
    mv.setFrmAddrsEntry();
    // This copy stands for the saved file. Its program start differs from its movie start, so a
    // reopening that wrongly set both alike would show.
    const auto body = sOTO.fileArray;
    // Close and read the document again.
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    vc.viewDidLoad();
    MvViewLogic again(mvView, player);
    // The view runs the appearance steps of whichever logic it points to, so it has to be switched
    // before the window is used again.
    mvView.logic = &again;
    again.viewDidLoad();
    mFAO.chooser = &chooser;
    sOTO.fileArray = body;
    vc.parseAllData();
    // Clearing the list here makes the later check speak only of steps that showing the movie
    // might add.
    view.undo.removeAllActions();
    vc.showMvView();
    EXPECT_EQ(again.mvStrtTotFr(), 86400);
    EXPECT_EQ(again.controls().mvStartFld.text, "01:00:00:00");
    EXPECT_EQ(sOTO.fileArray[0][header::ProgramStartTc], "01:00:03:00");
    EXPECT_FALSE(view.undo.canUndo());
    // The second logic is local and ends with this test, so the view is pointed back at the
    // fixture's own.
    mvView.logic = &mv;
}

TEST_F(MovieStartTest, AnUndoneStartIsTakenOverKeepingTheRestoredProgramStart) {
    startWith({87000});
    player.seekExact(2);
    mv.setPrgrmStrt();
    mv.controls().defineFrFld.text = "01:00:02:00";
    mv.setFrmAddrsEntry();
    // The new start is frame 86424 and the program start frame 86448, so unlike an earlier one it
    // need not be raised.
    changeStartTo("01:00:01:00", kStay);
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:02:00"); // later than the new start: kept
    // A redo elsewhere restores a header whose movie start differs from the field while shown.
    view.undo.undo();
    mvView.orderFront();
    // The field is made to disagree with the header on purpose. The update notice must take the
    // header's start, and must not reset the program start to it as entering a first start does.
    mv.controls().mvStartFld.text = "01:00:01:00";
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:02:00");
    EXPECT_EQ(headerCell(header::ProgramStartTc), "01:00:02:00");
    EXPECT_FALSE(mFAO.mvStartHasChngd);
}

TEST_F(MovieStartTest, NoHeaderRowNothingToTakeOver) {
    startWith({87000});
    // Without a header row the notice has no start to read, so the old one is kept and no body is
    // built.
    sOTO.fileArray.clear();
    mvView.orderFront();
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    EXPECT_TRUE(sOTO.fileArray.empty());
}

TEST_F(MovieStartTest, ClosingTheDocumentRegistersNoRemoveMovie) {
    startWith({87000});
    const auto body = sOTO.fileArray;
    mv.controls().mvStartFld.text.clear();
    // An empty start would normally make hiding the window drop the link. Closing must not do
    // that, or the body would change on the way out.
    sOTO.mvSmpteStrt.clear(); // even a document without a movie start
    NotificationCenter::defaultCenter().post(notification::closingFile);
    NotificationCenter::defaultCenter().post(notification::tellMv);
    EXPECT_EQ(view.undo.undoActionName(), "Add Movie");
    EXPECT_EQ(sOTO.fileArray, body);
    EXPECT_EQ(player.unloads, 1);
    EXPECT_FALSE(mvView.visible);
}

TEST_F(MovieStartTest, HidingWithoutAMovieStartDropsTheLink) {
    makeCues({{87000, 87300}});
    chooseFirstMovie(movieFile("m.mov"));
    // Hiding the fake view runs viewWillDisappear and viewDidDisappear, as the real window would.
    // No start was entered, so the link goes without an undo step and the controls return to their
    // state without a movie.
    mvView.orderOut();
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(mv.controls().tcAdrsBtn.title, "TC Address");
    EXPECT_FALSE(mv.controls().tcAdrsBtn.enabled);
    EXPECT_EQ(mv.controls().mvStartFld.placeholder, "00:00:00:00");
    EXPECT_EQ(mv.mvStrtTotFr(), 0);
}

TEST_F(MovieStartTest, RemoveMovieFromTheContextMenuAndItsUndo) {
    startWith({87000});
    mv.cntxtLoseMv();
    EXPECT_EQ(view.undo.undoActionName(), "Remove Movie");
    EXPECT_TRUE(headerCell(header::MovieUrl).empty());
    EXPECT_FALSE(mvView.visible);
    // The player lets go of the movie and all it took for it.
    EXPECT_EQ(player.unloads, 1);
    EXPECT_FALSE(mv.hasLoadedMovie());
    expectBodyIsCurrent();
    // Undo restores the header and the link but does not load the picture; that waits until the
    // movie is shown again. The two loads counted below are the first choice and this reload.
    view.undo.undo();
    EXPECT_EQ(headerCell(header::MovieStartTc), "01:00:00:00");
    EXPECT_FALSE(sOTO.mvUrlStr.empty());
    // Shown again, the movie is loaded again.
    vc.showMvView();
    EXPECT_EQ(player.loads.size(), 2u);
    EXPECT_TRUE(mv.hasLoadedMovie());
}

} // namespace
} // namespace tavrine::movietest
