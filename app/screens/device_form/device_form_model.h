#pragma once

#include "app/ui/view_model.h"
#include "app/isapi/device_records.h"
#include "app/device_config.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

// The device form: adds a found terminal or edits a saved one, and proves the login before
// saving it. It saves the entry itself but never changes the controller; whoever opened it
// decides (DeviceForms.add / DeviceForms.edit in QML open it and adopt the result).
// Edit mode: set `deviceId` to a saved entry's id. Add mode: set `foundDevice` to a found
// terminal (host, port, https, model, serial, mac), or nothing to type its address. The address
// can be changed wherever it was not just found on the network.
// A saved password is never handed to the view: on Edit an empty password keeps it.
class DeviceFormModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY changed)
    Q_PROPERTY(QVariantMap foundDevice READ foundDevice WRITE setFoundDevice NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    Q_PROPERTY(bool https READ https WRITE setHttps NOTIFY changed)
    Q_PROPERTY(bool addressEditable READ addressEditable NOTIFY changed)
    // Something differs from what the form opened with.
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY changed)
    Q_PROPERTY(QString heroAddress READ heroAddress NOTIFY changed)
    Q_PROPERTY(QString heroPill READ heroPill NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString passwordHint READ passwordHint NOTIFY changed)
    Q_PROPERTY(QString hostError READ hostError NOTIFY changed)
    Q_PROPERTY(QString portError READ portError NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool relocating READ relocating NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canSaveAnyway READ canSaveAnyway NOTIFY changed)
    Q_PROPERTY(QString overlayTitle READ overlayTitle NOTIFY changed)
    Q_PROPERTY(QString overlayDetail READ overlayDetail NOTIFY changed)
    Q_PROPERTY(QString connectedModel READ connectedModel NOTIFY changed)
    Q_PROPERTY(QString certificateQuestion READ certificateQuestion NOTIFY changed)
    // How long the success stays on show before the form closes.
    Q_PROPERTY(int closeDelay MEMBER _closeDelay NOTIFY changed)

public:
    enum Phase { Idle, Connecting, Success };
    Q_ENUM(Phase)

    explicit DeviceFormModel(QObject* parent = nullptr);

    QString deviceId() const { return _saved ? _saved->id : _pendingId; }
    void setDeviceId(const QString& id);
    QVariantMap foundDevice() const { return _found; }
    void setFoundDevice(const QVariantMap& found);
    QString name() const { return _name; }
    void setName(const QString& name);
    QString username() const { return _username; }
    void setUsername(const QString& username);
    QString password() const { return _password; }
    void setPassword(const QString& password);
    QString host() const { return _host; }
    void setHost(const QString& host);
    QString port() const { return _port; }
    void setPort(const QString& port);
    bool https() const { return _https; }
    // Moves a port left at the old scheme's default to the new one's.
    void setHttps(bool https);
    bool addressEditable() const { return !isNew() || _found.isEmpty(); }
    bool edited() const { return !_password.isEmpty() || _fields() != _untouched; }

    bool isNew() const { return !_saved; }
    QString title() const;
    QString heroTitle() const;
    QString heroAddress() const;
    QString heroPill() const;
    QString mainButtonText() const;
    QString nameError() const;
    QString usernameError() const;
    QString passwordError() const;
    QString passwordHint() const;
    QString hostError() const;
    QString portError() const;
    Phase phase() const { return _phase; }
    bool relocating() const { return _relocating; }
    QString errorText() const { return _errorText; }
    bool canSaveAnyway() const;
    QString overlayTitle() const;
    QString overlayDetail() const;
    QString connectedModel() const;
    // Non-empty after the terminal presented a new certificate: what to confirm before
    // trusting it.
    QString certificateQuestion() const;

    // Validates, proves the login (looking for a saved terminal that moved), saves, and
    // finishes `closeDelay` ms after success.
    Q_INVOKABLE void connectDevice();
    // Edit mode: saves the form without contacting the terminal, and finishes.
    Q_INVOKABLE void saveAnyway();
    // The operator checked the new certificate: it is pinned and the login tried again.
    Q_INVOKABLE void trustCertificate();

    // "AB:CD:…" from a lower-case hexadecimal digest.
    static QString fingerprintText(const QString& sha256);

signals:
    // The form is done; `config` holds the saved entry's id, name, host and port.
    void finished(const QVariantMap& config);
    void passwordFocusRequested();
    void scrollToTopRequested();
    // A new certificate was presented: the view asks with certificateQuestion.
    void certificateConfirmationRequested();

private:
    struct Fields {
        QString name;
        QString username;
        QString host;
        QString port;
        bool https;
        bool operator==(const Fields&) const = default;
    };
    Fields _fields() const { return {_name, _username, _host, _port, _https}; }

    QCoro::Task<> _connect();
    QCoro::Task<> _saveAnyway();
    void _loadSaved();
    std::optional<DeviceConfig> _build();
    void _finish(const DeviceConfig& config);
    void _fail(const std::exception_ptr& error, bool searched, const QString& host);

    QString _pendingId;
    std::optional<DeviceConfig> _saved;
    QVariantMap _found;
    QString _newId = DeviceConfig::newId();
    QString _name;
    QString _username = QStringLiteral("admin");
    QString _password;
    QString _host;
    QString _port = QStringLiteral("80");
    bool _https = false;
    Fields _untouched = _fields();
    bool _validated = false;
    Phase _phase = Idle;
    bool _relocating = false;
    QString _errorText;
    bool _errorIsAuth = false;
    QString _presentedCertificate;
    std::optional<DeviceConfig> _trying;
    std::optional<DeviceInfo> _info;
    int _closeDelay = 900;
};
