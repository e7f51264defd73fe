#pragma once
// fontconfig reads its configuration (its XML files, and the caches of the fonts they name) when a font
// is first asked for: about 5 ms, which the first window's first text field would pay. Read on a thread
// of its own while Qt starts, it is ready by then: Qt's font database finds fontconfig loaded and lists
// the same fonts from it.

#include <functional>
#include <thread>

namespace tavrine {

class FontConfigWarmUp {
public:
    // Starts the thread, which runs `first` (nothing at launch; the tests watch the thread through it)
    // and then loads the configuration. No thread for a launch that carries a startup-notification
    // token, or when none can be had: the first window's fields load the configuration then.
    explicit FontConfigWarmUp(std::function<void()> first = {});
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Whether a thread was started.
    bool started() const { return thread_.joinable(); }
    // Waits for the configuration. Called before the first window asks for a font: a configuration
    // asked for while the thread still reads it would be read a second time beside it.
    void wait();

private:
    std::thread thread_;
};

} // namespace tavrine
