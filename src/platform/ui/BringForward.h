#pragma once
// Every command that shows a window brings it forward, wherever it is: hidden, behind others or
// minimized. show(), raise() and activateWindow() leave a minimized window minimized (it stays unmapped
// and the command seems to do nothing), so the minimized state is cleared first.

class QWidget;

namespace tavrine {

// Shows `window` in front and makes it the active window. A minimized window comes back as it was before
// it was minimized (maximized or full screen stays so).
void bringForward(QWidget& window);

} // namespace tavrine
