#include "projects/CalendarStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <libical/ical.h>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ExportFiles.h"
#include "platform/FreeMemory.h"
#include "platform/RegularFileOpen.h"
#include "platform/SizeTexts.h"

namespace tavrine {

// Named, not file-local: CalendarStore::Block holds one, and a class with linkage should not hold a
// file-local type.
namespace calendarstore {
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;
} // namespace calendarstore

namespace {

using calendarstore::ComponentPtr;

const std::string kNotICalendar = "It is not an iCalendar file, so Tavrine left it as it was.";

// One content line with its folded continuations: where it lies in the file, and its unfolded text.
struct LogicalLine {
    size_t begin = 0, end = 0; // end includes the line break
    std::string text;
};

std::vector<LogicalLine> logicalLines(const std::string& text) {
    std::vector<LogicalLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        std::string line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back().text += line.substr(1);
            lines.back().end = end;
        } else {
            lines.push_back({pos, end, std::move(line)});
        }
        pos = end;
    }
    return lines;
}

// "BEGIN:VEVENT" gives "VEVENT" for the tag "BEGIN:"; names and tags are compared without case.
std::optional<std::string> tagged(const std::string& line, std::string_view tag) {
    if (line.size() <= tag.size())
        return std::nullopt;
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != tag[i])
            return std::nullopt;
    std::string name = line.substr(tag.size());
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool hasParseError(icalcomponent* component) {
    if (icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (hasParseError(c))
            return true;
    return false;
}

icalproperty* keyProperty(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name && std::strcmp(name, CalendarStore::kKeyProperty) == 0)
            return p;
    }
    return nullptr;
}

std::string orEmpty(const char* text) {
    return text ? text : "";
}

icaltimetype utcTime(text::TimePoint when) {
    return icaltime_from_timet_with_zone(std::chrono::system_clock::to_time_t(when), 0,
                                         icaltimezone_get_utc_timezone());
}

bool sameUtcTime(icaltimetype time, text::TimePoint when) {
    return !icaltime_is_null_time(time) && icaltime_is_utc(time) &&
           icaltime_as_timet(time) == std::chrono::system_clock::to_time_t(when);
}

std::string keyOf(icalcomponent* event) {
    icalproperty* key = keyProperty(event);
    return key ? orEmpty(icalproperty_get_x(key)) : std::string();
}

bool recurs(icalcomponent* c) {
    return icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) ||
           icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
}

// Whether a component under the UID of Tavrine's event `e` is that event: a plain event with e's key,
// or, when a calendar program has dropped the key, with a summary Tavrine gives it.
bool isOwn(icalcomponent* c, const CalendarEvent& e) {
    if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT || recurs(c))
        return false;
    if (keyProperty(c))
        return keyOf(c) == e.key;
    const std::string summary = orEmpty(icalcomponent_get_summary(c));
    return std::find(e.ownSummaries.begin(), e.ownSummaries.end(), summary) != e.ownSummaries.end();
}

bool holds(icalcomponent* c, const CalendarEvent& e) {
    return keyProperty(c) && keyOf(c) == e.key && orEmpty(icalcomponent_get_summary(c)) == e.summary &&
           orEmpty(icalcomponent_get_description(c)) == e.description &&
           sameUtcTime(icalcomponent_get_dtstart(c), e.start) &&
           sameUtcTime(icalcomponent_get_dtend(c), e.end);
}

