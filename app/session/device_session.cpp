/*
 * Drives the connection to one terminal at a time. init loads the saved list and picks a starting
 * terminal. select builds a client and asks the terminal for its info; when the address is
 * unreachable, it asks the relocator for the terminal elsewhere before giving up. select and
 * disconnect replace the whole state (client, config, info, error, generation). Each coroutine
 * holds a QPointer to itself and rechecks it after every await, and select also checks that its
 * client is still current, so a newer selection silently wins. The QML entry points start these
 * tasks without awaiting them.
 */
#include "app/session/device_session.h"

#include "app/error_text.h"
#include "app/errors.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/isapi/relocation.h"
#include "app/session/live_events.h"
#include "app/shifts/shift_book.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDesktop, "vantiro.desktop", QtInfoMsg)

DeviceSession::DeviceSession(DeviceStore store, QObject* parent)
    : QObject(parent), _store(std::move(store)), _live(new LiveEvents(*this))
{
    _relocator = [](DeviceConfig, std::vector<DeviceConfig>)
        -> QCoro::Task<std::optional<DeviceConfig>> { co_return std::nullopt; };
    auto prefs = _store.prefs();
    // Each client gets its own pinned-certificate trust, keyed by the terminal id and sharing the
    // store's preferences.
    _serviceFactory = [prefs](const DeviceConfig& config) {
        return std::make_shared<IsapiService>(
            config, AppServices::instance(), std::make_shared<PinnedCertificateTrust>(prefs, config.id));
    };
}

DeviceSession::~DeviceSession()
{
    delete _live; // stops following before the client goes
    dispose();
}

ShiftBook* DeviceSession::shiftBook()
{
    if (!_config)
        return nullptr;
    // operator[] inserts an empty slot on first use. The book is then made once per terminal id
    // and kept, so switching away and back returns the same pointer.
    std::unique_ptr<ShiftBook>& book = _shiftBooks[_config->id];
    if (!book)
        book = ShiftBook::shared(_config->id);
    return book.get();
}

QCoro::Task<> DeviceSession::init()
{
    QPointer<DeviceSession> self(this);
    try {
        // A failed load leaves an empty list, and the session still counts as loaded.
        _devices = co_await _store.load();
    } catch (const std::exception&) {
        _devices.clear();
    }
    // The session may have been destroyed while this coroutine was suspended.
    if (!self)
        co_return;
    const std::optional<QString> lastId = co_await LastDevice::get(_store.prefs());
    if (!self)
        co_return;
    std::optional<DeviceConfig> start;
    if (lastId) {
        for (const DeviceConfig& d : _devices)
            if (d.id == *lastId)
                start = d; // the last of several entries with that id
    }
    // When no remembered terminal matches, only a list of exactly one entry is opened
    // automatically.
    if (!start && _devices.size() == 1)
        start = _devices.front();
    _loaded = true;
    emit changed();
    if (start)
        co_await select(*start);
}

