/*
 * Delays giveFreeMemoryBack until the main thread's dispatcher is about to block, using a one-shot
 * connection and a flag that folds repeated calls into one.
 */
#include "platform/ui/IdleFreeMemory.h"

#include "platform/FreeMemory.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace tavrine {

namespace {

bool giveBackPending = false; // touched by the main thread only

} // namespace

void giveFreeMemoryBackWhenIdle() {
    QCoreApplication* application = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher =
        application ? QAbstractEventDispatcher::instance(application->thread()) : nullptr;
    if (!dispatcher) {
        giveFreeMemoryBack();
        return;
    }
    if (giveBackPending)
        return;
    giveBackPending = true;
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
        [] {
            // Cleared first, because the connection is spent once it fires: a later request has to
            // make a new one.
            giveBackPending = false;
            giveFreeMemoryBack();
        },
        Qt::SingleShotConnection);
}

} // namespace tavrine
