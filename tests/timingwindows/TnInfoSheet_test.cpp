// The event sheet before Enter: entry types, control states per selection, field rules and loaders.

#include "timingwindows/TnInfoTestSupport.h"

#include <functional>

namespace tavrine::tnwtest {
namespace {

// One row gives the text of three fields and the entry type they should add up to; nullopt stands
// for a combination that makes no entry. A timecode with beat 1 still counts as type 1, while the
// same timecode with beat 2 has no type.
struct AddTypeCase {
    const char* timecode;
    const char* beat;
    const char* tempo;
    std::optional<int> type;
};

TEST_F(TnInfoTest, AddModeEntryTypesFollowTheFilledFields) {
    const AddTypeCase cases[] = {
        {"00:00:42:00", "", "", 1},
        {"00:00:42:00", "1", "", 1},
        {"00:00:42:00", "2", "", std::nullopt},
        {"", "5", "", 2},
        {"", "5", "90", 3},
        {"", "", "", std::nullopt},
        {"", "", "90", std::nullopt},
        {"00:00:42:00", "5", "90", std::nullopt},
    };
    open();
    // One sheet serves all the cases, so each pass rewrites all three fields, empty ones included,
    // and no text carries over from the case before. setText skips the begin-editing and
    // field-left steps that type() runs, which lets the table hold a timecode and a beat together
    // although the field rules allow a user only one of them.
    for (const auto& k : cases) {
        sheet->setText(tnctl::Timecode, k.timecode);
        sheet->setText(tnctl::Beat, k.beat);
        sheet->setText(tnctl::Tempo, k.tempo);
        EXPECT_EQ(sheet->addEntryTypeIdx(), k.type) << k.timecode << " | " << k.beat << " | " << k.tempo;
    }
}

// The row numbers are those of the fixture's cue: 0 is the Mx In M event, 1 the sync-point T
// event, 2 Mx Out. Each selection gets its own sheet, closed before the next opens, because the
// entry type in edit mode depends on the rows selected as well as on what was typed.
TEST_F(TnInfoTest, EditModeEntryTypes) {
    // Only a meter typed on the Mx In M event: a tempo-or-meter edit.
    open({0});
    type(tnctl::Meter, "3/4");
    EXPECT_EQ(sheet->editEntryTypeIdx(), 6);
    sheet->closeTnInfo();
    // Nothing typed on one event: description, picture edit, hit.
    open({1});
    EXPECT_EQ(sheet->editEntryTypeIdx(), 8);
    sheet->closeTnInfo();
    // Two events and nothing typed: a tempo between them.
    open({0, 2});
    EXPECT_EQ(sheet->editEntryTypeIdx(), 7);
}

// The expected flags do not all mean the same thing: tap and leeway are compared with a control's
// shown flag, the other six with its enabled flag.
struct ControlStates {
    bool timecode, beat, meter, tempo, tap, pic, hit, leeway;
};

// These are EXPECT checks, so one wrong control does not hide the others; `what` names the
// selection in each failure.
void expectStates(const TnInfoSheetState& s, const ControlStates& e, const std::string& what) {
    EXPECT_EQ(s.controls[tnctl::Timecode].enabled, e.timecode) << what;
    EXPECT_EQ(s.controls[tnctl::Beat].enabled, e.beat) << what;
    EXPECT_EQ(s.controls[tnctl::Meter].enabled, e.meter) << what;
    EXPECT_EQ(s.controls[tnctl::Tempo].enabled, e.tempo) << what;
    EXPECT_EQ(s.controls[tnctl::TapPad].shown, e.tap) << what;
    EXPECT_EQ(s.controls[tnctl::PicEdit].enabled, e.pic) << what;
    EXPECT_EQ(s.controls[tnctl::Hit].enabled, e.hit) << what;
    EXPECT_EQ(s.controls[tnctl::Leeway].shown, e.leeway) << what;
}

TEST_F(TnInfoTest, ControlStatesFollowTheSelectedEvent) {
    using tntest::event;
    // The cases below address these events by position, so inserting or reordering one shifts
    // their row numbers. At 120 BPM a beat here is 12 frames: the sync point at 1048 is 48 frames,
    // or 4 beats, after beat 1 and so on beat 5.0, and Mx Out at 1200 is 200 / 12 = 16.67 beats
    // after it, on 17.67.
    tNA.qsEvntsArraysArray[1] = {event(1000, "M", "in", "1.0", "4/4", "120.0"),
                                 event(1012, "T", "hit", "2.0"),
                                 event(1024, "M", "", "3.5"),
                                 event(1030, "M", "", "3.25"),
                                 event(1048, "T", "sync", "5.0"),
                                 event(1200, "T", "out", "17.67")};
    tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    const std::pair<int, ControlStates> cases[] = {
        {0, {false, false, true, true, true, true, true, false}},     // first event, whole beat
        {4, {false, false, false, false, false, true, true, false}},  // sync point
        {5, {false, false, false, false, false, true, true, false}},  // Mx Out
        {1, {true, false, false, false, false, true, true, false}},   // another T event
        {2, {false, false, true, true, true, false, false, false}},   // M on a half beat
        {3, {false, false, true, false, false, false, false, false}}, // M on a quarter beat
    };
    for (const auto& [row, expected] : cases) {
        open({row});
        expectStates(sheet->state(), expected, "row " + std::to_string(row));
        sheet->closeTnInfo();
    }
    open({0, 5});
    expectStates(sheet->state(), {true, true, false, false, false, true, true, true}, "two rows");
    // Enabled and editable are separate flags: with two rows selected the timecode is enabled, as
    // the line above expects, yet cannot be typed into. That is why usable() tests both, and why
    // its string for a pair of events has no T.
    EXPECT_FALSE(ctl(tnctl::Timecode).editable);
}

// The controls a user can work, in letters: T timecode, B beat, M meter, O tempo (typed), P tap pad,
// D description, E picture edit, H hit, N Enter, L leeway, C conform. A text field counts when it is
// enabled, editable and shown.
std::string usable(const TnInfoSheetState& s) {
    const auto field = [&](size_t i) {
        const auto& c = s.controls[i];
        return c.enabled && c.editable && c.shown;
    };
    // The array's order fixes the order of the letters in the result, so expected strings must
    // follow T B M O P D E H N L C. An M event entry ready for Enter reads "BMOPDN"; the same
    // letters in another order would fail the comparison.
    const std::pair<char, bool> letters[] = {{'T', field(tnctl::Timecode)},
                                             {'B', field(tnctl::Beat)},
                                             {'M', field(tnctl::Meter)},
                                             {'O', field(tnctl::Tempo)},
                                             {'P', s.controls[tnctl::TapPad].shown},
                                             {'D', s.controls[tnctl::Description].editable},
                                             {'E', s.controls[tnctl::PicEdit].enabled},
                                             {'H', s.controls[tnctl::Hit].enabled},
                                             {'N', s.controls[tnctl::Enter].enabled},
                                             {'L', s.controls[tnctl::Leeway].shown},
                                             {'C', s.controls[tnctl::Conform].enabled}};
    std::string out;
    for (const auto& [letter, on] : letters)
        if (on)
            out += letter;
    return out;
}

// The arrival is kept as a function so that it runs inside the loop, after the cue has been put
// back, and not while the table is being built.
struct WayIn {
    const char* name;
    std::function<void()> arrive;
    const char* usable;
};

// Every way into the sheet leaves exactly the controls its kind of entry needs, whatever the sheet did
// before: an addition is ready for a timecode or a beat after a T event, after an M event, after an
// edit and after a change of cue.
TEST_F(TnInfoTest, EveryWayIntoTheSheetLeavesTheControlsItsEntryNeeds) {
    using tntest::event;
    const TnEventList cueRows = {event(1000, "M", "in", "1.0", "4/4", "120.0"),
                                 event(1012, "T", "hit", "2.0"),
                                 event(1024, "M", "", "3.5"),
                                 event(1030, "M", "", "3.25"),
                                 event(1048, "T", "sync", "5.0"),
                                 event(1200, "T", "out", "17.67")};
    // An addition typed and entered; the sheet stays open for the next one.
    const auto added = [this](std::vector<std::pair<size_t, std::string>> typed) {
        // The inner lambda copies `typed`, since the parameter is gone by the time the loop calls
        // it.
        return [this, typed] {
            open();
            // Fields are typed in the order listed, and the callers put the beat first because
            // meter and tempo are disabled in an addition until a beat is there.
            for (const auto& [control, text] : typed)
                type(control, text);
            // ASSERT_EQ returns from this lambda only. A refused entry is recorded as a failure,
            // but the loop still goes on to compare the controls for that way in.
            ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
        };
    };
    const WayIn ways[] = {
        {"new addition", [this] { open(); }, "TBDEH"},
        {"after a T event", added({{tnctl::Timecode, tc(1010)}}), "TBDEH"},
        {"after an M event with a tempo", added({{tnctl::Beat, "3"}, {tnctl::Tempo, "100"}}), "TBDEH"},
        {"after an M event with a meter", added({{tnctl::Beat, "9"}, {tnctl::Meter, "3/4"}}), "TBDEH"},
        {"a beat handed over by the timeline", [this] { openOnBeat("6.00"); }, "BMOPDN"},
        {"reloaded empty after editing an M event",
         [this] {
             open({2});
             // Clearing this flag is what makes the reload treat the sheet as having no event, so
             // it must come before reloadTnInfo().
             sOTO.tnSlctnExsts = false;
             sheet->reloadTnInfo();
         },
         "TBDEH"},
        {"another cue chosen while editing",
         [this] {
             open({2});
             sheet->chngTnInfoQ(2);
         },
         "TBDEH"},
        {"edit of the first event", [this] { open({0}); }, "MOPDEH"},
        {"edit of a T event", [this] { open({1}); }, "TDEH"},
        {"edit of an M event on a half beat", [this] { open({2}); }, "MOPD"},
        {"edit of an M event on a quarter beat", [this] { open({3}); }, "MD"},
        {"edit of the sync point", [this] { open({4}); }, "DEH"},
        {"edit of Mx Out", [this] { open({5}); }, "DEH"},
        {"edit of a T event reloaded after an M event",
         [this] {
             open({2});
             // The selection changes under an open sheet, so the reload has to take away the M
             // event's meter, tempo and pad and give the timecode back.
             select({1});
             sheet->reloadTnInfo();
         },
         "TDEH"},
        {"Find Tempo on an M-to-T pair",
         [this] {
             open({2, 4});
         },
         "BDEHL"},
    };
    for (const WayIn& way : ways) {
        // The additions above write new events into this cue, so every way in starts from a fresh
        // copy of the rows; otherwise the positions used by open() would point at other events.
        tNA.qsEvntsArraysArray[1] = cueRows;
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
        way.arrive();
        ASSERT_NE(sheet, nullptr) << way.name;
        EXPECT_EQ(usable(sheet->state()), way.usable) << way.name;
        sheet->closeTnInfo();
        sheet.reset();
        // The timeline's way in leaves "6.00" in the shared store. It is emptied here so that the
        // next way in cannot open on that beat.
        tNA.beatStr.clear();
    }
    EXPECT_TRUE(alerts.shown().empty());
}

// After an addition the next event may be of the other kind: a beat typed after a T event makes an M
// event, a timecode typed after an M event a T even
TEST_F(TnInfoTest, AfterAnAdditionTheNextEventMayBeOfTheOtherKind) {
    open();
    type(tnctl::Timecode, tc(1010));
    ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    // The focus returns to the timecode after a T event, but the beat typed next must still be
    // accepted; the focus does not decide the kind of the next event.
    EXPECT_EQ(sheet->state().focus, tnctl::Timecode);
    type(tnctl::Beat, "4");
    EXPECT_EQ(usable(sheet->state()), "BMOPDN");
    ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    type(tnctl::Timecode, tc(1100));
    EXPECT_EQ(usable(sheet->state()), "TDEHN");
    ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen);
    std::vector<std::string> kinds;
    for (const auto& row : rows())
        kinds.push_back(row[tn::Type] + "@" + std::to_string(*text::parseInt(row[tn::Frames])));
    // Beat 4 lands on frame 1036: three beats after beat 1 at 12 frames each, from 1000. The list
    // also shows that the three additions are filed by frame among the cue's own events, not
    // appended in the order they were entered.
    EXPECT_EQ(kinds, (std::vector<std::string>{"M@1000", "T@1010", "M@1036", "T@1048", "T@1100", "T@1200"}));
}

// The same row without a pickup has meter, tempo and tap pad available, as the control-state table
// shows. The pickup event must be stored before the sheet opens, since the states are read right
// after opening.
TEST_F(TnInfoTest, FirstEventOfACueWithAPickupKeepsMeterAndTempoDisabled) {
    tNA.pickupEvents[1] = tntest::event(990, "M", "Pickup Bar", "0.0", "4/4", "120.0");
    open({0});
    EXPECT_FALSE(ctl(tnctl::Meter).enabled);
    EXPECT_FALSE(ctl(tnctl::Tempo).enabled);
    EXPECT_FALSE(ctl(tnctl::TapPad).shown);
}

// A null `alert` means that the check must stay silent. `kept` may differ from `typed` even when
// the meter is accepted: "3//4" is tidied to "3/4".
struct MeterCase {
    const char* typed;
    bool accepted;
    const char* kept; // the field's text afterwards
    const char* alert;
};

// The upper number is tested at both ends: 0 and 256 are refused, 255 passes. In an addition there
// is no stored meter to fall back on, so a refusal leaves the field empty.
TEST_F(TnInfoTest, MeterRuleOnANewEventAtBeat1) {
    const MeterCase cases[] = {
        {"3/4", true, "3/4", nullptr},
        {"3//4", true, "3/4", nullptr},
        {"6/8", true, "6/8", nullptr},
        {"7/16", false, "", "Unsupported meter."},
        {"0/4", false, "", "Unsupported meter."},
        {"256/4", false, "", "Unsupported meter."},
        {"255/4", true, "255/4", nullptr},
        {"x/4", false, "", "Unsupported meter."},
    };
    open();
    for (const auto& k : cases) {
        // The sheet stays open for all the cases, so alerts are cleared each time; the count of
        // one and the index 0 below refer to this case alone.
        alerts.clear();
        sheet->setText(tnctl::Beat, "");
        sheet->setText(tnctl::Meter, k.typed);
        EXPECT_EQ(sheet->checkMeterEntry(), k.accepted) << k.typed;
        EXPECT_EQ(ctl(tnctl::Meter).text, k.kept) << k.typed;
        if (k.alert) {
            ASSERT_EQ(alerts.shown().size(), 1u) << k.typed;
            EXPECT_EQ(alerts.shown()[0].messageText, k.alert);
        } else {
            EXPECT_TRUE(alerts.shown().empty()) << k.typed;
        }
    }
}

// In edit mode a refusal restores the event's own "4/4" where an addition would be left empty. An
// empty field would differ from the stored meter and could be taken for a deletion; with the text
// restored, the entry type is 8, the same as for an event on which nothing was typed.
TEST_F(TnInfoTest, RefusedMeterPutsTheStoredMeterBackSoEnterSeesNoDeletion) {
    open({0});
    type(tnctl::Meter, "7/16");
    EXPECT_EQ(ctl(tnctl::Meter).text, "4/4");
    EXPECT_EQ(sheet->editEntryTypeIdx(), 8); // nothing changed, so no meter deletion either
}

TEST_F(TnInfoTest, TripletCueRefusesAQuarterMeterAfterBeat1) {
    // The test writes to the store directly, so it sets both the meter of Mx In and the cue's
    // triplet flag itself, before the sheet opens.
    tNA.qsEvntsArraysArray[1][0][tn::Meter] = "6/8";
    tNA.isTripletMeterCues[1] = true;
    open();
    sheet->setText(tnctl::Beat, "5");
    sheet->setText(tnctl::Meter, "4/8");
    EXPECT_FALSE(sheet->checkMeterEntry());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "This cue uses dotted 1/4 note beats.");
}

