// The calendar export of a member's due tasks into Tavrine's own iCalendar file.
//
// Events are found again by their UID, never by their title alone: a title is shared by tasks of other
// productions and by events Tavrine never made, and it changes when a task is completed. Nothing is
// written until every event is in place, and then the whole file at once, so a failure leaves the old
// file whole.

#include "projects/WfCalendar.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/AlertPresenter.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "projects/CalendarStore.h"
#include "projects/WorkFlowArrays.h"

namespace tavrine {

namespace {

constexpr auto kEventLength = std::chrono::seconds(60);
const std::string kCompletedSuffix = " √";

// Characters that would need escaping in a property value, the key's separator, and the escape itself.
std::string keyPart(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '%' || c == '/' || c == ',' || c == ';' || c == '\\') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        } else {
            out += ch;
        }
    }
    return out;
}

bool qualifies(const WfTaskRow& row, size_t member) {
    const std::string& assignment = taskCell(row, wftask::Assignment);
    return member < assignment.size() && assignment[member] == '1' &&
           taskCell(row, wftask::Due) == wfflag::DueYes;
}

// Adds or updates the event of one qualifying task row.
void putTaskEvent(CalendarStore& store, const WfTaskRow& row, bool global, const std::string& prdctnID,
                  const CalendarExportContext& context, CalendarExportRun& run) {
    const std::string& cueId = taskCell(row, wftask::CueId);
    const std::string& name = taskCell(row, wftask::Name);
    const bool done = taskCell(row, wftask::Completed) == wfflag::DoneYes;
    const std::string openTitle = prdctnID + "_" + (global ? "" : cueId) + "_" + name;
    const std::string title = done ? openTitle + kCompletedSuffix : openTitle;
    const std::string& dateText = taskCell(row, done ? wftask::CompletedDate : wftask::DueDate);
    const std::optional<text::TimePoint> start = WorkFlowArrays::txtToDate(dateText);
    if (!start) {
        logLine(logcat::projects, "Calendar export: the task “" + title + "” has the date “" + dateText +
                                      "”, which does not read as a date; it got no event.");
        ++run.skipped;
        return;
    }
    CalendarEvent event;
    event.key = calendarKey(context.production, global ? "global" : "cue", cueId, name);
    event.uid = calendarUid(event.key);
    event.summary = title;
    event.ownSummaries = {openTitle, openTitle + kCompletedSuffix};
    event.description = taskCell(row, wftask::Note);
    event.start = *start;
    event.end = *start + kEventLength;
    event.stamp = context.now;
    switch (store.putEvent(event)) {
    case CalendarStore::Put::Added:
        ++run.added;
        break;
    case CalendarStore::Put::Updated:
        ++run.updated;
        break;
    case CalendarStore::Put::Unchanged:
        ++run.unchanged;
        break;
    case CalendarStore::Put::Refused:
        logLine(logcat::projects, "Calendar export: the calendar file holds a component of another program "
                                  "with the UID “" +
                                      event.uid + "” of the task “" + title + "”; the task got no event.");
        ++run.refused;
        break;
    case CalendarStore::Put::Repeated:
        ++run.repeated;
        break;
    }
}

// One sentence per reason why qualifying tasks got no event, a line each.
std::string skippedText(const CalendarExportRun& run) {
    struct Reason {
        int count;
        const char* one;
        const char* several;
    };
    const Reason reasons[] = {
        {run.skipped, "1 task got no event: its date does not read as a date.",
         " tasks got no event: their dates do not read as dates."},
        {run.refused,
         "1 task got no event: an event of another program in the calendar file has its identifier.",
         " tasks got no event: events of other programs in the calendar file have their identifiers."},
        {run.repeated, "1 task got no event: another task of the same cue ID has the same name.",
         " tasks got no event: other tasks of the same cue IDs have the same names."},
    };
    std::string text;
    for (const Reason& reason : reasons) {
        if (reason.count <= 0)
            continue;
        text += text.empty() ? "" : "\n";
        text += reason.count == 1 ? std::string(reason.one) : std::to_string(reason.count) + reason.several;
    }
    return text;
}

// How long an export waits for another one, of another Tavrine, to finish its read, change and write.
constexpr auto kLockPatience = std::chrono::seconds(10);

// The lock file of the calendar at `path`, hidden beside it; it lives only while an export holds it.
std::string lockPathOf(const std::string& path) {
    const std::filesystem::path calendar(path);
    return (calendar.parent_path() / ("." + calendar.filename().string() + ".lock")).string();
}

