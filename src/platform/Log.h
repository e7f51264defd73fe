#pragma once
// Diagnostic lines: what the program notes for whoever runs it from a terminal, never shown to the user.
// Every one goes through `logLine`, to the standard error as "category: text", so that the standard
// output carries only a program's real output (a benchmark's JSON, a tool's result). Setting
// TAVRINE_LOG=off in the environment silences them; a test captures them with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

// The areas lines come from.
namespace logcat {
inline constexpr std::string_view alert = "alert";
inline constexpr std::string_view document = "document";
inline constexpr std::string_view timingNotes = "timingnotes";
inline constexpr std::string_view tempoSearch = "temposearch";
inline constexpr std::string_view timeline = "timeline";
inline constexpr std::string_view timingWindows = "timingwindows";
inline constexpr std::string_view instrumentation = "instrumentation";
inline constexpr std::string_view projects = "projects";
inline constexpr std::string_view qt = "qt";
} // namespace logcat

void logLine(std::string_view category, std::string_view text);

struct LogEntry {
    std::string category;
    std::string text;
};

// While it lives, every line goes into `lines()` instead of to the standard error (the latest capture
// wins; the one before it takes over again when it goes).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& lines() const { return lines_; }
    // Whether a captured line contains `part`.
    bool contains(std::string_view part) const;

private:
    friend void logLine(std::string_view, std::string_view);
    std::vector<LogEntry> lines_;
    LogCapture* previous_ = nullptr;
};

} // namespace tavrine