// A meter typed inside a bar is refused as the field is left, with the bar lines it could go to.
TEST_F(TnInfoTest, MeterOffABarLineIsRefusedWithTheBarLinesAroundIt) {
    struct Case {
        const char* beat;
        const char* barLines;
    };
    // The bars are counted from beat 1 in the cue's 4/4, so bar lines fall on 1, 5, 9 and 13. Beat
    // 11 is 10 beats past beat 1, which makes two whole bars, so its bar starts at 1 + 2 * 4 = 9
    // and ends at 13.
    for (const Case k : {Case{"2.5", "from beat 1.00 to beat 5.00. Type the meter at beat 1.00 or 5.00."},
                         Case{"11", "from beat 9.00 to beat 13.00. Type the meter at beat 9.00 or 13.00."}}) {
        // The sheet is opened anew for each beat because a refusal leaves the meter field
        // disabled.
        open();
        alerts.clear();
        sheet->setText(tnctl::Beat, k.beat);
        sheet->setText(tnctl::Meter, "3/4");
        EXPECT_FALSE(sheet->checkMeterEntry()) << k.beat;
        EXPECT_EQ(ctl(tnctl::Meter).text, "");
        EXPECT_FALSE(ctl(tnctl::Meter).enabled);
        ASSERT_EQ(alerts.shown().size(), 1u) << k.beat;
        EXPECT_EQ(alerts.shown()[0].messageText, "The meter is not on a bar line.");
        const std::string& why = alerts.shown()[0].informativeText;
        EXPECT_NE(why.find("lies inside the bar " + std::string(k.barLines)), std::string::npos) << why;
        sheet->closeTnInfo();
    }
}

