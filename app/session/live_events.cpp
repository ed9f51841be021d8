/*
 * Follows the session's terminal through an EventFollower while enabled and connected, and hands
 * arriving events on in batches. Each session change is checked against the session's generation,
 * so a reconnect replaces the follower while other changes leave it running. Events collect oldest
 * first in _pending. The first event of a batch starts a single-shot timer, and when it fires the
 * batch is emitted reversed, newest first.
 */
#include "app/session/live_events.h"

#include "app/isapi/event_follower.h"
#include "app/session/device_session.h"

#include <algorithm>

LiveEvents::LiveEvents(DeviceSession& session) : QObject(&session), _session(session)
{
    // Single-shot and started only while idle: the first event of a burst sets the deadline and
    // later ones join it, so at most one hand-on happens per interval.
    _handOnTimer.setSingleShot(true);
    _handOnTimer.setInterval(handOnEveryMs);
    connect(&_handOnTimer, &QTimer::timeout, this, &LiveEvents::_handOn);
    connect(&session, &DeviceSession::changed, this, &LiveEvents::_sessionChanged);
}

LiveEvents::~LiveEvents() = default;

void LiveEvents::setEnabled(bool enabled)
{
    _enabled = enabled;
    _sessionChanged();
}

bool LiveEvents::join(std::vector<AccessEvent>& held, const std::vector<AccessEvent>& arrived,
                      qsizetype cap)
{
    // Arrivals go in front because both lists are newest first. For example, with cap 3, held
    // [c,b] and arrived [e,d] become [e,d,c,b], which is trimmed to [e,d,c] and returns true.
    held.insert(held.begin(), arrived.begin(), arrived.end());
    if (qsizetype(held.size()) <= cap)
        return false;
    held.resize(size_t(cap));
    return true;
}

QString LiveEvents::stateText() const
{
    switch (_state) {
    case Live: return tr("Live");
    case Reconnecting: return tr("Reconnecting");
    // A no-break space: "30 s" never parts at a line's end.
    case Refreshing: return tr("Refreshing every 30\u00a0s");
    case Off: break;
    }
    return {};
}

void LiveEvents::_sessionChanged()
{
    const bool wanted = _enabled && _session.connected();
    if (!wanted) {
        _generation = -1;
        _follow(nullptr);
    } else if (_session.generation() != _generation) {
        _generation = _session.generation();
        _follow(_session.sharedService());
    }
}

void LiveEvents::_follow(std::shared_ptr<IsapiService> service)
{
    // Clearing the old follower, its queued events and the pending hand-on first means nothing
    // from a previous connection reaches a page after a switch.
    _follower.reset();
    _pending.clear();
    _handOnTimer.stop();
    _setState(Off);
    if (!service)
        return;
    _follower = std::make_unique<EventFollower>(std::move(service));
    EventFollower* follower = _follower.get();
    follower->onEvents([this](std::vector<AccessEvent> events) {
        _pending.insert(_pending.end(), std::make_move_iterator(events.begin()),
                        std::make_move_iterator(events.end()));
        if (!_handOnTimer.isActive())
            _handOnTimer.start();
    });
    follower->onState([this](EventFollower::State state, const QString&) {
        switch (state) {
        case EventFollower::State::live: _setState(Live); break;
        case EventFollower::State::reconnecting: _setState(Reconnecting); break;
        case EventFollower::State::polling: _setState(Refreshing); break;
        case EventFollower::State::connecting: break;
        }
    });
    // Ends by itself only on what the operator must settle (a refused login); the session shows
    // that on its next request, so following just stops.
    [](LiveEvents* self, EventFollower* follower) -> QCoro::Task<> {
        QPointer<LiveEvents> alive(self);
        try {
            auto running = follower->run();
            co_await running;
        } catch (...) {
        }
        // The coroutine can outlive this object or be overtaken by a newer follower. The QPointer
        // and the identity check keep a finished, replaced follower from switching the current
        // state off.
        if (alive && alive->_follower.get() == follower)
            alive->_setState(Off);
    }(this, follower);
}

void LiveEvents::_setState(State state)
{
    if (state == _state)
        return;
    _state = state;
    emit stateChanged();
}

void LiveEvents::_handOn()
{
    if (_pending.empty())
        return;
    std::vector<AccessEvent> events = std::exchange(_pending, {});
    std::reverse(events.begin(), events.end());
    emit arrived(events);
}
