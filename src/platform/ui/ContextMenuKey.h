#pragma once
// Shift+F10 opens the context menu of the widget that has the keyboard, as the Menu key does on the
// desktop: the widget gets the same context-menu event, with the keyboard as its reason, at the place it
// gives for its text cursor (a widget that knows better, such as the timeline, puts the menu at its
// selection when it sees that reason).

class QWidget;

namespace tavrine {

// Gives `widget` Shift+F10 for as long as it lives; every table has it (tabLeavesTable in ListKeys.h).
// Giving it twice gives it once.
void installContextMenuKey(QWidget& widget);

} // namespace tavrine
