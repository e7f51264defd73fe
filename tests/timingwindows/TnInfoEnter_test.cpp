// The event sheet's Enter: each entry type end to end, the refusals that leave every store and the undo
// stack as they were, and the faults of a sheet that followed the table instead of what it loaded.

#include "cueeditor/ErrorCatching.h"
#include "timingwindows/TnInfoTestSupport.h"

namespace tavrine::tnwtest {
namespace {

using tntest::event;

// Gives the first row on that frame, or null. A frame text that does not parse yields an empty
// optional, which never equals a frame. The pointer aims into the list passed in, so look the row
// up again after a command has changed the rows.
const TnEventRow* rowAtFrame(const TnEventList& rows, int64_t frame) {
    for (const auto& r : rows)
        if (text::parseInt(r[tn::Frames]) == frame)
            return &r;
    return nullptr;
}

// Takes M rows alone, so a T event on the same beat is passed over. The beat is compared as a
// number within 0.001, because the same beat can be written "9" or "9.0".
const TnEventRow* mAtBeat(const TnEventList& rows, double beat) {
    for (const auto& r : rows) {
        const auto b = text::parseDouble(r[tn::Beat]);
        if (r[tn::Type] == "M" && b && std::fabs(*b - beat) < 0.001)
            return &r;
    }
    return nullptr;
}

TEST_F(TnInfoTest, AddedTEventTakesTheBeatOfItsFrameAndTheSheetStaysOpen) {
    open();
    type(tnctl::Timecode, tc(1036)); // 1.5 s after the 120 BPM event at beat 1
    sheet->textDidChange("door");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    const auto* added = rowAtFrame(rows(), 1036);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ((*added)[tn::Beat], "4.0");
    EXPECT_EQ((*added)[tn::Type], "T");
    EXPECT_EQ((*added)[tn::Description], "door");
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "4");
    EXPECT_EQ(view.undo.undoCount(), 1u);
    // An added event leaves the sheet open and emptied for the next one; with nothing typed, Enter
    // is off.
    EXPECT_EQ(ctl(tnctl::Timecode).text, "");
    EXPECT_FALSE(ctl(tnctl::Enter).enabled);
    EXPECT_TRUE(sOTO.tnInfoVisible);
}

TEST_F(TnInfoTest, TimecodeAt24FpsGivesItsFrameCount) {
    open();
    // 3723 seconds x 24 + 4 frames = 89356.
    sheet->setText(tnctl::Timecode, "01:02:03:04");
    EXPECT_EQ(sheet->typedFrame(), 89356);
}

TEST_F(TnInfoTest, TimingCheckComparesFramesAndAcceptsTheCueEnds) {
    // Both ends of the cue count as inside; one frame beyond either is refused.
    const std::pair<int64_t, bool> cases[] = {{1000, true}, {1200, true}, {999, false}, {1201, false}};
    open();
    for (const auto& [frame, ok] : cases) {
        alerts.clear();
        sheet->setText(tnctl::Timecode, tc(frame));
        sheet->evntSmpteEntry();
        EXPECT_EQ(sheet->tcEvntTimingOk(), ok) << frame;
        EXPECT_EQ(alerts.shown().empty(), ok) << frame;
        if (!ok) {
            EXPECT_EQ(alerts.shown()[0].messageText, "Your timing doesn't work.");
            EXPECT_EQ(ctl(tnctl::Timecode).text, "");
        }
    }
}

TEST_F(TnInfoTest, LockMessagesName) {
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 2,
                                     event(1096, "M", " \xF0\x9F\x94\x92", "9.0", "", "100.0"));
    open();
    // A change at beat 5 comes before the lock at beat 9 and would shift it; at 9.005 the typed
    // beat counts as beat 9 itself, so the text speaks of replacing it; a beat that is no number
    // gives no lock message.
    sheet->setText(tnctl::Beat, "5");
    EXPECT_EQ(sheet->tempoLockMsg(3),
              "The tempo at beat 9.00 is locked, and this change would move it in time. "
              "Unlock it (Toggle Tempo/Beat Lock) to make this change.");
    sheet->setText(tnctl::Beat, "9.005");
    EXPECT_EQ(sheet->tempoLockMsg(3), "The tempo at beat 9.00 is locked, and this change would replace it. "
                                      "Unlock it (Toggle Tempo/Beat Lock) to make this change.");
    sheet->setText(tnctl::Beat, "abc");
    EXPECT_EQ(sheet->tempoLockMsg(3), std::nullopt);
}

