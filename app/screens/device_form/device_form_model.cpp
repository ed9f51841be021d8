/*
 * Backs the add/edit device form. It fills its fields from a saved entry or a device found on the
 * network, validates them only once an attempt has been made, and on Connect builds a
 * DeviceConfig, asks the terminal for its device info, stores the entry and emits finished after a
 * short pause. When a saved entry's address does not answer, it searches the network for the
 * terminal and retries at the address found. Failures return the form to Idle with a message and
 * can request password focus or a certificate trust prompt; trusting pins the certificate and
 * reconnects. Connect and save-anyway start only from Idle.
 */
#include "device_form_model.h"

#include "app/device_address.h"
#include "app/errors.h"
#include "app/isapi/certificate_changed.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/device_locator.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/preferences_store.h"
#include "app/error_text.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace {

const QString kTerminal = QStringLiteral("Hikvision terminal");

int defaultPort(bool https)
{
    return https ? 443 : 80;
}

QVariantMap resultOf(const DeviceConfig& config)
{
    return {{QStringLiteral("id"), config.id},
            {QStringLiteral("name"), config.name},
            {QStringLiteral("host"), config.host},
            {QStringLiteral("port"), config.port}};
}

// Empty unless the error is a certificate change, in which case it is the certificate the terminal
// presented, which trustCertificate later pins.
QString presentedCertificate(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CertificateChangedException& changed) {
        return changed.presented();
    } catch (...) {
        return {};
    }
}

} // namespace

DeviceFormModel::DeviceFormModel(QObject* parent) : ViewModel(parent)
{
    // Reloading on controller updates lets an id set before the controller exists still fill the
    // form.
    connect(this, &ViewModel::controllerUpdated, this, &DeviceFormModel::_loadSaved);
}

void DeviceFormModel::setDeviceId(const QString& id)
{
    if (id == deviceId())
        return;
    _pendingId = id;
    // Clearing the loaded entry lets _loadSaved read the new id's entry.
    _saved.reset();
    _loadSaved();
    emit changed();
}

// The saved entry is read once, as soon as both its id and the controller are known.
void DeviceFormModel::_loadSaved()
{
    // Returns early when an entry is already loaded, so later controller updates never overwrite
    // edits in progress.
    if (_saved || _pendingId.isEmpty() || !controller())
        return;
    for (const DeviceConfig& entry : controller()->devices()) {
        if (entry.id != _pendingId)
            continue;
        _saved = entry;
        _name = entry.name;
        _username = entry.username;
        _host = entry.host;
        _port = QString::number(entry.port);
        _https = entry.https;
        // Snapshot of the fields as loaded.
        _untouched = _fields();
        emit changed();
        return;
    }
}

void DeviceFormModel::setFoundDevice(const QVariantMap& found)
{
    _found = found;
    // Only a new device takes the found address; when editing, the found data is stored but the
    // saved address stays.
    if (isNew()) {
        _https = found.value(QStringLiteral("https")).toBool();
        _host = found.value(QStringLiteral("host")).toString();
        // A found entry without a port falls back to the scheme's default, so a found HTTPS device
        // with no port shows "443".
        _port = QString::number(found.value(QStringLiteral("port"), defaultPort(_https)).toInt());
        _untouched = _fields();
    }
    emit changed();
}

void DeviceFormModel::setHost(const QString& host)
{
    if (host == _host || !addressEditable())
        return;
    _host = host;
    emit changed();
}

void DeviceFormModel::setPort(const QString& port)
{
    if (port == _port || !addressEditable())
        return;
    _port = port;
    emit changed();
}

void DeviceFormModel::setHttps(bool https)
{
    if (https == _https || !addressEditable())
        return;
    // The port follows the scheme only while it still holds the old default: "80" becomes "443"
    // when switching to HTTPS, while "8080" stays as it is.
    if (_port.trimmed() == QString::number(defaultPort(_https)))
        _port = QString::number(defaultPort(https));
    _https = https;
    emit changed();
}

