/*
 * Builds a test world around a simulated terminal. The constructor starts a TerminalSimulator with
 * the fixture's password, resets the stores, points device discovery at the simulator's port, and
 * installs a controller setup whose relocator waits for relocationReleased before returning no
 * device. The destructor takes both global hooks back out. The other methods either save
 * DeviceConfig entries through a DeviceStore over the prefs and secrets that AppServices holds at
 * that moment, or change the simulator's password, faults or data. A device saved before a later
 * reset lives in the stores that reset replaces.
 */
#include "tests/ui/shell_fixture.h"

#include "app/session/app_settings.h"
#include "app/desktop/desktop_scope.h"
#include "app/isapi/discovery_service.h"
#include "app/pages/devices/all_devices_model.h"
#include "app/platform/app_services.h"
#include "app/session/device_store.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

// The network search of the fixture's world: it finds the simulated terminal, as a search on
// loopback would, and nothing else.
class FixtureDiscovery : public DiscoveryService {
public:
    explicit FixtureDiscovery(int port) : _port(port) {}

    void discover() override
    {
        QTimer::singleShot(0, this, [this] {
            emit found(DiscoveredDevice{.host = QStringLiteral("127.0.0.1"),
                                        .port = _port,
                                        .model = QStringLiteral("DS-K1T341AMF")});
            emit finished();
        });
    }
    // Does nothing, so a timer shot that is already queued still sends found and finished.
    void cancel() override {}

private:
    int _port;
};

} // namespace

ShellFixture::ShellFixture(QObject* parent) : QObject(parent)
{
    SimSettings settings;
    settings.password = QString::fromLatin1(password);
    // The simulator is started before anything reads port(), because both the discovery factory
    // and saveDevice take the port from the running simulator.
    _terminal = std::make_unique<TerminalSimulator>(settings);
    _terminal->start();
    reset();

    // The port is captured by value here, so every discovery service made later reports the same
    // port.
    AllDevicesModel::setDiscoveryFactory(
        [port = port()] { return std::make_unique<FixtureDiscovery>(port); });

    // Through the QPointer the relocator can outlive the fixture. Once the fixture is destroyed,
    // self is null and the relocator returns nullopt at once instead of waiting on an object that
    // no longer exists.
    QPointer<ShellFixture> self(this);
    DesktopScope::setControllerSetup([self](DeviceSession& controller) {
        controller.setRelocator([self](DeviceConfig, std::vector<DeviceConfig>)
                                    -> QCoro::Task<std::optional<DeviceConfig>> {
            // Suspends until releaseRelocation emits relocationReleased. Every relocator waiting
            // at that moment wakes on the same signal and finds nothing.
            if (self)
                co_await qCoro(self.data(), &ShellFixture::relocationReleased);
            co_return std::nullopt;
        });
    });
}

ShellFixture::~ShellFixture()
{
    // Removes the controller setup and restores a plain DiscoveryService, so controllers and
    // searches made after the fixture is gone do not reach for it.
    DesktopScope::setControllerSetup({});
    AllDevicesModel::setDiscoveryFactory([] { return std::make_unique<DiscoveryService>(); });
}

int ShellFixture::port() const
{
    return _terminal->port();
}

void ShellFixture::reset()
{
    AppServices::installForTests();
    testing_support::runTask(AppSettings::instance().load());
    // Puts back what setTerminalPassword, setLatency and setTerminalGone may have changed, and
    // unlocks the simulator.
    _terminal->settings().password = QString::fromLatin1(password);
    _terminal->clearFaults();
    _terminal->unlock();
}

QString ShellFixture::_save(const QString& name, int port, const QString& password)
{
    DeviceConfig config;
    // Each save gets a new id, so saving the same name twice gives two separate devices.
    config.id = DeviceConfig::newId();
    config.name = name;
    config.host = QStringLiteral("127.0.0.1");
    config.port = port;
    config.password = password;
    // Built on the AppServices stores present at this moment, which is why a controller made after
    // reset sees the device.
    DeviceStore store(AppServices::instance().prefs, AppServices::instance().secrets);
    testing_support::runTask(store.upsert(config));
    return config.id;
}

QString ShellFixture::saveDevice(const QString& name, const QString& password)
{
    return _save(name, _terminal->port(), password);
}

QString ShellFixture::saveUnreachableDevice(const QString& name)
{
    // Listening on port 0 lets the system pick a free loopback port. Closing the server straight
    // away leaves that port with nothing listening, so connections to the saved device are
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int closedPort = probe.serverPort();
    probe.close();
    return _save(name, closedPort, QString::fromLatin1(password));
}

void ShellFixture::setTerminalPassword(const QString& password)
{
    _terminal->settings().password = password;
}

void ShellFixture::setLatency(int milliseconds)
{
    SimFault fault;
    fault.latency = std::chrono::milliseconds(milliseconds);
    // Uses the empty name as its key, the same key setTerminalGone uses, and clearFaults removes
    // the fault under either.
    _terminal->setFault(QString(), fault);
}

void ShellFixture::setTerminalGone(bool gone)
{
    if (!gone) {
        _terminal->clearFaults();
        return;
    }
    SimFault fault;
    fault.drop = true;
    _terminal->setFault(QString(), fault);
}

void ShellFixture::seed(const QVariantMap& document)
{
    // The QVariantMap that comes from QML is turned into compact JSON text first, because the
    // simulator's seed takes an nlohmann document.
    const QByteArray json = QJsonDocument::fromVariant(document).toJson(QJsonDocument::Compact);
    _terminal->seed(nlohmann::ordered_json::parse(json.toStdString()));
}

void ShellFixture::scan(const QString& employeeNo, const QString& name)
{
    // The scan is stamped with the local current time.
    _terminal->module<EventsModule>().add(employeeNo, name, QDateTime::currentDateTime(), 5, 75);
}

void ShellFixture::releaseRelocation()
{
    emit relocationReleased();
}
