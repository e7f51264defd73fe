#pragma once
// Tavrine's own iCalendar file, where the calendar export puts the due tasks of a team member. Desktop
// calendars subscribe to it or import it; Tavrine writes into none of them.
//
// The file may hold more than Tavrine's events: the user may have merged it with other calendars, or a
// calendar program may have added to it. Tavrine finds its events by UID. The key (`X-TAVRINE-KEY`) only
// confirms: many calendar programs drop unknown properties when they rewrite a file, so an event that
// has lost its key is still Tavrine's when its content is: a plain (not recurring) event whose summary
// is one that Tavrine gives the task. A component with Tavrine's UID and other content (another key,
// another kind of component, a recurrence, a summary of its own) is not Tavrine's: it is kept as it is,
// and Tavrine writes no event beside it, since no two components of a calendar may share a UID. Every
// component that is not Tavrine's, and the calendar's own properties, are written back exactly as
// they were read, byte for byte. Re-serialising them through libical would not do: it splits
// "CATEGORIES:a,b" into two properties and drops the escapes of unknown properties' values. So the file
// is kept as its raw text cut into top-level components, and libical parses the whole text to check it
// and to read Tavrine's events; only Tavrine's new or changed events are written by libical.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RegularFileOpen.h"
#include "platform/TextNumbers.h"

namespace tavrine {

// One event as Tavrine writes it; every time is written in UTC.
struct CalendarEvent {
    std::string uid;
    std::string key; // X-TAVRINE-KEY
    std::string summary;
    // Every summary Tavrine gives this event (the task open and completed): an event found without its
    // key is Tavrine's only with one of these.
    std::vector<std::string> ownSummaries;
    std::string description; // empty: no DESCRIPTION
    text::TimePoint start{};
    text::TimePoint end{};
    text::TimePoint stamp{}; // DTSTAMP, the export's time
};

class CalendarStore {
public:
    static constexpr const char* kKeyProperty = "X-TAVRINE-KEY";
    static constexpr const char* kProductId = "-//Tavrine//Tavrine Calendar Export//EN";
    // Every UID Tavrine makes begins and ends with these.
    static constexpr std::string_view kUidPrefix = "tavrine-";
    static constexpr std::string_view kUidSuffix = "@tavrine";

    CalendarStore();
    ~CalendarStore();
    CalendarStore(CalendarStore&&) noexcept;
    CalendarStore& operator=(CalendarStore&&) noexcept;
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    // What a calendar may be. Reading one takes about 7 microseconds and 0.8 KB for every content line
    // (a property, or a line that begins or ends a component), whatever the line holds, and a little
    // for every byte of a long one. Tavrine writes some hundreds of events of nine lines each; the
    // limits hold more than ten thousand such events, or merged calendars of long notes, and keep every
    // read within about a second and 110 MB. A file past either limit is refused before any of it is
    // built.
    static constexpr uint64_t kMaxFileBytes = 8'000'000;
    static constexpr uint64_t kMaxContentLines = 100'000;

    // Reads the file at `path`; a missing or empty file is an empty calendar. On failure the store is
    // left empty and the reason is returned (a file that cannot be read, one past the limits above, or
    // one that is not an iCalendar file Tavrine can keep unchanged). A file larger than kMaxFileBytes is
    // not read. The file is opened by `opener`.
    std::optional<std::string> load(const std::string& path, const FileOpener& opener = FileOpener::system());
    // Takes `text` as the file's content; as `load`.
    std::optional<std::string> loadText(const std::string& text);

    // The events that look like Tavrine's in file order, as [SUMMARY, UID]: those with its key or its
    // form of UID.
    std::vector<std::pair<std::string, std::string>> tavrineEvents() const;

    enum class Put { Added, Updated, Unchanged, Refused, Repeated };
    // Updates Tavrine's event with the event's UID in place (giving it back its key when a calendar
    // program dropped it), or adds it at the end; further copies of Tavrine's event under that UID are
    // removed. An event whose summary, start, end, description and key are already those given is left
    // as it is (DTSTAMP included). Refused, and nothing of Tavrine's under the UID kept, when a
    // component that is not Tavrine's holds the UID; Repeated, and nothing changed, when an event with
    // the UID was already put since the file was read (two tasks of one identity).
    Put putEvent(const CalendarEvent& event);
    // Something was added or updated since the file was read.
    bool changed() const { return changed_; }

    // The whole file as it would be written.
    std::string text() const;
    // Writes the whole file atomically, making its folder when missing; the reason on failure, when
    // the old file is left as it was. A text past the limits above is refused before anything is
    // written: the file could not be read again. The refusal says what the user can do: make room in
    // the file, or, when the calendar was new (no file, or an empty one), export fewer events.
    std::optional<std::string> write(const std::string& path) const;

private:
    struct Block;
    std::optional<std::string> split(const std::string& text);
    std::optional<std::string> readComponents(const std::string& text);
    void clear();

    std::string head_; // from BEGIN:VCALENDAR up to the first component
    std::vector<Block> blocks_;
    std::string tail_;          // END:VCALENDAR and whatever follows it
    std::set<std::string> put_; // UIDs put since the file was read
    bool changed_ = false;
    bool fresh_ = false; // read from no file or an empty one: it holds only what was put since
};

// $XDG_DATA_HOME/tavrine/calendar.ics, or ~/.local/share/tavrine/calendar.ics when the variable is unset,
// empty or not an absolute path.
std::string calendarFilePath();

// What stands in the way of the folders of the calendar at `path`, said with what to do about it: a file
// where one of them should be, or the folder the export must write in (or make the calendar's folder
// in) that may not be written. Nothing when the folders allow the export.
std::optional<std::string> calendarFolderProblem(const std::string& path);

} // namespace tavrine
