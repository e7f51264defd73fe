#pragma once
// Deferred work on the main thread: the 0.15 s debounce of "updateMe", refreshes after an undo, the
// movie's delayed notices. The application installs a Qt-timer queue; tests install a ManualMainQueue
// with a virtual clock and drain it.

#include <functional>
#include <memory>
#include <vector>

namespace tavrine {

// A handle to work posted with postAfter(); cancelling it means the work never runs.
class CancelHandle {
public:
    CancelHandle() = default;
    explicit CancelHandle(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
    void cancel() {
        if (cancelled_)
            *cancelled_ = true;
    }
    bool isCancelled() const { return cancelled_ && *cancelled_; }
    bool isValid() const { return cancelled_ != nullptr; }

private:
    std::shared_ptr<bool> cancelled_;
};

class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> fn) = 0;
    virtual CancelHandle postAfter(double seconds, std::function<void()> fn) = 0;

    // The queue the program posts to. Before any is installed a ManualMainQueue serves, so the core
    // works (and can be drained) without a UI.
    static MainQueue& main();
    static void setMain(MainQueue* queue);
};

// A queue with a virtual clock: nothing runs until the test drains it or advances the clock.
class ManualMainQueue : public MainQueue {
public:
    void post(std::function<void()> fn) override;
    CancelHandle postAfter(double seconds, std::function<void()> fn) override;

    double now() const { return now_; }
    // Runs every task due at the current time, including tasks those tasks post for now.
    size_t drain();
    // Moves the clock forward, running due tasks in time order (ties in posting order).
    size_t advance(double seconds);
    size_t pendingCount() const;

private:
    struct Task {
        double due;
        uint64_t seq;
        std::shared_ptr<bool> cancelled;
        std::function<void()> fn;
    };
    bool runNextDue(double limit);

    std::vector<Task> tasks_;
    double now_ = 0;
    uint64_t seq_ = 0;
};

} // namespace tavrine
