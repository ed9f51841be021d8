#pragma once

#include "app/session/device_session.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "tests/support/run_task.h"
#include "tests/ui/shell_fixture.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <gtest/gtest.h>

#include <memory>

// A controller connected to the fixture's simulated terminal, for the view-models of the
// device pages and the screens they open.
class ConnectedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.reset();
        fixture.saveDevice(QStringLiteral("Lobby"), ShellFixture::defaultPassword());
        controller = std::make_unique<DeviceSession>(
            DeviceStore(AppServices::instance().prefs, AppServices::instance().secrets));
        testing_support::runTask(controller->init()); // the one saved terminal: connects
        ASSERT_TRUE(controller->connected());
    }

    TerminalSimulator& terminal() { return fixture.terminal(); }
    IsapiService& service() { return *controller->service(); }

    ShellFixture fixture;
    std::unique_ptr<DeviceSession> controller;
};
