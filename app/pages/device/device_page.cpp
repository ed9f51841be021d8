/*
 * Turns one terminal's replies into the Device page's rows and sends its door commands. The page
 * takes the controller's shared service whenever the controller changes, and each getter builds
 * its maps on read from that service's config or from the optional results _load stored. _load
 * asks for identity, clock, capacity and status in that order and emits changed after each, so the
 * view fills in as replies arrive. _door runs one command at a time and reports its result through
 * toast.
 */
#include "app/pages/device/device_page.h"

#include "app/isapi/access_event.h"
#include "app/isapi/isapi_service.h"
#include "app/isapi/person_record.h"
#include "app/ui/controls/control_rules.h"
#include "app/error_text.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace {

// An empty value shows as "-", so a field the terminal left blank still keeps its row.
QVariantMap row(const char* icon, const QString& label, const QString& value)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value.isEmpty() ? QStringLiteral("-") : value}};
}

// A meter row as MeterRow takes it; a fraction below 0 draws no bar.
QVariantMap meter(const char* icon, const QString& label, const QString& value, double fraction,
                  const QString& info = {})
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("fraction"), fraction},
            {QStringLiteral("info"), info}};
}

// Rounds to the nearest whole percent, with halves going away from zero: 37.5 gives "38%".
QString percent(double value)
{
    return QString::number(std::lround(value)) + u'%';
}

} // namespace

DevicePageModel::DevicePageModel(QObject* parent) : ViewModel(parent)
{
    // Each time the controller changes, the page holds the controller's shared service, or drops
    // it when there is no controller, and tells the view that every property may have changed.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        holdService(controller() ? controller()->sharedService() : nullptr);
        emit changed();
    });
}

DevicePageModel::~DevicePageModel() = default;

QString DevicePageModel::deviceId() const
{
    return service() ? service()->config().id : QString();
}

QString DevicePageModel::_host() const
{
    return service() ? service()->config().host : QString();
}

QString DevicePageModel::deviceName() const
{
    return service() ? service()->config().name : QString();
}

QString DevicePageModel::subtitle() const
{
    return service() ? deviceName() + QStringLiteral(" · ") + _host() : QString();
}

QString DevicePageModel::modelTitle() const
{
    return _info && !_info->model.isEmpty() ? _info->model : QStringLiteral("Hikvision terminal");
}

QVariantList DevicePageModel::infoRows() const
{
    if (!_info)
        return {};
    const DeviceInfo& info = *_info;
    QVariantList rows;
    rows << row("router", QStringLiteral("Model"), info.model)
         << row("tag", QStringLiteral("Serial number"), info.serial);
    // The release date is appended when known: firmware "V1.0" with date "D" shows as "V1.0 · D".
    // Model, serial, firmware, device time and address always get rows; hardware, device type and
    // MAC get rows only when reported.
    QString firmware = info.firmware;
    if (!info.firmwareReleasedDate.isEmpty())
        firmware += QStringLiteral(" · ") + info.firmwareReleasedDate;
    rows << row("chip", QStringLiteral("Firmware"), firmware);
    if (!info.hardwareVersion.isEmpty())
        rows << row("sensor", QStringLiteral("Hardware"), info.hardwareVersion);
    if (!info.deviceType.isEmpty())
        rows << row("devices", QStringLiteral("Device type"), info.deviceType);
    if (!info.mac.isEmpty())
        rows << row("router", QStringLiteral("MAC address"), info.mac);
    rows << row("schedule", QStringLiteral("Device time"), _deviceTime)
         << row("link", QStringLiteral("Address"), service() ? service()->config().baseUrl() : QString());
    return rows;
}

bool DevicePageModel::capacityReported() const
{
    if (!_capacity)
        return false;
    const DeviceCapacity& c = *_capacity;
    // True when any of the five items came back. A capacity reply that has none of them counts as
    // loaded but not reported.
    return c.users || c.faces || c.cards || c.fingerprints || c.events;
}

QVariantList DevicePageModel::capacityRows() const
{
    if (!_capacity)
        return {};
    // Names, pointers and icons run in the same order, so index i means one item in both arrays.
    // Adding an item means extending both arrays and the loop bound of five.
    const std::pair<const char*, const std::optional<CapacityItem>*> items[] = {
        {"Users", &_capacity->users},
        {"Faces", &_capacity->faces},
        {"Cards", &_capacity->cards},
        {"Fingerprints", &_capacity->fingerprints},
        {"Events stored", &_capacity->events},
    };
    const char* icons[] = {"people", "face", "contactless", "fingerprint", "event"};
    QVariantList rows;
    for (int i = 0; i < 5; ++i) {
        const std::optional<CapacityItem>& item = *items[i].second;
        // Items the terminal left out get no row. A count with no known fraction passes -1, which
        // shows the count but no bar.
        if (item)
            rows << meter(icons[i], QString::fromLatin1(items[i].first), capacityValue(*item),
                          item->fraction().value_or(-1));
    }
    return rows;
}

QVariantList DevicePageModel::methodPills() const
{
    // Once any capacity is reported, all three methods appear, each marked supported when its
    // capacity item is present.
    if (!capacityReported())
        return {};
    const std::pair<AccessMethod, bool> methods[] = {
        {AccessMethod::face, _capacity->faces.has_value()},
        {AccessMethod::card, _capacity->cards.has_value()},
        {AccessMethod::fingerprint, _capacity->fingerprints.has_value()},
    };
    QVariantList pills;
    for (const auto& [method, supported] : methods)
        pills << QVariantMap{
            {QStringLiteral("label"),
             QString(methodLabel(method) + (supported ? QStringLiteral(" · Supported")
                                                      : QStringLiteral(" · Not reported")))},
            {QStringLiteral("supported"), supported},
            {QStringLiteral("method"), int(method)}};
    return pills;
}

