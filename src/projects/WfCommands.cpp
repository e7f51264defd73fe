/*
 * Takes members, cue-based tasks and global tasks out of the model held in wFA. A removal checks
 * its index, registers the undo step while the arrays are still whole, erases, brings counts and
 * edit flags into line and then refreshes the displays. Removing a global task also clears the
 * session tied to it in inA. The link object at the end lets the instrumentation side read,
 * rename, add and remove global tasks through the same model.
 */
#include "projects/WfCommands.h"

#include "instrumentation/GlobalTaskLink.h"
#include "instrumentation/InstrumentationArrays.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

void wfCleanUpEverywhere() {
    if (wFA.wfDelegate)
        wFA.wfDelegate->wfCleanUp();
    else
        wFA.cleanUpDisplays();
}

bool dltSlctdMmbr(int m) {
    if (m < 0 || static_cast<size_t>(m) >= wFA.teamArray.size())
        return false;
    sOTO.undoRedoType = "Remove Team Member";
    wfCallUndo();
    wFA.removeMember(static_cast<size_t>(m));
    wFA.mmbrEdit = false;
    wfCleanUpEverywhere();
    return true;
}

bool dltSlctdTsk(int t) {
    if (t < 0 || static_cast<size_t>(t) >= wFA.justTsksArray.size() ||
        wFA.justTsksArray[static_cast<size_t>(t)] == kTimingNotesTask)
        return false;
    sOTO.undoRedoType = "Remove Task";
    wfCallUndo();
    // Rows lie task by task, one per cue: with 3 cues, task 2 owns rows 6 to 8. The end is
    // clamped, so a short array loses only the rows it has.
    const size_t n = WorkFlowArrays::cueCount(), first = static_cast<size_t>(t) * n;
    auto& rows = wFA.allQsTsksArray;
    if (first < rows.size())
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first),
                   rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + n)));
    wFA.justTsksArray.erase(wFA.justTsksArray.begin() + t);
    wFA.qTaskCount = static_cast<int64_t>(wFA.justTsksArray.size());
    wFA.wftskEdit = false;
    // Adding a cue-based task in the task sheet sets this flag again.
    if (wFA.justTsksArray.empty())
        sOTO.qTsksPopulated = false;
    wfCleanUpEverywhere();
    return true;
}

bool dltSlctdGlbl(int g, GlobalRemoval how) {
    if (g < 0 || static_cast<size_t>(g) >= wFA.mstrGlblTaskArray.size())
        return false;
    if (how == GlobalRemoval::FromWindow)
        sOTO.undoRedoType = "Remove Global Task";
    wfCallUndo();
    // The session is looked up by index, so this must come before the erase; afterwards g would
    // mean the next task.
    inA.ssnNmDtToDelete = inA.ssnForGlbl(g);
    wFA.mstrGlblTaskArray.erase(wFA.mstrGlblTaskArray.begin() + g);
    wFA.glbTskCount = static_cast<int64_t>(wFA.mstrGlblTaskArray.size());
    wFA.glbTskEdit = false;
    if (inA.ssnNmDtToDelete >= 0 && static_cast<size_t>(inA.ssnNmDtToDelete) < SessionCount) {
        const auto s = static_cast<size_t>(inA.ssnNmDtToDelete);
        // Both arrays get their full length first, so that index s exists in each.
        inA.ssnNmeArray.resize(SessionCount);
        inA.ssnDateArray.resize(SessionCount);
        inA.ssnNmeArray[s].clear();
        inA.ssnDateArray[s].clear();
        if (inA.inDelegate) {
            inA.inDelegate->setSsnNameField(static_cast<int>(s), "");
            inA.inDelegate->setSsnNameEditable(static_cast<int>(s), true);
            inA.inDelegate->setSsnDateField(static_cast<int>(s), "");
        }
    }
    wfCleanUpEverywhere();
    return true;
}

namespace {

class WfGlobalTaskLink : public GlobalTaskLink {
public:
    std::vector<LinkedGlobalTask> globalTasks() const override {
        std::vector<LinkedGlobalTask> tasks;
        tasks.reserve(wFA.mstrGlblTaskArray.size());
        // A row too short for a name still yields an entry, which keeps list positions equal to
        // global task indexes.
        for (const auto& row : wFA.mstrGlblTaskArray)
            tasks.push_back({row.size() > wftask::Name ? std::optional(row[wftask::Name]) : std::nullopt,
                             taskCell(row, wftask::DueDate), taskCell(row, wftask::CompletedDate)});
        return tasks;
    }
    // Changes the model only; the cells follow when globalTasksChanged runs.
    void renameGlobalTask(size_t g, const std::string& name) override {
        if (g < wFA.mstrGlblTaskArray.size())
            wFA.mstrGlblTaskArray[g][wftask::Name] = name;
    }
    void addGlobalTask(const std::string& name) override { wFA.addGlblTask(name); }
    void removeGlobalTask(size_t g) override {
        dltSlctdGlbl(static_cast<int>(g), GlobalRemoval::BySessionDelete);
    }
    void globalTasksChanged() override { wfCleanUpEverywhere(); }
};

} // namespace

void installGlobalTaskLink() {
    // Static, because the pointer handed over must stay valid after this function returns.
    static WfGlobalTaskLink link;
    setGlobalTaskLink(&link);
}

} // namespace tavrine
