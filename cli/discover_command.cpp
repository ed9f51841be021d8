// Finding terminals on the computer's networks.

#include "app/isapi/discovery_service.h"
#include "cli/cli_context.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

Json deviceJson(const DiscoveredDevice& d)
{
    return Json{{"host", sstr(d.host)}, {"port", d.port},     {"https", d.https},
                {"model", sstr(d.model)}, {"serial", sstr(d.serial)}, {"mac", sstr(d.mac)}};
}

QString deviceLine(const DiscoveredDevice& d)
{
    const auto orDash = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    const QString address = d.host + QLatin1Char(':') + QString::number(d.port);
    return address.leftJustified(22) +
           QLatin1String(d.https ? "https  " : "http   ") + orDash(d.model).leftJustified(18) +
           QLatin1Char(' ') + orDash(d.serial).leftJustified(32) + QLatin1Char(' ') +
           orDash(d.mac);
}

// Terminals are printed as they are found (one JSON object a line with --json), so that a
// script can act on the first before the whole network was probed. A terminal whose web server
// answered first is held until its multicast answer names its serial, MAC and model, or the
// multicast search is over: one line each, with all that any answer told.
QCoro::Task<int> discover(CliContext& ctx)
{
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Stop searching after S seconds."),
                                     QStringLiteral("S"));
    QCommandLineParser& parser = ctx.parse({timeout}, 0, 0);
    const int seconds =
        parser.isSet(timeout) ? parseIntOption(parser.value(timeout), QStringLiteral("timeout"), 1, 3600) : 0;
    const bool tty = isatty(fileno(stderr));
    bool progressShown = false;
    const auto clearProgress = [&] {
        if (progressShown)
            ctx.err() << "\r\033[K" << Qt::flush;
        progressShown = false;
    };

    DiscoveryService search;
    const auto print = [&](const DiscoveredDevice& device) {
        clearProgress();
        if (ctx.json())
            ctx.out() << QString::fromStdString(deviceJson(device).dump()) << Qt::endl;
        else
            ctx.out() << deviceLine(device) << Qt::endl;
    };
    std::vector<DiscoveredDevice> unnamed; // found by their web server, identity still to come
    bool multicastOver = false;
    const auto printUnnamed = [&] {
        multicastOver = true;
        for (const DiscoveredDevice& device : std::exchange(unnamed, {}))
            print(device);
    };
    QObject::connect(&search, &DiscoveryService::found, [&](const DiscoveredDevice& device) {
        if (multicastOver || !device.serial.isEmpty() || !device.mac.isEmpty())
            print(device);
        else
            unnamed.push_back(device);
    });
    QObject::connect(&search, &DiscoveryService::identified, [&](const DiscoveredDevice& device) {
        const auto held =
            std::find_if(unnamed.begin(), unnamed.end(),
                         [&](const DiscoveredDevice& d) { return d.host == device.host; });
        if (held == unnamed.end())
            return;
        unnamed.erase(held);
        print(device);
    });
    QObject::connect(&search, &DiscoveryService::multicastEnded, printUnnamed);
    if (tty)
        QObject::connect(&search, &DiscoveryService::progress, [&](int probed, int total) {
            ctx.err() << "\rProbed " << probed << " of " << total << " addresses" << Qt::flush;
            progressShown = true;
        });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &search, &DiscoveryService::cancel);
    if (seconds > 0)
        limit.start(std::chrono::seconds(seconds));
    search.discover();
    auto ending = qCoro(&search, &DiscoveryService::finished);
    co_await ending;
    printUnnamed();
    clearProgress();
    co_return 0;
}

} // namespace

void registerDiscoverCommand(CommandRegistry& r)
{
    r[QStringLiteral("discover")] = {
        QStringLiteral("discover [--timeout S]"),
        QStringLiteral("find terminals on this computer's networks (VANTIRO_NETWORKS pins them)"),
        discover};
}
