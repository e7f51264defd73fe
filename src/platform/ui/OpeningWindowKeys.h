#pragma once
// Keys typed while a window opened for typing is not yet the active window. The desktop hands a new
// window the keyboard some time after it is shown (a round trip to the window manager, longer on a busy
// machine); until then it sends what is typed to the window the user opened it from. A user who opens a
// window with its key and types at once means that window: so, from the moment it is shown until it is
// active, every key typed into the window that was active as it opened goes to it, in the order it was
// typed. Text and editing keys go to its control that has the keyboard. A key with Ctrl, Alt or Meta goes
// to it when it is one of its own commands (Ctrl+Shift+E in the Timing Notes window opens the event
// sheet), judged then as the menus judge it; any other stays where it is (the menus' and the windows'
// commands). The window it opens from may come forward first (the Timing Notes window under its event
// sheet): the keys typed there are its too. A click anywhere, or any other window made active, hands the
// keyboard back to the desktop's choice: the user has moved on. The window opened last takes the keys: one
// opened from another that was still opening (the event sheet from the Timing Notes window) takes them from
// it.

class QWidget;

namespace tavrine {

// Takes the keys for `window` until it or another window than the one active now is activated, it is
// hidden or closed, the user clicks outside it, or another window takes them.
void takeKeysWhileOpening(QWidget& window);

} // namespace tavrine
