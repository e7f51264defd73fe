#pragma once
// Project management of the open document: the team and the cue-based and global tasks. Only the fields
// the document file carries are declared so far; they must survive open and save before the
// project-management window exists.
//
//   cue-based task  one task for every cue of the picture: one task row per cue, stored task-major
//                   (row of task t and cue c at t × cue count + c)
//   global task     a task not tied to a cue; its row's [0] is "Global"
//   assignment      one "0"/"1" per team member in team order, empty while the task was never assigned

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ProgramWide.h"

namespace tavrine {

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

class WorkFlowArrays {
public:
    // ---- saved with the document ----
    std::vector<WfTeamRow> teamArray;
    std::vector<WfTaskRow> allQsTsksArray; // task-major, see above
    std::vector<WfTaskRow> mstrGlblTaskArray;
    std::vector<std::string> justTsksArray; // names of the cue-based tasks in task order
};

TAVRINE_PROGRAM_WIDE(WorkFlowArrays, wFA);

} // namespace tavrine
