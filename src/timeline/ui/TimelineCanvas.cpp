/*
 * Draws the timeline's rows into one pixmap each and copies those to the screen, then lays the
 * playhead bar and the focus ring over them. Input takes the other way: a widget position becomes
 * a row index and a point inside that row, and withRow builds a short-lived RowGestures on the
 * shared root to act on it. The caches and gesture states run parallel to the root's row layouts,
 * so both are resized together whenever the number of rows changes. Most input then marks the
 * caches dirty and asks for a paint, which redraws just the rows it exposes. Auto-scroll and
 * scrolling to the selected beat need setScrollArea to have been called first.
 */
#include "timeline/ui/TimelineCanvas.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/ui/ContextMenuKey.h"
#include "platform/ui/KeyModifiers.h"
#include "timeline/LabelLayout.h"
#include "timeline/RowPainter.h"
#include "timeline/TimelineKeys.h"
#include "timeline/ui/PaintReplay.h"

namespace tavrine::timeline {

namespace {
constexpr int autoScrollMilliseconds = 300;
// Pixels added on both sides of the bar when its place is repainted.
constexpr int playheadSlack = 2;
constexpr double rowSpacing = 40;
// Space above the first row; the total height adds it once more after the last row's spacing.
constexpr double listInset = 16;
constexpr int focusRingInset = 2;

// An empty result makes keyPressEvent give the key to the base class, so a key not listed here
// still reaches the scroll area.
std::optional<TimelineKey> timelineKeyOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return TimelineKey::Previous;
    case Qt::Key_Right:
        return TimelineKey::Next;
    case Qt::Key_Home:
        return TimelineKey::First;
    case Qt::Key_End:
        return TimelineKey::Last;
    case Qt::Key_Down:
        return TimelineKey::ToRegion;
    case Qt::Key_Up:
        return TimelineKey::ToBeats;
    case Qt::Key_Escape:
        return TimelineKey::Clear;
    default:
        return std::nullopt;
    }
}
} // namespace

TimelineCanvas::TimelineCanvas(TimelineInteraction& root, QWidget* parent) : QWidget(parent), root_(root) {
    setObjectName("timelineCanvas");
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for an opaque widget, so paintEvent must fill the whole
    // exposed area itself, the gaps between rows included.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    installContextMenuKey(*this);
    syncRows();
}

// The area must not be null, as its scroll bar is taken at once as the animation's target.
void TimelineCanvas::setScrollArea(QScrollArea* area) {
    area_ = area;
    scroll_ = new QPropertyAnimation(area->verticalScrollBar(), "value", this);
    scroll_->setDuration(autoScrollMilliseconds);
    scroll_->setEasingCurve(QEasingCurve::InOutQuad);
}

size_t TimelineCanvas::rowCount() const {
    return root_.layout().rowLayouts().size();
}

double TimelineCanvas::rowTop(size_t i) {
    // Rows repeat at a fixed pitch of frame height plus spacing: row 0 starts at 16, and row 1 at
    // 56 plus the frame height. The index is not checked, and sizeHint and syncRows pass the row
    // count to get the end of the list.
    return listInset + static_cast<double>(i) * (rowFrameHeight + rowSpacing);
}

std::optional<size_t> TimelineCanvas::rowAt(double y) const {
    // A press in the spacing between two rows belongs to the nearer one, as a drag may leave its row.
    if (rowCount() == 0)
        return std::nullopt;
    const double pitch = rowFrameHeight + rowSpacing;
    // Adding half the spacing puts the border between two rows in the middle of their gap: 20
    // pixels below row 0's frame the quotient reaches exactly 1, so row 1 begins there. The clamp
    // gives points above the first row or below the last to those rows.
    const double k = std::floor((y - listInset + rowSpacing / 2) / pitch);
    return static_cast<size_t>(std::clamp(k, 0.0, static_cast<double>(rowCount() - 1)));
}

QSize TimelineCanvas::sizeHint() const {
    return QSize(static_cast<int>(root_.layout().availableWidth()),
                 static_cast<int>(std::ceil(rowTop(rowCount()) + listInset)));
}

void TimelineCanvas::syncRows() {
    // Resizing keeps the gesture states of the rows that remain, so a drag under way survives a
    // refresh. All pixmaps are marked dirty, since a kept index may now show other beats.
    caches_.resize(rowCount());
    states_.resize(rowCount());
    for (RowCache& cache : caches_)
        cache.dirty = true;
    // A scroll area that resizes its widget goes by the minimum height, so this is what gives the
    // canvas its full length and the scroll bar its range.
    const int height = static_cast<int>(std::ceil(rowTop(rowCount()) + listInset));
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void TimelineCanvas::timelineChanged() {
    syncRows();
    updateGeometry();
    update();
}

void TimelineCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout's width is fractional and the widget's is whole, so a difference below one pixel,
    // such as 899.6 against 900, does not lay the rows out again.
    if (std::abs(root_.layout().availableWidth() - width()) >= 1) {
        root_.widthChanged(width());
        timelineChanged();
    }
}

