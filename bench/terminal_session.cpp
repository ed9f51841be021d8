/*
 * Starts the terminal process and installs the test services. It then saves a device config
 * pointing at the terminal's port and password, and blocks until the session has initialised from
 * that store.
 */
#include "bench/terminal_session.h"

#include "app/platform/app_services.h"
#include "tests/support/run_task.h"

TerminalSession::TerminalSession(QStringList terminalArgs) : _terminal(std::move(terminalArgs))
{
    AppServices::installForTests();
    DeviceConfig config;
    config.id = DeviceConfig::newId();
    config.name = QStringLiteral("Front door");
    config.host = QStringLiteral("127.0.0.1");
    config.port = _terminal.port();
    config.password = _terminal.password();
    DeviceStore store(AppServices::instance().prefs, AppServices::instance().secrets);
    testing_support::runTask(store.upsert(config));
    // Created after the upsert has finished, so the store already holds the device.
    _session = std::make_unique<DeviceSession>(store);
    testing_support::runTask(_session->init());
}
