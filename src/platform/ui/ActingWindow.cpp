/*
 * Finds the window a sheet or alert should open over, and gives activation and keyboard focus back
 * to a window afterwards. BackToWindow notes the window and its focus widget when built and
 * restores them when destroyed.
 */
#include "platform/ui/ActingWindow.h"

#include <QApplication>
#include <QWidget>

namespace tavrine {

QWidget* actingWindow(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* active = QApplication::activeWindow();
    // A menu is no window to come back to: the window it opened from is.
    while (active && active->windowType() == Qt::Popup && active->parentWidget())
        active = active->parentWidget()->window();
    if (active && active->isVisible() && active->windowType() != Qt::Popup)
        return active;
    return fallback ? fallback->window() : nullptr;
}

BackToWindow::BackToWindow(QWidget* window) : window_(window ? window->window() : nullptr) {
    if (window_)
        focus_ = window_->focusWidget();
}

BackToWindow::~BackToWindow() {
    // The QPointer members turn null if their widget is deleted in the meantime.
    if (!window_ || !window_->isVisible())
        return;
    window_->activateWindow();
    QApplication::setActiveWindow(window_);
    // The widget may have moved to another window, or been hidden or disabled, since it was noted.
    if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace tavrine