QCoro::Task<> DeviceSession::select(DeviceConfig config, bool searched)
{
    QPointer<DeviceSession> self(this);
    // The old client is taken out first but closed only after changed is emitted, so screens move
    // to the new generation before it stops.
    std::shared_ptr<IsapiService> previous = std::move(_service);
    const DeviceConfig effective = _launchPassword.applyTo(config, _devices);
    // An empty password is never sent: the operator is asked for one instead.
    std::shared_ptr<IsapiService> mine;
    if (!effective.password.isEmpty())
        mine = _serviceFactory(effective);
    // std::exchange clears the retry flag on every select, so the flag covers this attempt only,
    // and only when a client was made.
    if (std::exchange(_retryLogin, false) && mine)
        mine->allowRetry();
    if (mine)
        _watch(*mine);
    _service = mine;
    _reachable = true;
    _config = config;
    _info.reset();
    // Without a client the error is set at once and connecting stays false, so connected() is
    // false.
    _error = mine ? nullptr : std::make_exception_ptr(PasswordMissingException());
    _connecting = static_cast<bool>(mine);
    _relocating = false;
    // Bumped even when the same terminal is selected again, so screens drop state tied to the old
    // client.
    ++_generation;
    emit changed();
    if (previous)
        previous->close();
    // Remembered before the attempt finishes, so a terminal that fails to answer is still the one
    // init picks next time.
    LastDevice::set(_store.prefs(), config.id);
    if (!mine) {
        // Guarded in case a handler of changed destroyed the session.
        if (self)
            emit passwordNeeded(config.id);
        co_return;
    }

    // True only while this object lives and no later select or disconnect has replaced the client.
    // An abandoned attempt then returns without touching state.
    const auto stillMine = [&] { return self && _service == mine; };
    std::exception_ptr failure;
    try {
        DeviceInfo info = co_await mine->deviceInfo();
        if (!stillMine())
            co_return;
        _info = info;
        // Identity learned from the info may rewrite _config and the saved entry before the
        // attempt counts as connected.
        co_await _mergeIdentity(info);
        if (!stillMine())
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!stillMine())
            co_return;
        // searched is set only on the call made after a relocation, so a terminal found elsewhere
        // that also fails is not searched for again.
        if (!searched && addressUnreachable(failure)) {
            _relocating = true;
            emit changed();
            std::vector<DeviceConfig> others;
            // Every other saved entry is offered as a candidate; entries sharing this id are left
            // out.
            for (const DeviceConfig& d : _devices)
                if (d.id != config.id)
                    others.push_back(d);
            // Candidates are asked with the password the client got; the saved entry keeps
            // what the store holds, so a handed-over password is never written anywhere.
            std::optional<DeviceConfig> found;
            try {
                const DeviceConfig asked = _launchPassword.applyTo(config, _devices);
                found = co_await _relocator(asked, others);
            } catch (const std::exception&) {
            }
            if (!stillMine())
                co_return;
            if (found) {
                found->password = config.password;
                try {
                    // A failed save is ignored; the connection to the new address is still tried.
                    co_await _store.upsert(*found);
                } catch (const std::exception&) {
                }
                if (!stillMine())
                    co_return;
                co_await reloadDevices();
                if (!stillMine())
                    co_return;
                // The nested select starts a new client and generation, so this outer attempt ends
                // here without touching state.
                co_await select(*found, true);
                co_return;
            }
        }
        // Reached when the failure was not an unreachable address, when this was already a
        // searched attempt, or when the relocator found nothing or threw. The original failure is
        // kept either way.
        _error = failure;
    }
    _connecting = false;
    _relocating = false;
    if (_error)
        qCInfo(lcDesktop).noquote() << "could not connect to" << config.name << "-" << describeError(_error, config.host);
    else
        qCInfo(lcDesktop).noquote() << "connected to" << config.name;
    emit changed();
}

QCoro::Task<> DeviceSession::_mergeIdentity(DeviceInfo info)
{
    // Nothing is written when the info adds nothing to the entry. Otherwise _config changes before
    // the save, so it holds the identity even if saving fails.
    const DeviceConfig updated = DeviceLocator::withIdentity(*_config, info);
    if (updated == *_config)
        co_return;
    _config = updated;
    QPointer<DeviceSession> self(this);
    try {
        co_await _store.upsert(updated);
    } catch (const std::exception&) {
        co_return; // learned again at the next connection
    }
    if (self)
        co_await reloadDevices();
}

void DeviceSession::_watch(IsapiService& service)
{
    QPointer<DeviceSession> self(this);
    IsapiService* watched = &service;
    service.watchOutcomes([self, watched](std::exception_ptr failure) {
        // Outcomes from a client that is no longer current, or arriving after the session is gone,
        // are ignored.
        if (!self || self->_service.get() != watched)
            return;
        // Success, or any failure other than an unreachable address, counts as reachable. changed
        // fires only on a flip: two time-outs in a row notify once.
        const bool reachable = !failure || !addressUnreachable(failure);
        if (reachable == self->_reachable)
            return;
        self->_reachable = reachable;
        // Told later: the request that failed is still unwinding through a page's coroutine,
        // which must not see the controller's state change under it.
        QMetaObject::invokeMethod(self, &DeviceSession::changed, Qt::QueuedConnection);
    });
}

