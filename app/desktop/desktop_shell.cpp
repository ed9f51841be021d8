#include "app/desktop/desktop_shell.h"

#include "app/desktop/controller.h"

namespace {
const char pageLetters[] = "duavs";
} // namespace

DesktopShellModel::DesktopShellModel(QObject* parent)
    : QObject(parent), _pageKeys(devicePageCount, QString())
{
}

void DesktopShellModel::setController(DesktopController* controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        QObject::disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &DesktopController::changed, this, &DesktopShellModel::_refresh);
    emit controllerChanged();
    _refresh();
}

void DesktopShellModel::_refresh()
{
    QStringList keys(devicePageCount, QString());
    if (_controller) {
        const int page = _controller->page();
        _effectivePage = !_controller->hasConfig() && page < DesktopController::allDevices
            ? int(DesktopController::allDevices)
            : page;
        if (_controller->generation() != _lastGeneration) {
            _lastGeneration = _controller->generation();
            _visited = {DesktopController::dashboard};
        }
        _visited.insert(_effectivePage);
        if (_controller->connected()) {
            for (int i = 0; i < devicePageCount; ++i)
                if (_visited.contains(i))
                    keys[i] = QChar::fromLatin1(pageLetters[i])
                        + QString::number(_controller->generation());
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
    if (!_controller || !_controller->loaded())
        return Loading;
    if (_effectivePage < DesktopController::allDevices) {
        if (_controller->connecting())
            return Connecting;
        if (_controller->hasError())
            return Failed;
    }
    return Pages;
}

bool DesktopShellModel::deviceItemsEnabled() const
{
    return _controller && _controller->hasConfig();
}

bool DesktopShellModel::itemEnabled(int index) const
{
    return index >= DesktopController::allDevices || deviceItemsEnabled();
}

void DesktopShellModel::navigate(int index)
{
    if (_controller && itemEnabled(index))
        _controller->go(index);
}

QString DesktopShellModel::deviceName() const
{
    if (!deviceItemsEnabled())
        return tr("No device");
    return _controller->config()->name;
}

DesktopShellModel::Status DesktopShellModel::status() const
{
    if (!deviceItemsEnabled())
        return NoDevice;
    if (_controller->connecting())
        return Pending;
    return _controller->hasError() ? Offline : Online;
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
    case Offline:
        break;
    }
    return tr("Offline");
}

QString DesktopShellModel::connectingTitle() const
{
    if (!deviceItemsEnabled())
        return {};
    const QString name = _controller->config()->name;
    return _controller->relocating() ? tr("Looking for %1 on your network…").arg(name)
                                     : tr("Connecting to %1…").arg(name);
}

QString DesktopShellModel::connectingDetail() const
{
    if (!deviceItemsEnabled())
        return {};
    if (_controller->relocating())
        return tr("Its IP address may have changed");
    const DeviceConfig& config = *_controller->config();
    return config.host + u':' + QString::number(config.port);
}