TEST_F(TnInfoTest, MEventWithTempoCleansLaterTemposAndResyncs) {
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 2,
                                     event(1120, "M", "", "11.0", "", "140.0"));
    open();
    // Beat 9 is still under the first tempo: 1000 + 8 x 12 = 1096. From there 90 BPM takes 16
    // frames a beat, and Mx Out stays on its frame, so its beat becomes 9 + 104 / 16 = 15.5.
    type(tnctl::Beat, "9");
    type(tnctl::Tempo, "90");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    const auto* added = mAtBeat(rows(), 9.0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ((*added)[tn::Frames], "0001096");
    EXPECT_EQ((*added)[tn::Tempo], "90");
    const auto* later = mAtBeat(rows(), 11.0); // a bare tempo change after it is gone
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(rows().back()[tn::Beat], "15.50"); // 104 frames at 90 BPM after beat 9
}

// A meter lasts the bars typed for it, and the meter before it comes back after them; typed for more bars
// than the cue holds, it lasts to Mx Out and nothing comes back inside the cue. The cue of the second
// case is in 3/4 with Mx Out at beat 61.50: 4/4 from beat 7 "for 20 bars" was cut to the 13 bars that end
// before Mx Out, and 3/4 came back at beat 59.
TEST_F(TnInfoTest, MEventWithMeterLaysItOverItsBarsOrRunsToMxOut) {
    struct Case {
        const char* firstMeter;
        int64_t out;
        const char* outBeat;
        const char* beat;
        const char* meter;
        const char* bars;
        std::optional<double> back; // where the first meter comes back, if inside the cue
    };
    // Two bars of 3/4 from beat 9 are six beats, so 4/4 is back at 15. Mx Out at 1726 is 726 / 12
    // = 60.5 beats after beat 1, beat 61.50: thirteen 4/4 bars from beat 7 end at 7 + 52 = 59,
    // inside the cue, while fourteen would end at 63, past it.
    const Case cases[] = {
        {"4/4", 1200, "17.67", "9", "3/4", "2", 15.0},
        {"4/4", 1200, "17.67", "9", "3/4", "100", std::nullopt},
        {"3/4", 1726, "61.50", "7", "4/4", "20", std::nullopt},
        {"3/4", 1726, "61.50", "7", "4/4", "13", 59.0},
        {"3/4", 1726, "61.50", "7", "4/4", "14", std::nullopt},
    };
    for (const Case& k : cases) {
        const std::string name = std::string(k.meter) + " for " + k.bars + " bars";
        TnEventList cue = threeEvents();
        cue[0][tn::Meter] = k.firstMeter;
        cue[2][tn::Frames] = text::frameText(k.out);
        cue[2][tn::Beat] = k.outBeat;
        tNA.qsEvntsArraysArray[1] = cue;
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
        open();
        type(tnctl::Beat, k.beat);
        type(tnctl::Meter, k.meter);
        sheet->setText(tnctl::Bars, k.bars);
        EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen) << name;
        const auto* typed = mAtBeat(rows(), *text::parseDouble(k.beat));
        ASSERT_NE(typed, nullptr) << name;
        EXPECT_EQ((*typed)[tn::Meter], k.meter) << name;
        std::vector<std::string> later; // every meter after the typed one
        for (const auto& row : rows())
            if (!row[tn::Meter].empty() && *text::parseDouble(row[tn::Beat]) > *text::parseDouble(k.beat))
                later.push_back(row[tn::Meter] + " at " + row[tn::Beat]);
        if (k.back) {
            // One later meter and no more: a second would be left over from the overlay.
            ASSERT_EQ(later.size(), 1u) << name;
            const auto* back = mAtBeat(rows(), *k.back);
            ASSERT_NE(back, nullptr) << name;
            EXPECT_EQ((*back)[tn::Meter], k.firstMeter) << name;
        } else {
            EXPECT_TRUE(later.empty()) << name << ": " << (later.empty() ? "" : later.front());
        }
        EXPECT_EQ(rows().back()[tn::Frames], text::frameText(k.out)) << name;
        sheet->closeTnInfo();
    }
}

TEST_F(TnInfoTest, TempoEditOfTheFirstEventClosesTheSheetAndUndoes) {
    const auto before = stores();
    // A selected row opens the sheet as an edit, and a successful edit closes it; an addition
    // leaves it open.
    open({0});
    type(tnctl::Tempo, "60");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Closed);
    EXPECT_EQ(rows()[0][tn::Tempo], "60");
    EXPECT_EQ(rows()[1][tn::Beat], "3.00"); // 48 frames at 60 BPM
    EXPECT_EQ(sheetView.closes, 1);
    EXPECT_FALSE(sOTO.editingEvent);
    view.undo.undo();
    EXPECT_EQ(tNA.tnSnapshot(), before.timingNotes);
}

