#include "platform/ui/BringForward.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tavrine {

void bringForward(QWidget& window) {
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
        if (onScreen && front_ && front_->isVisible())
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
