#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest time the event loop went without turning, while this lives. Its own timer wakes
// the loop every millisecond: leave it out of a measurement of idle cost.
class LoopWatch {
public:
    LoopWatch()
    {
        _tick.start();
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
            _longest = std::max(_longest, _tick.nsecsElapsed());
            _tick.restart();
        });
        _timer.start(1);
    }
    double longestMs() const { return double(std::max(_longest, _tick.nsecsElapsed())) / 1e6; }

private:
    QTimer _timer;
    QElapsedTimer _tick;
    qint64 _longest = 0;
};
