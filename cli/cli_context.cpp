/*
 * Holds one command run's arguments, output streams and lazily made terminal connection. A command
 * first calls parse for its options, then service() for an IsapiService. With --host, service()
 * builds a direct connection with a typed password. Without it, service() picks a saved terminal
 * and connects through a DeviceSession, which may find the terminal at a new address and save that
 * address. The result is cached for later calls and shut down by the destructor. The free helpers
 * check option values and throw UsageError, and printFailure reports failures as text or JSON.
 */
#include "cli/cli_context.h"

#include "app/console_text.h"
#include "app/session/device_session.h"
#include "app/session/network_relocator.h"
#include "app/device_address.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/digest_client.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/session/device_store.h"
#include "cli/password_prompt.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

CliContext::CliContext(GlobalOptions options, QStringList args, QString synopsis)
    : _options(std::move(options)), _args(std::move(args)), _synopsis(std::move(synopsis)),
      _out(&_stdout), _err(stderr)
{
}

// service() creates at most one of the two, depending on whether --host was given. Only the one
// that exists is shut down.
CliContext::~CliContext()
{
    if (_service)
        _service->close();
    if (_controller)
        _controller->dispose();
}

// Single-dash words parse as long options, so -scope works like --scope. "vantiro" is prepended
// because QCommandLineParser takes the first element as the program name. A negative maxPositional
// means no upper limit.
QCommandLineParser& CliContext::parse(const QList<QCommandLineOption>& options, int minPositional,
                                      int maxPositional)
{
    _parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    _parser.addOptions(options);
    if (!_parser.parse(QStringList{QStringLiteral("vantiro")} + _args))
        throw UsageError(_parser.errorText().toStdString());
    const auto count = _parser.positionalArguments().size();
    if (count < minPositional)
        throw UsageError("missing arguments");
    if (maxPositional >= 0 && count > maxPositional)
        throw UsageError("too many arguments");
    return _parser;
}

DeviceStore& CliContext::store()
{
    // Made on first use from the app's shared preferences and secrets.
    if (!_store) {
        auto& services = AppServices::instance();
        _store = std::make_unique<DeviceStore>(services.prefs, services.secrets);
    }
    return *_store;
}

// --device picks by name or id. Otherwise, exactly one saved terminal is used, and none or several
// is a usage error.
QCoro::Task<DeviceConfig> CliContext::savedDevice()
{
    if (!_options.device.isEmpty())
        co_return co_await savedDevice(_options.device);
    const std::vector<DeviceConfig> devices = co_await store().load();
    if (devices.size() == 1)
        co_return devices.front();
    throw UsageError(devices.empty() ? "no terminal is saved: add one with 'devices add'"
                                     : "several terminals are saved: choose one with --device");
}

QCoro::Task<DeviceConfig> CliContext::savedDevice(QString nameOrId)
{
    const std::vector<DeviceConfig> devices = co_await store().load();
    // For example, two terminals named "Front" give an error that lists both ids.
    const std::vector<DeviceConfig> named = devicesNamed(devices, nameOrId);
    if (named.size() == 1)
        co_return named.front();
    if (named.empty())
        throw UsageError(QStringLiteral("no saved terminal is named ") + nameOrId);
    // Taking the first could open the wrong door.
    QStringList ids;
    for (const DeviceConfig& d : named)
        ids << d.id;
    throw UsageError(QStringLiteral("several saved terminals are named ") + nameOrId +
                     QStringLiteral("; choose one by id: ") + ids.join(QStringLiteral(", ")));
}

QCoro::Task<IsapiService*> CliContext::service()
{
    // Order: the cached direct service, then the session's service, then a saved terminal when
    // --host is absent, else a new direct connection.
    if (_service)
        co_return _service.get();
    if (_controller)
        co_return _controller->service();
    if (_options.host.isEmpty()) {
        auto connecting = _connectSaved();
        co_return co_await connecting;
    }
    // No id: the login guard then knows the terminal by its address.
    DeviceConfig config;
    config.name = config.host = _options.host;
    config.https = _options.https;
    // Without --port, the default is 443 for HTTPS and 80 otherwise. Without --user,
    // DeviceConfig's default user name stays.
    config.port = _options.port.value_or(_options.https ? 443 : 80);
    config.username = _options.user.value_or(config.username);
    config.password = askPassword(QStringLiteral("Password: "));
    _service = std::make_unique<IsapiService>(
        config, AppServices::instance(), std::make_shared<ExpectedCertificateTrust>(_options.trustCertificate));
    if (_options.retryLogin)
        _service->allowRetry();
    co_return _service.get();
}

