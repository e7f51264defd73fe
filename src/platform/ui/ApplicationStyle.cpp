#include "platform/ui/ApplicationStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <memory>
#include <optional>

namespace tavrine {

namespace {

// An icon that asks its source for the real one the first time it is measured or drawn.
class DeferredIconEngine : public QIconEngine {
public:
    using Source = std::function<QIcon()>;
    explicit DeferredIconEngine(Source source) : state_(std::make_shared<State>(std::move(source))) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // `size` is in device pixels already; the icon scales its logical size itself.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asked when a button is sized: the styles' own icons are never null, and asking must not read it.
    bool isNull() override { return state_->icon && state_->icon->isNull(); }
    QString key() const override { return QStringLiteral("tavrine.deferred"); }
    // Copies share the one icon, read once.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        explicit State(Source s) : source(std::move(s)) {}
        Source source;
        std::optional<QIcon> icon;
    };

    const QIcon& icon() {
        if (!state_->icon)
            state_->icon = state_->source();
        return *state_->icon;
    }

    std::shared_ptr<State> state_;
};

class ApplicationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // The option only carries the layout direction, which is read now.
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        QStyleOption copy;
        copy.direction = direction;
        const QStyle* base = baseStyle();
        return QIcon(new DeferredIconEngine([base, icon, copy] { return base->standardIcon(icon, &copy); }));
    }
};

} // namespace

QStyle* makeApplicationStyle(QStyle* base) {
    return new ApplicationStyle(base);
}

void installApplicationStyle() {
    // The style Qt chose becomes the base; it keeps every other answer.
    QApplication::setStyle(makeApplicationStyle(QApplication::style()));
}

} // namespace tavrine
