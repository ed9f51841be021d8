#pragma once

#include "app/isapi/access_event.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class IsapiService;

// Follows one terminal's access events as they happen. The terminal pushes them over its event
// stream, read on a connection of its own so that other requests go on beside it. A stream that
// breaks, ends or falls silent (no part or heartbeat for a while) is opened again after a pause
// that grows while it keeps failing. After every opening the events since the last one handed
// on are read through the event search: what happened while the stream was down still comes,
// and every event comes once. A terminal that has no stream (it answers 404 or 403) is read by
// search at a fixed interval instead.
class EventFollower {
public:
    enum class State {
        connecting,   // the first opening
        live,         // the stream is open
        reconnecting, // it broke; the next opening is due
        polling,      // no stream on this terminal: read by search every `pollEvery`
    };

    struct Timing {
        std::chrono::milliseconds silence{30000};
        std::chrono::milliseconds pollEvery{30000};
        std::chrono::milliseconds firstPause{1000};
        std::chrono::milliseconds longestPause{30000};
    };

    // New events, oldest first.
    using EventsTaken = std::function<void(std::vector<AccessEvent>)>;
    // The follower's state, with why it changed for reconnecting and polling ("" otherwise).
    using StateChanged = std::function<void(State, QString reason)>;

    explicit EventFollower(std::shared_ptr<IsapiService> service);
    EventFollower(std::shared_ptr<IsapiService> service, Timing timing);
    // Stops following; neither callback is called after this.
    ~EventFollower();
    EventFollower(const EventFollower&) = delete;
    EventFollower& operator=(const EventFollower&) = delete;

    void onEvents(EventsTaken taken);
    void onState(StateChanged changed);

    // Follows the terminal until stop(). Raises only what the operator has to settle before
    // anything can be read again: a refused login or certificate.
    QCoro::Task<> run();
    void stop();
    State state() const;

    struct Core;

private:
    std::shared_ptr<Core> _core;
};
