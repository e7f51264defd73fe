#pragma once
// Keys typed while a window opened for typing is not yet the active window. The desktop hands a new
// window the keyboard some time after it is shown (a round trip to the window manager, longer on a busy
// machine); until then it sends what is typed to the window the user opened it from. A user who opens a
// form with its key and types at once means the form: so, from the moment the form is shown until it
// is active, every key typed into another window of the program goes to the form's field that has the
// keyboard, in the order it was typed. Keys with Ctrl, Alt or Meta stay where they are (they are the
// menus' and the windows' commands), and a click anywhere else hands the keyboard back to the desktop's
// choice: the user has moved on.

class QWidget;

namespace tavrine {

// Takes the keys for `form` until it is activated, hidden or closed, or the user clicks outside it.
void takeKeysWhileOpening(QWidget& form);

} // namespace tavrine
