#include "platform/ui/BringForward.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <map>
#include <vector>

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

namespace {

// A control that can take the keys: on screen, enabled, taking focus by Tab or click; not a menu bar,
// which holds the keyboard only while its menus are being walked.
bool takesKeys(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() && !widget->isWindow() &&
           widget->focusPolicy() != Qt::NoFocus && !qobject_cast<const QMenuBar*>(widget);
}

bool isShownWindow(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

// A window the user works in: not a menu, a tool tip or another transient popup.
bool isWorkWindow(const QWidget* widget) {
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

class KeyboardKeeper : public QObject {
public:
    KeyboardKeeper() : QObject(qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (takesKeys(now))
                places_[now->window()] = now;
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
            isWorkWindow(static_cast<QWidget*>(watched)))
            activated(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void activated(QWidget& window) {
        if (isShownWindow(&window)) {
            // Most recent first, each window once.
            std::erase_if(history_, [&window](const QPointer<QWidget>& w) { return !w || w == &window; });
            history_.insert(history_.begin(), &window);
        }
        settleLater();
    }

    // After Qt has put the focus back in the window it activated.
    void settleLater() {
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { settle(); });
        }
    }

    void settle() {
        pending_ = false;
        std::erase_if(places_, [](const auto& place) { return !place.second; });
        QWidget* active = QApplication::activeWindow();
        if (!active || !isWorkWindow(active))
            return;
        if (!active->isVisible()) {
            // Activated after it went: the window the user was in takes the activation back.
            active = nullptr;
            for (const QPointer<QWidget>& window : history_)
                if (isShownWindow(window)) {
                    window->activateWindow();
                    QApplication::setActiveWindow(window);
                    active = window;
                    break;
                }
        }
        if (!active || takesKeys(active->focusWidget()))
            return;
        const QPointer<QWidget> left = places_[active];
        if (takesKeys(left) && left->window() == active) {
            left->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        for (QWidget* next = active->nextInFocusChain(); next && next != active;
             next = next->nextInFocusChain())
            if (takesKeys(next) && next->window() == active && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::ActiveWindowFocusReason);
                return;
            }
    }

    std::vector<QPointer<QWidget>> history_;             // windows activated on screen, most recent first
    std::map<const QWidget*, QPointer<QWidget>> places_; // per window, the control that last had the keys
    bool pending_ = false;
};

} // namespace

void keepKeyboardInShownWindows() {
    static QPointer<KeyboardKeeper> keeper;
    if (!keeper && qApp)
        keeper = new KeyboardKeeper;
}

} // namespace tavrine
