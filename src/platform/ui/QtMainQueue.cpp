/*
 * Runs posted work through single-shot timers, so even work without a delay waits for the event
 * loop.
 */
#include "platform/ui/QtMainQueue.h"

#include <QTimer>
#include <cmath>

namespace tavrine {

void QtMainQueue::post(std::function<void()> fn) {
    postAfter(0, std::move(fn));
}

CancelHandle QtMainQueue::postAfter(double seconds, std::function<void()> fn) {
    // The timer and the handle share this flag, which is read only when the timer fires.
    auto cancelled = std::make_shared<bool>(false);
    int ms = seconds <= 0 ? 0 : static_cast<int>(std::lround(seconds * 1000.0));
    QTimer::singleShot(ms, Qt::PreciseTimer, this, [cancelled, fn = std::move(fn)] {
        if (!*cancelled)
            fn();
    });
    return CancelHandle(cancelled);
}

} // namespace tavrine