void setDescription(icalcomponent* c, const std::string& description) {
    while (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    if (!description.empty())
        icalcomponent_add_property(c, icalproperty_new_description(description.c_str()));
}

void setKey(icalcomponent* c, const std::string& key) {
    while (icalproperty* p = keyProperty(c)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    icalproperty* property = icalproperty_new_x(key.c_str());
    icalproperty_set_x_name(property, CalendarStore::kKeyProperty);
    icalcomponent_add_property(c, property);
}

void fill(icalcomponent* c, const CalendarEvent& e) {
    setKey(c, e.key);
    icalcomponent_set_dtstamp(c, utcTime(e.stamp));
    icalcomponent_set_dtstart(c, utcTime(e.start));
    icalcomponent_set_dtend(c, utcTime(e.end));
    icalcomponent_set_summary(c, e.summary.c_str());
    setDescription(c, e.description);
}

std::string serialised(icalcomponent* c) {
    char* text = icalcomponent_as_ical_string_r(c);
    std::string out = orEmpty(text);
    std::free(text);
    return out;
}

std::string newCalendarText() {
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(CalendarStore::kProductId));
    return serialised(calendar.get());
}

std::string errnoText(int error) {
    return std::string(std::strerror(error)) + ".";
}

// Why the calendar could not be reached or replaced: its folders when they are the cause, else `error`.
std::string reachText(const std::string& path, int error) {
    return calendarFolderProblem(path).value_or(errnoText(error));
}

constexpr const char* LeftAsItWas = " Tavrine left it as it was.";
// What the user can do about a calendar at its limits: nothing in Tavrine makes it smaller.
constexpr const char* MakeRoom = "\nTo export again, remove old events from the file, or move the file "
                                 "elsewhere: the next export then starts a new calendar in its place.";

// The content lines of `text`, a folded line counted once, counted no further than `limit` + 1.
uint64_t contentLines(std::string_view text, uint64_t limit) {
    uint64_t lines = text.empty() ? 0 : 1;
    for (size_t at = text.find('\n'); at != std::string_view::npos && lines <= limit;
         at = text.find('\n', at + 1))
        if (at + 1 < text.size() && text[at + 1] != ' ' && text[at + 1] != '\t')
            ++lines;
    return lines;
}

// What the user can do about an export too large for a calendar of its own: nothing but its events
// is in it, so only fewer or shorter events make it fit.
constexpr const char* TooManyEvents =
    " Nothing was written: this export has too many events, or too long notes, for one calendar."
    "\nTo export, clear Due on the tasks of this member that need no event, or shorten long task notes, "
    "then export again.";

// A calendar past the limits could not be read again, and no later export could then put its events:
// it is refused before anything is written. `fresh`: the calendar holds nothing but this export's
// events (there was no file, or an empty one).
std::optional<std::string> writeRefusal(std::string_view content, bool fresh) {
    const std::string withEvents = std::string("With the events of this export ") +
                                   (fresh ? "a new calendar file" : "the file") + " would ";
    const std::string advice = fresh ? TooManyEvents : std::string(LeftAsItWas) + MakeRoom;
    if (content.size() > CalendarStore::kMaxFileBytes) {
        const auto [size, most] = distinctSizeTexts(content.size(), CalendarStore::kMaxFileBytes);
        return withEvents + "be " + size + "; a calendar can be at most " + most + "." + advice;
    }
    const uint64_t lines = contentLines(content, std::numeric_limits<uint64_t>::max() - 1);
    if (lines > CalendarStore::kMaxContentLines)
        return withEvents + "hold " + countText(lines) + " lines; a calendar can hold at most " +
               countText(CalendarStore::kMaxContentLines) + "." + advice;
    return std::nullopt;
}

} // namespace

// A top-level component as read (raw), or calendar properties found between components (raw, no
// component). A component also holds what libical read of it; once Tavrine has changed its event, that
// is written instead of the raw text.
struct CalendarStore::Block {
    std::string raw;
    bool isComponent = false;
    ComponentPtr component;
    std::string uid;
    bool dirty = false;
    bool removed = false; // Tavrine's event under a UID it shares with another component: not written
};

CalendarStore::CalendarStore() = default;
CalendarStore::~CalendarStore() = default;
CalendarStore::CalendarStore(CalendarStore&&) noexcept = default;
CalendarStore& CalendarStore::operator=(CalendarStore&&) noexcept = default;

void CalendarStore::clear() {
    head_.clear();
    blocks_.clear();
    tail_.clear();
    put_.clear();
    changed_ = false;
    fresh_ = false;
}

