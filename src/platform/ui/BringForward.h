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

} // namespace tavrine
