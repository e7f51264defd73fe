#pragma once
// The application's main queue: work runs from Qt's event loop on the GUI thread.

#include "platform/MainQueue.h"

#include <QObject>

namespace tavrine {

class QtMainQueue : public QObject, public MainQueue {
    Q_OBJECT
public:
    using QObject::QObject;
    void post(std::function<void()> fn) override;
    CancelHandle postAfter(double seconds, std::function<void()> fn) override;
};

} // namespace tavrine
