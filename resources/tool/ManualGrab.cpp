// Drawing one window of the manual at its scene's size. A window system applies a new size when it gets
// round to it (on a loaded machine well after the call), and a window lays itself out and fills its views
// in posted events after that: so the picture waits for the size it was given and for a drawing that no
// longer changes, never for a number of event passes. What is drawn is then the same in every build.

#include "ManualTool.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QWidget>
#include <cstdio>

namespace tavrine::manual {

namespace {

// Twice the window's size, so the pictures stay sharp at print size.
constexpr qreal kRatio = 2.0;

QString sizeText(QSize size) {
    return QString("%1\u00D7%2").arg(size.width()).arg(size.height());
}

QImage drawn(QWidget& window) {
    QImage image(window.size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(window.palette().color(QPalette::Window));
    window.render(&image);
    return image;
}

// The drawing once two drawings in a row agree, with the events between them delivered; none when it
// never comes to rest.
std::optional<QImage> restingDrawing(QWidget& window) {
    QImage last = drawn(window);
    std::optional<QImage> rest;
    settleUntil([&] {
        QImage now = drawn(window);
        if (now == last)
            rest = now;
        last = std::move(now);
        return rest.has_value();
    });
    return rest;
}

} // namespace

bool Pictures::grab(QWidget& window, const Scene& scene) {
    if (scene.name.isEmpty() || scene.size.isEmpty()) {
        fail("a window was to be drawn for a picture the scene table does not have");
        return false;
    }
    const QString what = "the picture \"" + scene.name + "\": ";
    // A size outside the window's own bounds is never applied: no use waiting for it.
    const QSize bounded = scene.size.expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    if (bounded != scene.size) {
        fail(what + "the window takes sizes from " + sizeText(window.minimumSize()) + " to " +
             sizeText(window.maximumSize()) + ", not its scene's " + sizeText(scene.size));
        return false;
    }
    // No blinking text cursor in the pictures.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    window.resize(scene.size);
    if (!settleUntil([&] { return window.size() == scene.size; })) {
        fail(what + "the window is " + sizeText(window.size()) + ", its scene " + sizeText(scene.size));
        return false;
    }
    const std::optional<QImage> image = restingDrawing(window);
    if (!image) {
        fail(what + "the window never stops changing");
        return false;
    }
    // Checked on the window as drawn: the size may not have changed since.
    if (window.size() != scene.size) {
        fail(what + "the window changed to " + sizeText(window.size()) + " while it was drawn");
        return false;
    }
    bool whole = true;
    for (const QString& text : scene.shows) {
        if (const QString why = whyNotShown(window, text); !why.isEmpty()) {
            fail(what + "\"" + text + "\" " + why);
            whole = false;
        }
    }
    if (!whole)
        return false;
    const QString path = QDir(folder_).filePath(scene.name + ".png");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image->save(&file, "PNG") || !file.commit()) {
        fail("cannot write " + path);
        return false;
    }
    written_ << scene.name;
    return true;
}

void Pictures::fail(const QString& why) {
    std::fprintf(stderr, "manual pictures: %s\n", qPrintable(why));
    failed_ = true;
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool settleUntil(const std::function<bool()>& done, int seconds) {
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

} // namespace tavrine::manual
