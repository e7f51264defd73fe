// The cells of the two task tables: plain names when rebuilt, then a text style for the task's state
// (assigned, due) and at most one background (the picked member's tasks, or the completed ones).

#include "projects/WorkFlowArrays.h"

#include "platform/NotificationCenter.h"
#include "state/MxSwitches.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"

namespace tavrine {

namespace {

// The assignment text has one character per member, so "0010" counts as assigned through member 2
// alone; an empty text is unassigned.
bool isAssigned(const WfTaskRow& row) {
    return taskCell(row, wftask::Assignment).find('1') != std::string::npos;
}
bool isDue(const WfTaskRow& row) {
    return taskCell(row, wftask::Due) == wfflag::DueYes;
}
bool isDone(const WfTaskRow& row) {
    return taskCell(row, wftask::Completed) == wfflag::DoneYes;
}

// Assigned gives bold, due gives underline, neither gives oblique. The combined case is tested
// first, since either single test would also match it.
AttributedString stateStyle(const WfTaskRow& row) {
    const std::string& name = taskCell(row, wftask::Name);
    const bool assigned = isAssigned(row), due = isDue(row);
    if (assigned && due)
        return MxSwitches::boldUnderlined(name);
    if (assigned)
        return MxSwitches::boldText(name);
    if (due)
        return MxSwitches::underlined(name);
    return MxSwitches::oblique(name);
}

// Touches the background attribute alone, so the text style set by stateStyle survives; nullopt
// removes the colour.
void setBackground(AttributedString& cell, std::optional<BackgroundColor> color) {
    cell.modifyAll([&](TextAttributes& attrs) { attrs.background = color; });
}

// Orange for the member's open tasks, green for the member's completed ones, none otherwise; a row
// never assigned keeps its cell as it is.
void memberHighlight(AttributedString& cell, const WfTaskRow& row, size_t m) {
    // With "010", member 1 gets a colour and member 0 has it cleared. An index past the end of the
    // text is treated as not assigned.
    const std::string& assignment = taskCell(row, wftask::Assignment);
    if (assignment.empty())
        return;
    if (m < assignment.size() && assignment[m] == '1')
        setBackground(cell, isDone(row) ? wfhilite::Green : wfhilite::Orange);
    else
        setBackground(cell, std::nullopt);
}

// Unfinished rows lose their background here, so colours left from a member highlight do not mix
// with the completed ones.
void doneHighlight(AttributedString& cell, const WfTaskRow& row) {
    setBackground(cell, isDone(row) ? std::optional<BackgroundColor>(wfhilite::Green) : std::nullopt);
}

} // namespace

// Tells whether the cue cells can be walked: 2 tasks with 4 cues need at least 8 rows and 2
// display lists. The styling and highlighting of cue cells do nothing when this is false.
bool WorkFlowArrays::cueCellsInStep() const {
    const size_t c = sNA.spNtArray.size(), tasks = static_cast<size_t>(std::max<int64_t>(qTaskCount, 0));
    return c >= 1 && c == cueCount() && allQsTsksArray.size() >= tasks * c &&
           tsksQsDisplayArray.size() >= tasks;
}

// Builds a blank grid of tasks by cues, then fills in names only if there are enough rows, so a
// short array shows blanks instead of being read past its end. Earlier styles and colours are
// lost, so styling has to follow.
void WorkFlowArrays::makeQsTsksDsply() {
    const size_t n = cueCount(), tasks = static_cast<size_t>(std::max<int64_t>(qTaskCount, 0));
    tsksQsDisplayArray.assign(tasks, std::vector<AttributedString>(n, sNA.noS));
    if (allQsTsksArray.size() >= tasks * n)
        for (size_t t = 0; t < tasks; ++t)
            for (size_t c = 0; c < n; ++c)
                tsksQsDisplayArray[t][c] =
                    AttributedString(taskCell(allQsTsksArray[t * n + c], wftask::Name));
    if (wfDelegate)
        wfDelegate->loadWfData();
}

// Takes the smaller of the stored count and the real array length, so a stale count cannot index
// past the tasks.
void WorkFlowArrays::makeGlbTsksDsply() {
    const size_t count =
        std::min(static_cast<size_t>(std::max<int64_t>(glbTskCount, 0)), mstrGlblTaskArray.size());
    globTsksDsplyArray.assign(count, sNA.noS);
    for (size_t g = 0; g < count; ++g)
        globTsksDsplyArray[g] = AttributedString(taskCell(mstrGlblTaskArray[g], wftask::Name));
    if (wfDelegate)
        wfDelegate->loadGlblData();
}

namespace {
// Pairs each display cell with its row: with 4 cues, task 1 and cue 2 meet at row 6. The row index
// is not checked here, which is why callers ask cueCellsInStep first.
template <class Fn> void eachCueCell(WorkFlowArrays& w, Fn fn) {
    const size_t c = sNA.spNtArray.size();
    for (size_t t = 0; t < static_cast<size_t>(w.qTaskCount); ++t)
        for (size_t q = 0; q < c && q < w.tsksQsDisplayArray[t].size(); ++q)
            fn(w.tsksQsDisplayArray[t][q], w.allQsTsksArray[t * c + q]);
}
// Bounded by the shortest of count, tasks and cells, so it needs no check beforehand.
template <class Fn> void eachGlobalCell(WorkFlowArrays& w, Fn fn) {
    const size_t count = std::min({static_cast<size_t>(std::max<int64_t>(w.glbTskCount, 0)),
                                   w.mstrGlblTaskArray.size(), w.globTsksDsplyArray.size()});
    for (size_t g = 0; g < count; ++g)
        fn(w.globTsksDsplyArray[g], w.mstrGlblTaskArray[g]);
}
} // namespace

// Replaces the whole cell, background included, so a highlight has to be applied after this and
// not before.
void WorkFlowArrays::styleQsTsksDsply() {
    if (cueCellsInStep())
        eachCueCell(*this, [](AttributedString& cell, const WfTaskRow& row) { cell = stateStyle(row); });
}

void WorkFlowArrays::styleGlbTsksDsply() {
    eachGlobalCell(*this, [](AttributedString& cell, const WfTaskRow& row) { cell = stateStyle(row); });
}

void WorkFlowArrays::hiliteMmbrQsTsks(size_t m) {
    if (cueCellsInStep())
        eachCueCell(*this,
                    [m](AttributedString& cell, const WfTaskRow& row) { memberHighlight(cell, row, m); });
}

void WorkFlowArrays::hiliteMmbrGlbTsks(size_t m) {
    eachGlobalCell(*this,
                   [m](AttributedString& cell, const WfTaskRow& row) { memberHighlight(cell, row, m); });
}

void WorkFlowArrays::hiliteDoneQsTsks() {
    if (cueCellsInStep())
        eachCueCell(*this, doneHighlight);
}

void WorkFlowArrays::hiliteDoneGlbTsks() {
    eachGlobalCell(*this, doneHighlight);
}

// The counts come first because both rebuilds size their tables by them, and styling comes after
// the rebuilds because they reset the cells to plain names. The notification goes out once the
// cells are complete.
void WorkFlowArrays::cleanUpDisplays() {
    qTaskCount = static_cast<int64_t>(justTsksArray.size());
    glbTskCount = static_cast<int64_t>(mstrGlblTaskArray.size());
    makeQsTsksDsply();
    makeGlbTsksDsply();
    styleQsTsksDsply();
    styleGlbTsksDsply();
    NotificationCenter::defaultCenter().post(notification::updateScl);
}

} // namespace tavrine
