/*
 * Hands out the main queue and implements one driven by hand, whose clock is moved by calls
 * instead of real time. Each posted function becomes a task with a due time and a sequence number,
 * and runNextDue runs the earliest one within a limit. Both drain and advance repeat that until
 * nothing is due, so work posted by a running task can run in the same call.
 */
#include "platform/MainQueue.h"

#include <algorithm>

namespace tavrine {

namespace {
MainQueue* installedQueue = nullptr;
}

MainQueue& MainQueue::main() {
    if (installedQueue)
        return *installedQueue;
    static ManualMainQueue fallback;
    return fallback;
}

void MainQueue::setMain(MainQueue* queue) {
    installedQueue = queue;
}

void ManualMainQueue::post(std::function<void()> fn) {
    postAfter(0, std::move(fn));
}

CancelHandle ManualMainQueue::postAfter(double seconds, std::function<void()> fn) {
    auto cancelled = std::make_shared<bool>(false);
    tasks_.push_back({now_ + (seconds > 0 ? seconds : 0.0), seq_++, cancelled, std::move(fn)});
    return CancelHandle(cancelled);
}

bool ManualMainQueue::runNextDue(double limit) {
    auto best = tasks_.end();
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (it->due > limit)
            continue;
        // Tasks due at the same time run in the order they were posted.
        if (best == tasks_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq))
            best = it;
    }
    if (best == tasks_.end())
        return false;
    Task task = std::move(*best);
    // Removed before it is called, because the function may itself post and so change tasks_.
    tasks_.erase(best);
    // Moved before the call, so delays count from the task's own time: in advance(5) from 0, a
    // task due at 2 that posts another after 1 second gets it run at 3.
    now_ = std::max(now_, task.due);
    if (!*task.cancelled)
        task.fn();
    // A cancelled task is used up here too, and so counts in the totals of drain and advance.
    return true;
}

size_t ManualMainQueue::drain() {
    size_t ran = 0;
    while (runNextDue(now_))
        ++ran;
    return ran;
}

size_t ManualMainQueue::advance(double seconds) {
    // The clock never runs backwards (nor turns into NaN, which would make every task due at once).
    double target = now_ + (seconds > 0 ? seconds : 0.0);
    size_t ran = 0;
    while (runNextDue(target))
        ++ran;
    now_ = target;
    return ran;
}

size_t ManualMainQueue::pendingCount() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !*t.cancelled; });
}

} // namespace tavrine
