#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

// Calls `take` from the event loop with the number of each POSIX signal of `numbers` that
// arrives, in place of the signal's default action, while it lives. A signal handler may do
// little more than write to a descriptor, so the handler only passes the number on; the work
// happens where anything may be done. One watch at a time.
class SignalWatch : public QObject {
public:
    SignalWatch(std::vector<int> numbers, std::function<void(int)> take);
    ~SignalWatch() override;

private:
    std::vector<int> _numbers;
    std::function<void(int)> _take;
    QSocketNotifier* _notifier = nullptr;
};
