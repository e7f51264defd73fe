#pragma once
// fontconfig reads its configuration (its XML files, and the caches of the fonts they name) when a font
// is first asked for: about 5 ms, which the first window's first text field would pay. Read on a thread
// of its own while Qt starts, it is ready by then: Qt's font database finds fontconfig loaded and lists
// the same fonts from it.

#include <thread>

namespace tavrine {

class FontConfigWarmUp {
public:
    // Starts the thread; without one to be had, the first window loads the configuration as before.
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits for the configuration. Called before the first window asks for a font: a configuration
    // asked for while the thread still reads it would be read a second time beside it.
    void wait();

private:
    std::thread thread_;
};

} // namespace tavrine
