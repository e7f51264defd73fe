#include "platform/ui/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tavrine {

namespace {

FirstPaintTriggers triggered; // touched by the main thread only

// Watches every event of the program until the first paint, then hands the work to the event loop and
// goes. The fallback timer ends it the same way.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* context, std::function<void()> work, int fallbackMs)
        : QObject(QCoreApplication::instance()), context_(context), work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { fire(triggered.fallback); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            // Queued: the paint in progress, and the flush that puts it on screen, come first.
            QMetaObject::invokeMethod(
                this, [this] { fire(triggered.paint); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void fire(int& byTrigger) {
        if (fired_)
            return;
        fired_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        if (context_ && work_) {
            ++byTrigger;
            work_();
        }
        deleteLater();
    }

    QPointer<QObject> context_;
    std::function<void()> work_;
    bool fired_ = false;
};

} // namespace

void afterFirstPaint(QObject* context, std::function<void()> work, int fallbackMs) {
    new FirstPaintWatch(context, std::move(work), fallbackMs);
}

FirstPaintTriggers firstPaintTriggers() {
    return triggered;
}

} // namespace tavrine