void TimelineCanvas::drawRow(size_t i) {
    const RowInputs row = root_.rowInputs(i);
    const RowGeometry geometry(row);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and rounded up, so a width of 801 at a ratio of 1.5
    // gives 1202. With the ratio set on it, the painter below still works in widget coordinates.
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(width() * ratio)),
                         static_cast<int>(std::ceil(rowFrameHeight * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    // The labels are measured with the font of the painter that replays them, so the room the
    // layout keeps for a text is the room it takes.
    const PaintList list = paintRow(row, geometry, states_[i], width(), textWidthIn(painter.font()));
    // The draw commands count from the row's stack, not from its frame; rowPoint takes off the
    // same offset for the mouse.
    painter.translate(0, rowStackTop);
    replay(painter, list, palette());
    // Painting ends before the pixmap goes into the cache, because copying a QPixmap that is still
    // painted on copies all its pixels.
    painter.end();
    caches_[i] = {pixmap, false};
    ++rowsDrawn_;
}

// Finds the row holding the beat, then asks for the cursor in that row's own geometry. The result
// is empty without a beat, without a row for it, or when the row gives no cursor.
std::optional<QRect> TimelineCanvas::playheadRect() const {
    const auto beat = playheadState().beat;
    if (!beat)
        return std::nullopt;
    std::vector<BeatRange> ranges;
    for (const RowLayout& row : root_.layout().rowLayouts())
        ranges.emplace_back(row.startBeat, row.endBeat);
    const auto i = rowHoldingBeat(ranges, *beat);
    if (!i)
        return std::nullopt;
    const RowInputs row = root_.rowInputs(*i);
    const RowGeometry geometry(row);
    const auto cursor = playheadCursor(beat, row.rowStartBeat, row.rowEndBeat,
                                       [&](double b) { return geometry.xForBeat(b); });
    if (!cursor)
        return std::nullopt;
    // Rounds outward to whole pixels: a bar from 10.3 to 11.8 becomes 10 to 12. Painting and
    // clearing both use this rectangle, so they cover the same pixels.
    return QRectF(cursor->x, rowTop(*i) + rowStackTop, cursor->width, cursor->height).toAlignedRect();
}

void TimelineCanvas::paintEvent(QPaintEvent* event) {
    // The root may have gained or lost rows without a call to timelineChanged; the loop and
    // drawRow index by row and need matching sizes.
    if (caches_.size() != rowCount())
        syncRows();
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().color(QPalette::Base));
    for (size_t i = 0; i < caches_.size(); ++i) {
        const QRect rowRect(0, static_cast<int>(rowTop(i)), width(),
                            static_cast<int>(std::ceil(rowFrameHeight)));
        if (!rowRect.intersects(exposed))
            continue;
        // A clean pixmap is also too small after the canvas widens or moves to a denser screen.
        // The needed width is truncated here but rounded up in drawRow (1201 against 1202 in the
        // example there), so a fresh pixmap passes and is not drawn again at each paint.
        if (caches_[i].dirty || caches_[i].pixmap.width() < static_cast<int>(width() * devicePixelRatioF()))
            drawRow(i);
        painter.drawPixmap(QPointF(0, rowTop(i)), caches_[i].pixmap);
    }
    paintPlayhead(painter, event->region());
    if (const auto ring = hasFocus() ? keyboardBeatRect() : std::nullopt) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // As focus frames go, for whoever works by keyboard: after a Tab, as the style has it, or once a key
        // has moved the selection here (a mouse user does not see it).
        if (keysUsed_)
            option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = *ring;
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TimelineCanvas::paintPlayhead(QPainter& painter, const QRegion& exposed) {
    const auto bar = playheadRect();
    if (bar != lastPlayhead_) {
        // The rows changed under the beat (another cue, a new width): the bar stands elsewhere than it was
        // last put. Whatever this paint leaves out of both places is painted again, so that the screen
        // never keeps an old bar beside the new one, and the next move clears this one.
        for (const auto& strip : {lastPlayhead_, bar})
            if (strip && exposed.intersected(*strip) != QRegion(*strip))
                update(withSlack(*strip));
        lastPlayhead_ = bar;
    }
    if (bar) {
        QColor orange(255, 149, 0);
        orange.setAlphaF(0.75f);
        painter.fillRect(*bar, orange);
    }
}

QRect TimelineCanvas::withSlack(const QRect& bar) {
    // Widens the strip sideways only: a bar 3 wide at x 100 becomes 7 wide from 98.
    return bar.adjusted(-playheadSlack, 0, playheadSlack, 0);
}

void TimelineCanvas::playheadMoved() {
    const auto now = playheadRect();
    if (lastPlayhead_)
        update(withSlack(*lastPlayhead_));
    if (now)
        update(withSlack(*now));
    // Recorded here, so that the paint to come finds the bar where it was last put and
    // paintPlayhead asks for no further repaint.
    lastPlayhead_ = now;
    std::vector<BeatRange> ranges;
    for (const RowLayout& row : root_.layout().rowLayouts())
        ranges.emplace_back(row.startBeat, row.endBeat);
    // The follower is told of each move, even when there is no area to scroll, and names a row
    // only when the view should go to it.
    const auto target = follower_.beatChanged(ranges, playheadState().beat);
    if (target && area_ && scroll_) {
        // A scroll still running is stopped and the new one starts from the bar's present value,
        // so the view does not jump. An end beyond the scroll range is limited by the scroll bar.
        scroll_->stop();
        scroll_->setStartValue(area_->verticalScrollBar()->value());
        scroll_->setEndValue(static_cast<int>(rowTop(*target)));
        scroll_->start();
    }
}

TimelineModifiers TimelineCanvas::modifiersOf(Qt::KeyboardModifiers keys) {
    TimelineModifiers m;
    m.shift = keys.testFlag(keys::kShift);
    m.option = keys.testFlag(keys::kOption);
    m.command = keys.testFlag(keys::kCommand);
    m.control = keys.testFlag(keys::kControl);
    return m;
}

RowPoint TimelineCanvas::rowPoint(size_t row, QPointF at) const {
    return {at.x(), at.y() - rowTop(row) - rowStackTop};
}

// Runs one call on a row's gestures. Inputs, geometry and gestures are built anew from the root
// and end with the call, so a gesture that spans several events must keep its progress in states_.
// A row that no longer exists, as after a refresh during a drag, is passed over.
template <typename Call> void TimelineCanvas::withRow(size_t row, Call call) {
    if (row >= rowCount())
        return;
    if (states_.size() != rowCount())
        syncRows();
    const RowInputs inputs = root_.rowInputs(row);
    const RowGeometry geometry(inputs);
    RowGestures gestures(root_, inputs, geometry, states_[row]);
    call(gestures);
}

void TimelineCanvas::pointerChanged() {
    // A gesture may change the root's selection or drag state, which every row shows.
    for (RowCache& cache : caches_)
        cache.dirty = true;
    update();
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressedRow_ = rowAt(event->position().y());
    if (!pressedRow_)
        return;
    const auto keys = modifiersOf(QGuiApplication::queryKeyboardModifiers());
    withRow(*pressedRow_, [&](RowGestures& g) { g.press(rowPoint(*pressedRow_, event->position()), keys); });
}

void TimelineCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedRow_ || !(event->buttons() & Qt::LeftButton))
        return;
    const auto keys = modifiersOf(QGuiApplication::queryKeyboardModifiers());
    // The drag stays with the row it began in: over another row the point simply lies outside that
    // row, with a negative y above its stack.
    withRow(*pressedRow_, [&](RowGestures& g) { g.move(rowPoint(*pressedRow_, event->position()), keys); });
    pointerChanged();
}

void TimelineCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressedRow_ || event->button() != Qt::LeftButton)
        return;
    const size_t row = *pressedRow_;
    // Cleared before the handler runs, so that moves arriving while it works, for instance under a
    // dialog, no longer count as a drag.
    pressedRow_.reset();
    // The keys held at the release decide a drop (smooth, leeway, sub-beat), not those at the press.
    const auto keys = modifiersOf(QGuiApplication::queryKeyboardModifiers());
    withRow(row, [&](RowGestures& g) { g.release(rowPoint(row, event->position()), keys); });
    pointerChanged();
}

void TimelineCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click as this event alone, so pressedRow_ is empty and
    // the row is looked up again. The release that follows finds no pressed row and does nothing.
    const auto found = rowAt(event->position().y());
    if (event->button() != Qt::LeftButton || !found)
        return;
    const size_t row = *found;
    const auto keys = modifiersOf(QGuiApplication::queryKeyboardModifiers());
    withRow(row, [&](RowGestures& g) { g.doubleClick(rowPoint(row, event->position()), keys); });
    pointerChanged();
}

std::optional<QRect> TimelineCanvas::keyboardBeatRect() const {
    const auto beat = keyboardBeat(root_.state());
    const auto place = beat ? placeOfBeat(root_, *beat) : std::nullopt;
    if (!place)
        return std::nullopt;
    const double y = rowTop(place->row) + rowStackTop + beatLineTop + markerCentreY;
    // The ring is a square centred on the marker, two pixels outside its hit radius on each side.
    const double r = markerHitRadius + focusRingInset;
    return QRectF(place->x - r, y - r, 2 * r, 2 * r).toAlignedRect();
}

