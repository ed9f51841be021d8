#include "cli/cli_context.h"

#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/store.h"
#include "cli/password_prompt.h"

#include <QDate>

#include <cstdio>
#include <unistd.h>

CliContext::CliContext(GlobalOptions options, QStringList args, QString synopsis)
    : _options(std::move(options)), _args(std::move(args)), _synopsis(std::move(synopsis)),
      _out(stdout), _err(stderr)
{
}

CliContext::~CliContext()
{
    if (_service)
        _service->close();
}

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
    if (!_store) {
        auto& services = AppServices::instance();
        _store = std::make_unique<DeviceStore>(services.prefs, services.secrets);
    }
    return *_store;
}

QCoro::Task<DeviceConfig> CliContext::savedDevice()
{
    const std::vector<DeviceConfig> devices = co_await store().load();
    if (_options.device.isEmpty()) {
        if (devices.size() == 1)
            co_return devices.front();
        throw UsageError(devices.empty() ? "no terminal is saved: add one with 'devices add'"
                                         : "several terminals are saved: choose one with --device");
    }
    for (const DeviceConfig& d : devices)
        if (d.id == _options.device || d.name == _options.device)
            co_return d;
    throw UsageError(QStringLiteral("no saved terminal is named ") + _options.device);
}

QCoro::Task<IsapiService*> CliContext::service()
{
    if (_service)
        co_return _service.get();
    DeviceConfig config;
    std::shared_ptr<CertificateTrust> trust;
    if (!_options.host.isEmpty()) {
        if (!_options.device.isEmpty())
            throw UsageError("give either --device or --host, not both");
        config.id = QStringLiteral("cli");
        config.name = config.host = _options.host;
        config.https = _options.https;
        config.port = _options.port.value_or(_options.https ? 443 : 80);
        config.username = _options.user;
        config.password = askPassword(QStringLiteral("Password: "));
        trust = std::make_shared<ExpectedCertificateTrust>(_options.trustCertificate);
    } else {
        config = co_await savedDevice();
        if (config.password.isEmpty())
            config.password = askPassword(QStringLiteral("Password: "));
        trust = std::make_shared<PinnedCertificateTrust>(AppServices::instance().prefs, config.id);
    }
    _service = std::make_unique<IsapiService>(config, trust);
    co_return _service.get();
}

QString CliContext::askPassword(const QString& prompt)
{
    const QString fromEnv = qEnvironmentVariable("VANTIRO_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (auto typed = promptPassword(prompt))
        return *typed;
    throw UsageError("no password: set VANTIRO_PASSWORD or run on a terminal to be asked");
}

QString CliContext::host() const
{
    return _service ? _service->config().host : _options.host;
}

void CliContext::printJson(const Json& json)
{
    _out << QString::fromStdString(json.dump(2)) << Qt::endl;
}

void CliContext::progress(const QString& text)
{
    if (isatty(fileno(stderr)))
        _err << text << Qt::endl;
}

QDate parseDateOption(const QString& text, const QString& option)
{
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
    if (!ok || value < min || value > max)
        throw UsageError(QStringLiteral("--") + option +
                         QStringLiteral(" needs a whole number from ") + QString::number(min) +
                         QStringLiteral(" to ") + QString::number(max));
    return value;
}

QString jsonTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

Json jsonText(const std::optional<QString>& text)
{
    return text ? Json(sstr(*text)) : Json(nullptr);
}