// The refused meter refuses the entry: Enter, pressed next, neither adds the beat and tempo without it nor
// refuses them with a second alert; typing the beat again lets the entry go on.
TEST_F(TnInfoTest, MeterRefusedAsItsFieldIsLeftHoldsEnterUntilAFieldIsTypedAgain) {
    open();
    alerts.clear();
    type(tnctl::Beat, "2.5");
    type(tnctl::Tempo, "90");
    // The snapshot is taken with beat and tempo already typed, so the comparison after Enter
    // covers the rows, the cue list and the undo count: a refused entry may not even leave an undo
    // step.
    const Stores before = stores();
    EXPECT_FALSE(type(tnctl::Meter, "3/4"));
    EXPECT_FALSE(ctl(tnctl::Enter).enabled);
    // The handler is called directly although the button is disabled, so the refusal has to come
    // from the entry logic too, and without a second alert.
    EXPECT_EQ(sheet->enterBttnClicked(), TnEnterResult::Refused);
    EXPECT_EQ(stores(), before);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The meter is not on a bar line.");
    // Beat 5 is the bar line after beat 1 in 4/4, so the meter that was refused at 2.5 is accepted
    // here. Typing the beat alone already frees Enter.
    type(tnctl::Beat, "5");
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    EXPECT_TRUE(type(tnctl::Meter, "3/4"));
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    EXPECT_EQ(alerts.shown().size(), 1u);
}