bool DeviceSession::addressUnreachable(const std::exception_ptr& error)
{
    // Rethrowing is how the stored exception's type is tested. Anything else, an auth failure
    // included, is not treated as unreachable.
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        return true;
    } catch (const SocketError&) {
        return true;
    } catch (const HttpClientError&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<> DeviceSession::retry()
{
    // Without a service the last attempt never reached the terminal (no password here).
    if (!_config)
        co_return;
    // The operator's explicit word: the password goes to the terminal once more, even where
    // this or another run stored its rejection.
    _retryLogin = true;
    // select reapplies the launch password to the stored _config for the new client.
    co_await select(*_config);
}

QCoro::Task<> DeviceSession::disconnect()
{
    QPointer<DeviceSession> self(this);
    // The client is closed before being dropped, and the generation moves on as in select so
    // screens let go of it.
    if (_service)
        _service->close();
    _service.reset();
    _config.reset();
    _info.reset();
    _error = nullptr;
    _connecting = false;
    _relocating = false;
    ++_generation;
    emit changed();
    // changed is emitted again once the remembered id has been cleared.
    co_await LastDevice::clear(_store.prefs());
    if (self)
        emit changed();
}

QCoro::Task<> DeviceSession::reloadDevices()
{
    QPointer<DeviceSession> self(this);
    try {
        auto devices = co_await _store.load();
        if (!self)
            co_return;
        // A failed load keeps the previous list, and changed is still emitted.
        _devices = std::move(devices);
    } catch (const std::exception&) {
    }
    if (self)
        emit changed();
}

QCoro::Task<bool> DeviceSession::healMoved(DiscoveredDevice found)
{
    QPointer<DeviceSession> self(this);
    // Iterates a copy, because reloadDevices and other work during the awaits can replace
    // _devices.
    for (const DeviceConfig& entry : std::vector<DeviceConfig>(_devices)) {
        if (!DeviceLocator::sameDevice(entry, found))
            continue;
        if (entry.host == found.host && entry.port == found.port)
            continue;
        // The same identity can answer at a second address (a clone, or one terminal on two
        // networks): an entry that still works where it is stays there.
        if (_config && _config->id == entry.id && connected())
            continue;
        const DeviceConfig effective = _launchPassword.applyTo(entry, _devices);
        std::shared_ptr<IsapiService> asker;
        if (!effective.password.isEmpty())
            asker = _serviceFactory(effective);
        // Each entry is probed at its saved address with its own client; the asker is null when
        // the entry has no password. Only an entry that no longer answers is moved.
        auto asking = DeviceLocator::stillAnswers(entry, asker);
        const bool stays = co_await asking;
        if (!self)
            co_return false;
        if (stays)
            continue;
        try {
            co_await _store.upsert(DeviceLocator::movedTo(entry, found));
        } catch (const std::exception&) {
        }
        if (self)
            co_await reloadDevices();
        // Only the first entry that needed moving is moved. true is returned even when the save
        // failed.
        co_return true;
    }
    co_return false;
}

QCoro::Task<> DeviceSession::removeDevice(DeviceConfig config)
{
    QPointer<DeviceSession> self(this);
    if (_config && _config->id == config.id)
        co_await disconnect();
    if (!self)
        co_return;
    // Unlike most store calls here, a failure is not caught: it ends this task before the pinned
    // certificate is forgotten.
    co_await _store.remove(config);
    PinnedCertificateTrust::forget(*_store.prefs(), config.id);
    if (self)
        co_await reloadDevices();
}

QCoro::Task<> DeviceSession::adoptSaved(QString id)
{
    QPointer<DeviceSession> self(this);
    // True when the id was not in the list before the reload, that is, the form added a new
    // terminal.
    const bool added = std::none_of(_devices.begin(), _devices.end(),
                                    [&](const DeviceConfig& d) { return d.id == id; });
    co_await reloadDevices();
    // An edited terminal that is not the current one is only reloaded, not connected to.
    if (!self || !(added || (_config && _config->id == id)))
        co_return;
    for (const DeviceConfig& d : _devices)
        if (d.id == id) {
            co_await select(d);
            co_return;
        }
}

// The task is started and left running; QML gets neither a result nor an error, as with the other
// entry points.
void DeviceSession::adoptSavedDevice(const QString& id) { adoptSaved(id); }

void DeviceSession::dispose()
{
    // Closes and drops the client without emitting changed; _config and _info are kept.
    if (_service)
        _service->close();
    _service.reset();
}

void DeviceSession::start() { init(); }

void DeviceSession::selectDevice(const QString& id)
{
    // An unknown id does nothing.
    for (const DeviceConfig& d : _devices) {
        if (d.id == id) {
            select(d);
            return;
        }
    }
}

void DeviceSession::retryConnection() { retry(); }
void DeviceSession::disconnectDevice() { disconnect(); }
void DeviceSession::reload() { reloadDevices(); }

bool DeviceSession::errorIsAuth() const
{
    // Rethrown to test the type: only an AuthFailedException, or a type derived from it, counts.
    if (!_error)
        return false;
    try {
        std::rethrow_exception(_error);
    } catch (const AuthFailedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