QCoro::Task<IsapiService*> CliContext::_connectSaved()
{
    const DeviceConfig config = co_await savedDevice();
    // The user name is checked before any password is asked for, so a bad saved name fails without
    // a prompt.
    if (const auto problem = DigestClient::usernameProblem(config.username))
        throw UsageError(*problem);
    // A typed password serves this terminal alone and is never saved.
    const QString typed =
        config.password.isEmpty() ? askPassword(QStringLiteral("Password: ")) : QString();
    auto prefs = AppServices::instance().prefs;
    const bool retry = _options.retryLogin;
    _controller = std::make_unique<DeviceSession>(store());
    _controller->setLaunchPassword(LaunchPassword(config.id, typed));
    _controller->setRelocator(networkRelocator(prefs));
    // The session calls this for each service it needs. It captures prefs and the retry flag by
    // value, since it may run after this frame's locals are gone.
    _controller->setServiceFactory([prefs, retry](const DeviceConfig& c) {
        auto service = std::make_shared<IsapiService>(
            c, AppServices::instance(), std::make_shared<PinnedCertificateTrust>(prefs, c.id));
        if (retry)
            service->allowRetry();
        return service;
    });
    bool announced = false;
    // std::exchange makes the "Looking for" line print once, however many changes arrive. The
    // connection is dropped below, before the local flag it uses goes away.
    const auto watching = QObject::connect(_controller.get(), &DeviceSession::changed, [this, &announced, config] {
        if (_controller->relocating() && !std::exchange(announced, true))
            _err << "Looking for " << config.name << " on your network..." << Qt::endl;
    });
    auto loading = _controller->reloadDevices();
    co_await loading;
    auto selecting = _controller->select(config);
    co_await selecting;
    QObject::disconnect(watching);
    // The session keeps its failure instead of throwing, so it is rethrown here.
    if (const std::exception_ptr error = _controller->error())
        std::rethrow_exception(error);
    const DeviceConfig& now = *_controller->config();
    // Any difference in host, port or scheme means the session found the terminal elsewhere.
    if (now.host != config.host || now.port != config.port || now.https != config.https)
        _err << "Found " << config.name << " at " << now.host << ':' << now.port
             << "; its saved address was updated." << Qt::endl;
    co_return _controller->service();
}

QString CliContext::askPassword(const QString& prompt)
{
    // An empty VANTIRO_PASSWORD counts as unset and falls through to the prompt.
    const QString fromEnv = qEnvironmentVariable("VANTIRO_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (auto typed = promptPassword(prompt))
        return *typed;
    throw UsageError("no password: set VANTIRO_PASSWORD or run on a terminal to be asked");
}

QString CliContext::host() const
{
    // The session's current config reflects any address found by relocation. The raw --host value
    // is used only before a connection exists.
    if (_controller && _controller->config())
        return _controller->config()->host;
    return _service ? _service->config().host : _options.host;
}

QString CliContext::deviceName() const
{
    if (_controller && _controller->config())
        return _controller->config()->name;
    // Before any connection, the name falls back to the --host text.
    return _service ? _service->config().name : _options.host;
}

void CliContext::printJson(const Json& json)
{
    _out << QString::fromStdString(json.dump(2)) << Qt::endl;
}

// In JSON mode, the written keys are merged into {"ok": true}. A key in written with the same name
// replaces it.
void CliContext::done(const QString& text, const Json& written)
{
    if (!_options.json) {
        _out << text << '\n';
        return;
    }
    Json result = {{"ok", true}};
    for (const auto& [key, value] : written.items())
        result[key] = value;
    printJson(result);
}

int printFailure(QTextStream& err, bool json, int exitCode, const QString& message,
                 const QString& usage)
{
    // JSON failures also go to the error stream, with the exit code inside.
    if (json) {
        Json failure = {{"error", sstr(message)}, {"exitCode", exitCode}};
        if (!usage.isEmpty())
            failure["usage"] = sstr(QStringLiteral("vantiro ") + usage);
        err << QString::fromStdString(failure.dump(2)) << Qt::endl;
        return exitCode;
    }
    // The "vantiro: " prefix marks usage errors only.
    if (exitCode == usageExitCode)
        err << "vantiro: ";
    // The message may carry the terminal's own words.
    err << escapeControls(message) << '\n';
    if (!usage.isEmpty())
        err << "usage: vantiro " << usage << '\n';
    err.flush();
    // Returns exitCode so that a caller can return it directly.
    return exitCode;
}

void CliContext::progress(const QString& text)
{
    // Status lines appear only when stderr is a terminal, so pipes and logs stay free of them.
    if (isatty(fileno(stderr)))
        _err << text << Qt::endl;
}

QDate parseDateOption(const QString& text, const QString& option)
{
    // The format is strict, so a single-digit month or day without its leading zero is rejected.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw UsageError(QStringLiteral("--") + option +
                         QStringLiteral(" needs a date as yyyy-MM-dd, not '") + text +
                         QLatin1Char('\''));
    return date;
}

int parseIntOption(const QString& text, const QString& option, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both min and max are allowed values.
    if (!ok || value < min || value > max)
        throw UsageError(QStringLiteral("--") + option +
                         QStringLiteral(" needs a whole number from ") + QString::number(min) +
                         QStringLiteral(" to ") + QString::number(max));
    return value;
}

QString parseHostOption(const QString& text)
{
    // isDeviceHost decides what counts as a host. The accepted text is returned trimmed.
    if (isDeviceHost(text))
        return text.trimmed();
    throw UsageError(QStringLiteral("--host needs an IP address or a host name, such as "
                                    "192.168.1.64, not '") +
                     text + u'\'');
}

int parsePortOption(const QString& text)
{
    if (const std::optional<int> port = parseDevicePort(text))
        return *port;
    throw UsageError(QStringLiteral("--port needs a whole number from 1 to 65535"));
}

QString parseDeviceName(const QString& text)
{
    const QString name = text.trimmed();
    // Checked after trimming. Tabs, line breaks and any other non-printable character are
    // rejected.
    if (name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) { return !c.isPrint(); }))
        throw UsageError(QStringLiteral("a device name needs a letter or digit and fits on one line"));
    return name;
}

QString parseUserOption(const QString& text)
{
    // Any problem usernameProblem reports is rejected. Accepted text is returned unchanged,
    // without trimming.
    if (DigestClient::usernameProblem(text))
        throw UsageError(QStringLiteral("--user needs a user name without line breaks or other "
                                        "control characters"));
    return text;
}

QString jsonTime(const QDateTime& time)
{
    // Local time as written, with no zone or milliseconds.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

Json jsonText(const std::optional<QString>& text)
{
    // A missing value becomes JSON null rather than an empty string.
    return text ? Json(sstr(*text)) : Json(nullptr);
}