void DeviceFormModel::setName(const QString& name)
{
    if (name == _name)
        return;
    _name = name;
    emit changed();
}

void DeviceFormModel::setUsername(const QString& username)
{
    if (username == _username)
        return;
    _username = username;
    emit changed();
}

void DeviceFormModel::setPassword(const QString& password)
{
    if (password == _password)
        return;
    _password = password;
    emit changed();
}

QString DeviceFormModel::title() const
{
    return isNew() ? QStringLiteral("Add device") : QStringLiteral("Edit device");
}

QString DeviceFormModel::heroTitle() const
{
    if (_saved)
        return _saved->name;
    const QString model = _found.value(QStringLiteral("model")).toString();
    return model.isEmpty() ? kTerminal : model;
}

QString DeviceFormModel::heroAddress() const
{
    const QString scheme = _https ? QStringLiteral("HTTPS") : QStringLiteral("HTTP");
    const QString host = _host.trimmed();
    return host.isEmpty() ? scheme : host + QStringLiteral(" · ") + scheme;
}

QString DeviceFormModel::heroPill() const
{
    if (!isNew())
        return QStringLiteral("Saved device");
    return _found.isEmpty() ? QStringLiteral("Added by its address")
                            : QStringLiteral("Found on your network");
}

QString DeviceFormModel::mainButtonText() const
{
    return isNew() ? QStringLiteral("Connect") : QStringLiteral("Save changes");
}

QString DeviceFormModel::nameError() const
{
    // Field errors stay hidden until the first attempt sets _validated.
    return _validated && _name.trimmed().isEmpty() ? QStringLiteral("Give this device a name")
                                                   : QString();
}

QString DeviceFormModel::usernameError() const
{
    if (!_validated)
        return {};
    const QString username = _username.trimmed();
    if (username.isEmpty())
        return QStringLiteral("Enter the username");
    // The name travels inside a header line, where a line break would end it.
    if (DigestClient::usernameProblem(username))
        return QStringLiteral("The username cannot hold line breaks or other control characters");
    return {};
}

QString DeviceFormModel::passwordError() const
{
    // Blanks may be part of a password: only an empty one is missing. On Edit it keeps the saved one.
    return _validated && isNew() && _password.isEmpty() ? QStringLiteral("Enter device password")
                                                        : QString();
}

QString DeviceFormModel::passwordHint() const
{
    return isNew() ? QString() : QStringLiteral("Leave empty to keep the saved password");
}

QString DeviceFormModel::hostError() const
{
    if (!_validated || !addressEditable())
        return {};
    if (_host.trimmed().isEmpty())
        return QStringLiteral("Enter the terminal's IP address");
    return isDeviceHost(_host) ? QString()
                               : QStringLiteral("Enter an IP address or a host name, such as "
                                                "192.168.1.64");
}

QString DeviceFormModel::portError() const
{
    return _validated && addressEditable() && !parseDevicePort(_port.trimmed())
        ? QStringLiteral("Enter a port from 1 to 65535")
        : QString();
}

bool DeviceFormModel::canSaveAnyway() const
{
    // Saving without a connection is offered only when editing, after a failure that was not a
    // login refusal.
    return !isNew() && !_errorText.isEmpty() && !_errorIsAuth;
}

QString DeviceFormModel::overlayTitle() const
{
    if (!_trying)
        return {};
    const QString name = _trying->name.isEmpty() ? _trying->host : _trying->name;
    // The overlay names the device, or its host when the name is empty, and tells a network search
    // apart from a plain connection attempt.
    return _relocating ? QStringLiteral("Looking for ") + name + QStringLiteral(" on your network…")
                       : QStringLiteral("Connecting to ") + name + QStringLiteral("…");
}

QString DeviceFormModel::overlayDetail() const
{
    if (!_trying)
        return {};
    return _relocating ? QStringLiteral("Its IP address may have changed")
                       : _trying->host + u':' + QString::number(_trying->port);
}

