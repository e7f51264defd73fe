#pragma once
// Project management of the open document: the team, the cue-based and global tasks, their display
// cells and the state of the window's editors.
//
//   cue-based task  one task for every cue of the picture: one task row per cue, stored task-major
//                   (row of task t and cue c at t × cue count + c)
//   global task     a task not tied to a cue; its row's [0] is "Global"
//   assignment      one "0"/"1" per team member in team order, empty while the task was never assigned
//
// The names of the cue-based tasks (`justTsksArray`) are the list of tasks; the rows carry their cells.
// With no cue a task has no rows but keeps its name, and gets its rows when cues come back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "projects/PrjctMngmntStuff.h"

namespace tavrine {

class CalendarStore;
struct CalendarExportContext;
struct CalendarExportRun;

// One team member.
using WfTeamRow = std::vector<std::string>;
namespace wfteam {
inline constexpr size_t Name = 0;
inline constexpr size_t Role = 1;
inline constexpr size_t CellCount = 2;
} // namespace wfteam

// One task row, cue-based or global.
using WfTaskRow = std::vector<std::string>;
namespace wftask {
inline constexpr size_t CueId = 0; // "Global" for a global task
inline constexpr size_t Name = 1;
inline constexpr size_t Assignment = 2;
inline constexpr size_t Note = 3;
inline constexpr size_t Due = 4;           // "dYes" / "dNo"; empty in a new global task
inline constexpr size_t DueDate = 5;       // "MM-dd-yyyy HH:mm", empty when none
inline constexpr size_t Completed = 6;     // "cYes" / "cNo"; empty in a new global task
inline constexpr size_t CompletedDate = 7; // "MM-dd-yyyy HH:mm", empty when none
inline constexpr size_t CellCount = 8;
} // namespace wftask

namespace wfflag {
inline const std::string DueYes = "dYes";
inline const std::string DueNo = "dNo";
inline const std::string DoneYes = "cYes";
inline const std::string DoneNo = "cNo";
} // namespace wfflag

// The task the timing notes stand for; only the timing-notes button adds it.
inline const std::string kTimingNotesTask = "*Timing Notes*";

// Highlights behind a task's text.
namespace wfhilite {
inline constexpr BackgroundColor Orange{1.0, 0.8, 0.0, 0.7};   // the picked member holds it, open
inline constexpr BackgroundColor Green{0.31, 0.76, 0.13, 1.0}; // completed
inline constexpr BackgroundColor Red{1.0, 0.0, 0.0, 0.5};      // open in the task editor
} // namespace wfhilite

// A row's cell, or the empty text when a row is short of it.
const std::string& taskCell(const WfTaskRow& row, size_t index);

class WorkFlowArrays {
public:
    PrjctMngmntStuff* wfDelegate = nullptr;
    std::string prdctnID; // production identifier of calendar titles; nothing sets it
    AttributedString qId;
    WfTeamRow mmbrArray;
    std::vector<WfTeamRow> teamArray; // saved
    std::string bnryTeam;             // assignment of the task open in the editor
    WfTaskRow oneTskArr;
    std::vector<WfTaskRow> allQsTsksArray;                         // task-major, see above; saved
    std::vector<std::vector<AttributedString>> tsksQsDisplayArray; // [task][cue]
    std::vector<std::vector<std::string>> multTsksQsRowsArr;       // the editor's working rows (WfEditRow)
    std::vector<std::string> justTsksArray;                        // saved
    // Kept for the cue commands that store it; undo restores each step's own copy instead.
    std::vector<WfTaskRow> preEdtBigAllQsTsksArr;
    WfTaskRow oneGlbTskArray;
    std::vector<WfTaskRow> mstrGlblTaskArray; // saved
    std::vector<AttributedString> globTsksDsplyArray;
    int64_t qTaskCount = 0;
    int64_t glbTskCount = 0;
    bool anyTskSlct = false;
    bool mmbrCkBxOn = false;
    bool dueCkBxOn = false;
    bool tskRowSlctd = false;
    bool glblRowSlctd = false;
    std::string glbTtl = "Global";
    bool mmbrEdit = false;
    bool wftskEdit = false;
    bool glbTskEdit = false;
    int64_t tmRow = 0;
    int64_t wfOrGlbRow = 0;
    std::vector<std::vector<std::string>> tsksMeetsArr;

