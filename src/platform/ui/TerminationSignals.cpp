/*
 * Carries a signal out of its handler into the Qt event loop: the handler writes a byte to one end
 * of a socket pair, and a notifier on the other end runs the callback.
 */
#include "platform/ui/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrine {

namespace {
int signalFds[2] = {-1, -1};

// A handler may call only async-signal-safe functions; write is one, while Qt calls and allocation
// are not.
void handleSignal(int) {
    char byte = 1;
    [[maybe_unused]] auto n = ::write(signalFds[0], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // Without the pair no handler is installed, so the signals keep their previous effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalFds) != 0)
        return;
    notifier_ = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] auto n = ::read(signalFds[1], &byte, 1);
        if (onSignal_)
            onSignal_();
    });
    struct sigaction sa {};
    sa.sa_handler = handleSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default actions return before the sockets close, so that a late signal does not write to
    // a closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (signalFds[0] >= 0) {
        ::close(signalFds[0]);
        ::close(signalFds[1]);
        signalFds[0] = signalFds[1] = -1;
    }
}

} // namespace tavrine
