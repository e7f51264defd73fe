#pragma once
// Windows stay on the screen. A frame saved on a larger screen or another monitor layout, a default size
// larger than this screen, or a window manager that places a new window where it does not fit, would
// leave part of a window (its title bar, its buttons) out of reach.

class QWidget;

namespace tavrine {

// Shrinks and moves `window` so that the whole of it, its title bar and borders included, lies inside
// the available area of its screen. A window that was never placed is centred on that area. Positions
// are set for the window's contents, never for its frame, so a frame saved and restored stays where it
// was (a frame position taken before the window manager has drawn the frame would put the window one
// title bar lower each time).
void fitOnScreen(QWidget& window);

// From now on `window` is fitted each time it is shown, and once more when the window manager has
// framed it (the frame's size is only known then).
void keepOnScreen(QWidget& window);

} // namespace tavrine
