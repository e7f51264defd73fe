#pragma once
// The tap-tempo pad of the Tempo Search window and the event sheet: the user clicks on it in time with
// the music, and the tempo arrives once the pointer leaves. It counts on TempoTap's monotonic clock.
//
// The keyboard does the same: Tab reaches the pad as the pointer enters it, each Space is a tap, and
// leaving the pad hands the tempo on. Return on the pad hands the tempo on and is then the form's Return,
// so a tempo just tapped is the one entered.

#include "temposearch/TempoTap.h"

#include <QWidget>

namespace tavrine {

class TempoTapPad : public QWidget {
    Q_OBJECT
public:
    explicit TempoTapPad(QWidget* parent = nullptr);
    TempoTap& tap() { return tap_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TempoTap tap_;
};

} // namespace tavrine