TEST_F(TnInfoTest, FirstEventWithAnEmptyTempoGets120) {
    // The old tempo is not 120, so the result shows that the emptied field was replaced by 120 and
    // the old value was not kept.
    tNA.qsEvntsArraysArray[1][0][tn::Tempo] = "100";
    open({0});
    type(tnctl::Tempo, "");
    sheet->enterBttnClicked();
    EXPECT_EQ(rows()[0][tn::Tempo], "120");
}

TEST_F(TnInfoTest, ConformedMoveCarriesLaterEventsMxOutAndTheSyncPoint) {
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 1, event(1024, "T", "hit", "3.0"));
    tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    open({1});
    sheet->chngCnfrmChkBox(true);
    // The hit moves from 1024 to 1014, and with the conform box on the same 10 frames come off
    // what follows: sync 1048 to 1038, Mx Out 1200 to 1190. The cue row repeats Mx Out and the
    // sync point as frames and as timecode, so all four fields must follow.
    type(tnctl::Timecode, tc(1014));
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Closed);
    EXPECT_NE(rowAtFrame(rows(), 1014), nullptr);
    EXPECT_NE(rowAtFrame(rows(), 1038), nullptr);
    EXPECT_EQ(rows().back()[tn::Frames], "0001190");
    const auto& cue = sNA.spNtArray[1];
    EXPECT_EQ(cue[cue::MxOutFrames], "0001190");
    EXPECT_EQ(cue[cue::MxOutTc], tc(1190));
    EXPECT_EQ(cue[cue::SpFrames], "0001038");
    EXPECT_EQ(cue[cue::SpTc], tc(1038));
    // 14 frames / 12 = 1.17 beats after beat 1.
    EXPECT_EQ(rowAtFrame(rows(), 1014)->at(tn::Beat), "2.17");
}

TEST_F(TnInfoTest, TwoEventTempoUsesTheSheetsLeewayOnce) {
    open({0, 2});
    sheet->leewayBttnClicked();
    ASSERT_EQ(services.segues.back(), "leewaySeg");
    auto dialog = vc->makeLeewayVC();
    // No screen loads the dialog here, so its steps are called by hand; the chosen leeway has
    // reached the sheet once the queue is drained.
    dialog->viewDidLoad();
    dialog->useLeeway(88);
    dialog->okLeeway();
    queue.drain();
    EXPECT_EQ(sheet->leeway(), 1);
    EXPECT_EQ(tNA.frmOfst, 0); // the store keeps no offset for a later beat drag
    EXPECT_FALSE(tNA.leewayUsed);
    type(tnctl::Beat, "17");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Closed);
    // The leeway of 1 stretches 200 frames to 201: 16 x 60 x 24 / 201 = 114.63. Without it the
    // tempo would be 115.20.
    EXPECT_EQ(rows()[0][tn::Tempo], "114.63"); // 16 beats over 201 frames
    EXPECT_FALSE(tNA.leewayUsed);
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_TRUE(tNA.tnSlctdArray.empty());
}

TEST_F(TnInfoTest, SheetLeewayIsForgottenWhenTheSheetCloses) {
    open({0, 2});
    sheet->takeLeeway(2);
    sheet->closeTnInfo();
    EXPECT_EQ(sheet->leeway(), std::nullopt);
}

// ---- refusals ----

struct Refusal {
    const char* name;
    // Puts the stores and the open sheet into the state just before Enter.
    std::function<void(TnInfoTest&)> arrange;
    // Matched against the title or the text of the last alert, as the refusals carry their reason
    // in either place.
    const char* alert;
};

class TnInfoRefusalTest : public TnInfoTest {};

