#include "app/isapi/event_follower.h"

#include "app/error_text.h"
#include "app/errors.h"
#include "app/isapi/certificate_changed.h"
#include "app/isapi/gate.h"
#include "app/isapi/isapi_service.h"
#include "app/isapi/multipart_reader.h"
#include "app/isapi/streamed_event.h"

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <set>

namespace {

// What no reconnection can mend: the terminal refused the login (sending it again could lock
// the account) or presented another certificate.
bool needsOperator(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthFailedException&) {
        return true;
    } catch (const CertificateChangedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

struct EventFollower::Core {
    std::shared_ptr<IsapiService> service;
    Timing timing;
    EventsTaken taken;
    StateChanged changed;
    State state = State::connecting;
    QString reason;
    bool stopped = false;
    QObject context; // deliveries posted to the event loop end with the core
    IsapiRequests* stream = nullptr; // the open stream's requests, which stop() closes

    // What has been handed on: a search for missed events starts at `since`, events numbered up
    // to `lastSerial` came, and so did the unnumbered ones in `unnumbered` (time, content).
    QDateTime since;
    std::optional<qint64> lastSerial;
    std::set<std::pair<qint64, size_t>> unnumbered;

    // The current stream's news, handled from the event loop (post()).
    Gate opening;
    bool streamOpen = false;
    bool streamEnded = false;
    bool catchingUp = false;
    bool posted = false;
    std::vector<AccessEvent> pending;

    void setState(State next, QString why = {});
    bool fresh(const AccessEvent& event);
    // Hands on those of `events` that did not come before, oldest first.
    void hand(std::vector<AccessEvent> events);
    // The stream's parts are read inside the connection's own read. What they bring is handled
    // once the read is over, so that a callback may stop everything, connection and all.
    void post();
    void flush();

    static QCoro::Task<> run(std::shared_ptr<Core> self);
    // One opening of the stream, to its end. False when the terminal has no stream.
    static QCoro::Task<bool> follow(std::shared_ptr<Core> self);
    static QCoro::Task<HttpResponse> streaming(std::shared_ptr<Core> self, IsapiRequests& requests,
                                               StreamSink sink);
    static QCoro::Task<> poll(std::shared_ptr<Core> self);
    static QCoro::Task<> catchUp(std::shared_ptr<Core> self);
    static QCoro::Task<> pause(std::shared_ptr<Core> self, std::chrono::milliseconds length);
    // Marks every event the terminal holds as handed on: following starts after them.
    static QCoro::Task<> startAfterNewest(std::shared_ptr<Core> self);
};

void EventFollower::Core::setState(State next, QString why)
{
    if (stopped || (state == next && reason == why))
        return;
    state = next;
    reason = why;
    if (changed)
        changed(state, reason);
}

bool EventFollower::Core::fresh(const AccessEvent& event)
{
    if (event.serialNo) {
        if (lastSerial && *event.serialNo <= *lastSerial)
            return false;
        lastSerial = event.serialNo;
        return true;
    }
    if (event.time < since)
        return false;
    const size_t content =
        qHashMulti(0, event.employeeNo, event.name, event.major, event.minor);
    return unnumbered.insert({event.time.toMSecsSinceEpoch(), content}).second;
}

void EventFollower::Core::hand(std::vector<AccessEvent> events)
{
    const auto byTime = [](const AccessEvent& a, const AccessEvent& b) { return a.time < b.time; };
    std::stable_sort(events.begin(), events.end(), byTime);
    // A terminal numbers its events in the order they happened, even when its clock was set
    // back between them.
    if (std::all_of(events.begin(), events.end(), [](const auto& e) { return e.serialNo; }))
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return *a.serialNo < *b.serialNo; });
    // In order: each event checked moves the watermark the next one is checked against.
    std::vector<AccessEvent> news;
    for (AccessEvent& event : events) {
        if (fresh(event)) {
            since = std::max(since, event.time);
            news.push_back(std::move(event));
        }
    }
    if (news.empty())
        return;
    // Unnumbered events before `since` are never searched for again.
    unnumbered.erase(unnumbered.begin(),
                     unnumbered.lower_bound({since.toMSecsSinceEpoch(), 0}));
    if (taken && !stopped)
        taken(std::move(news));
}

void EventFollower::Core::post()
{
    if (std::exchange(posted, true))
        return;
    QTimer::singleShot(0, &context, [this] {
        posted = false;
        flush();
    });
}

void EventFollower::Core::flush()
{
    if (streamOpen || streamEnded)
        opening.open();
    if (!catchingUp && !pending.empty())
        hand(std::exchange(pending, {}));
}

