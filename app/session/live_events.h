#pragma once

#include "app/isapi/access_event.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class DeviceSession;
class EventFollower;
class IsapiService;

// The connected terminal's access events as they happen, for the pages that show them: follows
// the session's terminal while it is connected (when enabled: the app follows, a one-off command
// does not), and hands on what came at most four times a second, so that a burst of scans
// updates a page once rather than once a scan.
class LiveEvents : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateChanged)

public:
    enum State { Off, Live, Reconnecting, Refreshing };
    Q_ENUM(State)

    static constexpr int handOnEveryMs = 250;

    explicit LiveEvents(DeviceSession& session);
    ~LiveEvents() override;

    // Puts events that arrived (newest first) before those a page holds (newest first too),
    // keeping at most `cap`, as a load would: a page on show for hours grows no further than
    // one loaded afresh. True when older events had to go.
    static bool join(std::vector<AccessEvent>& held, const std::vector<AccessEvent>& arrived,
                     qsizetype cap);

    void setEnabled(bool enabled);
    State state() const { return _state; }
    // "Live", "Reconnecting" or "Refreshing every 30 s"; "" while off.
    QString stateText() const;

signals:
    void stateChanged();
    // New events, newest first.
    void arrived(const std::vector<AccessEvent>& events);

private:
    void _sessionChanged();
    void _follow(std::shared_ptr<IsapiService> service);
    void _setState(State state);
    void _handOn();

    DeviceSession& _session;
    bool _enabled = false;
    int _generation = -1;
    std::unique_ptr<EventFollower> _follower;
    std::vector<AccessEvent> _pending; // oldest first
    QTimer _handOnTimer;
    State _state = Off;
};