// Reads the calendar, puts the member's events and writes it, holding the calendar's lock throughout, so
// that exports of several Tavrines at once each add to what the others wrote. Where no lock can be made
// (a folder that takes no new file, a data folder that is a file), no one can write the calendar
// either: the export goes on and its read or write says what is wrong.
void exportUnderLock(size_t member, const CalendarExportContext& context, CalendarExportRun& run) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(context.path).parent_path(), ignored);
    FileLock lock;
    if (lock.take(lockPathOf(context.path), kLockPatience) == ETIMEDOUT) {
        run.problem = "Another Tavrine has been writing to it for more than " +
                      std::to_string(std::chrono::seconds(kLockPatience).count()) +
                      " seconds. Nothing was exported: export again once the other Tavrine is done.";
        run.problemInWriting = true;
        return;
    }
    CalendarStore store;
    run.problem = wFA.loadClndrEvnts(store, context.path);
    if (run.problem)
        return;
    wFA.qTsksToClndr(store, member, context, run);
    wFA.glblTsksToClndr(store, member, context, run);
    if (store.changed()) {
        run.problem = store.write(context.path);
        run.written = !run.problem;
        run.problemInWriting = !run.written;
    }
}

void skippedAlert(const std::string& skipped) {
    Alert alert;
    alert.messageText = "Some tasks were not written to your calendar.";
    alert.informativeText = skipped;
    alert.buttons = {"OK"};
    AlertPresenter::current().runAlert(alert);
}

} // namespace

std::string calendarKey(const std::string& production, const std::string& kind, const std::string& cueId,
                        const std::string& name) {
    return keyPart(production) + "/" + kind + "/" + keyPart(cueId) + "/" + keyPart(name);
}

std::string calendarUid(const std::string& key) {
    // ASCII only, so that every calendar program keeps it as it is.
    static const char* hex = "0123456789ABCDEF";
    std::string out(CalendarStore::kUidPrefix);
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out + std::string(CalendarStore::kUidSuffix);
}

void WorkFlowArrays::clndrAlert(const std::string& path, const std::string& reason,
                                const std::string& skipped, bool writing) {
    Alert alert;
    // A folder in the way is neither a read nor a write of the file: the reason says what to do.
    if (calendarFolderProblem(path) == reason)
        alert.messageText = "Tavrine could not use the folder of its calendar file.";
    else if (writing)
        alert.messageText = "Tavrine could not write its calendar file.";
    else
        alert.messageText = "Tavrine could not read its calendar file.";
    alert.informativeText = path + "\n" + reason;
    alert.warning = true;
    if (!skipped.empty())
        alert.informativeText += "\n" + skipped;
    alert.buttons = {"OK"};
    AlertPresenter::current().runAlert(alert);
}

std::optional<std::string> WorkFlowArrays::loadClndrEvnts(CalendarStore& store, const std::string& path) {
    if (auto problem = store.load(path))
        return problem;
    for (auto& [title, uid] : store.tavrineEvents())
        tsksMeetsArr.push_back({title, uid});
    return std::nullopt;
}

// Every row in the order of the task-major layout: task by task, cue by cue.
void WorkFlowArrays::qTsksToClndr(CalendarStore& store, size_t m, const CalendarExportContext& context,
                                  CalendarExportRun& run) const {
    for (const WfTaskRow& row : allQsTsksArray)
        if (qualifies(row, m))
            putTaskEvent(store, row, false, prdctnID, context, run);
}

void WorkFlowArrays::glblTsksToClndr(CalendarStore& store, size_t m, const CalendarExportContext& context,
                                     CalendarExportRun& run) const {
    for (const WfTaskRow& row : mstrGlblTaskArray)
        if (qualifies(row, m))
            putTaskEvent(store, row, true, prdctnID, context, run);
}

CalendarExportRun exportTasksToCalendar(size_t member, const CalendarExportContext& context) {
    CalendarExportRun run;
    // What a write killed at its last step left is of no use, whether or not this export writes.
    removeLeftTemporaries(context.path);
    // The lock is let go before any alert: another Tavrine need not wait for this one's user.
    exportUnderLock(member, context, run);
    wFA.tsksMeetsArr.clear();
    const std::string skipped = skippedText(run);
    if (run.problem)
        WorkFlowArrays::clndrAlert(context.path, *run.problem, skipped, run.problemInWriting);
    else if (!skipped.empty())
        skippedAlert(skipped);
    return run;
}

} // namespace tavrine
