#include "temposearch/ui/TempoTapPad.h"

#include <QPainter>

namespace tavrine {

TempoTapPad::TempoTapPad(QWidget* parent) : QWidget(parent) {
    setObjectName("tempoTapView");
    setMinimumWidth(96);
    setToolTip("Click in time with the music, then move the pointer off the pad.");
}

void TempoTapPad::enterEvent(QEnterEvent*) {
    tap_.mouseEntered(window() && window()->isActiveWindow());
}

void TempoTapPad::leaveEvent(QEvent*) {
    tap_.mouseExited();
}

void TempoTapPad::mousePressEvent(QMouseEvent*) {
    tap_.mouseDown();
}

void TempoTapPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(52, 168, 83));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, "Tap");
}

} // namespace tavrine
