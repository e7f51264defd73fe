#pragma once
// A named recording session is linked by name to a global task of project management, which carries
// its date: naming a session makes or renames that task, and deleting the name removes it. Project
// management stands above the sessions, so it answers what they ask of its global tasks through this
// interface, installed once for the run; without it a session is linked to no task.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

// One global task as a session sees it.
struct LinkedGlobalTask {
    std::optional<std::string> name; // none when the task's row is too short to hold one
    std::string dueDate;             // "MM-dd-yyyy HH:mm", empty when none
    std::string completedDate;
};

class GlobalTaskLink {
public:
    virtual ~GlobalTaskLink() = default;
    // Every global task, in the list's order.
    virtual std::vector<LinkedGlobalTask> globalTasks() const = 0;
    virtual void renameGlobalTask(size_t g, const std::string& name) = 0;
    virtual void addGlobalTask(const std::string& name) = 0;
    // Removes global task g as a session's delete does: the undo step is already named.
    virtual void removeGlobalTask(size_t g) = 0;
    // The task counts, displays and the open project-management window brought in step.
    virtual void globalTasksChanged() = 0;
};

// Not owned; null takes the link away.
void setGlobalTaskLink(GlobalTaskLink* link);

} // namespace tavrine
