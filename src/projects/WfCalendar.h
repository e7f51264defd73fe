#pragma once
// The calendar export: the due tasks of one team member become events of Tavrine's own iCalendar file
// (projects/CalendarStore). There is no calendar service to ask for access; the export runs at once.
//
//   qualifies   assigned (the member's character of the assignment is "1") and due ("dYes")
//   title       production ID + "_" + cue ID + "_" + task name; a global task has "__" + its name; " √"
//               is added once the task is completed
//   start       the due date, or the completed date once completed; the event lasts one minute
//   identity    a key of production, kind, cue ID and task name; the UID is made from it, so one task
//               keeps one event whichever member exports it and however often. The event is found again
//               by its UID, also when a calendar program has dropped the key (CalendarStore)

#include <optional>
#include <string>

#include "platform/TextNumbers.h"

namespace tavrine {

// What one export works with, fixed when the command runs.
struct CalendarExportContext {
    std::string production; // the production text, or the document's name when that is empty
    text::TimePoint now{};  // DTSTAMP of what is written
    std::string path;       // the calendar file
};

// What one export did.
struct CalendarExportRun {
    int added = 0, updated = 0, unchanged = 0;
    int skipped = 0;  // qualifying tasks whose date does not read as a date
    int refused = 0;  // qualifying tasks whose UID a component of another program holds
    int repeated = 0; // qualifying tasks whose UID an earlier task of this export has (one cue ID twice)
    bool written = false;
    std::optional<std::string> problem; // why the file could not be read or written
    bool problemInWriting = false;      // the problem arose when the file was to be written
};

// The identity of a task's event. `kind` is "cue" or "global".
std::string calendarKey(const std::string& production, const std::string& kind, const std::string& cueId,
                        const std::string& name);
std::string calendarUid(const std::string& key);

// Removes what killed writes of the file left beside it, reads the file, adds or updates one event per
// qualifying task of `member` (cue-based tasks, then global tasks), writes the file once at the end when
// something changed, holding a lock of the file's own from before the read to after the write (another
// Tavrine exporting at the same moment waits, up to 10 seconds, and then adds its events to these), and
// shows at most one alert: the calendar alert, a warning that says whether the
// file could not be read or could not be written (also when it is, or would become, too large to be read
// again), else a notice when tasks got no event.
CalendarExportRun exportTasksToCalendar(size_t member, const CalendarExportContext& context);

} // namespace tavrine
