#include "platform/ui/BringForward.h"

#include <QWidget>

namespace tavrine {

void bringForward(QWidget& window) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tavrine
