#include "platform/ui/Settings.h"

#include "platform/ui/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSettings>

namespace tavrine::settings {

namespace {

// A QSettings that leaves its changes in memory: it would write them from the event loop, which can run
// before the first paint.
class HeldSettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* event) override {
        return event->type() == QEvent::UpdateRequest || QSettings::event(event);
    }
};

QPointer<HeldSettings> held;

} // namespace

QVariant value(const QString& key) {
    return held ? held->value(key) : QSettings().value(key);
}

void setValue(const QString& key, const QVariant& value) {
    if (held)
        held->setValue(key, value);
    else
        QSettings().setValue(key, value);
}

void remove(const QString& key) {
    if (held)
        held->remove(key);
    else
        QSettings().remove(key);
}

void holdUntilFirstPaint() {
    if (held || !QCoreApplication::instance())
        return;
    held = new HeldSettings(QCoreApplication::instance());
    afterFirstPaint(held, [] {
        held->sync();
        delete held;
    });
}

} // namespace tavrine::settings
