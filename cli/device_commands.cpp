// Commands on the terminal itself and on the list of saved terminals.

#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/session/device_store.h"
#include "cli/cli_context.h"
#include "cli/terminal_figures.h"

namespace {

QCoro::Task<int> showInfo(CliContext& ctx)
{
    // No options and exactly zero positional arguments, so any extra word is a usage error raised
    // before any network traffic.
    ctx.parse({}, 0, 0);
    IsapiService* service = co_await ctx.service();
    const DeviceInfo i = co_await service->deviceInfo();
    // One table drives both outputs, so the JSON keys and the text labels are the same names in
    // the same order.
    const std::pair<const char*, QString> fields[] = {
        {"model", i.model},
        {"serial", i.serial},
        {"firmware", i.firmware},
        {"mac", i.mac},
        {"deviceType", i.deviceType},
        {"hardwareVersion", i.hardwareVersion},
        {"firmwareReleasedDate", i.firmwareReleasedDate}};
    if (ctx.json()) {
        Json json = Json::object();
        for (const auto& [key, value] : fields)
            json[key] = sstr(value);
        ctx.printJson(json);
    } else {
        for (const auto& [key, value] : fields)
            ctx.out() << QString::fromLatin1(key).leftJustified(22) << value << '\n';
    }
    co_return 0;
}

QCoro::Task<int> showTime(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    IsapiService* service = co_await ctx.service();
    const std::optional<QString> local = co_await service->deviceLocalTime();
    if (ctx.json())
        ctx.printJson(Json{{"localTime", jsonText(local)}});
    else
        ctx.out() << local.value_or(QStringLiteral("The terminal does not report its time.")) << '\n';
    co_return 0;
}

QCoro::Task<int> showStatus(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    IsapiService* service = co_await ctx.service();
    const std::optional<SystemStatus> s = co_await service->systemStatus();
    // A terminal that reports no status still gets output: the figures are those of a default
    // SystemStatus.
    const SystemStatus figures = s.value_or(SystemStatus{});
    if (ctx.json())
        ctx.printJson(statusJson(figures));
    else
        printStatus(ctx.out(), figures);
    co_return 0;
}

QCoro::Task<int> showCapacity(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    IsapiService* service = co_await ctx.service();
    const DeviceCapacity c = co_await service->capacity();
    if (ctx.json())
        ctx.printJson(capacityJson(c));
    else
        printCapacity(ctx.out(), c);
    co_return 0;
}

QCoro::Task<int> controlDoor(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const QString cmd = ctx.positional().first();
    // The word is checked before connecting, so a mistyped command never reaches the terminal.
    if (cmd != QLatin1String("open") && cmd != QLatin1String("close"))
        throw UsageError("door takes open or close");
    IsapiService* service = co_await ctx.service();
    co_await service->doorCommand(cmd);
    ctx.done(cmd == QLatin1String("open") ? QStringLiteral("Door opened.")
                                          : QStringLiteral("Door closed."),
             {{"door", sstr(cmd)}});
    co_return 0;
}

Json deviceJson(const DeviceConfig& d) { return d.toJson(); }

QCoro::Task<int> devicesList(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    const std::vector<DeviceConfig> devices = co_await ctx.store().load();
    // JSON always prints an array, "[]" when none are saved; only the text form prints the
    // sentence for an empty list.
    if (ctx.json()) {
        Json list = Json::array();
        for (const DeviceConfig& d : devices)
            list.push_back(deviceJson(d));
        ctx.printJson(list);
        co_return 0;
    }
    if (devices.empty())
        ctx.out() << "No terminals saved.\n";
    for (const DeviceConfig& d : devices)
        ctx.out() << d.id << "  " << d.name << "  " << d.baseUrl() << "  " << d.username << '\n';
    co_return 0;
}

QString newPassword() { return CliContext::askPassword(QStringLiteral("Password for the terminal: ")); }

// A name another saved terminal has is the operator's mistake, like a mistyped option.
template <typename Saving>
auto save(Saving saving) -> Saving
{
    try {
        // The store's task is awaited and its result passed through unchanged; a DeviceNameTaken
        // becomes a UsageError, so a duplicate name exits with code 2 like any other bad input.
        co_return co_await std::move(saving);
    } catch (const DeviceNameTaken& taken) {
        throw UsageError(taken.message());
    }
}

void warnIfSessionOnly(CliContext& ctx)
{
    // The warning goes to stderr, so stdout stays a single parseable document with --json.
    if (!ctx.store().persistentSecrets())
        ctx.err() << "This system has no secure password store, so the password was not saved. "
                     "Set VANTIRO_PASSWORD when you use this terminal.\n";
}

const QCommandLineOption kName(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
const QCommandLineOption kHost(QStringLiteral("host"), QString(), QStringLiteral("HOST"));
const QCommandLineOption kPort(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
const QCommandLineOption kHttps(QStringLiteral("https"));
const QCommandLineOption kNoHttps(QStringLiteral("no-https"));
const QCommandLineOption kUser(QStringLiteral("user"), QString(), QStringLiteral("USER"));
// A flag without a value: the password itself is asked by newPassword, never taken from the
// command line.
const QCommandLineOption kNewPassword(QStringLiteral("new-password"));

QCoro::Task<int> devicesAdd(CliContext& ctx)
{
    auto& p = ctx.parse({kHost, kPort, kHttps, kUser}, 1, 1);
    // isSet alone would accept `--host ""` or blanks; the trimmed check rejects those too.
    if (!p.isSet(kHost) || p.value(kHost).trimmed().isEmpty())
        throw UsageError("devices add needs --host");
    DeviceConfig d;
    d.id = DeviceConfig::newId();
    d.name = parseDeviceName(ctx.positional().first());
    d.host = parseHostOption(p.value(kHost));
    d.https = p.isSet(kHttps);
    // Without --port the port follows the scheme: --https gives 443, otherwise 80.
    d.port = p.isSet(kPort) ? parsePortOption(p.value(kPort))
                            : (d.https ? 443 : 80);
    if (p.isSet(kUser))
        d.username = parseUserOption(p.value(kUser));
    // The password is asked only after every option has been checked, so bad input never leads to
    // a prompt.
    d.password = newPassword();
    // `d` is replaced with what the store returns, and that value is what gets printed.
    d = co_await save(ctx.store().add(d));
    warnIfSessionOnly(ctx);
    if (ctx.json())
        ctx.printJson(deviceJson(d));
    else
        ctx.out() << "Saved " << d.name << " (" << d.id << ").\n";
    co_return 0;
}

QCoro::Task<int> devicesEdit(CliContext& ctx)
{
    auto& p = ctx.parse({kName, kHost, kPort, kHttps, kNoHttps, kUser, kNewPassword}, 1, 1);
    // savedDevice throws a UsageError when no saved terminal, or more than one, matches the name
    // or id.
    DeviceConfig d = co_await ctx.savedDevice(ctx.positional().first());
    if (p.isSet(kName))
        d.name = parseDeviceName(p.value(kName));
    if (p.isSet(kHost))
        d.host = parseHostOption(p.value(kHost));
    // When both flags are given, --https wins because isSet(kHttps) is true. Switching the scheme
    // leaves the port alone: an http terminal on 80 edited with --https keeps port 80.
    if (p.isSet(kHttps) || p.isSet(kNoHttps))
        d.https = p.isSet(kHttps);
    if (p.isSet(kPort))
        d.port = parsePortOption(p.value(kPort));
    if (p.isSet(kUser))
        d.username = parseUserOption(p.value(kUser));
    if (p.isSet(kNewPassword))
        d.password = newPassword();
    // The store's result is discarded; the output shows `d` as edited here.
    co_await save(ctx.store().upsert(d));
    // Editing a terminal is the operator's explicit word that its current certificate is the
    // right one: the next connection pins whatever the terminal presents.
    PinnedCertificateTrust::forget(*AppServices::instance().prefs, d.id);
    // The warning concerns only a newly entered password, so edits that leave the password alone
    // stay silent.
    if (p.isSet(kNewPassword))
        warnIfSessionOnly(ctx);
    if (ctx.json())
        ctx.printJson(deviceJson(d));
    else
        ctx.out() << "Updated " << d.name << ".\n";
    co_return 0;
}

QCoro::Task<int> devicesRemove(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const DeviceConfig d = co_await ctx.savedDevice(ctx.positional().first());
    // The pin is forgotten only after the removal succeeded; if remove throws, the pinned
    // certificate is kept.
    co_await ctx.store().remove(d);
    PinnedCertificateTrust::forget(*AppServices::instance().prefs, d.id);
    ctx.done(QStringLiteral("Removed ") + d.name + QLatin1Char('.'),
             {{"id", sstr(d.id)}, {"name", sstr(d.name)}});
    co_return 0;
}

} // namespace

void registerDeviceCommands(CommandRegistry& r)
{
    // Each key is the words main matches against the command line; the synopsis and summary are
    // what the usage text lists.
    r[QStringLiteral("info")] = {QStringLiteral("info"), QStringLiteral("identity of the terminal"), showInfo};
    r[QStringLiteral("time")] = {QStringLiteral("time"), QStringLiteral("the terminal's clock"), showTime};
    r[QStringLiteral("status")] = {QStringLiteral("status"), QStringLiteral("uptime, CPU and memory"), showStatus};
    r[QStringLiteral("capacity")] = {QStringLiteral("capacity"), QStringLiteral("storage use"), showCapacity};
    r[QStringLiteral("door")] = {QStringLiteral("door open|close"), QStringLiteral("open or close the door"), controlDoor};
    r[QStringLiteral("devices list")] = {QStringLiteral("devices list"), QStringLiteral("saved terminals"), devicesList};
    r[QStringLiteral("devices add")] = {
        QStringLiteral("devices add NAME --host H [--port N] [--https] [--user U]"),
        QStringLiteral("save a terminal (password from VANTIRO_PASSWORD or a prompt)"), devicesAdd};
    r[QStringLiteral("devices edit")] = {
        QStringLiteral("devices edit NAME|ID [--name N] [--host H] [--port N] [--https|--no-https] "
                       "[--user U] [--new-password]"),
        QStringLiteral("change a saved terminal"), devicesEdit};
    r[QStringLiteral("devices remove")] = {QStringLiteral("devices remove NAME|ID"),
                                           QStringLiteral("forget a saved terminal"), devicesRemove};
}
