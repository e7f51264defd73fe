// Team and task operations of the project-management model: counts, names, assignments, adding and
// moving tasks, and the date text of task rows.

#include "projects/WorkFlowArrays.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/RowCell.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

const std::string& taskCell(const WfTaskRow& row, size_t index) {
    return rowCell(row, index);
}

std::vector<std::string> WorkFlowArrays::cueIds() {
    std::vector<std::string> ids;
    ids.reserve(sNA.spNtArray.size());
    for (const auto& row : sNA.spNtArray)
        ids.push_back(cueCell(row, cue::CueId));
    return ids;
}

// A negative cue count is taken as zero, so the cast cannot give a huge number.
size_t WorkFlowArrays::cueCount() {
    return static_cast<size_t>(std::max(sOTO.qsCount, 0));
}

// Only ever raises `qTsksPopulated`; removing the last task does not lower it here.
void WorkFlowArrays::countTsks() {
    qTaskCount = static_cast<int64_t>(justTsksArray.size());
    glbTskCount = static_cast<int64_t>(mstrGlblTaskArray.size());
    if (qTaskCount > 0)
        sOTO.qTsksPopulated = true;
}

void WorkFlowArrays::reloadTskNames() {
    // With no cue the rows hold no name: the names stay as they are, so the tasks survive a time
    // without cues and get their rows when a cue is added.
    const size_t n = cueCount();
    if (n > 0 && !allQsTsksArray.empty()) {
        std::vector<std::string> names;
        // The first row of each task supplies its name: with 3 cues and 6 rows, rows 0 and 3 are
        // read.
        for (size_t i = 0; i < allQsTsksArray.size(); i += n)
            names.push_back(taskCell(allQsTsksArray[i], wftask::Name));
        justTsksArray = std::move(names);
    }
    qTaskCount = static_cast<int64_t>(justTsksArray.size());
    glbTskCount = static_cast<int64_t>(mstrGlblTaskArray.size());
    makeQsTsksDsply();
    makeGlbTsksDsply();
}

bool WorkFlowArrays::checkTaskLayout() {
    return checkTaskLayout(cueIds());
}

// Restores the rule the index arithmetic rests on: one full-length row for each task and cue, at
// task * cues + cue. Returns false, touching nothing, when the counts and lengths already fit, and
// true after a rebuild.
bool WorkFlowArrays::checkTaskLayout(const std::vector<std::string>& ids) {
    const size_t n = ids.size(), tasks = justTsksArray.size();
    bool inStep = allQsTsksArray.size() == tasks * n;
    for (size_t i = 0; inStep && i < allQsTsksArray.size(); ++i)
        inStep = allQsTsksArray[i].size() >= wftask::CellCount;
    if (inStep)
        return false;
    std::vector<WfTaskRow> rows;
    rows.reserve(tasks * n);
    for (size_t t = 0; t < tasks; ++t)
        for (size_t c = 0; c < n; ++c) {
            const size_t i = t * n + c;
            // Rows are kept by position, not matched by name. With 2 tasks, 3 cues and 5 stored
            // rows, the first five stay and index 5 gets a blank row; rows beyond tasks * cues are
            // dropped.
            WfTaskRow row = i < allQsTsksArray.size()
                                ? allQsTsksArray[i]
                                : WfTaskRow{"", "", "", "", wfflag::DueNo, "", wfflag::DoneNo, ""};
            row.resize(wftask::CellCount);
            // The cue id and the task name are overwritten in kept rows too, so the given ids and
            // `justTsksArray` win over what the rows held.
            row[wftask::CueId] = ids[c];
            row[wftask::Name] = justTsksArray[t];
            rows.push_back(std::move(row));
        }
    logLine(logcat::projects, "Project management: " + std::to_string(allQsTsksArray.size()) +
                                  " task rows did not fit " + std::to_string(tasks) + " tasks of " +
                                  std::to_string(n) + " cues; rebuilt them, keeping every row at its place.");
    allQsTsksArray = std::move(rows);
    qTaskCount = static_cast<int64_t>(tasks);
    return true;
}

void WorkFlowArrays::documentRead(const std::vector<std::string>& cueIdsOfFile) {
    checkTaskLayout(cueIdsOfFile);
    countTsks();
}

// Prepares the row in `mmbrArray` and adds an unticked place to `bnryTeam`; the team itself grows
// only in addMmbr.
WfTeamRow WorkFlowArrays::makeMmbrArray(const std::string& name, const std::string& role) {
    mmbrArray = {name, role};
    bnryTeam += "0";
    return mmbrArray;
}

// The row added is `mmbrArray`, not the argument, so makeMmbrArray must have run first. Fitting
// comes after the push, because it reads the new team size.
void WorkFlowArrays::addMmbr(const WfTeamRow&) {
    teamArray.push_back(mmbrArray);
    fitAllToTeam();
    if (wfDelegate)
        wfDelegate->loadTeamData();
}

std::string WorkFlowArrays::zeroAssignment() const {
    return std::string(teamArray.size(), '0');
}

// Makes an assignment one character per member, adding "0" or cutting at the end: for three
// members "01" becomes "010" and "0110" becomes "011". An empty one stays empty and means nobody
// is assigned.
std::string WorkFlowArrays::fitToTeam(const std::string& assignment) const {
    if (assignment.empty())
        return assignment;
    std::string fitted = assignment;
    fitted.resize(teamArray.size(), '0');
    return fitted;
}

