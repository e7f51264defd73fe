/*
 * Builds a document in memory whose content depends only on the arguments, so repeated runs get
 * the same rows. One pass over the cues writes each cue's row, events and tasks; later steps read
 * the cue ids back from those rows and copy event lists into the stored versions. The event lists
 * are moved into the result last, once nothing reads them any more.
 */
#include "common/LargeDocument.h"

#include "platform/TextNumbers.h"
#include "state/CueRow.h"

namespace tavrine {

namespace {

constexpr int EventsPerCue = 100;
constexpr int FramesPerEvent = 12;
constexpr int Instruments = 8;

// T rows are i = 1, 4, 7 and so on, and leave the meter blank: 4/4 stands at 0, 32, 48, 80 and 96,
// but not at 16 or 64.
Texts eventRow(int64_t frame, int i, bool first) {
    const bool t = i % 3 == 1;
    return {text::frameText(frame),
            "01:" + text::zeroPadded(frame / 1440 % 60, 2) + ":" + text::zeroPadded(frame / 24 % 60, 2) +
                ":" + text::zeroPadded(frame % 24, 2),
            "0:" + text::fixed2(i * 0.5),
            t ? "2" : "0",
            first ? "In" : (t ? "Hit " + text::integer(i) : ""),
            text::fixed2(1 + i * 0.75),
            t ? "" : (i % 16 == 0 ? "4/4" : ""),
            first ? "120" : (i % 10 == 0 ? text::fixed2(100 + i * 0.1) : ""),
            t ? "1" : "0",
            t ? "T" : "M"};
}

} // namespace

ArchiveContents largeDocument(bool storedVersions, int cues) {
    ArchiveContents c;
    c.fileArray.push_back({"Production", "WP", "Composer", "Editor", "5", "03/14/2025 09:30", "",
                           "00:59:50:00", "0086160", "5", "01:00:00:00", "0086400", "TnYes", "", "", "", ""});
    TextRowLists events(cues);
    for (int q = 0; q < cues; ++q) {
        const int64_t in = 86400 + int64_t{q} * EventsPerCue * FramesPerEvent;
        for (int i = 0; i < EventsPerCue; ++i)
            events[q].push_back(eventRow(in + i * FramesPerEvent, i, i == 0));
        // Twenty cues share a leading number: q = 19 gives 1M20 and q = 20 gives 2M01.
        const std::string id = text::integer(q / 20 + 1) + "M" + text::zeroPadded(q % 20 + 1, 2);
        c.fileArray.push_back({text::frameText(in), text::frameText(in + 1188), "", "", "0:49.50", id,
                               "Cue " + id, "In", "Out", "BI", "", "0", "", "", "", "noSp", "cU",
                               text::integer(EventsPerCue)});
        for (const char* task : {"Spot", "Write", "Record"})
            c.allQsTsksArray.push_back({id, task, "0101", "", "dNo", "", "cNo", ""});
    }
    c.teamArray = {{"Ann", "Music editor"}, {"Bo", "Composer"}, {"Cy", "Orchestrator"}, {"Di", "Copyist"}};
    c.justTsksArray = {"Spot", "Write", "Record"};
    TextRows session;
    for (int i = 0; i < Instruments; ++i) {
        c.mvInstArray.push_back({"Instrument " + text::integer(i), text::integer(i % 3)});
        // Row 0 of fileArray is the production row, so cue q sits at q + 1.
        for (int q = 0; q < cues; ++q)
            session.push_back({c.fileArray[q + 1][cue::CueId], c.mvInstArray.back()[0],
                               c.mvInstArray.back()[1], (i + q) % 2 ? "1" : "0"});
    }
    c.mainArraysArr = {session, session, session, session};
    c.cstmArraysArr = {{{}}, {{}}, {{}}, {{}}};
    c.flatCstmHdrArrays = TextRows{{""}, {""}, {""}, {""}};
    c.ssnNmeArray = {"", "", "", ""};
    c.whichOrderArr = {0, 0, 0, 0};
    // Sized even without stored versions, so each cue keeps its entry in all four lists.
    c.tnVersionEvents.emplace(cues);
    c.tnVersionInfo.emplace(cues);
    c.activeTnVersion.emplace(cues, "0");
    c.tnVersionNames.emplace(cues);
    for (int q = 0; storedVersions && q < cues; q += 3) {
        (*c.tnVersionEvents)[q] = {events[q], events[q]};
        (*c.tnVersionInfo)[q] = {{"1", "0"}, {"2", "0"}};
        (*c.activeTnVersion)[q] = "3";
    }
    c.qsEvntsArraysArray = std::move(events);
    return c;
}

} // namespace tavrine
