#pragma once

#include "app/desktop/launch_password.h"
#include "app/isapi/device_locator.h"
#include "app/isapi/device_records.h"
#include "app/models.h"
#include "app/store.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IsapiService;

// Owns the saved terminals, the terminal in use, the connection to it and the page on show.
// Screens key their per-connection state on `generation`: a new generation means a new service.
class DesktopController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(bool relocating READ relocating NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE go NOTIFY changed)
    Q_PROPERTY(QVariantList devices READ devicesModel NOTIFY changed)
    Q_PROPERTY(QVariantMap config READ configModel NOTIFY changed)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY changed)
    Q_PROPERTY(QVariantMap info READ infoModel NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool errorIsAuth READ errorIsAuth NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // False once the platform turned out to have no secure store: passwords then last only
    // until the program closes, and the operator is told so.
    Q_PROPERTY(bool secretsPersistent READ secretsPersistent NOTIFY changed)

public:
    enum Page { dashboard = 0, users, attendance, device, shifts, allDevices, settings };
    Q_ENUM(Page)

    // The relocation fallback: finds a saved terminal at a new address, or none. The default
    // finds nothing; discovery installs the real search.
    using Relocator = std::function<QCoro::Task<std::optional<DeviceConfig>>(
        DeviceConfig config, std::vector<DeviceConfig> others)>;
    // Creates the client for a terminal (tests inject their own trust or fakes here).
    using ServiceFactory = std::function<std::shared_ptr<IsapiService>(const DeviceConfig&)>;

    explicit DesktopController(DeviceStore store, QObject* parent = nullptr);
    ~DesktopController() override;

    void setRelocator(Relocator relocator) { _relocator = std::move(relocator); }
    void setServiceFactory(ServiceFactory factory) { _serviceFactory = std::move(factory); }
    void setLaunchPassword(LaunchPassword launch) { _launchPassword = std::move(launch); }

    bool loaded() const { return _loaded; }
    bool connecting() const { return _connecting; }
    bool relocating() const { return _relocating; }
    int generation() const { return _generation; }
    int page() const { return _page; }
    const std::vector<DeviceConfig>& devices() const { return _devices; }
    const std::optional<DeviceConfig>& config() const { return _config; }
    IsapiService* service() const { return _service.get(); }
    const std::optional<DeviceInfo>& info() const { return _info; }
    std::exception_ptr error() const { return _error; }
    bool connected() const { return !_connecting && !_error && _config && _service && _info; }

    QVariantList devicesModel() const;
    QVariantMap configModel() const;
    bool hasConfig() const { return _config.has_value(); }
    QVariantMap infoModel() const;
    bool hasError() const { return static_cast<bool>(_error); }
    bool errorIsAuth() const;
    QString errorText() const;
    bool secretsPersistent() const { return _store.persistentSecrets(); }

    QCoro::Task<> init();
    QCoro::Task<> select(DeviceConfig config, bool searched = false);
    QCoro::Task<> retry();
    QCoro::Task<> disconnect();
    QCoro::Task<> reloadDevices();
    // Updates the saved entry of a terminal found at a new address; true when one was updated.
    QCoro::Task<bool> healMoved(DiscoveredDevice found);
    void dispose();

    // Entry points for QML, which cannot await.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selectDevice(const QString& id);
    Q_INVOKABLE void retryConnection();
    Q_INVOKABLE void disconnectDevice();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void go(int index);

signals:
    void changed();

private:
    QCoro::Task<> _mergeIdentity(DeviceInfo info);
    static bool _addressUnreachable(const std::exception_ptr& error);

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
    int _generation = 0;
    int _page = dashboard;
    Relocator _relocator;
    ServiceFactory _serviceFactory;
    // Only the client gets it: the saved list and `_config` keep what the store holds, so that
    // saving them back never writes it anywhere.
    LaunchPassword _launchPassword;
    bool _retryLogin = false; // the next select lets a rejected login through once more
};
