/*
 * Holds the logic behind the two sheets that add or edit tasks and team members, leaving what the
 * view should show in face_. The edit flags and row numbers in wFA decide whether a sheet adds or
 * edits, so they must be set before it loads. A commit validates the name, registers an undo step,
 * changes the model and rebuilds the affected data. An edit closes the sheet, while an add empties
 * the fields and keeps it open for the next entry. On disappearing, a sheet resets its edit flags
 * so that the next one starts as an add.
 */
#include "projects/WfSheets.h"

#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {
// Sets the step's name before posting, so it is in place when observers run. Callers come here
// only after their checks have passed, so a refused name leaves no undo step.
void registerStep(const char* name) {
    sOTO.undoRedoType = name;
    NotificationCenter::defaultCenter().post(notification::wfRegUndo);
}
// The sign is tested before the cast; with a count of 3, indexes 0 to 2 pass and -1 does not.
bool within(int64_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}
} // namespace

// ---- task sheet ---------------------------------------------------------------------------------------

void AddTaskSheet::viewDidLoad() {
    if (wFA.wftskEdit || wFA.glbTskEdit) {
        face_.commitTitle = "Apply Edit";
        face_.cancelTitle = "Cancel";
        face_.globalEnabled = false;
        // wfOrGlbRow indexes the cue-based names or the global tasks, depending on which flag is
        // set; the cue-based flag wins if both are. A row outside its list gives an empty name.
        if (wFA.wftskEdit) {
            face_.name = within(wFA.wfOrGlbRow, wFA.justTsksArray.size())
                             ? wFA.justTsksArray[static_cast<size_t>(wFA.wfOrGlbRow)]
                             : std::string();
            face_.globalOn = false;
        } else {
            face_.name =
                within(wFA.wfOrGlbRow, wFA.mstrGlblTaskArray.size())
                    ? taskCell(wFA.mstrGlblTaskArray[static_cast<size_t>(wFA.wfOrGlbRow)], wftask::Name)
                    : std::string();
            face_.globalOn = true;
        }
    } else {
        face_.commitTitle = "Add Task";
        face_.globalEnabled = true;
        face_.cancelTitle = "Cancel";
    }
}

void AddTaskSheet::viewWillAppear() {
    face_.windowTitle = wFA.wftskEdit || wFA.glbTskEdit ? "Edit Task" : "Add Task";
    face_.timingNotesEnabled = !sOTO.hasTimingNotes;
    face_.timingNotesTitle = sOTO.hasTimingNotes ? "Has Timing Notes" : "Add Timing Notes";
}

// Compares exact text and shows the alert itself, so callers just return. An edit passes its own
// index as skip, which lets a task keep its name. The timing notes name counts as taken even while
// no such task exists.
bool AddTaskSheet::qTskNameUsed(const std::string& name, std::optional<int> skip) {
    bool used = name == kTimingNotesTask;
    for (size_t i = 0; !used && i < wFA.justTsksArray.size(); ++i)
        used = !(skip && *skip == static_cast<int>(i)) && wFA.justTsksArray[i] == name;
    if (used) {
        Alert alert;
        alert.messageText = "\u201C" + name + "\u201D is already in use.";
        alert.informativeText = "Cue-based task names must be unique.";
        alert.buttons = {"OK"};
        AlertPresenter::current().runAlert(alert);
    }
    return used;
}

bool AddTaskSheet::addTaskBttn(const std::string& name, bool global) {
    face_.name = name;
    face_.globalOn = global;
    if (name.empty())
        return false;
    if (wFA.wftskEdit) {
        const int t = static_cast<int>(wFA.wfOrGlbRow);
        if (!within(t, wFA.justTsksArray.size()) || qTskNameUsed(name, t))
            return false;
        registerStep("Edit Task");
        // The name is stored once per cue row and once in justTsksArray, and both must agree. With
        // 4 cues, renaming task 2 writes rows 8 to 11.
        const size_t n = WorkFlowArrays::cueCount();
        for (size_t c = 0; c < n; ++c) {
            const size_t i = static_cast<size_t>(t) * n + c;
            if (i < wFA.allQsTsksArray.size() && wFA.allQsTsksArray[i].size() > wftask::Name)
                wFA.allQsTsksArray[i][wftask::Name] = name;
        }
        wFA.justTsksArray[static_cast<size_t>(t)] = name;
        wFA.makeQsTsksDsply();
        wFA.wftskEdit = false;
        face_.closed = true;
        return true;
    }
    if (wFA.glbTskEdit) {
        const int r = static_cast<int>(wFA.wfOrGlbRow);
        if (!within(r, wFA.mstrGlblTaskArray.size()))
            return false;
        auto& task = wFA.mstrGlblTaskArray[static_cast<size_t>(r)];
        // Pads a short row so that the name cell exists before it is read and written.
        task.resize(std::max(task.size(), wftask::CellCount));
        const std::string old = task[wftask::Name];
        // A session and a global task belong together by equal names, so the session must be found
        // by the old name before anything is renamed. An empty old name matches no session, though
        // empty session names may exist.
        std::optional<int> session;
        for (size_t s = 0; !old.empty() && !session && s < inA.ssnNmeArray.size(); ++s)
            if (inA.ssnNmeArray[s] == old)
                session = static_cast<int>(s);
        // An unchanged name skips the check. Otherwise the linked session and this row are passed
        // along, as both still bear the old name.
        if (name != old && inA.ssnOrGlblNameUsed(name, session, r)) {
            inA.nameInUseAlert(name);
            return false;
        }
        registerStep("Edit Global Task");
        // The session takes the new name too; renaming only the task would break the link between
        // them.
        if (session) {
            inA.ssnNmeArray[static_cast<size_t>(*session)] = name;
            inA.showSsnNmsDts();
        }
        wFA.mstrGlblTaskArray[static_cast<size_t>(r)][wftask::Name] = name;
        wFA.makeGlbTsksDsply();
        wFA.glbTskEdit = false;
        face_.closed = true;
        return true;
    }
    if (global) {
        // A new global task shares its name space with the sessions, whereas cue-based names are
        // checked among themselves.
        if (inA.ssnOrGlblNameUsed(name, std::nullopt, std::nullopt)) {
            inA.nameInUseAlert(name);
            return false;
        }
        registerStep("Add Global Task");
        wFA.addGlblTask(name);
        wFA.makeGlbTsksDsply();
        face_.globalOn = false;
    } else {
        if (qTskNameUsed(name, std::nullopt))
            return false;
        registerStep("Add Task");
        wFA.addQsTask(name);
        wFA.makeQsTsksDsply();
        sOTO.qTsksPopulated = true;
    }
    // Only an add gets here. The sheet stays open with an empty, focused field, and the cancel
    // button reads "Done" because there is now nothing to call off.
    face_.name.clear();
    face_.focusName = true;
    face_.cancelTitle = "Done";
    return true;
}

