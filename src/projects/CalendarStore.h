#pragma once
// Tavrine's own iCalendar file, where the calendar export puts the due tasks of a team member. Desktop
// calendars subscribe to it or import it; Tavrine writes into none of them.
//
// The file may hold more than Tavrine's events: the user may have merged it with other calendars, or a
// calendar program may have added to it. Only events carrying Tavrine's key (`X-TAVRINE-KEY`) are
// Tavrine's; every other component, and the calendar's own properties, are written back exactly as
// they were read, byte for byte. Re-serialising them through libical would not do: it splits
// "CATEGORIES:a,b" into two properties and drops the escapes of unknown properties' values. So the file
// is kept as its raw text cut into top-level components, and libical parses the whole text to check it
// and to read Tavrine's events; only Tavrine's new or changed events are written by libical.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TextNumbers.h"

namespace tavrine {

// One event as Tavrine writes it; every time is written in UTC.
struct CalendarEvent {
    std::string uid;
    std::string key; // X-TAVRINE-KEY
    std::string summary;
    std::string description; // empty: no DESCRIPTION
    text::TimePoint start{};
    text::TimePoint end{};
    text::TimePoint stamp{}; // DTSTAMP, the export's time
};

class CalendarStore {
public:
    static constexpr const char* kKeyProperty = "X-TAVRINE-KEY";
    static constexpr const char* kProductId = "-//Tavrine//Tavrine Calendar Export//EN";

    CalendarStore();
    ~CalendarStore();
    CalendarStore(CalendarStore&&) noexcept;
    CalendarStore& operator=(CalendarStore&&) noexcept;
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    // Reads the file at `path`; a missing or empty file is an empty calendar. On failure the store is
    // left empty and the reason is returned (a file that cannot be read, or that is not an iCalendar
    // file Tavrine can keep unchanged).
    std::optional<std::string> load(const std::string& path);
    // Takes `text` as the file's content; as `load`.
    std::optional<std::string> loadText(const std::string& text);

    // Tavrine's events in file order, as [SUMMARY, UID].
    std::vector<std::pair<std::string, std::string>> tavrineEvents() const;
    bool hasEvent(const std::string& uid) const;

    enum class Put { Added, Updated, Unchanged };
    // Updates Tavrine's event with the event's UID in place, or adds it at the end. An event whose
    // summary, start, end and description are already those given is left as it is (DTSTAMP included).
    Put putEvent(const CalendarEvent& event);
    // Something was added or updated since the file was read.
    bool changed() const { return changed_; }

    // The whole file as it would be written.
    std::string text() const;
    // Writes the whole file atomically, making its folder when missing; the reason on failure, when
    // the old file is left as it was.
    std::optional<std::string> write(const std::string& path) const;

private:
    struct Block;
    std::optional<std::string> split(const std::string& text);
    std::optional<std::string> readComponents(const std::string& text);
    void clear();

    std::string head_; // from BEGIN:VCALENDAR up to the first component
    std::vector<Block> blocks_;
    std::string tail_; // END:VCALENDAR and whatever follows it
    bool changed_ = false;
};

// $XDG_DATA_HOME/tavrine/calendar.ics, or ~/.local/share/tavrine/calendar.ics when the variable is unset,
// empty or not an absolute path.
std::string calendarFilePath();

} // namespace tavrine
