/*
 * Sends diagnostic lines to the standard error, or into the current LogCapture when there is one.
 * Captures are linked through previous_, and a single mutex guards both the current capture and
 * the output. A capture is checked before the environment setting, so it receives lines even when
 * output is silenced.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tavrine {

namespace {

std::mutex logMutex;
LogCapture* capture = nullptr;

bool silencedByEnvironment() {
    // Read once, on the first line that no capture takes; changing the variable later has no
    // effect.
    static const bool silenced = [] {
        const char* setting = std::getenv("TAVRINE_LOG");
        if (!setting)
            return false;
        const std::string_view value(setting);
        return value == "off" || value == "0" || value == "none";
    }();
    return silenced;
}

} // namespace

void logLine(std::string_view category, std::string_view text) {
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const std::lock_guard lock(logMutex);
    if (capture) {
        capture->lines_.push_back({std::string(category), std::string(text)});
        return;
    }
    if (silencedByEnvironment())
        return;
    // One write per line, so that lines of two threads never interleave.
    std::string line;
    // The 3 covers ": " and the closing line feed.
    line.reserve(category.size() + text.size() + 3);
    line.append(category).append(": ").append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

LogCapture::LogCapture() {
    const std::lock_guard lock(logMutex);
    previous_ = capture;
    capture = this;
}

LogCapture::~LogCapture() {
    const std::lock_guard lock(logMutex);
    if (capture == this)
        capture = previous_;
}

bool LogCapture::contains(std::string_view part) const {
    for (const LogEntry& entry : lines_)
        if (entry.text.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace tavrine