std::optional<std::string> CalendarStore::load(const std::string& path, const FileOpener& opener) {
    clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? loadText("") : std::optional<std::string>(reachText(path, errno));
    if (!S_ISREG(st.st_mode))
        return std::string("It is not a regular file.");
    // What the path names may have changed since: judged again by what was opened.
    const OpenedFile opened = openRegularFile(path, opener);
    if (opened.error != 0)
        return opened.error == ENOENT ? loadText("")
                                      : std::optional<std::string>(reachText(path, opened.error));
    if (!opened.regular())
        return std::string("It is not a regular file.");
    const uint64_t size = static_cast<uint64_t>(opened.info.st_size);
    if (size > kMaxFileBytes) {
        ::close(opened.fd);
        return sizeOverLimitText("The file", size, "a calendar", kMaxFileBytes) + LeftAsItWas + MakeRoom;
    }
    // The size was a look: a file that grew since is read no further than one byte past the limit.
    std::string text;
    text.reserve(static_cast<size_t>(size + 1));
    const int error = readAtMost(opened.fd, kMaxFileBytes, text);
    ::close(opened.fd);
    if (error != 0)
        return errnoText(error);
    if (text.size() > kMaxFileBytes)
        return "The file is larger than " + sizeText(kMaxFileBytes) + ", the most a calendar can be." +
               LeftAsItWas + MakeRoom;
    std::optional<std::string> refusal = loadText(text);
    if (refusal) {
        // What the refused file built goes back to the system: nothing will use it soon.
        std::string().swap(text);
        giveFreeMemoryBack();
    }
    return refusal;
}

std::optional<std::string> CalendarStore::loadText(const std::string& text) {
    clear();
    if (contentLines(text, kMaxContentLines) > kMaxContentLines)
        return "The file holds more than " + countText(kMaxContentLines) +
               " lines; a calendar can hold at most " + countText(kMaxContentLines) + "." + LeftAsItWas +
               MakeRoom;
    // An empty file holds nothing to keep: it becomes a new calendar.
    const bool fresh = text.find_first_not_of(" \t\r\n") == std::string::npos;
    const std::string content = fresh ? newCalendarText() : text;
    std::optional<std::string> problem = split(content);
    if (!problem && !fresh)
        problem = readComponents(content);
    if (problem)
        clear();
    fresh_ = fresh && !problem;
    return problem;
}

// Cuts the text into the calendar's head, its top-level components and its tail, checking that every
// component ends where it began and the calendar is closed.
std::optional<std::string> CalendarStore::split(const std::string& text) {
    std::vector<std::string> open; // names of the components begun and not yet ended
    bool calendarSeen = false;
    size_t headEnd = std::string::npos, blockBegin = 0;
    for (const LogicalLine& line : logicalLines(text)) {
        const auto begins = tagged(line.text, "BEGIN:"), ends = tagged(line.text, "END:");
        if (open.empty()) {
            if (calendarSeen || (line.text.empty() && !begins))
                continue; // blank lines before the calendar, or whatever follows it: head or tail
            if (begins != "VCALENDAR")
                return kNotICalendar;
            calendarSeen = true;
            open.push_back(*begins);
            continue;
        }
        if (open.size() == 1) { // inside the calendar, outside its components
            if (ends == "VCALENDAR") {
                headEnd = std::min(headEnd, line.begin);
                tail_ = text.substr(line.begin);
                open.clear();
            } else if (begins) {
                headEnd = std::min(headEnd, line.begin);
                blockBegin = line.begin;
                open.push_back(*begins);
            } else if (ends) {
                return kNotICalendar;
            } else if (headEnd != std::string::npos) {
                blocks_.push_back(
                    Block{text.substr(line.begin, line.end - line.begin), false, nullptr, {}, false});
            }
            continue;
        }
        if (begins) {
            open.push_back(*begins);
        } else if (ends) {
            if (*ends != open.back())
                return kNotICalendar;
            open.pop_back();
            if (open.size() == 1)
                blocks_.push_back(
                    Block{text.substr(blockBegin, line.end - blockBegin), true, nullptr, {}, false});
        }
    }
    if (!calendarSeen || !open.empty())
        return kNotICalendar;
    head_ = text.substr(0, headEnd);
    return std::nullopt;
}

