// Session names and dates: a named recording session is linked by name to a global task of project
// management, which carries its date; naming a session makes or renames that task, and removing the
// task takes the session's name and date with it.

#include "instrumentation/InstrumentationArrays.h"

#include "instrumentation/GlobalTaskLink.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {
// Session numbers run from 0 (main) to SessionCount - 1. The sign is tested before the cast, since
// -1 as size_t would be a huge index.
bool validSession(int s) {
    return s >= 0 && static_cast<size_t>(s) < SessionCount;
}

// Not owned here. It stays null until setGlobalTaskLink() is called, and can be set back to null;
// sessions can then still be named, just without a task behind them.
GlobalTaskLink* installedLink = nullptr;

// Gives the caller its own list, or an empty one without a link. Loops over it are not disturbed
// when tasks are renamed or removed meanwhile.
std::vector<LinkedGlobalTask> globalTasks() {
    return installedLink ? installedLink->globalTasks() : std::vector<LinkedGlobalTask>{};
}

std::string nameOf(const LinkedGlobalTask& task) {
    return task.name.value_or(std::string());
}
} // namespace

void setGlobalTaskLink(GlobalTaskLink* link) {
    installedLink = link;
}

// Compares exactly, case included. The skip arguments are positions, so the caller can leave out
// the session being named and the task linked to it. A task without a name matches nothing here,
// not even an empty text, because its optional name is compared directly and not through nameOf().
bool InstrumentationArrays::ssnOrGlblNameUsed(const std::string& name, std::optional<int> skipSession,
                                              std::optional<int> skipGlobal) const {
    for (size_t s = 0; s < ssnNmeArray.size(); ++s)
        if (!(skipSession && *skipSession == static_cast<int>(s)) && ssnNmeArray[s] == name)
            return true;
    const auto globals = globalTasks();
    for (size_t g = 0; g < globals.size(); ++g)
        if (!(skipGlobal && *skipGlobal == static_cast<int>(g)) && globals[g].name == name)
            return true;
    return false;
}

void InstrumentationArrays::nameInUseAlert(const std::string& name) const {
    Alert alert;
    alert.messageText = "\u201C" + name + "\u201D is already in use.";
    alert.informativeText =
        "Session names and Global Task names must be unique, since a session stays linked to "
        "its Global Task by name.";
    alert.buttons = {"OK"};
    AlertPresenter::current().runAlert(alert);
}

// Returns -1 when g is out of range or no session bears the task's name.
int InstrumentationArrays::ssnForGlbl(int g) const {
    const auto globals = globalTasks();
    if (g < 0 || static_cast<size_t>(g) >= globals.size())
        return -1;
    const std::string name = nameOf(globals[static_cast<size_t>(g)]);
    int session = -1;
    for (size_t s = 0; s < ssnNmeArray.size(); ++s)
        if (ssnNmeArray[s] == name)
            session = static_cast<int>(s);
    return session;
}

void InstrumentationArrays::ssnDatesFromGlbls() {
    // Every date is derived afresh: a session whose task went (or that was never linked) has none.
    ssnDateArray.assign(SessionCount, std::string());
    for (const auto& task : globalTasks())
        for (size_t s = 0; s < SessionCount && s < ssnNmeArray.size(); ++s) {
            // nameOf() gives an empty text for a task without a name, so unnamed sessions must be
            // passed over or they would take that task's date.
            if (ssnNmeArray[s].empty() || ssnNmeArray[s] != nameOf(task))
                continue;
            // The due date is only the fallback: a completed date, once there is one, replaces it.
            ssnDateArray[s] = task.dueDate;
            if (!task.completedDate.empty())
                ssnDateArray[s] = task.completedDate;
        }
}

