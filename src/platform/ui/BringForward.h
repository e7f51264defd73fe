#pragma once
// Every command that shows a window brings it forward, wherever it is: hidden, behind others or
// minimized. show(), raise() and activateWindow() leave a minimized window minimized (it stays unmapped
// and the command seems to do nothing), so the minimized state is cleared first.

class QWidget;

namespace tavrine {

// Shows `window` in front and makes it the active window. A minimized window comes back as it was before
// it was minimized (maximized or full screen stays so).
void bringForward(QWidget& window);

// `window` was asked for, and `companion` was shown with it but is not on screen yet. A window that is
// not yet on screen is activated only once it gets there, after every request made before: `window` is
// brought forward again as `companion` first comes on screen, so it ends up in front and active. Nothing
// waits when `companion` is on screen already or hidden again before it gets there, and a window brought
// forward in the meantime (a timeline asked for with the window) keeps the front.
void bringForwardOver(QWidget& window, QWidget& companion);

// The keyboard stays where the user can use it. Whichever window becomes active, by a command, a key or
// the desktop, has the keyboard in a visible control of its own: the one the user left it in, else its
// first control. A window that the desktop activates after it was hidden again (its activation request
// and its hiding crossed on the way to the window manager) hands the activation back to the window the
// user was in before. Installed once for the program; later calls do nothing.
void keepKeyboardInShownWindows();

} // namespace tavrine
