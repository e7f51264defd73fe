#pragma once
// Menu items are enabled by validation when their menu is about to show. A shortcut needs no menu: the
// state may have changed since the menu last showed (a cue selected with a click, an event deleted), and
// a disabled item's key would go nowhere while an enabled one's would run a command that no longer
// applies. So a window's menus validate again before a key that may be a shortcut reaches them.

class QWidget;

namespace tavrine {

// From now on, every key with Ctrl, Alt or Meta, and every key that types no text (F1, Delete,
// Backspace, Escape…), pressed in `window` or a widget of it, first lets each menu of the window (its
// menu bar's and its context menus) run its validation, as if it were about to show.
void validateMenusBeforeShortcuts(QWidget& window);

// Lets each menu of `window` (its menu bar's and its context menus) run its validation now, as if it were
// about to show.
void validateMenusOf(QWidget& window);

} // namespace tavrine