QPoint TimelineCanvas::keyboardMenuPoint() const {
    if (const auto ring = keyboardBeatRect())
        return {ring->center().x(), ring->bottom()};
    // With no selected beat the menu goes to the middle of the visible part; a canvas with nothing
    // visible uses its own centre.
    const QRect shown = visibleRegion().boundingRect();
    return shown.isEmpty() ? rect().center() : shown.center();
}

void TimelineCanvas::showKeyboardBeat() {
    const auto beat = keyboardBeat(root_.state());
    const auto place = beat ? placeOfBeat(root_, *beat) : std::nullopt;
    if (!place || !area_)
        return;
    // The whole row where the view is tall enough, so the beat's events and tempos show with it.
    const double middle = rowTop(place->row) + rowFrameHeight / 2;
    // The side margin of one beat spacing keeps the neighbouring beat in view, so the next arrow
    // key has somewhere visible to go.
    area_->ensureVisible(static_cast<int>(place->x), static_cast<int>(middle), static_cast<int>(beatSpacing),
                         static_cast<int>(rowFrameHeight / 2));
}

void TimelineCanvas::keyPressEvent(QKeyEvent* event) {
    const auto key = timelineKeyOf(event->key());
    // Arrow keys can carry the keypad flag, which would otherwise count as a foreign modifier and
    // send them to the base class.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Keys with Ctrl, Alt or Meta, and keys the timeline leaves, go on (the scroll area scrolls).
    if (!key || (mods & ~keys::kShift) || !timelineKey(root_, *key, mods == keys::kShift)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Never cleared again, so from the first handled key on the ring shows whenever the canvas has
    // focus and a beat is selected.
    keysUsed_ = true;
    pointerChanged();
    showKeyboardBeat();
}

// The focus ring comes and goes; the rows come from their caches.
void TimelineCanvas::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TimelineCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool TimelineCanvas::showLabelTip(QHelpEvent* help) {
    const auto found = rowAt(help->pos().y());
    const RowPoint at = found ? rowPoint(*found, help->pos()) : RowPoint{};
    std::string text;
    if (found && *found < rowCount()) {
        const RowInputs inputs = root_.rowInputs(*found);
        const RowGeometry geometry(inputs);
        // A painter on a pixmap starts with the application's default font, so QFont() measures
        // the labels as drawRow did and the tips lie where the labels were drawn.
        text = tipTextAt(rowLabelTips(inputs, geometry, textWidthIn(QFont())), at.x, at.y);
    }
    if (text.empty()) {
        QToolTip::hideText();
        help->ignore();
    } else {
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
    }
    // The event counts as handled even when ignored above, so the base class shows no tip of its
    // own.
    return true;
}

bool TimelineCanvas::event(QEvent* event) {
    // Crowded labels are shortened or left out; the tool tip over a label, an arrow or a bar line's top
    // gives the full text.
    if (event->type() == QEvent::ToolTip)
        return showLabelTip(static_cast<QHelpEvent*>(event));
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key or Shift+F10: the menu opens at the selection, not where Qt guesses a cursor.
        keysUsed_ = true;
        // Scrolls first: it moves the canvas under the view, and both the menu point and its
        // global position depend on where the canvas then stands.
        showKeyboardBeat();
        const QPoint at = keyboardMenuPoint();
        // The base class handles this event in place of Qt's and applies the context menu policy
        // to it, so whoever listens gets the position chosen here.
        QContextMenuEvent placed(QContextMenuEvent::Keyboard, at, mapToGlobal(at),
                                 static_cast<QContextMenuEvent*>(event)->modifiers());
        return QWidget::event(&placed);
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        const auto found = rowAt(gesture->position().y());
        if (!found)
            return true;
        const size_t row = *found;
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            pinchMagnification_ = 1.0;
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each zoom event carries only the change since the last one, while the row wants the
            // total: two steps of 0.1 give 1.1 and then 1.21.
            pinchMagnification_ *= 1.0 + gesture->value();
            withRow(row, [&](RowGestures& g) { g.pinchChanged(pinchMagnification_); });
        } else if (gesture->gestureType() == Qt::EndNativeGesture) {
            withRow(row, [&](RowGestures& g) { g.pinchEnded(); });
        }
        pointerChanged();
        return true;
    }
    return QWidget::event(event);
}

} // namespace tavrine::timeline