void InstrumentationArrays::showSsnNmsDts() const {
    if (!inDelegate)
        return;
    for (size_t s = 0; s < SessionCount; ++s) {
        inDelegate->setSsnNameField(static_cast<int>(s),
                                    s < ssnNmeArray.size() ? ssnNmeArray[s] : std::string());
        inDelegate->setSsnDateField(static_cast<int>(s),
                                    s < ssnDateArray.size() ? ssnDateArray[s] : std::string());
    }
}

// Returns true only when the name really changed. Every refusal of a valid session comes before
// the undo step and leaves names and tasks as they were, and the field gets its stored name back.
bool InstrumentationArrays::nameSession(int s, const std::string& typed) {
    if (!validSession(s))
        return false;
    ssnNmeArray.resize(SessionCount);
    const std::string oldName = ssnNmeArray[static_cast<size_t>(s)];
    const std::string name(text::trimmed(typed));
    auto putBack = [&] {
        if (inDelegate)
            inDelegate->setSsnNameField(s, oldName);
    };
    // Emptying the field does not remove a name; that goes through deleteSessionNameDate().
    if (name.empty() || name == oldName) {
        putBack();
        return false;
    }
    // The task has to be found by the old name, before the session takes the new one, because the
    // name is the only tie between the two.
    std::optional<int> linked;
    const auto globals = globalTasks();
    if (!oldName.empty())
        for (size_t g = 0; g < globals.size() && !linked; ++g)
            if (nameOf(globals[g]) == oldName)
                linked = static_cast<int>(g);
    if (ssnOrGlblNameUsed(name, s, linked)) {
        // The field is put back before the alert runs, so it already shows the stored name while
        // the alert is up.
        putBack();
        nameInUseAlert(name);
        return false;
    }
    // The step's title is set first, and the notification goes out while ssnNmeArray still holds
    // the old name.
    sOTO.undoRedoType = oldName.empty() ? "Name Session" : "Rename Session";
    NotificationCenter::defaultCenter().post(notification::wfRegUndo);
    ssnNmeArray[static_cast<size_t>(s)] = name;
    if (inDelegate)
        inDelegate->setSsnNameField(s, name);
    // A task found under the old name is renamed in place; otherwise one is added under the new
    // name. The change is announced once, after either.
    if (installedLink) {
        if (linked)
            installedLink->renameGlobalTask(static_cast<size_t>(*linked), name);
        else
            installedLink->addGlobalTask(name);
        installedLink->globalTasksChanged();
    }
    return true;
}

// Does nothing for an invalid session number or an unnamed session, so no empty undo step arises.
void InstrumentationArrays::deleteSessionNameDate(int s) {
    if (!validSession(s) || ssnNmeArray.size() <= static_cast<size_t>(s) ||
        ssnNmeArray[static_cast<size_t>(s)].empty())
        return;
    const std::string name = ssnNmeArray[static_cast<size_t>(s)];
    sOTO.undoRedoType = "Delete Session Name/Date";
    bool linked = false;
    const auto globals = globalTasks();
    for (const auto& task : globals)
        linked = linked || nameOf(task) == name;
    // Without a linked task the removal registers no step; the name still deserves one.
    if (!linked)
        NotificationCenter::defaultCenter().post(notification::wfRegUndo);
    // Runs from the last task to the first, so a removal does not shift the places still to be
    // visited: with matches at 1 and 3, removing 3 first leaves 1 where it was. A match means the
    // list was not empty, so installedLink is set.
    for (size_t g = globals.size(); g-- > 0;)
        if (nameOf(globals[g]) == name)
            installedLink->removeGlobalTask(g);
    ssnNmeArray[static_cast<size_t>(s)].clear();
    ssnDateArray.resize(SessionCount);
    ssnDateArray[static_cast<size_t>(s)].clear();
    if (inDelegate) {
        inDelegate->setSsnNameField(s, "");
        inDelegate->setSsnDateField(s, "");
    }
    // No session has the number -1, so none stays marked once this one is done.
    ssnNmDtToDelete = -1;
}

} // namespace tavrine