// Leaving a field updates the states of the others, so this guards against the timecode's update
// switching on the meter, which a T event does not take.
TEST_F(TnInfoTest, TEventMeterStaysDisabledWhenAnyFieldIsLeft) {
    open({1});
    type(tnctl::Timecode, tc(1050));
    EXPECT_FALSE(ctl(tnctl::Meter).enabled);
    EXPECT_EQ(ctl(tnctl::Meter).text, "");
}

TEST_F(TnInfoTest, AddModeFieldRules) {
    open();
    type(tnctl::Timecode, tc(1010));
    EXPECT_FALSE(ctl(tnctl::Beat).enabled);
    EXPECT_FALSE(ctl(tnctl::Meter).enabled);
    EXPECT_FALSE(ctl(tnctl::TapPad).shown);
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    // Timecode and beat exclude each other in an addition, and emptying the one in use must
    // release the other. The steps run in both directions: timecode in and out, then beat in and
    // out, with the last checks confirming that the tempo and Enter are disabled again.
    type(tnctl::Timecode, "");
    type(tnctl::Beat, "5");
    EXPECT_FALSE(ctl(tnctl::Timecode).enabled);
    EXPECT_TRUE(ctl(tnctl::Meter).enabled);
    EXPECT_TRUE(ctl(tnctl::Tempo).enabled);
    EXPECT_FALSE(ctl(tnctl::PicEdit).enabled);
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    type(tnctl::Meter, "3/4");
    EXPECT_TRUE(ctl(tnctl::MeterStack).shown);
    EXPECT_EQ(ctl(tnctl::Bars).text, "1");
    type(tnctl::Beat, "");
    EXPECT_TRUE(ctl(tnctl::Timecode).enabled);
    EXPECT_FALSE(ctl(tnctl::Tempo).enabled);
    EXPECT_FALSE(ctl(tnctl::Enter).enabled);
}

