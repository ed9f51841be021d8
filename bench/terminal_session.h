#pragma once

#include "app/session/device_session.h"
#include "tests/e2e/e2e_support.h"

#include <QStringList>

#include <memory>

// A session connected, as the app connects, to a simulated terminal running as a process of its
// own: a benchmark of the app then measures the app's work alone, not the terminal's answers.
class TerminalSession {
public:
    explicit TerminalSession(QStringList terminalArgs);

    DeviceSession& session() { return *_session; }

private:
    e2e::TerminalProcess _terminal;
    std::unique_ptr<DeviceSession> _session;
};
