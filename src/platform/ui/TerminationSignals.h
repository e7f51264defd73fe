#pragma once
// SIGTERM and SIGINT (a session logging out, Ctrl+C in a terminal) take the application's ordinary quit
// path instead of killing it mid-write.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tavrine {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tavrine
