#pragma once
// Forms that are windows of their own, not dialogs, still take Return as a dialog does: Return in a
// one-line field presses the form's default button when that button is enabled. A plain QWidget never
// acts on QPushButton::setDefault, so the key would otherwise do nothing.

class QPushButton;
class QWidget;

namespace tavrine {

// From now on Return or Enter in a one-line field of `window` (without other modifiers) presses
// `button` while it is enabled. The field acts on the key first (its editingFinished runs its checks),
// so the button's state is the one those checks leave.
void returnPressesButton(QWidget& window, QPushButton& button);

} // namespace tavrine