TEST_F(TnInfoRefusalTest, EachRefusalLeavesStoresAndUndoUnchanged) {
    // Opens the sheet for an addition and types a beat and a tempo. It holds pointers to string
    // literals, which outlive the returned function.
    auto addM = [](const char* beat, const char* tempo) {
        return [beat, tempo](TnInfoTest& t) {
            t.open();
            t.type(tnctl::Beat, beat);
            t.type(tnctl::Tempo, tempo);
        };
    };
    const Refusal cases[] = {
        {"lock",
         [](TnInfoTest& t) {
             tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 2,
                                              event(1096, "M", " \xF0\x9F\x94\x92", "9.0", "", "100.0"));
             t.open();
             t.type(tnctl::Beat, "5");
             t.type(tnctl::Tempo, "90");
         },
         "Tempo Locked"},
        {"versions cancel",
         [](TnInfoTest& t) {
             // The cue has another version, so adding a T event asks first; Cancel must count as a
             // refusal.
             tNA.addTnVersion(1);
             t.open();
             t.type(tnctl::Timecode, tc(1036));
         },
         "Adding a T event removes this cue's other Timing Notes versions."},
        {"timing",
         [](TnInfoTest& t) {
             t.open();
             t.type(tnctl::Timecode, tc(990));
         },
         "Your timing doesn't work."},
        {"beat not a number", addM("nine", "90"), "The beat must be a number."},
        {"beat at Mx Out", addM("30", "90"), "The beat doesn't work."},
        {"beat at the first event", addM("1.0", "90"), "The beat doesn't work."},
        {"beat on an M event",
         [](TnInfoTest& t) {
             // 9.0005 is not equal to 9 but lies within a thousandth of the M event there, close
             // enough to count as the same beat.
             tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 2,
                                              event(1096, "M", "", "9.0", "", "100.0"));
             t.open();
             t.type(tnctl::Beat, "9.0005");
         },
         "The beat doesn't work."},
        {"tempo not a number", addM("5", "fast"), "The tempo must be a number from 4 to 999."},
        {"tempo too slow", addM("5", "3.5"), "The tempo must be a number from 4 to 999."},
        {"tempo too fast", addM("5", "1000"), "The tempo must be a number from 4 to 999."},
        {"tempo inf", addM("5", "inf"), "The tempo must be a number from 4 to 999."},
        {"Mx Out",
         [](TnInfoTest& t) {
             // At 30 BPM a beat takes 48 frames, which would put beat 9 on 1000 + 8 x 48 = 1384,
             // past Mx Out at 1200.
             tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 2,
                                              event(1096, "M", "bar 9", "9.0", "", ""));
             t.open({0});
             t.type(tnctl::Tempo, "30");
         },
         "Because of the projected tempo change, one or more of your beat events will occur after Mx Out."},
        {"two-event tempo refused",
         [](TnInfoTest& t) {
             // Both events would then stand on beat 1, leaving no beats to make a tempo from.
             t.open({0, 2});
             t.type(tnctl::Beat, "1.0");
         },
         "Tempo Calculation Error"},
        {"nothing typed",
         [](TnInfoTest& t) {
             t.open();
             t.sheet->textDidChange("just words");
         },
         "Nothing to enter."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case starts from the same three events, since arrange may change the rows.
        tNA.qsEvntsArraysArray[1] = threeEvents();
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
        k.arrange(*this);
        // Copied after arrange, which may alter the stores itself; the comparison is about Enter.
        const auto before = stores();
        alerts.clear();
        if (std::string(k.name) == "versions cancel")
            alerts.answer(1);
        EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Refused);
        EXPECT_EQ(stores(), before);
        ASSERT_FALSE(alerts.shown().empty());
        const auto& shown = alerts.shown().back();
        EXPECT_TRUE(shown.messageText == k.alert || shown.informativeText == k.alert) << shown.messageText;
        sheet->closeTnInfo();
        // The version case added a version; it is dropped so that the cases after it start without
        // one. The arrays are sized before they are indexed.
        tNA.sizeTnVersionArrays();
        tNA.tnVersions[1].clear();
        tNA.activeTnVersion[1] = 0;
    }
}

// ---- a sheet that acts on what it loaded ----

TEST_F(TnInfoTest, OptionSelectionLeftoverDoesNotTurnAnAdditionIntoAnEdit) {
    sOTO.editingEvent = true; // an Option-click in the table left it
    open();
    EXPECT_FALSE(sheet->editing());
    EXPECT_FALSE(sOTO.editingEvent);
    type(tnctl::Timecode, tc(1036));
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    // The fourth row shows an insertion; an edit would have kept three.
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[2][tn::Frames], "0001048"); // the sync event is untouched
}

TEST_F(TnInfoTest, TableClickWhileOpenDoesNotRedirectEnter) {
    open({1});
    // The sheet was opened on row 1 and must write there, though row 2 is now selected.
    select({2});
    // For the sync event the field holds the description behind this prefix; the row and the cue
    // must end up with the text without it.
    sheet->textDidChange(SpottingNotesArrays::anchr + " new sync");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Closed);
    EXPECT_EQ(rows()[1][tn::Description], "new sync");
    EXPECT_EQ(rows()[2][tn::Description], "2M01 out");
    EXPECT_EQ(sNA.spNtArray[1][cue::SpDescription], "new sync");
}

