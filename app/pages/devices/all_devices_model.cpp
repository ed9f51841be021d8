/*
 * Feeds the All devices page. The saved entries come straight from the controller each time they
 * are read, while a network search fills a local list of found terminals. The search object is
 * owned here, recreated by each startScan and torn down before the next one. Its found and
 * identified signals update the list and also hand each terminal to the controller to heal a saved
 * entry that moved. found() hides terminals that match a saved entry, and removal runs as a
 * detached coroutine that reports only failures.
 */
#include "all_devices_model.h"

#include "app/isapi/discovery_service.h"
#include "app/error_text.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace {

AllDevicesModel::DiscoveryFactory& discoveryFactory()
{
    // As a function-local static, the factory exists on first use. setDiscoveryFactory replaces it
    // for every later startScan, and by default it builds a DiscoveryService.
    static AllDevicesModel::DiscoveryFactory factory = [] {
        return std::make_unique<DiscoveryService>();
    };
    return factory;
}

QString address(const QString& host, int port, bool https)
{
    QString text = host + u':' + QString::number(port);
    if (https)
        text += QStringLiteral(" · HTTPS");
    return text;
}

// Heals one found terminal; a toast names its new address when a saved entry moved.
QCoro::Task<> heal(QPointer<AllDevicesModel> model, QPointer<DeviceSession> controller,
                   DiscoveredDevice device)
{
    // Both pointers are guarded. The session may be gone before the heal starts, and the page may
    // be destroyed while healMoved is awaited, so the toast goes out only if the page still
    // exists.
    if (!controller)
        co_return;
    const bool moved = co_await controller->healMoved(device);
    if (moved && model)
        emit model->toast(QStringLiteral("A saved device has a new address (") + device.host
                              + QStringLiteral("). Updated."),
                          false);
}

QCoro::Task<> removeEntry(QPointer<AllDevicesModel> model, QPointer<DeviceSession> controller,
                          DeviceConfig entry)
{
    // The entry arrives by value, so it stays valid however the saved list changes during the
    // await. A failure is kept and reported after the catch, and only while the page still exists.
    std::exception_ptr failure;
    try {
        co_await controller->removeDevice(entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && model)
        emit model->toast(describeError(failure, entry.host), true);
}

} // namespace

void AllDevicesModel::setDiscoveryFactory(DiscoveryFactory factory)
{
    discoveryFactory() = std::move(factory);
}

AllDevicesModel::AllDevicesModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerUpdated, this, &AllDevicesModel::changed);
}

AllDevicesModel::~AllDevicesModel() { _stopScan(); }

void AllDevicesModel::_stopScan()
{
    if (!_search)
        return;
    // Disconnecting first stops any signal raised by cancel, or later, from reaching this page.
    _search->disconnect(this);
    _search->cancel();
    // It may be inside one of its own signals.
    _search.release()->deleteLater();
}

void AllDevicesModel::startScan()
{
    _stopScan();
    _foundDevices.clear();
    _scanning = true;
    _scanned = false;
    _search = discoveryFactory()();
    // The signals are connected and changed is emitted before discover runs, so the view shows the
    // scanning state and no early result is missed.
    connect(_search.get(), &DiscoveryService::found, this, &AllDevicesModel::_found);
    connect(_search.get(), &DiscoveryService::identified, this, &AllDevicesModel::_identified);
    connect(_search.get(), &DiscoveryService::finished, this, [this] {
        _scanning = false;
        _scanned = true;
        emit changed();
    });
    emit changed();
    _search->discover();
}

void AllDevicesModel::_found(const DiscoveredDevice& device)
{
    _foundDevices.push_back(device);
    emit changed();
    // Each found terminal is also offered to the controller, which may update a saved entry that
    // moved to this host.
    heal(this, controller(), device);
}

void AllDevicesModel::_identified(const DiscoveredDevice& device)
{
    // Every earlier entry with the same host takes the fuller record. The heal runs again because
    // a serial or MAC can now match a saved entry that the address alone did not.
    for (DiscoveredDevice& known : _foundDevices)
        if (known.host == device.host)
            known = device;
    emit changed();
    heal(this, controller(), device);
}

