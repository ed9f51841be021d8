#pragma once

#include "app/ui/view_model.h"
#include "app/isapi/device_locator.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

class DiscoveryService;

// The All devices page: the saved terminals with the state of the current one, and the
// terminals a network search finds that are not saved yet. A saved terminal that the search
// finds at a new address is updated as it is found.
// The device form is opened from QML with DeviceForms.edit / DeviceForms.add.
class AllDevicesModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QVariantList saved READ saved NOTIFY changed)
    Q_PROPERTY(QVariantList found READ found NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(QString searchButtonText READ searchButtonText NOTIFY changed)
    Q_PROPERTY(QString foundEmptyText READ foundEmptyText NOTIFY changed)

public:
    // Makes the search of each page; tests hand in one that reports what they choose.
    using DiscoveryFactory = std::function<std::unique_ptr<DiscoveryService>()>;
    static void setDiscoveryFactory(DiscoveryFactory factory);

    explicit AllDevicesModel(QObject* parent = nullptr);
    ~AllDevicesModel() override;

    QString subtitle() const;
    // Per saved entry: id, name, address, current, status, statusOk, primary.
    QVariantList saved() const;
    // Per found terminal not saved yet: host, port, https, model, serial, mac, title, address.
    QVariantList found() const;
    bool scanning() const { return _scanning; }
    QString searchButtonText() const;
    QString foundEmptyText() const;

    // A new search: what the last one found is forgotten.
    Q_INVOKABLE void startScan();
    // The saved card's main button: the dashboard of the connected terminal, else connect.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE QString removeQuestion(const QString& id) const;
    // Asked first with removeQuestion; the current terminal is disconnected before.
    Q_INVOKABLE void remove(const QString& id);

signals:
    void toast(const QString& message, bool error);

private:
    void _found(const DiscoveredDevice& device);
    // The serial or MAC of a terminal found earlier became known: it may be a saved one.
    void _identified(const DiscoveredDevice& device);
    void _stopScan();
    bool _isSaved(const DiscoveredDevice& device) const;
    bool _isCurrentConnected(const QString& id) const;
    const DeviceConfig* _savedEntry(const QString& id) const;

    std::unique_ptr<DiscoveryService> _search;
    std::vector<DiscoveredDevice> _foundDevices;
    bool _scanning = false;
    bool _scanned = false;
};