QString DeviceFormModel::connectedModel() const
{
    return !_info || _info->model.isEmpty() ? kTerminal : _info->model;
}

QString DeviceFormModel::certificateQuestion() const
{
    if (_presentedCertificate.isEmpty())
        return {};
    return QStringLiteral("The terminal now presents a certificate with the SHA-256 "
                          "fingerprint\n")
        + fingerprintText(_presentedCertificate)
        + QStringLiteral("\nTrust it only if this terminal was replaced or reset.");
}

// Groups a hex digest into uppercase pairs joined by colons: "ab12cd" gives "AB:12:CD". A trailing
// single character is dropped.
QString DeviceFormModel::fingerprintText(const QString& sha256)
{
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < sha256.size(); i += 2)
        pairs.append(sha256.mid(i, 2).toUpper());
    return pairs.join(u':');
}

std::optional<DeviceConfig> DeviceFormModel::_build()
{
    // Setting _validated before checking makes every field error visible at once on the first
    // attempt.
    _validated = true;
    emit changed();
    if (!nameError().isEmpty() || !usernameError().isEmpty() || !passwordError().isEmpty()
        || !hostError().isEmpty() || !portError().isEmpty())
        return std::nullopt;
    DeviceConfig config;
    // Editing starts from the saved entry so fields the form does not show carry over; a new entry
    // takes the prepared id and the serial and MAC of the found device.
    if (_saved) {
        config = *_saved;
    } else {
        config.id = _newId;
        config.serial = _found.value(QStringLiteral("serial")).toString();
        config.mac = _found.value(QStringLiteral("mac")).toString();
    }
    config.host = _host.trimmed();
    // When the address is not editable its port is never validated, so an unparsable port falls
    // back to the scheme's default here.
    config.port = parseDevicePort(_port.trimmed()).value_or(defaultPort(_https));
    config.https = _https;
    config.name = _name.trimmed();
    config.username = _username.trimmed();
    // An empty password on an edit keeps the saved one; a new entry always takes the field as
    // typed.
    if (!_password.isEmpty() || !_saved)
        config.password = _password;
    return config;
}

void DeviceFormModel::connectDevice()
{
    if (_phase == Idle && controller())
        _connect();
}

void DeviceFormModel::saveAnyway()
{
    if (_phase == Idle && controller() && !isNew())
        _saveAnyway();
}

void DeviceFormModel::trustCertificate()
{
    if (_presentedCertificate.isEmpty() || !_saved || !controller())
        return;
    // The certificate is pinned under the saved entry's id, then the question is cleared and the
    // connection tried again.
    controller()->store().prefs()->setValue(PinnedCertificateTrust::key(_saved->id),
                                            _presentedCertificate);
    _presentedCertificate.clear();
    connectDevice();
}

