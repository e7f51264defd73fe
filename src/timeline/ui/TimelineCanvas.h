#pragma once
// The timeline's rows on one widget: each row is drawn from its draw commands into a cached pixmap, and
// only the rows a paint exposes are touched. The playhead bar is drawn over the caches, so a playhead move
// repaints two thin strips. Presses, moves and releases go to the row under the press with the keys held
// at that moment; the row's gestures and every rule live in the core. The keys take the same handlers
// (TimelineKeys): the arrows, Home and End select beats and scroll them into view, Down and Up take a
// smooth region and leave it, Escape clears, and the Menu key or Shift+F10 opens the context menu at the
// selection. While the canvas has the keyboard, and once the keys have been used, a focus frame rings the
// beat the keyboard stands on.

#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

#include "timeline/PlayheadFollow.h"
#include "timeline/RowGestures.h"

class QHelpEvent;
class QPainter;
class QRegion;
class QScrollArea;
class QPropertyAnimation;

namespace tavrine::timeline {

class TimelineCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TimelineCanvas(TimelineInteraction& root, QWidget* parent = nullptr);

    // The scroll area whose viewport gives the rows their width and takes the playhead's auto-scroll.
    void setScrollArea(QScrollArea* area);
    // The data or a selection changed: every row is drawn again when next exposed.
    void timelineChanged();
    void playheadMoved();

    QSize sizeHint() const override;
    // Where row i starts, in canvas coordinates.
    static double rowTop(size_t i);
    size_t rowCount() const;
    // The row a point at canvas height y works on.
    std::optional<size_t> rowAt(double y) const;
    // The modifier keys as the timeline names them, from Qt's modifiers.
    static TimelineModifiers modifiersOf(Qt::KeyboardModifiers keys);
    // How many row pixmaps have been drawn since the canvas was made (a repaint that only moves the
    // playhead draws none).
    int rowsDrawn() const { return rowsDrawn_; }
    // Where a context menu opened from the keyboard stands: on the beat the keyboard stands on, else in
    // the middle of what the view shows.
    QPoint keyboardMenuPoint() const;
    // The ring around that beat's marker; none while nothing is selected.
    std::optional<QRect> keyboardBeatRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct RowCache {
        QPixmap pixmap;
        bool dirty = true;
    };
    void syncRows();
    void drawRow(size_t i);
    std::optional<QRect> playheadRect() const;
    void paintPlayhead(QPainter& painter, const QRegion& exposed);
    static QRect withSlack(const QRect& bar);
    RowPoint rowPoint(size_t row, QPointF at) const;
    template <typename Call> void withRow(size_t row, Call call);
    void pointerChanged();
    void showKeyboardBeat();
    bool showLabelTip(QHelpEvent* help);

    TimelineInteraction& root_;
    QScrollArea* area_ = nullptr;
    QPropertyAnimation* scroll_ = nullptr;
    std::vector<RowCache> caches_;
    std::vector<RowGestureState> states_;
    std::optional<size_t> pressedRow_;
    std::optional<QRect> lastPlayhead_;
    PlayheadAutoScroller follower_;
    double pinchMagnification_ = 1.0;
    int rowsDrawn_ = 0;
    bool keysUsed_ = false;
};

} // namespace tavrine::timeline
