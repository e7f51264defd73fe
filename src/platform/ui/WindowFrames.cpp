#include "platform/ui/WindowFrames.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace tavrine {

namespace {

// The window manager frames a new window shortly after it maps. The fit waits for the frame, looking
// again every so often, and at most so many times before it fits with what it knows.
constexpr int kFrameLookMs = 250;
constexpr int kFrameLooks = 8;

// The frame the window manager gave the last window measured; none until a window has been framed.
// A frame is never guessed: a guess larger than the real frame pushes a window placed against the top
// or the left of the screen further in at each launch, as its saved place is fitted again.
QMargins& lastKnownFrame() {
    static QMargins frame;
    return frame;
}

// The window's frame, once the window manager has drawn it.
std::optional<QMargins> measuredFrame(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (!window.isVisible() || m.isNull())
        return std::nullopt;
    return m;
}

QMargins frameOf(const QWidget& window) {
    const std::optional<QMargins> measured = measuredFrame(window);
    if (!measured)
        return lastKnownFrame();
    lastKnownFrame() = *measured;
    return *measured;
}

// The contents' rectangle a saved frame holds; none for a frame saved maximized or full screen, or one
// that is not a saved frame at all.
std::optional<QRect> savedContents(const QByteArray& saved) {
    QDataStream stream(saved);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, contents;
    qint32 screenNumber = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;
    stream >> magic >> major >> minor >> frame >> normal >> screenNumber >> maximized >> fullScreen;
    if (major > 1)
        stream >> screenWidth;
    if (major > 2)
        stream >> contents;
    else
        contents = normal;
    constexpr quint32 kSavedGeometryMagic = 0x1D9D0CB;
    if (stream.status() != QDataStream::Ok || magic != kSavedGeometryMagic || maximized || fullScreen ||
        !contents.isValid())
        return std::nullopt;
    return contents;
}

const QScreen* screenFor(const QWidget& window) {
    if (const QScreen* at = QGuiApplication::screenAt(window.geometry().center()))
        return at;
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = screenFor(window)) {
        QRect inner = window.geometry();
        inner.moveCenter(screen->availableGeometry().center());
        window.setGeometry(inner);
    }
}

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Show && !event->spontaneous())
            shown();
        else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && awaitingFrame_ &&
                 measuredFrame(*window_))
            framed();
        return false;
    }

private:
    void shown() {
        // Never placed: the middle of the screen rather than wherever the window manager finds room.
        if (!window_->testAttribute(Qt::WA_Moved))
            centreOnScreen(*window_);
        fitOnScreen(*window_);
        awaitingFrame_ = true;
        lookForFrame(kFrameLooks);
    }

    // No move or resize need follow the framing (the contents stay where they are), so the frame is
    // also looked for on a timer.
    void lookForFrame(int looksLeft) {
        QTimer::singleShot(kFrameLookMs, this, [this, looksLeft] {
            if (!awaitingFrame_)
                return;
            if (looksLeft > 1 && window_ && window_->isVisible() && !measuredFrame(*window_))
                lookForFrame(looksLeft - 1);
            else
                framed();
        });
    }

    // Fitted once more with the frame the window manager has now drawn (the first move, resize or look
    // that finds it, or the last look).
    void framed() {
        if (!awaitingFrame_)
            return;
        awaitingFrame_ = false;
        QTimer::singleShot(0, this, [this] {
            if (window_ && window_->isVisible() && !window_->isMaximized() && !window_->isFullScreen())
                fitOnScreen(*window_);
        });
    }

    QPointer<QWidget> window_;
    bool awaitingFrame_ = false;
};

} // namespace

void fitOnScreen(QWidget& window) {
    const QScreen* screen = screenFor(window);
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize usable(std::max(1, area.width() - frame.left() - frame.right()),
                       std::max(1, area.height() - frame.top() - frame.bottom()));
    QRect inner = window.geometry();
    inner.setSize(inner.size().boundedTo(usable).expandedTo(window.minimumSize().boundedTo(usable)));
    if (!window.testAttribute(Qt::WA_Moved) && !window.isVisible())
        inner.moveCenter(area.center());
    const int left = area.left() + frame.left(), top = area.top() + frame.top();
    const int right = area.right() - frame.right() - inner.width() + 1;
    const int bottom = area.bottom() - frame.bottom() - inner.height() + 1;
    inner.moveTo(std::clamp(inner.left(), left, std::max(left, right)),
                 std::clamp(inner.top(), top, std::max(top, bottom)));
    if (inner != window.geometry())
        window.setGeometry(inner);
}

void restoreFrame(QWidget& window, const QByteArray& saved) {
    if (!window.restoreGeometry(saved))
        return;
    if (const std::optional<QRect> contents = savedContents(saved))
        window.setGeometry(*contents);
}

void keepOnScreen(QWidget& window) {
    const char* const installed = "tavrineKeepOnScreen";
    if (window.property(installed).toBool())
        return;
    window.setProperty(installed, true);
    window.installEventFilter(new OnScreenKeeper(window));
}

namespace {
// The title bar's icon and its minimize, maximize and close buttons.
constexpr int kTitleBarButtons = 4;

int wholeTitleWidth(const QWidget& window) {
    QFont font = QApplication::font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(window.windowTitle());
    const int button = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return text + kTitleBarButtons * button + button;
}

} // namespace

void keepTitleWhole(QWidget& window) {
    window.setMinimumWidth(std::max(window.minimumSizeHint().width(), wholeTitleWidth(window)));
}

} // namespace tavrine