void WorkFlowArrays::fitAllToTeam() {
    for (auto* rows : {&allQsTsksArray, &mstrGlblTaskArray})
        for (auto& row : *rows)
            if (row.size() > wftask::Assignment)
                row[wftask::Assignment] = fitToTeam(row[wftask::Assignment]);
    // Unlike a stored row, the working assignment is never left empty while there is a team, so
    // each member has a character to toggle.
    bnryTeam = bnryTeam.empty() ? zeroAssignment() : fitToTeam(bnryTeam);
}

void WorkFlowArrays::zeroBnryTeam() {
    bnryTeam = zeroAssignment();
    fitAllToTeam();
}

// Keeps the length and only unticks everyone; fitting to the team size is left to fitAllToTeam.
void WorkFlowArrays::clearBnryTeam() {
    if (bnryTeam.empty())
        return;
    std::fill(bnryTeam.begin(), bnryTeam.end(), '0');
    if (wfDelegate)
        wfDelegate->loadTeamData();
}

// The member's own character must be taken out before fitting, which can only cut at the end.
// Removing member 1 from "0110" gives "010"; fitting alone would give "011" and shift the ticks to
// the wrong people.
void WorkFlowArrays::removeMember(size_t m) {
    auto dropChar = [m](std::string& text) {
        if (text.size() > m)
            text.erase(m, 1);
    };
    for (auto* rows : {&allQsTsksArray, &mstrGlblTaskArray})
        for (auto& row : *rows)
            if (row.size() > wftask::Assignment)
                dropChar(row[wftask::Assignment]);
    dropChar(bnryTeam);
    if (m < teamArray.size())
        teamArray.erase(teamArray.begin() + static_cast<std::ptrdiff_t>(m));
    fitAllToTeam();
}

void WorkFlowArrays::callLoadTeamData() {
    if (wfDelegate)
        wfDelegate->loadTeamData();
}

void WorkFlowArrays::callChangeTmBttnTitle() {
    if (wfDelegate)
        wfDelegate->changeTmBttnTitle();
}

void WorkFlowArrays::callChangeTskBttnTitle() {
    if (wfDelegate)
        wfDelegate->changeTskBttnTitle();
}

// Appends one row per cue in cue order, so the new task's block follows the existing ones. Without
// cues only the name is stored.
void WorkFlowArrays::addQsTask(const std::string& name) {
    std::vector<WfTaskRow> rows = allQsTsksArray;
    justTsksArray.push_back(name);
    const std::string assignment = zeroAssignment();
    for (const std::string& id : cueIds()) {
        oneTskArr = {id, name, assignment, "", wfflag::DueNo, "", wfflag::DoneNo, ""};
        rows.push_back(oneTskArr);
    }
    qTaskCount = static_cast<int64_t>(justTsksArray.size());
    allQsTsksArray = std::move(rows);
}

// The flags and the assignment start empty, which readers take as not due, not completed and
// nobody assigned.
void WorkFlowArrays::addGlblTask(const std::string& name) {
    oneGlbTskArray = {glbTtl, name, "", "", "", "", "", ""};
    mstrGlblTaskArray.push_back(oneGlbTskArray);
    glbTskCount = static_cast<int64_t>(mstrGlblTaskArray.size());
}

namespace {
// Exchanges fields 1-7: every row keeps field 0 (its cue, or "Global").
void swapTaskFields(WfTaskRow& a, WfTaskRow& b) {
    // Short rows are lengthened first, so that the swap below cannot index past their end.
    a.resize(std::max(a.size(), wftask::CellCount));
    b.resize(std::max(b.size(), wftask::CellCount));
    for (size_t k = wftask::Name; k < wftask::CellCount; ++k)
        std::swap(a[k], b[k]);
}
} // namespace

void WorkFlowArrays::moveQsTask(size_t t, int step) {
    // A step of -1 from task 0 wraps to a huge index, which the range test below rejects, so one
    // test covers both ends of the list.
    const size_t u = t + static_cast<size_t>(static_cast<std::ptrdiff_t>(step));
    if (t >= justTsksArray.size() || u >= justTsksArray.size())
        return;
    std::swap(justTsksArray[t], justTsksArray[u]);
    const size_t n = cueCount();
    // Swaps the two tasks cue by cue: with 3 cues, moving task 0 down exchanges rows 0 and 3, 1
    // and 4, 2 and 5. The cue ids stay put, so each row still belongs to its column.
    for (size_t c = 0; c < n; ++c)
        if (u * n + c < allQsTsksArray.size() && t * n + c < allQsTsksArray.size())
            swapTaskFields(allQsTsksArray[t * n + c], allQsTsksArray[u * n + c]);
    if (wfDelegate)
        wfDelegate->wfCleanUp();
}

// Global tasks have one row each and no separate list of names, so a single swap moves the task.
void WorkFlowArrays::moveGlbTask(size_t r, int step) {
    const size_t u = r + static_cast<size_t>(static_cast<std::ptrdiff_t>(step));
    if (r >= mstrGlblTaskArray.size() || u >= mstrGlblTaskArray.size())
        return;
    swapTaskFields(mstrGlblTaskArray[r], mstrGlblTaskArray[u]);
    if (wfDelegate)
        wfDelegate->wfCleanUp();
}

std::string WorkFlowArrays::dateToTxt(text::TimePoint date) {
    return text::taskDate(date);
}

std::optional<text::TimePoint> WorkFlowArrays::txtToDate(const std::string& text) {
    return text::parseTaskDate(text);
}

} // namespace tavrine