bool AllDevicesModel::_isSaved(const DiscoveredDevice& device) const
{
    if (!controller())
        return false;
    // A found terminal counts as saved when it has a saved entry's host or when
    // DeviceLocator::sameDevice matches it.
    for (const DeviceConfig& entry : controller()->devices())
        if (entry.host == device.host || DeviceLocator::sameDevice(entry, device))
            return true;
    return false;
}

const DeviceConfig* AllDevicesModel::_savedEntry(const QString& id) const
{
    if (!controller())
        return nullptr;
    for (const DeviceConfig& entry : controller()->devices())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool AllDevicesModel::_isCurrentConnected(const QString& id) const
{
    return controller() && controller()->config() && controller()->config()->id == id
        && controller()->connected();
}

QString AllDevicesModel::subtitle() const
{
    const size_t count = controller() ? controller()->devices().size() : 0;
    if (count == 0)
        return QStringLiteral("Find your first terminal on the network to get started");
    return QString::number(count) + QStringLiteral(" saved on this computer");
}

QVariantList AllDevicesModel::saved() const
{
    QVariantList list;
    if (!controller())
        return list;
    const auto& current = controller()->config();
    for (const DeviceConfig& entry : controller()->devices()) {
        const bool isCurrent = current && current->id == entry.id;
        QString status;
        // Only the current entry gets a status. The checks run in priority order: connecting comes
        // before an error, and an error before reachability. A connection attempt still running
        // therefore shows "Connecting" even while an error stands.
        if (isCurrent)
            status = controller()->connecting() ? QStringLiteral("Connecting")
                : controller()->hasError()      ? QStringLiteral("Offline")
                : controller()->reachable()     ? QStringLiteral("Connected")
                                                : QStringLiteral("Not reachable");
        list.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("address"), address(entry.host, entry.port, entry.https)},
            {QStringLiteral("current"), isCurrent},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusOk"),
             isCurrent && !controller()->hasError() && controller()->reachable()},
            {QStringLiteral("primary"), _isCurrentConnected(entry.id)
                 ? QStringLiteral("Open dashboard")
                 : QStringLiteral("Connect")},
        });
    }
    return list;
}

QVariantList AllDevicesModel::found() const
{
    QVariantList list;
    for (const DiscoveredDevice& device : _foundDevices) {
        // Saved terminals are left out, so this list offers only new ones.
        if (_isSaved(device))
            continue;
        QString line = address(device.host, device.port, device.https);
        if (!device.serial.isEmpty())
            line += QStringLiteral(" · S/N ") + device.serial;
        list.append(QVariantMap{
            {QStringLiteral("host"), device.host},
            {QStringLiteral("port"), device.port},
            {QStringLiteral("https"), device.https},
            {QStringLiteral("model"), device.model},
            {QStringLiteral("serial"), device.serial},
            {QStringLiteral("mac"), device.mac},
            {QStringLiteral("title"), device.model.isEmpty()
                 ? QStringLiteral("Hikvision terminal")
                 : device.model},
            {QStringLiteral("address"), line},
        });
    }
    return list;
}

QString AllDevicesModel::searchButtonText() const
{
    return _scanning ? QStringLiteral("Scanning…") : QStringLiteral("Search again");
}

QString AllDevicesModel::foundEmptyText() const
{
    if (_scanning)
        return QStringLiteral("Looking for terminals…");
    if (_scanned)
        return QStringLiteral("No new terminals found. Check that this computer is on the same "
                              "network as the terminal, then search again.");
    // Before the first search both flags are false, and no empty text is shown.
    return {};
}

void AllDevicesModel::open(const QString& id)
{
    if (!controller())
        return;
    // When the current terminal is connected, this goes straight to its dashboard. Any other entry
    // is handed to selectDevice on the controller.
    if (_isCurrentConnected(id))
        emit openPage(Dashboard);
    else
        controller()->selectDevice(id);
}

QString AllDevicesModel::removeQuestion(const QString& id) const
{
    const DeviceConfig* entry = _savedEntry(id);
    // An unknown id gives an empty question.
    if (!entry)
        return {};
    return u'"' + entry->name + u'"'
        + QStringLiteral(" will be removed from this computer. The terminal itself is not changed.");
}

void AllDevicesModel::remove(const QString& id)
{
    // An id that is not among the saved entries is ignored.
    if (const DeviceConfig* entry = _savedEntry(id))
        removeEntry(this, controller(), *entry);
}
