#include "platform/ui/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tavrine {

namespace {

// Watches every event of the program until the first paint, then hands the work to the event loop and
// goes. The fallback timer ends it the same way.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* context, std::function<void()> work, int fallbackMs)
        : QObject(QCoreApplication::instance()), context_(context), work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { fire(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            // Queued: the paint in progress, and the flush that puts it on screen, come first.
            QMetaObject::invokeMethod(
                this, [this] { fire(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void fire() {
        if (fired_)
            return;
        fired_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        if (context_ && work_)
            work_();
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

} // namespace tavrine