TEST_F(TnInfoTest, InvalidTimecodeIsEmptiedAndKeepsTheFocus) {
    open();
    // The hours run from 00 to 23, so 25 is out of range. The false result is what keeps the focus
    // in the field.
    EXPECT_FALSE(type(tnctl::Timecode, "25:00:00:00")) << "refused: a Tab stays in the field";
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    EXPECT_EQ(ctl(tnctl::Timecode).text, "");
    EXPECT_FALSE(ctl(tnctl::Enter).enabled);
    EXPECT_TRUE(type(tnctl::Timecode, "01:00:00:00")) << "a valid timecode lets the Tab go on";
}

TEST_F(TnInfoTest, DropFrameSeparatorIsPutInAndShortTextGoesToValidationUnchanged) {
    // The timecode type is set before the sheet opens. With it, the last colon of a full address
    // becomes a semicolon, while "1:0:0", too short to have a frames part, ends in the alert.
    sOTO.tcType = 3;
    open();
    sheet->setText(tnctl::Timecode, "01:00:00:02");
    sheet->evntSmpteEntry();
    EXPECT_EQ(ctl(tnctl::Timecode).text, "01:00:00;02");
    sheet->setText(tnctl::Timecode, "1:0:0");
    sheet->evntSmpteEntry();
    EXPECT_EQ(alerts.shown().back().messageText, "Invalid Timecode Address");
}

