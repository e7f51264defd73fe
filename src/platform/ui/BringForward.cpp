#include "platform/ui/BringForward.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tavrine {

namespace {

// The window asked for last: a window that waits for a companion to come on screen comes forward again
// only while no other was asked for in the meantime.
QPointer<QWidget>& lastAsked() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void bringForward(QWidget& window) {
    lastAsked() = &window;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

namespace {

// Watches a window that is about to come on screen, once.
class WhenOnScreen : public QObject {
public:
    WhenOnScreen(QWindow& watched, QWidget& front) : QObject(&watched), front_(&front) {
        watched.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool onScreen = event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed();
        if (!onScreen && event->type() != QEvent::Hide)
            return false;
        watched->removeEventFilter(this);
        deleteLater();
        if (onScreen && front_ && front_->isVisible() && lastAsked() == front_)
            bringForward(*front_);
        return false;
    }

private:
    QPointer<QWidget> front_;
};

} // namespace

void bringForwardOver(QWidget& window, QWidget& companion) {
    bringForward(window);
    QWindow* handle = companion.windowHandle();
    if (!companion.isVisible() || !handle || handle->isExposed())
        return;
    new WhenOnScreen(*handle, window);
}

} // namespace tavrine