QCoro::Task<> DeviceFormModel::_connect()
{
    const std::optional<DeviceConfig> entry = _build();
    if (!entry)
        co_return;
    QPointer<DeviceFormModel> self(this);
    // The controller is watched with a QPointer too; after each await both it and the model must
    // still exist.
    QPointer<DeviceSession> controller = this->controller();
    _phase = Connecting;
    _errorText.clear();
    _errorIsAuth = false;
    _presentedCertificate.clear();
    _info.reset();
    _relocating = false;
    _trying = entry;
    emit changed();

    DeviceConfig tried = *entry;
    std::optional<DeviceInfo> info;
    std::exception_ptr failure;
    bool searched = false;
    {
        // Each attempt uses a fresh service built from the config being tried, closed after its
        // single request.
        const std::shared_ptr<IsapiService> first = controller->serviceFactory()(tried);
        // The operator asked for this attempt: an earlier refusal of this login must not stop it.
        first->allowRetry();
        try {
            info = co_await first->deviceInfo();
        } catch (...) {
            failure = std::current_exception();
        }
        first->close();
    }
    if (!self || !controller)
        co_return;

    // Searching happens only for a saved entry whose address did not answer; any other failure
    // goes straight to the error message.
    if (failure && !isNew() && DeviceSession::addressUnreachable(failure)) {
        searched = true;
        _relocating = true;
        emit changed();
        std::vector<DeviceConfig> others;
        try {
            // Other saved devices are passed to the search alongside the tried entry; if loading
            // them fails, the search runs with an empty list.
            const std::vector<DeviceConfig> saved = co_await controller->store().load();
            for (const DeviceConfig& d : saved)
                if (d.id != tried.id)
                    others.push_back(d);
        } catch (const std::exception&) {
        }
        if (!self || !controller)
            co_return;
        std::optional<DeviceConfig> moved;
        try {
            const auto relocate = controller->relocator();
            // A failed search counts as nothing found, and the first failure stands.
            moved = co_await relocate(tried, others);
        } catch (const std::exception&) {
        }
        if (!self || !controller)
            co_return;
        if (moved) {
            _relocating = false;
            _trying = moved;
            emit changed();
            const std::shared_ptr<IsapiService> second = controller->serviceFactory()(*moved);
            second->allowRetry();
            try {
                info = co_await second->deviceInfo();
                failure = nullptr;
                // The tried config switches to the new address only when it answers; otherwise the
                // error message still names the old host.
                tried = *moved;
            } catch (...) {
                failure = std::current_exception();
            }
            second->close();
            if (!self || !controller)
                co_return;
        }
    }

    if (!failure) {
        // The entry stored is derived from the config that answered and the device info it
        // returned.
        const DeviceConfig saved = DeviceLocator::withIdentity(tried, *info);
        _info = info;
        // Success is shown before the store write; if the write fails, _fail moves the form back
        // to Idle.
        _phase = Success;
        emit changed();
        try {
            co_await controller->store().upsert(saved);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure) {
            // The pause keeps the success state on screen for _closeDelay before finished is
            // emitted.
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(_closeDelay);
            co_await pause;
            if (self)
                _finish(saved);
            co_return;
        }
        searched = false; // the terminal answered; the store refused
    }
    _fail(failure, searched, tried.host);
}

void DeviceFormModel::_fail(const std::exception_ptr& error, bool searched, const QString& host)
{
    _phase = Idle;
    _relocating = false;
    _errorIsAuth = false;
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailedException&) {
        _errorIsAuth = true;
    } catch (...) {
    }
    // After a search that still found nothing, a network-specific message replaces the generic
    // description.
    _errorText = searched && DeviceSession::addressUnreachable(error)
        ? QStringLiteral("Couldn't find this device on your network. Check that it is powered on "
                         "and on the same network as this computer, then try again.")
        : describeError(error, host);
    // The certificate question is offered only for saved entries, since trusting pins it under the
    // saved id.
    _presentedCertificate = _saved ? presentedCertificate(error) : QString();
    emit changed();
    emit scrollToTopRequested();
    // Password focus is requested only for a login refusal.
    if (_errorIsAuth)
        emit passwordFocusRequested();
    if (!_presentedCertificate.isEmpty())
        emit certificateConfirmationRequested();
}

QCoro::Task<> DeviceFormModel::_saveAnyway()
{
    const std::optional<DeviceConfig> entry = _build();
    if (!entry)
        co_return;
    QPointer<DeviceFormModel> self(this);
    std::exception_ptr failure;
    try {
        // Stores the entry without contacting the terminal; on failure the phase is unchanged and
        // only the error text is replaced.
        co_await controller()->store().upsert(*entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _errorText = describeError(failure, entry->host);
        _errorIsAuth = false;
        emit changed();
        co_return;
    }
    _finish(*entry);
}

void DeviceFormModel::_finish(const DeviceConfig& config)
{
    emit finished(resultOf(config));
}