// Row 1 is stored at frame 1048, so typing that same address again counts as no move and the box
// stays disabled; 1040 is 8 frames earlier and enables it.
TEST_F(TnInfoTest, ConformBoxFollowsWhetherTheTimecodeMoved) {
    open({1});
    sheet->setText(tnctl::Timecode, tc(1048));
    sheet->evntSmpteEntry();
    EXPECT_FALSE(ctl(tnctl::Conform).enabled);
    sheet->setText(tnctl::Timecode, tc(1040));
    sheet->evntSmpteEntry();
    EXPECT_TRUE(ctl(tnctl::Conform).enabled);
}

TEST_F(TnInfoTest, TapAndDescriptionAndCheckBoxes) {
    open();
    sheet->tapTempo("120.00");
    EXPECT_EQ(ctl(tnctl::Tempo).text, "120.00");
    EXPECT_FALSE(ctl(tnctl::Enter).enabled); // the pad changes the text only
    sheet->textDidChange("door slam");
    // The description flag and the conform choice are kept in the shared tNA store, not in the
    // sheet's state, so they are checked there. The ticked box is stored as the number 1.
    EXPECT_TRUE(tNA.dscrptChngd);
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    sheet->chngCnfrmChkBox(true);
    EXPECT_EQ(tNA.cnfrmTnEvnts, 1);
}

// ---- loaders ----

TEST_F(TnInfoTest, OpeningInEditModeFillsTheFieldsFromTheEvent) {
    // The store keeps these values as text, and they are set before opening because the sheet
    // reads the event as it loads. "1" must come back as a ticked hit box and "2" as picture edit
    // item 2.
    tNA.qsEvntsArraysArray[1][1][tn::Hit] = "1";
    tNA.qsEvntsArraysArray[1][1][tn::PicEdtType] = "2";
    open({1});
    EXPECT_TRUE(sheet->editing());
    EXPECT_TRUE(sOTO.editingEvent);
    EXPECT_EQ(ctl(tnctl::Timecode).text, rows()[1][tn::Timecode]);
    EXPECT_EQ(ctl(tnctl::Description).text, SpottingNotesArrays::anchr + " 2M01 sync");
    EXPECT_EQ(ctl(tnctl::Beat).text, "5.0");
    EXPECT_TRUE(sheet->state().hitOn);
    EXPECT_EQ(sheet->state().picEdtItem, 2);
    EXPECT_EQ(sheet->state().subtitle, "2M01");
    EXPECT_TRUE(sOTO.tnInfoVisible);
}

// The sign is removed only at the start of the text, with or without a space after it; at the end
// it counts as part of the user's description and stays.
TEST_F(TnInfoTest, AnchorSignComesOffTheStoredDescription) {
    const std::string a = SpottingNotesArrays::anchr;
    EXPECT_EQ(TnInfoViewController::dscrptWithoutAnchr(a + " Hit"), "Hit");
    EXPECT_EQ(TnInfoViewController::dscrptWithoutAnchr(a + "Hit"), "Hit");
    EXPECT_EQ(TnInfoViewController::dscrptWithoutAnchr("Hit " + a), "Hit " + a);
}

TEST_F(TnInfoTest, SmoothQuarterBeatDescriptionIsReadOnly) {
    // The new event goes in at position 1 and pushes the sync point to 2, so open({1}) edits the
    // smooth-tempo event. Its frame fits its beat: a quarter of 12 frames after 1000 is 1003.
    tNA.qsEvntsArraysArray[1].insert(tNA.qsEvntsArraysArray[1].begin() + 1,
                                     tntest::event(1003, "M", "tmpoBt 1.25", "1.25", "", "118.0"));
    open({1});
    EXPECT_FALSE(ctl(tnctl::Description).editable);
    EXPECT_NE(sheet->state().focus, tnctl::Description);
}

