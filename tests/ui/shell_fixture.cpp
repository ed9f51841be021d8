#include "tests/ui/shell_fixture.h"

#include "app/desktop/app_settings.h"
#include "app/desktop/desktop_scope.h"
#include "app/platform/app_services.h"
#include "app/store.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QPointer>
#include <QTcpServer>

#include <qcoro/qcorosignal.h>

ShellFixture::ShellFixture(QObject* parent) : QObject(parent)
{
    SimSettings settings;
    settings.password = QString::fromLatin1(password);
    _terminal = std::make_unique<TerminalSimulator>(settings);
    _terminal->start();
    reset();

    QPointer<ShellFixture> self(this);
    DesktopScope::setControllerSetup([self](DesktopController& controller) {
        controller.setRelocator([self](DeviceConfig, std::vector<DeviceConfig>)
                                    -> QCoro::Task<std::optional<DeviceConfig>> {
            if (self)
                co_await qCoro(self.data(), &ShellFixture::relocationReleased);
            co_return std::nullopt;
        });
    });
}

ShellFixture::~ShellFixture()
{
    DesktopScope::setControllerSetup({});
}

int ShellFixture::port() const
{
    return _terminal->port();
}

void ShellFixture::reset()
{
    AppServices::installForTests();
    testing_support::runTask(AppSettings::instance().load());
    _terminal->settings().password = QString::fromLatin1(password);
    _terminal->clearFaults();
    _terminal->unlock();
}

QString ShellFixture::_save(const QString& name, int port, const QString& password)
{
    DeviceConfig config;
    config.id = DeviceConfig::newId();
    config.name = name;
    config.host = QStringLiteral("127.0.0.1");
    config.port = port;
    config.password = password;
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
    _terminal->setFault(QString(), fault);
}

void ShellFixture::releaseRelocation()
{
    emit relocationReleased();
}
