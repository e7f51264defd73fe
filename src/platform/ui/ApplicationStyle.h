#pragma once
// The application's style: the one Qt would choose (the desktop's, or one named by -style or
// QT_STYLE_OVERRIDE), drawing everything as that style does. Only the icon of a menu bar's overflow
// button is read when the button is first drawn, not when each menu bar is made: reading it loads every
// image-format plug-in, which takes longer than filling the menus, and the button shows only when the
// menus do not fit the window's width.

class QStyle;

namespace tavrine {

// The style over `base`, which it takes over.
QStyle* makeApplicationStyle(QStyle* base);

// Call once, after the QApplication is made and before the first window.
void installApplicationStyle();

} // namespace tavrine