// The handed-over beat counts as already typed: Enter is ready at once, the timecode is locked
// out, and the focus goes on to the description.
TEST_F(TnInfoTest, HandedOverBeatOpensAnMEventEntry) {
    openOnBeat("17.50");
    EXPECT_EQ(ctl(tnctl::Beat).text, "17.50");
    EXPECT_FALSE(ctl(tnctl::Timecode).enabled);
    EXPECT_TRUE(ctl(tnctl::Meter).enabled);
    EXPECT_FALSE(ctl(tnctl::Hit).enabled);
    EXPECT_TRUE(ctl(tnctl::Enter).enabled);
    EXPECT_EQ(sheet->state().focus, tnctl::Description);
}

TEST_F(TnInfoTest, ReloadWithNothingSelectedEmptiesTheSheetAndBringsItForward) {
    open({1});
    // The unsaved timecode is typed on purpose: the reload must drop it along with the event's own
    // values.
    type(tnctl::Timecode, tc(1040));
    sOTO.tnSlctnExsts = false;
    sheet->reloadTnInfo();
    EXPECT_FALSE(sheet->editing());
    EXPECT_FALSE(sOTO.editingEvent);
    EXPECT_EQ(ctl(tnctl::Timecode).text, "");
    EXPECT_FALSE(ctl(tnctl::Enter).enabled);
    EXPECT_EQ(sheetView.fronts, 1);
}

TEST_F(TnInfoTest, BeatDoubleClickReloadsAnOpenSheetInsteadOfOpeningAnother) {
    open();
    // Opening the sheet may itself have recorded a segue, so the list is emptied to leave only
    // what the double-click asks for.
    services.segues.clear();
    tNA.beatStr = "9.00";
    vc->performSegueForBeatDoubleClick();
    EXPECT_TRUE(services.segues.empty());
    EXPECT_EQ(ctl(tnctl::Beat).text, "9.00");
    sheet->closeTnInfo();
    vc->performSegueForBeatDoubleClick();
    EXPECT_EQ(services.segues, std::vector<std::string>{"tnInfoSeg"});
}

TEST_F(TnInfoTest, SwitchingCueEmptiesTheSheetIntoAddMode) {
    open({1});
    sheet->chngTnInfoQ(2);
    EXPECT_EQ(sheet->q(), 2);
    EXPECT_FALSE(sheet->editing());
    EXPECT_EQ(sheet->state().subtitle, "3M01");
    EXPECT_TRUE(ctl(tnctl::Timecode).enabled && ctl(tnctl::Timecode).editable);
    EXPECT_TRUE(ctl(tnctl::Beat).enabled && ctl(tnctl::Beat).editable);
    EXPECT_FALSE(ctl(tnctl::Meter).enabled);
    EXPECT_FALSE(sOTO.tnSlctnExsts);
    // A cue number outside the list must leave the sheet on the cue it already shows.
    sheet->chngTnInfoQ(7); // no such cue
    EXPECT_EQ(sheet->q(), 2);
}

TEST_F(TnInfoTest, ClosingForgetsTheTwoEventSelectionAndHidingTheWindowClosesTheSheet) {
    open({0, 2});
    EXPECT_EQ(tNA.tnSlctdArray.size(), 2u);
    // These two calls go to the Timing Notes window, not to the sheet. The sheet's fake view
    // counts the close and passes it on to the sheet's own disappear handlers, so the close count
    // and the cleared selection are both results of hiding the window.
    vc->viewWillDisappear();
    vc->viewDidDisappear();
    EXPECT_EQ(sheetView.closes, 1);
    EXPECT_FALSE(sOTO.tnInfoVisible);
    EXPECT_TRUE(tNA.tnSlctdArray.empty());
}

// The command closes the open sheet once and then asks for a new one through the segue, still for
// cue 1. Only the request is checked; the test does not build the second sheet.
TEST_F(TnInfoTest, EditCommandWhileTheSheetIsOpenReopensItForTheSelection) {
    open({1});
    services.segues.clear();
    vc->editTnEvent();
    EXPECT_EQ(sheetView.closes, 1);
    EXPECT_EQ(services.segues, std::vector<std::string>{"tnInfoSeg"});
    EXPECT_EQ(tNA.tnQ, 1);
}

} // namespace
} // namespace tavrine::tnwtest
