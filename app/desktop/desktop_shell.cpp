#include "app/desktop/desktop_shell.h"

#include "app/session/device_session.h"

namespace {
const char pageLetters[] = "duavs";
} // namespace

DesktopShellModel::DesktopShellModel(QObject* parent)
    : ViewModel(parent), _pageKeys(devicePageCount, QString())
{
    connect(this, &ViewModel::controllerUpdated, this, &DesktopShellModel::_refresh);
}

void DesktopShellModel::_refresh()
{
    QStringList keys(devicePageCount, QString());
    if (controller()) {
        const int page = controller()->page();
        _effectivePage = !controller()->hasConfig() && page < DeviceSession::AllDevices
            ? int(DeviceSession::AllDevices)
            : page;
        if (controller()->generation() != _lastGeneration) {
            _lastGeneration = controller()->generation();
            _visited = {DeviceSession::Dashboard};
        }
        _visited.insert(_effectivePage);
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
    if (_effectivePage < DeviceSession::AllDevices) {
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
    return index >= DeviceSession::AllDevices || deviceItemsEnabled();
}

void DesktopShellModel::navigate(int index)
{
    if (controller() && itemEnabled(index))
        controller()->go(index);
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