    // ---- counts and names ----
    void countTsks();
    void reloadTskNames();
    // Checks the rows against the task names and the cue list (or the cue IDs `ids`) and rebuilds them
    // when they disagree, keeping every row found at its place; says so on the console. Returns true
    // when it rebuilt. Only a damaged file needs it: every cue change is followed as it happens.
    bool checkTaskLayout();
    bool checkTaskLayout(const std::vector<std::string>& ids);
    // After a document is read: the rows checked against the cue IDs the file holds, and the cue
    // changes passed on from now on when there is a cue-based task (the window is made before the
    // document is read, so its loading cannot tell).
    void documentRead(const std::vector<std::string>& cueIdsOfFile);

    // ---- team and assignments ----
    WfTeamRow makeMmbrArray(const std::string& name, const std::string& role);
    void addMmbr(const WfTeamRow& ignored = {});
    std::string zeroAssignment() const;
    std::string fitToTeam(const std::string& assignment) const;
    void fitAllToTeam();
    void zeroBnryTeam();
    void clearBnryTeam();
    // Removes member m from the team and from every assignment string.
    void removeMember(size_t m);
    void callLoadTeamData();
    void callChangeTmBttnTitle();
    void callChangeTskBttnTitle();

    // ---- tasks ----
    void addQsTask(const std::string& name);
    void addGlblTask(const std::string& name);
    void moveQsTask(size_t t, int step);
    void moveGlbTask(size_t r, int step);
    static std::string dateToTxt(text::TimePoint date);
    // A text that does not read as a date is no date.
    static std::optional<text::TimePoint> txtToDate(const std::string& text);

    // ---- display cells ----
    void makeQsTsksDsply();
    void makeGlbTsksDsply();
    void styleQsTsksDsply();
    void styleGlbTsksDsply();
    void hiliteMmbrQsTsks(size_t m);
    void hiliteMmbrGlbTsks(size_t m);
    void hiliteDoneQsTsks();
    void hiliteDoneGlbTsks();

    // ---- cue changes ----
    void syncTsksWithQs(const std::string& cueId, int code);

    // ---- calendar export (WfCalendar.h) ----
    // The warning for a calendar file that could not be read, or (`writing`) could not be written: its
    // path and why, then `skipped` (which tasks got no event, when any).
    static void clndrAlert(const std::string& path, const std::string& reason, const std::string& skipped,
                           bool writing);
    // Reads the calendar file into `store` and lists Tavrine's events in it in `tsksMeetsArr` as
    // [title, UID]; the reason when the file could not be read.
    std::optional<std::string> loadClndrEvnts(CalendarStore& store, const std::string& path);
    // One event per qualifying cue-based (global) task of member `m`, added or updated in `store`.
    void qTsksToClndr(CalendarStore& store, size_t m, const CalendarExportContext& context,
                      CalendarExportRun& run) const;
    void glblTsksToClndr(CalendarStore& store, size_t m, const CalendarExportContext& context,
                         CalendarExportRun& run) const;

    // Counts, displays and styles in step with the rows, then "updateScl": the clean-up without a window.
    void cleanUpDisplays();

    // The cue IDs of the cue list in order (cell 0 of each cue's first display line).
    static std::vector<std::string> cueIds();
    static size_t cueCount();

private:
    bool cueCellsInStep() const;
    void refreshCueIds(std::vector<WfTaskRow>& rows, const std::vector<std::string>& ids) const;
};

TAVRINE_PROGRAM_WIDE(WorkFlowArrays, wFA);

// Installs the task rows as a follower of the cue list and as the receiver of cue operations; every
// file that includes this header does it once before `main`.
void installTaskCueFollower();
inline const bool taskCueFollowerInstalled_ = (installTaskCueFollower(), true);

// Answers the sessions' questions about the global tasks they are linked to (GlobalTaskLink.h); every
// file that includes this header installs it once before `main`.
void installGlobalTaskLink();
inline const bool globalTaskLinkInstalled_ = (installGlobalTaskLink(), true);

} // namespace tavrine
