#pragma once
// A sheet or an alert belongs to the window the user acted in: it opens over that window and, when it
// closes, that window is the active one again with the keyboard where it was. Left to the desktop, the
// keyboard goes to whichever window it picks as the modal window goes (for a window of no window, any
// of the program's, maybe one hidden under the rest).

#include <QPointer>

class QWidget;

namespace tavrine {

// The window the user acts in: the modal window that is up, else the program's active window (the
// window under a menu, for a menu); `fallback`'s window when the program has none active.
QWidget* actingWindow(QWidget* fallback = nullptr);

// Held while a sheet or an alert is up over `window`: when it goes, `window` (if it is still shown) is
// made active again and the keyboard put back where it was in it.
class BackToWindow {
public:
    explicit BackToWindow(QWidget* window);
    ~BackToWindow();
    BackToWindow(const BackToWindow&) = delete;
    BackToWindow& operator=(const BackToWindow&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace tavrine