QVariantList DevicePageModel::healthRows() const
{
    if (!_status)
        return {};
    QVariantList rows;
    // The reading is a percentage: 37.6 shows "38%" with a bar fraction of 0.376. The fraction is
    // clamped into 0..1 so a reading out of range still draws a valid bar.
    if (_status->cpu)
        rows << meter("speed", QStringLiteral("CPU"), percent(*_status->cpu),
                      std::clamp(*_status->cpu / 100, 0.0, 1.0),
                      QStringLiteral("Processor load on the terminal"));
    if (_status->memory)
        rows << meter("chip", QStringLiteral("Memory"), percent(*_status->memory),
                      std::clamp(*_status->memory / 100, 0.0, 1.0),
                      QStringLiteral("Working memory in use"));
    // Uptime has no maximum, so it is shown as text with fraction -1 and no bar.
    if (_status->uptime)
        rows << meter("schedule", QStringLiteral("Uptime"), uptimeText(*_status->uptime), -1);
    return rows;
}

QString DevicePageModel::disconnectText() const
{
    return QStringLiteral("You will go back to all devices. \"") + deviceName() +
           QStringLiteral("\" stays saved.");
}

QString DevicePageModel::uptimeText(qint64 seconds)
{
    // Each unit is truncated from the one below it. 90061 seconds gives 1501 minutes, 25 hours and
    // 1 day, shown as "1d 1h 1m". 3599 seconds stays under an hour and shows as "59m".
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (hours < 1)
        return QString::number(minutes) + u'm';
    if (days < 1)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes % 60);
    return QStringLiteral("%1d %2h %3m").arg(days).arg(hours % 24).arg(minutes % 60);
}

QString DevicePageModel::capacityValue(const CapacityItem& item)
{
    return item.max ? QStringLiteral("%1 / %2").arg(item.used).arg(*item.max)
                    : QString::number(item.used);
}

QString DevicePageModel::deviceTimeText(const QString& raw)
{
    // A fixed US English locale keeps the day and month names and the AM/PM marker the same
    // whatever the computer's language.
    const std::optional<QDateTime> time = parseDeviceTime(raw);
    if (!time)
        return raw;
    // The clock reading and its AM/PM stay on one line when the row wraps.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(*time, QStringLiteral("ddd, MMM d, yyyy · hh:mm:ss\u00a0AP"));
}

void DevicePageModel::load()
{
    _load();
}

QCoro::Task<> DevicePageModel::_load()
{
    // A load without a service, or one asked for while another runs, does nothing.
    if (!service() || loading())
        co_return;
    // This local copy of the shared pointer keeps the service alive across every await, even if
    // the page swaps or drops its service in the meantime.
    const std::shared_ptr<IsapiService> client = service();
    const LoadTicket ticket = startLoad();
    try {
        const DeviceInfo info = co_await client->deviceInfo();
        // The ticket is checked after each await. Once it tests false the coroutine stops, so none
        // of this load's later replies reach the fields.
        if (!ticket)
            co_return;
        _info = info;
        emit changed();

        std::optional<QString> time;
        // Only DeviceException is absorbed here. Any other failure reaches the outer catch and
        // fails the whole load.
        try {
            time = co_await client->deviceLocalTime();
        } catch (const DeviceException&) {
            // A terminal that will not tell its time leaves the row empty, not the page in error.
        }
        if (!ticket)
            co_return;
        _deviceTime = time ? deviceTimeText(*time) : QString();
        emit changed();

        const DeviceCapacity capacity = co_await client->capacity();
        if (!ticket)
            co_return;
        _capacity = capacity;
        emit changed();

        // The status reply is optional. An empty one leaves hasStatus false with no health rows,
        // yet the load still finishes normally.
        const std::optional<SystemStatus> status = co_await client->systemStatus();
        if (!ticket)
            co_return;
        _status = status;
        finishLoad(ticket);
    } catch (...) {
        // A failure at any step ends the load as failed, but parts stored by earlier steps stay on
        // the page.
        failLoad(ticket, std::current_exception(), _host());
    }
}

void DevicePageModel::sendDoor(const QString& command)
{
    // A non-empty _doorCommand marks a command in flight, so a second press while one runs is
    // dropped.
    if (!_doorCommand.isEmpty() || !service())
        return;
    _door(command);
}

QCoro::Task<> DevicePageModel::_door(QString command)
{
    const std::shared_ptr<IsapiService> client = service();
    // After the await, this guard shows whether the page was destroyed in the meantime, so the
    // coroutine can leave without touching it.
    QPointer<DevicePageModel> self(this);
    _doorCommand = command;
    emit changed();
    QString message;
    bool failed = false;
    try {
        co_await client->doorCommand(command);
        message = command == QLatin1String("open") ? QStringLiteral("Door opened")
                                                    : QStringLiteral("Door closed");
    } catch (...) {
        message = describeError(std::current_exception(), client->config().host);
        failed = true;
    }
    if (!self)
        co_return;
    // Clearing the marker lets sendDoor accept the next command.
    _doorCommand.clear();
    emit changed();
    emit toast(message, failed);
}

void DevicePageModel::disconnectDevice()
{
    if (controller())
        controller()->disconnectDevice();
}
