/*
 * Builds one set of archive contents that several test files encode, decode and compare against.
 * The contents builder takes its cue rows and live events from the two smaller builders, and their
 * values must agree: list i of the events starts and ends on the frames of row i + 1 of the cue
 * list. Each call returns a fresh object, so a test can alter its own without touching another's.
 */
#pragma once
// A small but complete document: two cues with timing notes, a pickup bar, a triplet cue, a stored
// version with a name, a team with tasks, instruments in four sessions. Every value is already in the
// form reading produces (repaired rows, four sessions), so a round trip must give it back unchanged.

#include "document/ArchiveContents.h"

namespace tavrine::testing {

// Row 0 is the header. Frame numbers match timecodes at 24 frames a second: 01:00:10:00 is 3,610
// seconds, times 24 is 86640.
inline TextRows sampleFileArray() {
    return {
        {"The Long Night", "WP 3 v2", "A. Composer", "B. Editor", "5", "03/14/2025 09:30", "", "00:59:50:00",
         "0086160", "5", "01:00:00:00", "0086400", "TnYes", "", "", "", ""},
        {"0086640", "0087000", "01:00:10:00", "01:00:25:00", "0:15.00", "1M1", "Opening", "Fade in", "Cut",
         "BI", "Warm", "0086760", "01:00:15:00", "0:05.00", "Door", "yesSp", "cU", "3"},
        {"0088800", "0089400", "01:01:40:00", "01:02:05:00", "0:25.00", "1M2", "Chase — 🔒 night", "Tires",
         "Crash", "VV", "", "0", "", "", "", "noSp", "tS", "2"},
    };
}

// T rows leave meter and tempo empty, because reading blanks a meter stored on one. The second
// cue's tempo must stay 120: that is what reading fills in for the blank tempo in the golden file.
inline TextRowLists sampleEvents() {
    return {
        {{"0086640", "01:00:10:00", "0:00.00", "0", "Fade in", "1", "4/4", "96", "0", "M"},
         {"0086760", "01:00:15:00", "0:05.00", "2", "Door", "9.00", "", "", "1", "T"},
         {"0087000", "01:00:25:00", "0:15.00", "0", "Cut", "25.00", "", "", "0", "T"}},
        {{"0088800", "01:01:40:00", "0:00.00", "0", "Tires", "1", "6/8", "120", "0", "M"},
         {"0089400", "01:02:05:00", "0:25.00", "1", "Crash", "31.50", "", "", "1", "T"}},
    };
}

inline ArchiveContents sampleContents() {
    ArchiveContents c;
    c.fileArray = sampleFileArray();
    c.teamArray = {{"Ann", "Music editor"}, {"Bo", "Composer"}};
    c.allQsTsksArray = {{"1M1", "Spot", "10", "first pass", "dYes", "03-20-2025 10:00", "cNo", ""},
                        {"1M2", "Spot", "", "", "dNo", "", "cYes", "03-15-2025 18:45"}};
    c.mstrGlblTaskArray = {{"Global", "Strings", "01", "Stage A", "dYes", "04-02-2025 10:00", "cNo", ""}};
    c.justTsksArray = {"Spot"};
    c.mvInstArray = {{"Violins", "12"}, {"Piano", "1"}};
    // One row for each instrument and cue, 2 x 2 = 4, repeating the instrument's count from the
    // list above.
    const TextRows session{{"1M1", "Violins", "12", "1"},
                           {"1M2", "Violins", "12", "0"},
                           {"1M1", "Piano", "1", "0"},
                           {"1M2", "Piano", "1", "1"}};
    c.mainArraysArr = {session, session, session, session};
    c.cstmArraysArr = {{{"1M2", "Violins", "12", "0"}, {"1M1", "Violins", "12", "1"}}, {{}}, {{}}, {{}}};
    c.hasCstmOrderArr = std::vector<bool>{true, false, false, false};
    c.flatCstmHdrArrays = TextRows{{"1M2 (12)", "1M1 (13)"}, {""}, {""}, {""}};
    c.ssnNmeArray = {"Strings", "", "", ""};
    c.whichOrderArr = {2, 0, 1, 0};
    c.ovrDbSsns = 2;
    c.qsEvntsArraysArray = sampleEvents();
    c.pickupEvents = {
        {1, {"0088680", "01:01:36:00", "-0:04.00", "0", "Pickup Bar", "0.0", "6/8", "120.0", "0", "M"}}};
    c.isTripletMeterCues = {{0, false}, {1, true}};
    c.tnVersionEvents =
        TextRowListLists{{{{"0086640", "01:00:10:00", "0:00.00", "0", "Fade in", "1", "3/4", "90", "0", "M"},
                           {"0087000", "01:00:25:00", "0:15.00", "0", "Cut", "23.50", "", "", "0", "T"}}},
                         {}};
    c.tnVersionInfo = TextRowLists{{{"1", "0"}}, {}};
    // Version 2 is active, while the stored versions above hold only number 1; 0 marks the cue
    // without versions.
    c.activeTnVersion = Texts{"2", "0"};
    c.tnVersionNames = TextRows{{"2", "Director's cut"}, {}};
    return c;
}

} // namespace tavrine::testing
