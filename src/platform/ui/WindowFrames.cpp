#include "platform/ui/WindowFrames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace tavrine {

namespace {

// Until a window of the program has been framed, a title bar and thin borders are assumed.
constexpr QMargins kGuessedFrame(4, 32, 4, 4);
// The window manager frames a new window shortly after it maps; the second fit waits for that.
constexpr int kFramedAfterMs = 250;

QMargins& lastKnownFrame() {
    static QMargins frame = kGuessedFrame;
    return frame;
}

QMargins frameOf(const QWidget& window) {
    // A window being shown is not framed yet: it has no frame to measure.
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (!window.isVisible() || m.isNull())
        return lastKnownFrame();
    lastKnownFrame() = m;
    return m;
}

const QScreen* screenFor(const QWidget& window) {
    if (const QScreen* at = QGuiApplication::screenAt(window.geometry().center()))
        return at;
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = screenFor(window)) {
        QRect inner = window.geometry();
        inner.moveCenter(screen->availableGeometry().center());
        window.setGeometry(inner);
    }
}

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            // Never placed: the middle of the screen rather than wherever the window manager finds room.
            if (!window_->testAttribute(Qt::WA_Moved))
                centreOnScreen(*window_);
            fitOnScreen(*window_);
            QTimer::singleShot(kFramedAfterMs, this, [this] {
                if (window_ && window_->isVisible() && !window_->isMaximized() && !window_->isFullScreen())
                    fitOnScreen(*window_);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void fitOnScreen(QWidget& window) {
    const QScreen* screen = screenFor(window);
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    QRect inner = window.geometry();
    inner.setSize(inner.size().boundedTo(room).expandedTo(window.minimumSize().boundedTo(room)));
    if (!window.testAttribute(Qt::WA_Moved) && !window.isVisible())
        inner.moveCenter(area.center());
    const int left = area.left() + frame.left(), top = area.top() + frame.top();
    const int right = area.right() - frame.right() - inner.width() + 1;
    const int bottom = area.bottom() - frame.bottom() - inner.height() + 1;
    inner.moveTo(std::clamp(inner.left(), left, std::max(left, right)),
                 std::clamp(inner.top(), top, std::max(top, bottom)));
    if (inner != window.geometry())
        window.setGeometry(inner);
}

void keepOnScreen(QWidget& window) {
    const char* const installed = "tavrineKeepOnScreen";
    if (window.property(installed).toBool())
        return;
    window.setProperty(installed, true);
    window.installEventFilter(new OnScreenKeeper(window));
}

} // namespace tavrine
