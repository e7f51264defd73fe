#pragma once
// Windows stay on the screen, with their titles whole. A frame saved on a larger screen or another
// monitor layout, a default size larger than this screen, or a window manager that places a new window
// where it does not fit, would leave part of a window (its title bar, its buttons) out of reach.

class QByteArray;
class QWidget;

namespace tavrine {

// Shrinks and moves `window` so that the whole of it, its title bar and borders included, lies inside
// the available area of its screen. A window that was never placed is centred on that area. Positions
// are set for the window's contents, never for its frame, so a frame saved and restored stays where it
// was (a frame position taken before the window manager has drawn the frame would put the window one
// title bar lower each time).
void fitOnScreen(QWidget& window);

// Puts `window` back where a frame saved with QWidget::saveGeometry left it, with its saved state
// (maximized, full screen). A window that was neither comes back with exactly its saved contents'
// rectangle: Qt's own restore moves a window near the top of the screen down by a title bar height of
// its guessing, another guessed frame, which made a window placed there creep at each launch. Keeping it
// on the screen is the fit's work, with the real frame.
void restoreFrame(QWidget& window, const QByteArray& saved);

// From now on `window` is fitted each time it is shown, and once more when the window manager has
// framed it: the frame's size is only known then, and until some window of the program has been framed
// no frame is assumed.
void keepOnScreen(QWidget& window);

// A small window whose contents alone would make it too narrow for its title becomes wide enough for
// the window manager to show the whole title: the title in the application's font, bold as title bars
// mostly draw it (the title bar's own font is the window manager's, out of the program's reach), beside
// the window's icon and its three buttons, each as wide as the style's title bar is high, with half of
// that again at either end. Call it once the title and the contents are set.
void keepTitleWhole(QWidget& window);

} // namespace tavrine
