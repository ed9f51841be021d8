/*
 * Shared base for the ISAPI tests. Each test starts one or more simulated terminals, then builds
 * device configs, services and plain URLs aimed at them. The fixture owns every simulator until it
 * is destroyed. terminal() and device() refer to the first simulator started, so a test must call
 * startTerminal before using them. messageOf runs a task to completion and turns a VantiroError
 * into its message, so tests can compare error text directly.
 */
#pragma once

#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <gtest/gtest.h>

#include <memory>

// Lets gtest print a QString in quotes when an expectation fails, instead of as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A simulated terminal on a random loopback port, and clients for it. The credential guard is
// process-wide, so every test starts with it empty.
class TerminalTest : public ::testing::Test {
protected:
    static inline const QString password = QStringLiteral("K3y-Pass!");

    // Clearing on both sides keeps a rejection recorded by one test from blocking logins in the
    // next, whatever order the tests run in.
    void SetUp() override { rejectedCredentials().clear(); }
    void TearDown() override { rejectedCredentials().clear(); }

    TerminalSimulator& startTerminal(SimSettings settings = {})
    {
        // A terminal that is neither open nor given a password gets the fixture password, so
        // configFor's default password logs in. An open terminal keeps its empty password.
        if (settings.password.isEmpty() && !settings.open)
            settings.password = password;
        // Each simulator is held through unique_ptr, so references handed out earlier stay valid
        // when the vector grows.
        _terminals.push_back(std::make_unique<TerminalSimulator>(settings));
        _terminals.back()->start();
        return *_terminals.back();
    }
    TerminalSimulator& terminal() { return *_terminals.front(); }
    DeviceModule& device() { return terminal().module<DeviceModule>(); }

    DeviceConfig configFor(const TerminalSimulator& sim, const QString& pass = password) const
    {
        DeviceConfig config;
        config.id = QStringLiteral("1700000000000000");
        config.host = QStringLiteral("127.0.0.1");
        config.port = sim.port();
        // The scheme follows the simulator: a non-empty certificate fingerprint selects HTTPS.
        config.https = !sim.certificateSha256().isEmpty();
        config.password = pass;
        return config;
    }
    std::unique_ptr<IsapiService> serviceFor(const TerminalSimulator& sim,
                                             const QString& pass = password,
                                             std::shared_ptr<CertificateTrust> trust = nullptr)
    {
        // The service is built over the shared AppServices instance, so it sees whatever the test
        // installed there. A null trust is passed on as it is.
        return std::make_unique<IsapiService>(configFor(sim, pass), AppServices::instance(),
                                              std::move(trust));
    }
    QUrl urlFor(const TerminalSimulator& sim, const QString& pathAndQuery) const
    {
        // Always http, whatever the simulator serves; a test that needs https changes the scheme
        // itself.
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(sim.port()) +
                    pathAndQuery);
    }

private:
    std::vector<std::unique_ptr<TerminalSimulator>> _terminals;
};

// Converts UTF-8 literals to QStrings in the given order, for comparisons against QString vectors.
inline std::vector<QString> texts(std::initializer_list<const char*> items)
{
    std::vector<QString> out;
    for (const char* item : items)
        out.push_back(QString::fromUtf8(item));
    return out;
}

template <typename T> QString messageOf(QCoro::Task<T> task)
{
    try {
        // Only VantiroError is caught; any other exception escapes and fails the test.
        testing_support::runTask(std::move(task));
    } catch (const VantiroError& error) {
        return error.message();
    }
    // A task that succeeds yields this text, so a missing error shows up as a text mismatch in
    // EXPECT_EQ.
    return QStringLiteral("(no error)");
}
