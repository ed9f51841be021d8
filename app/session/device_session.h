#pragma once

#include "app/session/launch_password.h"
#include "app/errors.h"
#include "app/isapi/device_locator.h"
#include "app/isapi/device_records.h"
#include "app/device_config.h"
#include "app/session/device_store.h"
#include "app/session/live_events.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class IsapiService;
class ShiftBook;

// A saved terminal with no password on this computer (no secure store, or a list copied from
// another machine). Nothing is sent: an empty password would be a failed login on the
// terminal's lock-out count, never a way in.
class PasswordMissingException : public VantiroError {
public:
    PasswordMissingException() : VantiroError(text()) {}
    static QString text()
    {
        return QStringLiteral("No password is saved for this device on this computer. Enter it "
                              "with Edit device.");
    }
};

// Owns the saved terminals, the terminal in use, the connection to it and the page on show.
// Screens key their per-connection state on `generation`: a new generation means a new service.
class DeviceSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(bool relocating READ relocating NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    // False from a request the terminal did not answer until one it answers.
    Q_PROPERTY(bool reachable READ reachable NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool errorIsAuth READ errorIsAuth NOTIFY changed)
    // False once the platform turned out to have no secure store: passwords then last only
    // until the program closes, and the operator is told so.
    Q_PROPERTY(bool secretsPersistent READ secretsPersistent NOTIFY changed)

public:
    // The relocation fallback: finds a saved terminal at a new address, or none. The default
    // finds nothing; discovery installs the real search.
    using Relocator = std::function<QCoro::Task<std::optional<DeviceConfig>>(
        DeviceConfig config, std::vector<DeviceConfig> others)>;
    // Creates the client for a terminal (tests inject their own trust or fakes here).
    using ServiceFactory = std::function<std::shared_ptr<IsapiService>(const DeviceConfig&)>;

    explicit DeviceSession(DeviceStore store, QObject* parent = nullptr);
    ~DeviceSession() override;

    void setRelocator(Relocator relocator) { _relocator = std::move(relocator); }
    void setServiceFactory(ServiceFactory factory) { _serviceFactory = std::move(factory); }
    void setLaunchPassword(LaunchPassword launch) { _launchPassword = std::move(launch); }
    // The device form proves a login with the same clients and search as the controller.
    const Relocator& relocator() const { return _relocator; }
    const ServiceFactory& serviceFactory() const { return _serviceFactory; }
    DeviceStore& store() { return _store; }
    // The terminal's events as they happen, while it is connected and following is enabled.
    LiveEvents* live() const { return _live; }

    bool loaded() const { return _loaded; }
    bool connecting() const { return _connecting; }
    bool relocating() const { return _relocating; }
    int generation() const { return _generation; }
    const std::vector<DeviceConfig>& devices() const { return _devices; }
    const std::optional<DeviceConfig>& config() const { return _config; }
    IsapiService* service() const { return _service.get(); }
    // For screens whose work may outlive the connection (a backup still finishing while the
    // controller moves on): the client stays alive until they let go of it.
    std::shared_ptr<IsapiService> sharedService() const { return _service; }
    // The current terminal's shift book; none without a terminal. One per terminal used, kept
    // as long as the session: the screens of a terminal hold on to its book.
    ShiftBook* shiftBook();
    const std::optional<DeviceInfo>& info() const { return _info; }
    std::exception_ptr error() const { return _error; }
    bool connected() const { return !_connecting && !_error && _config && _service && _info; }
    bool reachable() const { return _reachable; }

    bool hasConfig() const { return _config.has_value(); }
    bool hasError() const { return static_cast<bool>(_error); }
    bool errorIsAuth() const;
    bool secretsPersistent() const { return _store.persistentSecrets(); }

    QCoro::Task<> init();
    QCoro::Task<> select(DeviceConfig config, bool searched = false);
    QCoro::Task<> retry();
    QCoro::Task<> disconnect();
    QCoro::Task<> reloadDevices();
    // Updates the saved entry of a terminal found at a new address; true when one was updated.
    // An entry that still answers at its saved address as itself is never moved.
    QCoro::Task<bool> healMoved(DiscoveredDevice found);
    // Forgets a saved terminal with its password, pinned certificate and refused logins; the
    // current terminal is disconnected first.
    QCoro::Task<> removeDevice(DeviceConfig config);
    // After the device form saved the entry `id`: a new terminal is connected to, and an
    // edited current one is reconnected so that its new login or address is used at once.
    QCoro::Task<> adoptSaved(QString id);
    void dispose();

    // Entry points for QML, which cannot await.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selectDevice(const QString& id);
    Q_INVOKABLE void retryConnection();
    Q_INVOKABLE void disconnectDevice();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void adoptSavedDevice(const QString& id);

    // The terminal did not answer at its address (time-out, socket or HTTP client failure):
    // the failures after which it is looked for on the network.
    static bool addressUnreachable(const std::exception_ptr& error);

signals:
    void changed();
    // A saved terminal has no password here: the shell opens its device form instead.
    void passwordNeeded(const QString& id);

private:
    QCoro::Task<> _mergeIdentity(DeviceInfo info);
    void _watch(IsapiService& service);

    DeviceStore _store;
    std::vector<DeviceConfig> _devices;
    bool _loaded = false;
    std::optional<DeviceConfig> _config;
    // Shared so that an abandoned attempt can still finish with the client it started on.
    std::shared_ptr<IsapiService> _service;
    std::optional<DeviceInfo> _info;
    std::exception_ptr _error;
    bool _connecting = false;
    bool _relocating = false;
    bool _reachable = true;
    int _generation = 0;
    Relocator _relocator;
    ServiceFactory _serviceFactory;
    // Only the client gets it: the saved list and `_config` keep what the store holds, so that
    // saving them back never writes it anywhere.
    LaunchPassword _launchPassword;
    bool _retryLogin = false; // the next select lets a rejected login through once more
    std::map<QString, std::unique_ptr<ShiftBook>> _shiftBooks;
    LiveEvents* _live; // a child
};
