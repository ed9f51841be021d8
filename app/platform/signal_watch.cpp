/*
 * Routes the chosen POSIX signals into the Qt event loop through a single process-wide socket
 * pair. The handler writes each signal number as one byte to one end, and a QSocketNotifier on the
 * other end reads it and calls take. The destructor restores the default actions before it closes
 * the pair.
 */
#include "app/platform/signal_watch.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1}; // the handler writes to [0], the event loop reads [1]

void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

SignalWatch::SignalWatch(std::vector<int> numbers, std::function<void(int)> take)
    : _numbers(std::move(numbers)), _take(std::move(take))
{
    // If the pair cannot be made, no handler is installed, and the signals keep their default
    // actions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    _notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalPipe[1], &byte, 1) == 1 && _take)
            _take(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : _numbers)
        sigaction(number, &action, nullptr);
}

SignalWatch::~SignalWatch()
{
    for (const int number : _numbers)
        std::signal(number, SIG_DFL);
    delete _notifier;
    for (int& end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
