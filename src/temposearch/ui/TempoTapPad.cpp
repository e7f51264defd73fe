#include "temposearch/ui/TempoTapPad.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tavrine {

namespace {

// Another window taking the keyboard, or a menu opening, is no leave of the pad: the taps go on counting
// when the keyboard comes back, as they do while the pointer stays over it.
bool keyboardStays(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TempoTapPad::TempoTapPad(QWidget* parent) : QWidget(parent) {
    setObjectName("tempoTapView");
    setMinimumWidth(96);
    // Reached by Tab; a click taps and leaves the keyboard where it is.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName("Tap tempo");
    setToolTip("Click in time with the music, then move the pointer off the pad (or press Space in time, "
               "then Tab on).");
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

void TempoTapPad::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (!keyboardStays(event->reason()) || !tap_.readyForTempoTap())
        tap_.mouseEntered(window() && window()->isActiveWindow());
}

void TempoTapPad::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!keyboardStays(event->reason()))
        tap_.mouseExited();
}

void TempoTapPad::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            tap_.mouseDown();
        return;
    }
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && mods == Qt::NoModifier) {
        // The series ends here and its tempo is in place before the form acts; the keyboard stays on
        // the pad, ready for a new series.
        tap_.mouseExited();
        tap_.mouseEntered(window() && window()->isActiveWindow());
    }
    QWidget::keyPressEvent(event); // on to the form
}

void TempoTapPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(52, 168, 83));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, "Tap");
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace tavrine