QCoro::Task<HttpResponse> EventFollower::Core::streaming(std::shared_ptr<Core> self,
                                                         IsapiRequests& requests, StreamSink sink)
{
    std::exception_ptr failure;
    HttpResponse answer;
    try {
        auto opened = requests.stream(QStringLiteral("/ISAPI/Event/notification/alertStream"),
                                      std::move(sink), self->timing.silence);
        answer = co_await opened;
    } catch (...) {
        failure = std::current_exception();
    }
    self->streamEnded = true;
    self->post();
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

QCoro::Task<bool> EventFollower::Core::follow(std::shared_ptr<Core> self)
{
    const std::unique_ptr<IsapiRequests> requests = self->service->requests().sibling();
    self->stream = requests.get();
    self->opening.close();
    self->streamOpen = false;
    self->streamEnded = false;
    std::optional<MultipartReader> reader;
    StreamSink sink = [self, &reader](const HttpResponse& head, QByteArrayView bytes) {
        if (!reader) {
            const auto boundary = MultipartReader::boundaryOf(head.headers.value("content-type"));
            if (!boundary)
                throw DeviceException(
                    QStringLiteral("The device's event stream is not in parts; it cannot be read."));
            reader.emplace(*boundary);
            self->streamOpen = true;
            self->post();
        }
        for (const MultipartReader::Part& part : reader->feed(bytes)) {
            if (auto event = streamedEvent(part)) {
                self->pending.push_back(std::move(*event));
                self->post();
            }
        }
    };
    auto stream = streaming(self, *requests, std::move(sink));
    co_await self->opening.wait();

    // Open: what happened since the last event handed on is read first, and what the stream
    // brings meanwhile waits behind it.
    std::exception_ptr failure;
    if (self->streamOpen && !self->stopped) {
        self->setState(State::live);
        self->catchingUp = true;
        try {
            co_await catchUp(self);
        } catch (...) {
            failure = std::current_exception();
            requests->close();
        }
        self->catchingUp = false;
        self->flush();
    }
    HttpResponse answer;
    try {
        answer = co_await stream;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    self->stream = nullptr;
    self->flush();
    if (failure)
        std::rethrow_exception(failure);
    if (self->stopped)
        co_return true;
    if (answer.status == 404 || answer.status == 403)
        co_return false;
    if (answer.status / 100 != 2)
        throw DeviceException(
            QStringLiteral("The device refused its event stream (HTTP %1).").arg(answer.status));
    throw SocketError(QStringLiteral("The device ended its event stream."));
}

QCoro::Task<> EventFollower::Core::catchUp(std::shared_ptr<Core> self)
{
    EventResult missed = co_await self->service->eventsSince(self->since);
    self->hand(std::move(missed.events));
}

QCoro::Task<> EventFollower::Core::pause(std::shared_ptr<Core> self,
                                         std::chrono::milliseconds length)
{
    // In short steps, so that stop() is not kept waiting.
    constexpr std::chrono::milliseconds step{100};
    for (std::chrono::milliseconds waited{0}; waited < length && !self->stopped; waited += step)
        co_await QCoro::sleepFor(std::min(step, length - waited));
}

QCoro::Task<> EventFollower::Core::poll(std::shared_ptr<Core> self)
{
    const QString every = QString::number(self->timing.pollEvery.count() / 1000);
    const QString note =
        QStringLiteral("The device has no event stream; new events are read every %1 s.").arg(every);
    self->setState(State::polling, note);
    while (!self->stopped) {
        try {
            co_await catchUp(self);
            self->setState(State::polling, note);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (needsOperator(failure))
                throw;
            self->setState(State::polling,
                           describeError(failure, self->service->config().host));
        }
        co_await pause(self, self->timing.pollEvery);
    }
}

QCoro::Task<> EventFollower::Core::startAfterNewest(std::shared_ptr<Core> self)
{
    // The terminal's newest event marks the start. Its stamps are the only clock that counts:
    // the terminal's own clock and this computer's may each be set to another zone. Two days
    // around today cover any such difference; a terminal that reports its totals answers this
    // in two requests.
    const QDate today = QDate::currentDate();
    const QDate from = today.addDays(-1);
    const QString everyone;
    EventResult newest = co_await self->service->fetchEvents(from, today.addDays(1), 1, everyone);
    if (newest.events.empty()) {
        self->since = from.startOfDay(); // nothing from then on yet: whatever comes is new
        co_return;
    }
    const AccessEvent& last = newest.events.front();
    self->since = last.time;
    self->lastSerial = last.serialNo;
    self->fresh(last);
}

QCoro::Task<> EventFollower::Core::run(std::shared_ptr<Core> self)
{
    std::chrono::milliseconds nextPause = self->timing.firstPause;
    bool started = false;
    while (!self->stopped) {
        QString why;
        try {
            if (!started) {
                co_await startAfterNewest(self);
                started = true;
            }
            if (self->stopped)
                break;
            if (!co_await follow(self)) {
                co_await poll(self);
                break;
            }
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self->stopped)
                break;
            if (needsOperator(failure))
                throw;
            why = describeError(failure, self->service->config().host);
        }
        if (self->stopped)
            break;
        // A stream that was open worked: the terminal is back soon after a cut or a restart.
        if (self->streamOpen)
            nextPause = self->timing.firstPause;
        self->setState(State::reconnecting, why);
        co_await pause(self, nextPause);
        nextPause = std::min(nextPause * 2, self->timing.longestPause);
    }
}

EventFollower::EventFollower(std::shared_ptr<IsapiService> service)
    : EventFollower(std::move(service), Timing())
{
}

EventFollower::EventFollower(std::shared_ptr<IsapiService> service, Timing timing)
    : _core(std::make_shared<Core>())
{
    _core->service = std::move(service);
    _core->timing = timing;
}

EventFollower::~EventFollower()
{
    stop();
}

void EventFollower::onEvents(EventsTaken taken)
{
    _core->taken = std::move(taken);
}

void EventFollower::onState(StateChanged changed)
{
    _core->changed = std::move(changed);
}

QCoro::Task<> EventFollower::run()
{
    return Core::run(_core);
}

void EventFollower::stop()
{
    if (std::exchange(_core->stopped, true))
        return;
    // Closed from the event loop: stop() may come from a callback inside the very read it ends,
    // and the close finishes the run, which may end its caller's whole scope.
    QTimer::singleShot(0, &_core->context, [core = _core] {
        if (core->stream)
            core->stream->close();
    });
}

EventFollower::State EventFollower::state() const
{
    return _core->state;
}