void AddTaskSheet::addTimingNotesBttn() {
    Alert alert;
    alert.messageText = "Add Timing Notes?";
    alert.informativeText = "This can't be undone, and it clears the Undo history.";
    alert.buttons = {"Add Timing Notes", "Cancel"};
    // Button 0 is "Add Timing Notes"; any other answer leaves everything as it was.
    if (AlertPresenter::current().runAlert(alert) != 0)
        return;
    wFA.addQsTask(kTimingNotesTask);
    wFA.makeQsTsksDsply();
    sOTO.qTsksPopulated = true;
    tNA.makeAllDefaultTn();
    // The flag also makes viewWillAppear disable the button, so the task is offered only once.
    sOTO.hasTimingNotes = true;
    sOTO.buildFileArray(sNA.spNtArray);
    // No step is registered for this addition. The history is emptied after the model has changed,
    // so no earlier step can be undone across it.
    if (UndoManager* undo = wfUndoManager()) {
        undo->removeAllActions();
        undo->noteChangeDone();
    }
    face_.closed = true;
}

void AddTaskSheet::cancelBttn() {
    wFA.wftskEdit = false;
    wFA.glbTskEdit = false;
    face_.commitTitle = "Add Task";
    face_.closed = true;
}

// Runs however the sheet was closed, so an edit that was neither applied nor cancelled leaves no
// flag behind.
void AddTaskSheet::viewWillDisappear() {
    wFA.callChangeTskBttnTitle();
    wFA.wftskEdit = false;
    wFA.glbTskEdit = false;
    NotificationCenter::defaultCenter().post(notification::updateScl);
}

// ---- member sheet -------------------------------------------------------------------------------------

void AddMmbrSheet::viewDidLoad() {
    // An edit flag with a row outside the team falls back to the add form; addMmbrBttn makes the
    // same test, so form and action agree.
    if (wFA.mmbrEdit && within(wFA.tmRow, wFA.teamArray.size())) {
        face_.windowTitle = "Edit Team Member";
        face_.commitTitle = "Apply Edit";
        face_.cancelTitle = "Cancel";
        const auto& member = wFA.teamArray[static_cast<size_t>(wFA.tmRow)];
        face_.name = taskCell(member, wfteam::Name);
        face_.role = taskCell(member, wfteam::Role);
    } else {
        face_.windowTitle = "Add Team Member";
        face_.commitTitle = "Add Member";
    }
}

// Only an empty name is refused; unlike tasks, two members may share a name, and the role may be
// empty.
bool AddMmbrSheet::addMmbrBttn(const std::string& name, const std::string& role) {
    face_.name = name;
    face_.role = role;
    if (name.empty())
        return false;
    if (wFA.mmbrEdit && within(wFA.tmRow, wFA.teamArray.size())) {
        registerStep("Edit Member");
        auto& member = wFA.teamArray[static_cast<size_t>(wFA.tmRow)];
        member.resize(std::max(member.size(), wfteam::CellCount));
        member[wfteam::Name] = name;
        member[wfteam::Role] = role;
        wFA.callLoadTeamData();
        wFA.mmbrEdit = false;
        face_.closed = true;
        return true;
    }
    registerStep("Add Member");
    // addMmbr takes no arguments, so makeMmbrArray has to receive the name and role first.
    wFA.makeMmbrArray(name, role);
    wFA.addMmbr();
    face_.cancelTitle = "Done";
    face_.name.clear();
    face_.role.clear();
    face_.focusName = true;
    return true;
}

// Clearing the flag here keeps a dismissed edit from turning the next add into an edit of tmRow.
void AddMmbrSheet::viewWillDisappear() {
    wFA.callChangeTmBttnTitle();
    wFA.mmbrEdit = false;
    NotificationCenter::defaultCenter().post(notification::updateScl);
}

} // namespace tavrine
