#pragma once

#include "app/isapi/discovery_service.h"
#include "app/platform/app_services.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Terminals on loopback addresses 127.0.0.N, all on one HTTP port and one discovery port chosen
// at random, so that searches of parallel tests never hear each other.
struct LoopbackNetwork : ::testing::Test {
    static inline const QString password = QStringLiteral("Gate-Pass1");

    quint16 httpPort = freeTcpPort();
    quint16 httpsPort = freeTcpPort();
    quint16 sadpPort = freeUdpPort();
    // Not probed by the address scan: terminals here are found by their multicast answer only.
    quint16 unscannedPort = freeTcpPort();
    std::vector<std::unique_ptr<TerminalSimulator>> terminals;

    void SetUp() override { AppServices::installForTests(); }
    void TearDown() override { AppServices::instance() = AppServices{}; }

    static QString address(int n) { return QStringLiteral("127.0.0.") + QString::number(n); }

    // Listening on port 0 lets the system pick a free port. The port is read back and released
    // when server is destroyed, before any simulator binds it.
    static quint16 freeTcpPort()
    {
        QTcpServer server;
        server.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        return server.serverPort();
    }
    static quint16 freeUdpPort()
    {
        // Binding UDP port 0 lets the system choose the port, in the same way as for TCP.
        QUdpSocket socket;
        socket.bind(QHostAddress::AnyIPv4, 0);
        return socket.localPort();
    }

    // An empty password takes the fixture's own. A port of 0 picks httpsPort when settings.https
    // is set and httpPort otherwise, so terminals share a port and differ by address. The returned
    // reference points into terminals and stays valid while the fixture lives.
    TerminalSimulator& terminal(int n, SadpAnswer sadp, const QString& serial,
                                SimSettings settings = {}, quint16 port = 0)
    {
        if (settings.password.isEmpty())
            settings.password = password;
        settings.sadp = sadp;
        settings.sadpPort = sadpPort;
        auto sim = std::make_unique<TerminalSimulator>(settings);
        // Overwrites the serialNumber entry in the device module's info, so the terminal reports
        // the serial the test chose.
        for (auto& [name, value] : sim->module<DeviceModule>().info)
            if (name == QLatin1String("serialNumber"))
                value = serial;
        sim->start(QHostAddress(address(n)), port ? port : settings.https ? httpsPort : httpPort);
        terminals.push_back(std::move(sim));
        return *terminals.back();
    }

    DiscoveryService::Options options() const
    {
        DiscoveryService::Options o;
        o.scope = NetworkScope::pinned(QStringLiteral("127.0.0.0/24"));
        o.sadpPort = sadpPort;
        // The discovery query goes out twice, 300 ms apart, on the fixture's own discovery port.
        o.sadpSends = 2;
        o.sadpInterval = std::chrono::milliseconds(300);
        o.httpPort = httpPort;
        o.httpsPort = httpsPort;
        return o;
    }
};
