#pragma once
// The tap-tempo pad's counting, without a view: the user clicks in time while the pointer is over the
// pad; when it leaves, the clicks become a tempo. The clock is monotonic and injected, so a step of the
// wall clock cannot give a negative or infinite tempo, and tests step it by hand.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

class TempoTap {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TempoTap(Clock clock = [] { return std::chrono::steady_clock::now(); })
        : clock_(std::move(clock)) {}

    std::function<void(const std::string&)> onTap;

    // The pointer entered the pad; only a pad whose window is active arms.
    void mouseEntered(bool windowActive);
    void mouseDown();
    void mouseExited();

    bool readyForTempoTap() const { return ready_; }
    const std::vector<double>& clickArray() const { return clicks_; }
    // The tempo of the present series as "%.2f"; none when the series spans no time.
    std::optional<std::string> tempoFromTaps() const;

private:
    Clock clock_;
    bool ready_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastClickTime_;
    std::vector<double> clicks_;
};

} // namespace tavrine
