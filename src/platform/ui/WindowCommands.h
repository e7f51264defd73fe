#pragma once
// Commands every window of the program answers alike.

class QAction;
class QWidget;

namespace tavrine {

// File › Close Window, on the desktop's Close key (Ctrl+W): closes `window` as its close button does,
// so a window that only hides when its button is clicked only hides. The key works in the window (and
// only there) whether or not a menu shows the command; a window with a File menu puts the returned
// item into it. A window gets one such command however often it is asked for.
QAction* addCloseWindowCommand(QWidget& window);

} // namespace tavrine
