#pragma once

#include "app/ui/view_model.h"
#include "app/isapi/device_records.h"

#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class IsapiService;

// The Device page: the connected terminal's identity, clock, storage, load and door. Built for
// one connection (the shell rebuilds it for the next), so it keeps the client it started with.
class DevicePageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The saved entry this page shows, for its device form.
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString modelTitle READ modelTitle NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
    Q_PROPERTY(bool capacityLoaded READ capacityLoaded NOTIFY changed)
    Q_PROPERTY(bool capacityReported READ capacityReported NOTIFY changed)
    Q_PROPERTY(QVariantList capacityRows READ capacityRows NOTIFY changed)
    Q_PROPERTY(QVariantList methodPills READ methodPills NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QVariantList healthRows READ healthRows NOTIFY changed)
    Q_PROPERTY(QString doorCommand READ doorCommand NOTIFY changed)
    Q_PROPERTY(QString disconnectText READ disconnectText NOTIFY changed)

public:
    explicit DevicePageModel(QObject* parent = nullptr);
    ~DevicePageModel() override;

    bool hasInfo() const { return _info.has_value(); }
    QString subtitle() const;
    QString deviceId() const;
    QString deviceName() const;
    QString modelTitle() const;
    QVariantList infoRows() const;
    bool capacityLoaded() const { return _capacity.has_value(); }
    bool capacityReported() const;
    QVariantList capacityRows() const;
    QVariantList methodPills() const;
    bool hasStatus() const { return _status.has_value(); }
    QVariantList healthRows() const;
    QString doorCommand() const { return _doorCommand; }
    QString disconnectText() const;

    // Reads identity, clock, capacity and status in turn, showing each as it arrives.
    void load() override;
    // "open" or "close"; ignored while another door command runs.
    Q_INVOKABLE void sendDoor(const QString& command);
    Q_INVOKABLE void disconnectDevice();

    // "59m", "23h 59m", "1d 1h 1m".
    static QString uptimeText(qint64 seconds);
    // "250 / 500", or the count alone without a limit.
    static QString capacityValue(const CapacityItem& item);
    // The terminal's local time for reading, or the text as it came when it is no time.
    static QString deviceTimeText(const QString& raw);

signals:
    void toast(const QString& message, bool error);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _door(QString command);
    QString _host() const;

    std::optional<DeviceInfo> _info;
    QString _deviceTime;
    std::optional<DeviceCapacity> _capacity;
    std::optional<SystemStatus> _status;
    QString _doorCommand;
};
