/*
 * Turns the controller's state into what the shell shows. _refresh runs on every controller
 * notification and on each page change: it resets navigation when the generation changes, resolves
 * the effective page, passes any connection error to showFailure and rebuilds the page keys. The
 * remaining getters read the controller directly and fall back to "no device" values while no
 * terminal is configured.
 */
#include "app/desktop/desktop_shell.h"

#include "app/session/device_session.h"

namespace {

// One letter per device page, in page order; it becomes the start of that page's key.
const char pageLetters[] = "duavs";

QVariantMap deviceEntry(const DeviceConfig& c)
{
    return {{QStringLiteral("id"), c.id},         {QStringLiteral("name"), c.name},
            {QStringLiteral("host"), c.host},     {QStringLiteral("port"), c.port},
            {QStringLiteral("https"), c.https},   {QStringLiteral("username"), c.username},
            {QStringLiteral("serial"), c.serial}, {QStringLiteral("mac"), c.mac}};
}

} // namespace

// Starts with one empty key per device page, so no page is built before a connection.
DesktopShellModel::DesktopShellModel(QObject* parent)
    : ViewModel(parent), _pageKeys(devicePageCount, QString())
{
    connect(this, &ViewModel::controllerUpdated, this, &DesktopShellModel::_refresh);
    // Listens to the new controller's live-event state too; UniqueConnection keeps a repeated
    // notification from connecting it twice.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (controller())
            connect(controller()->live(), &LiveEvents::stateChanged, this, &ViewModel::changed,
                    Qt::UniqueConnection);
    });
}

int DesktopShellModel::liveState() const
{
    return controller() ? controller()->live()->state() : LiveEvents::Off;
}

QString DesktopShellModel::liveText() const
{
    return controller() ? controller()->live()->stateText() : QString();
}

void DesktopShellModel::_refresh()
{
    QStringList keys(devicePageCount, QString());
    if (controller()) {
        // A new generation forgets every visited page but the dashboard, so pages opened for the
        // previous terminal are not rebuilt for this one.
        if (controller()->generation() != _lastGeneration) {
            _lastGeneration = controller()->generation();
            _visited = {Dashboard};
            // Another terminal keeps the device page the operator was on; leaving the
            // terminal goes back to All devices.
            if (!controller()->hasConfig())
                _page = AllDevices;
            else if (_page > Shifts)
                _page = Dashboard;
        }
        // Without a terminal, any device page shows All devices; _page keeps the request for when
        // one is chosen.
        _effectivePage = !controller()->hasConfig() && _page < AllDevices ? int(AllDevices) : _page;
        const std::optional<DeviceConfig>& config = controller()->config();
        showFailure(controller()->error(), config ? config->host : QString());
        _visited.insert(_effectivePage);
        // Keys are set only while connected. For example, visited {0, 1} at generation 3 gives
        // "d3", "u3" and three empty keys, and losing the connection empties them all.
        if (controller()->connected()) {
            for (int i = 0; i < devicePageCount; ++i)
                if (_visited.contains(i))
                    keys[i] = QChar::fromLatin1(pageLetters[i])
                        + QString::number(controller()->generation());
        }
    }
    emit changed();
    // Pages are rebuilt when their key changes, so only a real change may be announced.
    if (keys != _pageKeys) {
        _pageKeys = keys;
        emit pageKeysChanged();
    }
}

DesktopShellModel::Body DesktopShellModel::body() const
{
    if (!controller() || !controller()->loaded())
        return Loading;
    // Connecting and Failed replace only device pages; All devices and Settings still show while a
    // terminal connects or fails.
    if (_effectivePage < AllDevices) {
        if (controller()->connecting())
            return Connecting;
        if (controller()->hasError())
            return Failed;
    }
    return Pages;
}

bool DesktopShellModel::deviceItemsEnabled() const
{
    return controller() && controller()->hasConfig();
}

bool DesktopShellModel::itemEnabled(int index) const
{
    // All devices and the pages after it are always enabled; device pages need a configured
    // terminal.
    return index >= AllDevices || deviceItemsEnabled();
}

void DesktopShellModel::go(int page)
{
    // Ignores the current page and anything outside Dashboard..Settings, so _refresh runs only on
    // a real change.
    if (page == _page || page < Dashboard || page > Settings)
        return;
    _page = page;
    _refresh();
}

void DesktopShellModel::navigate(int index)
{
    if (itemEnabled(index))
        go(index);
}

void DesktopShellModel::load()
{
    if (controller())
        controller()->retryConnection();
}

QVariantList DesktopShellModel::devices() const
{
    QVariantList list;
    if (controller())
        for (const DeviceConfig& device : controller()->devices())
            list.append(deviceEntry(device));
    return list;
}

QVariantMap DesktopShellModel::config() const
{
    return deviceItemsEnabled() ? deviceEntry(*controller()->config()) : QVariantMap();
}

QString DesktopShellModel::deviceName() const
{
    if (!deviceItemsEnabled())
        return tr("No device");
    return controller()->config()->name;
}

DesktopShellModel::Status DesktopShellModel::status() const
{
    if (!deviceItemsEnabled())
        return NoDevice;
    if (controller()->connecting())
        return Pending;
    if (controller()->hasError())
        return Offline;
    // A terminal with no error can still be Unreachable when the controller reports it stopped
    // answering.
    return controller()->reachable() ? Online : Unreachable;
}

QString DesktopShellModel::statusText() const
{
    switch (status()) {
    case NoDevice:
        return tr("Not connected");
    case Pending:
        return tr("Connecting…");
    case Online:
        return tr("Connected");
    case Unreachable:
        return tr("Not reachable");
    // Offline falls through to the last return, which also covers any value outside the enum.
    case Offline:
        break;
    }
    return tr("Offline");
}

QString DesktopShellModel::connectingTitle() const
{
    if (!deviceItemsEnabled())
        return {};
    const QString name = controller()->config()->name;
    return controller()->relocating() ? tr("Looking for %1 on your network…").arg(name)
                                     : tr("Connecting to %1…").arg(name);
}

QString DesktopShellModel::connectingDetail() const
{
    if (!deviceItemsEnabled())
        return {};
    if (controller()->relocating())
        return tr("Its IP address may have changed");
    const DeviceConfig& config = *controller()->config();
    return config.host + u':' + QString::number(config.port);
}