TEST_F(TnInfoTest, ChangedRowsReloadTheSheetInsteadOfBeingOverwritten) {
    open({1});
    sheet->textDidChange("typed");
    // Changed after the sheet loaded the row. Enter has to notice that the row differs from what
    // was loaded and show the new text, giving up "typed".
    tNA.qsEvntsArraysArray[1][1][tn::Description] = "changed elsewhere";
    const auto before = stores();
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Refused);
    EXPECT_EQ(stores(), before);
    EXPECT_EQ(ctl(tnctl::Description).text, SpottingNotesArrays::anchr + " changed elsewhere");
}

TEST_F(TnInfoTest, EveryEnterChoosesItsOwnType) {
    open();
    type(tnctl::Beat, "5");
    ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen); // an M event at beat 5
    const size_t count = rows().size();
    // Had the sheet remembered the M type of the entry before, these words could have entered
    // another event.
    sheet->textDidChange("only words");
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Refused);
    EXPECT_EQ(rows().size(), count);
}

TEST_F(TnInfoTest, FourEntriesUndoAndRedoLevelByLevel) {
    // Index 0 is the state before the first entry and index n the state after n entries, so an
    // undo from n must give the state at n - 1.
    std::vector<TnSnapshot> states{tNA.tnSnapshot()};
    for (int64_t f : {1010, 1020, 1030, 1040}) {
        open();
        type(tnctl::Timecode, tc(f));
        ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
        sheet->closeTnInfo();
        states.push_back(tNA.tnSnapshot());
    }
    for (int level = 3; level >= 0; --level) {
        view.undo.undo();
        queue.drain();
        EXPECT_EQ(tNA.tnSnapshot(), states[static_cast<size_t>(level)]) << level;
    }
    for (int level = 1; level <= 4; ++level) {
        view.undo.redo();
        queue.drain();
        EXPECT_EQ(tNA.tnSnapshot(), states[static_cast<size_t>(level)]) << level;
    }
}

// Add Event opens the sheet for an event of either kind, with the keyboard in the timecode field,
// whatever the window did before. A smooth region leaves the beat of the last row it inserted in the
// field that hands a beat double-clicked on the timeline to the sheet; taken for one, it opened the
// sheet for an M event at that beat with the keyboard in the description, and the timecode typed next
// became that M event's description.
TEST_F(TnInfoTest, AddEventHandsTheSheetNoBeatThatAnEarlierCommandLeft) {
    struct Route {
        const char* name;
        std::function<void(TimeNotesViewController&)> before;
    };
    const Route routes[] = {
        {"nothing before", [](TimeNotesViewController&) {}},
        {"a smooth region by the menu",
         [](TimeNotesViewController& window) {
             tNA.useSmooth = true;
             tNA.showLeeway = false;
             ASSERT_TRUE(window.makeSmoothRegion(2.0, 4.0, 90.0));
         }},
        {"a pickup bar", [](TimeNotesViewController& window) { window.addPickupBar(); }},
    };
    const TnSnapshot start = tNA.tnSnapshot();
    const auto cues = sNA.spNtArray;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Both stores are put back so that each route starts from the same cue.
        tNA.restoreTnSnapshot(start);
        sNA.spNtArray = cues;
        select({});
        route.before(*vc);
        // Counted after the earlier command, which may have added rows of its own.
        const size_t count = rows().size();
        open();
        EXPECT_FALSE(sheet->editing());
        EXPECT_NE(sheet->state().focus, tnctl::Description);
        EXPECT_TRUE(ctl(tnctl::Timecode).enabled);
        EXPECT_EQ(ctl(tnctl::Beat).text, "");
        EXPECT_FALSE(ctl(tnctl::Enter).enabled) << "nothing typed, nothing to enter";
        ASSERT_TRUE(type(tnctl::Timecode, tc(1060)));
        EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
        EXPECT_EQ(rows().size(), count + 1);
        const auto* added = rowAtFrame(rows(), 1060);
        ASSERT_NE(added, nullptr);
        // A T event at the typed frame shows that the timecode was read as a timecode.
        EXPECT_EQ((*added)[tn::Type], "T");
        sheet->closeTnInfo();
    }
}

} // namespace
} // namespace tavrine::tnwtest