// Has libical read the whole text: it must be one calendar without a line libical could not read, with
// the components the text was cut into. Tavrine's events keep their parsed component.
std::optional<std::string> CalendarStore::readComponents(const std::string& text) {
    ComponentPtr calendar(icalparser_parse_string(text.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return kNotICalendar;
    if (hasParseError(calendar.get()))
        return std::string("It holds lines that are not iCalendar, so Tavrine left it as it was.");
    auto block = blocks_.begin();
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        while (block != blocks_.end() && !block->isComponent)
            ++block;
        if (block == blocks_.end())
            return kNotICalendar;
        block->component.reset(icalcomponent_new_clone(c));
        block->uid = orEmpty(icalcomponent_get_uid(c));
        ++block;
    }
    while (block != blocks_.end() && !block->isComponent)
        ++block;
    return block == blocks_.end() ? std::nullopt : std::optional<std::string>(kNotICalendar);
}

std::vector<std::pair<std::string, std::string>> CalendarStore::tavrineEvents() const {
    std::vector<std::pair<std::string, std::string>> events;
    for (const Block& block : blocks_) {
        icalcomponent* c = block.component.get();
        if (!c || block.removed || icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT)
            continue;
        const bool tavrineUid = block.uid.starts_with(kUidPrefix) && block.uid.ends_with(kUidSuffix);
        if (keyProperty(c) || tavrineUid)
            events.emplace_back(orEmpty(icalcomponent_get_summary(c)), block.uid);
    }
    return events;
}

CalendarStore::Put CalendarStore::putEvent(const CalendarEvent& event) {
    if (!put_.insert(event.uid).second)
        return Put::Repeated;
    Block* own = nullptr;
    bool foreign = false, removed = false;
    for (Block& block : blocks_) {
        if (!block.component || block.removed || block.uid != event.uid)
            continue;
        if (!isOwn(block.component.get(), event))
            foreign = true;
        else if (!own)
            own = &block;
        else
            block.removed = removed = true; // a copy left by an earlier export that missed the key
    }
    if (foreign && own)
        own->removed = removed = true;
    changed_ = changed_ || removed;
    if (foreign)
        return Put::Refused;
    if (own) {
        if (holds(own->component.get(), event))
            return removed ? Put::Updated : Put::Unchanged;
        fill(own->component.get(), event);
        own->dirty = changed_ = true;
        return Put::Updated;
    }
    ComponentPtr component(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_set_uid(component.get(), event.uid.c_str());
    fill(component.get(), event);
    blocks_.push_back(Block{"", true, std::move(component), event.uid, true});
    changed_ = true;
    return Put::Added;
}

std::string CalendarStore::text() const {
    std::string out = head_;
    for (const Block& block : blocks_)
        if (!block.removed)
            out += block.dirty ? serialised(block.component.get()) : block.raw;
    return out + tail_;
}

std::optional<std::string> CalendarStore::write(const std::string& path) const {
    const std::string content = text();
    if (auto refusal = writeRefusal(content, fresh_))
        return refusal;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error)
        return calendarFolderProblem(path).value_or("The folder " + folder.string() +
                                                    " could not be made: " + error.message() + ".");
    if (auto problem = writeFileAtomically(path, content))
        return calendarFolderProblem(path).value_or(problem->informative);
    return std::nullopt;
}

std::optional<std::string> calendarFolderProblem(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The folders from the top down: the first one missing is made by the export, in the one above it.
    std::filesystem::path at, writtenIn = folder;
    for (const std::filesystem::path& part : folder) {
        const std::filesystem::path above = at;
        at /= part;
        struct stat st {};
        if (::stat(at.c_str(), &st) != 0) {
            writtenIn = above;
            break;
        }
        if (!S_ISDIR(st.st_mode))
            return "\u201C" + at.string() +
                   "\u201D is a file, where Tavrine keeps the folder of its calendar. Move or rename that "
                   "file, then export again: Tavrine then makes the folder.";
    }
    if (writtenIn.empty() || ::access(writtenIn.c_str(), W_OK | X_OK) == 0)
        return std::nullopt;
    const std::string name = "\u201C" + writtenIn.string() + "\u201D";
    if (errno == EROFS)
        return "The folder " + name +
               " is on a disk that cannot be written. Set XDG_DATA_HOME to a folder "
               "on a disk that can be, then export again; the calendar is then kept there.";
    if (errno == EACCES || errno == EPERM)
        return "You may not write in the folder " + name +
               ". Give yourself permission to write in it (chmod "
               "u+rwx), then export again. Nothing was written.";
    return std::nullopt;
}

std::string calendarFilePath() {
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeText = home && home[0] ? home : "";
        if (homeText.empty())
            if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
                homeText = user->pw_dir;
        base = homeText + "/.local/share";
    }
    return (std::filesystem::path(base) / "tavrine" / "calendar.ics").string();
}

} // namespace tavrine
