#pragma once
// Two independent readers of a written calendar file: libical's own parser, and ics_reader.py, which
// uses nothing but Python's standard library. Tests read every file they make with both and expect them
// to agree.

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tavrine::caltest {

// The fields of one VEVENT both readers give; times as written ("20250310T080000Z").
struct EventFields {
    std::string uid, summary, dtstart, dtend, description, key;
    bool operator==(const EventFields&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const EventFields& e) {
    return out << "{" << e.uid << " | " << e.summary << " | " << e.dtstart << "-" << e.dtend << " | "
               << e.description << " | " << e.key << "}";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    if (!line.empty() && line.back() == '\t')
        cells.push_back("");
    return cells;
}

// The Python reader's lines, or nullopt (with a failure recorded) when it refused the file.
inline std::optional<std::vector<std::string>> pythonLines(const std::string& path) {
    const std::string script = std::string(TAVRINE_TEST_DATA) + "/../projects/ics_reader.py";
    // The system's interpreter when there is one: a version manager's shim takes seconds to start.
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    FILE* pipe = popen((python + " '" + script + "' '" + path + "' 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "python3 could not be started";
        return std::nullopt;
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    if (const int status = pclose(pipe); status != 0) {
        ADD_FAILURE() << "ics_reader.py refused " << path << ": " << output;
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each component directly inside the calendar as the Python reader gives it: its COMPONENT line and
// the PROP lines of it and of its subcomponents. Element 0 holds the calendar's own properties.
inline std::vector<std::vector<std::string>> topComponents(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> components(1);
    for (const std::string& line : lines) {
        if (line.rfind("COMPONENT\t", 0) == 0)
            components.emplace_back();
        components.back().push_back(line);
    }
    return components;
}

inline std::vector<EventFields> pythonEvents(const std::vector<std::string>& lines) {
    std::vector<EventFields> events;
    for (const auto& component : topComponents(lines)) {
        if (component.empty() || component.front() != "COMPONENT\tVEVENT")
            continue;
        EventFields e;
        for (const std::string& line : component) {
            const auto cells = splitTabs(line);
            if (cells.size() != 5 || cells[1] != "VCALENDAR/VEVENT")
                continue;
            const std::string value = fromHex(cells[4]);
            std::string* field = cells[2] == "UID"             ? &e.uid
                                 : cells[2] == "SUMMARY"       ? &e.summary
                                 : cells[2] == "DTSTART"       ? &e.dtstart
                                 : cells[2] == "DTEND"         ? &e.dtend
                                 : cells[2] == "DESCRIPTION"   ? &e.description
                                 : cells[2] == "X-TAVRINE-KEY" ? &e.key
                                                               : nullptr;
            if (field)
                *field = value;
        }
        events.push_back(e);
    }
    return events;
}

inline std::string timeText(icaltimetype time) {
    if (icaltime_is_null_time(time))
        return {};
    char* text = icaltime_as_ical_string_r(time);
    std::string out = text;
    std::free(text);
    return out;
}

// libical's reading of the file's events, or nullopt (with a failure recorded) when it refused it.
inline std::optional<std::vector<EventFields>> libicalEvents(const std::string& path) {
    const std::string text = readFile(path);
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        ADD_FAILURE() << "libical did not read a calendar from " << path;
        if (calendar)
            icalcomponent_free(calendar);
        return std::nullopt;
    }
    std::vector<EventFields> events;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        EXPECT_EQ(icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY), nullptr);
        EventFields e;
        auto text = [](const char* t) { return std::string(t ? t : ""); };
        e.uid = text(icalcomponent_get_uid(c));
        e.summary = text(icalcomponent_get_summary(c));
        e.description = text(icalcomponent_get_description(c));
        // As written: an event without DTEND has none here either.
        e.dtstart = timeText(icalcomponent_get_dtstart(c));
        if (icalproperty* end = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY))
            e.dtend = timeText(icalproperty_get_dtend(end));
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
            if (text(icalproperty_get_x_name(p)) == "X-TAVRINE-KEY")
                e.key = text(icalproperty_get_x(p));
        events.push_back(e);
    }
    icalcomponent_free(calendar);
    return events;
}

// Reads the file with both readers, expects them to agree, and gives their events.
inline std::vector<EventFields> readBackTwice(const std::string& path) {
    const auto lines = pythonLines(path);
    const auto fromLibical = libicalEvents(path);
    if (!lines || !fromLibical)
        return {};
    const auto fromPython = pythonEvents(*lines);
    EXPECT_EQ(fromPython, *fromLibical) << "the two readers disagree about " << path;
    return fromPython;
}

} // namespace tavrine::caltest
