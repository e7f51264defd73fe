/*
 * Fills the program-wide arrays that the Super Cue List is built from and turns a built row back
 * into plain text. Each setter replaces what its own array held and leaves the others alone, so
 * cues, tasks and team can be combined freely but also outlast a later call to another setter.
 * Nothing here builds the list; a test does that afterwards by rebuilding or showing the window.
 */
#pragma once
// A small project for the Super Cue List tests: cues with music types and notes, cue-based tasks and a
// team.

#include "exports/CsvArray.h"
#include "exports/ExportTestSupport.h"
#include "projects/WorkFlowArrays.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine::exporttest {

inline const std::string Arrow = "\u2192 ";

struct SclCue {
    std::string id;
    std::string mxType = "cU";
    int64_t length = 240;
    std::string note;
};

// Cues 1000 frames apart at 24 fps.
inline void setSclCues(const std::vector<SclCue>& cues, bool noteItems) {
    sOTO.tcType = rate::Fps24;
    sNA.spNtArray.clear();
    for (size_t i = 0; i < cues.size(); ++i) {
        // 86400 frames are one hour at 24 fps (3600 * 24), so the first cue starts at 01:00:00:00.
        // The timecode texts below are not computed from the frames and give the index one digit,
        // which suits up to ten cues.
        const int64_t in = 86400 + 1000 * static_cast<int64_t>(i);
        CueRow r = cueRow(in, in + cues[i].length, cues[i].id, "01:00:0" + std::to_string(i) + ":00",
                          "01:00:1" + std::to_string(i) + ":00");
        r[cue::Title] = "Title " + cues[i].id;
        // Matches the default length: 240 frames / 24 fps = 10 seconds.
        r[cue::Length] = "0:10.00";
        r[cue::Usage] = "BI";
        r[cue::MxType] = cues[i].mxType;
        r[cue::Note] = cues[i].note;
        sNA.spNtArray.push_back(r);
    }
    sOTO.qsCount = static_cast<int>(cues.size());
    sOTO.hasNoteItems = noteItems;
}

struct TaskState {
    std::string assignment;
    bool due = false;
    bool completed = false;
};

// `states[t][q]`: task t of cue q.
inline void setTasks(const std::vector<std::string>& names,
                     const std::vector<std::vector<TaskState>>& states) {
    wFA.justTsksArray = names;
    wFA.allQsTsksArray.clear();
    // Rows are stored task by task, not cue by cue: with three cues, task 1 of cue 0 is row 3.
    // `names` needs an entry for each list in `states`.
    for (size_t t = 0; t < states.size(); ++t)
        for (const auto& s : states[t]) {
            WfTaskRow row(wftask::CellCount);
            row[wftask::Name] = names[t];
            row[wftask::Assignment] = s.assignment;
            row[wftask::Due] = s.due ? "dYes" : "dNo";
            row[wftask::Completed] = s.completed ? "cYes" : "cNo";
            wFA.allQsTsksArray.push_back(row);
        }
}

inline void setTeam(size_t members) {
    wFA.teamArray.clear();
    for (size_t m = 1; m <= members; ++m)
        wFA.teamArray.push_back({"M" + std::to_string(m), "role"});
}

// Drops attributes such as the highlight, so rows compare by their wording alone.
inline std::vector<std::string> rowTexts(const SclRow& row) {
    std::vector<std::string> out;
    for (const auto& cell : row)
        out.push_back(cell.string());
    return out;
}

} // namespace tavrine::exporttest
