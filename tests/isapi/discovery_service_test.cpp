/*
 * Tests DiscoveryService against simulated terminals on a loopback network. Each test sets up
 * terminals that answer the multicast probe in some form, serve only a web page, or both, then
 * calls discover(). watch() copies every signal into an Outcome, which the test checks once
 * finished has fired. The tests check that each host is reported once with the port and identity
 * its finder gave, that a later answer adds identity through identified, that cancel stops further
 * reports but still ends with one finished, and that a second discover replaces the first.
 */
#include "tests/isapi/loopback_network.h"

#include <QNetworkDatagram>

#include <map>

using testing_support::runEventsFor;
using testing_support::waitUntil;

namespace {

// A terminal whose web server is down still answers the multicast probe.
struct SadpOnlyAnswerer {
    // Answers probes for a host with no web server at all, so it can only be found by its
    // multicast answer.
    QUdpSocket socket;
    // Read on every datagram, so a test can switch answering on and off while the search runs.
    bool answering = true;
    SadpOnlyAnswerer(quint16 sadpPort, const QByteArray& answer)
    {
        // The shared, reusable binding lets this socket listen on the probe port alongside the
        // other sockets of the loopback network.
        socket.bind(QHostAddress::AnyIPv4, sadpPort,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        // Joins and sends on the first interface of the loopback scope; the scope must yield at
        // least one interface, since first() is taken unchecked.
        const auto interfaces = NetworkScope::pinned(QStringLiteral("127.0.0.0/24")).interfaces();
        socket.joinMulticastGroup(Sadp::group, interfaces.first());
        socket.setMulticastInterface(interfaces.first());
        // The answer goes back to the group, so this socket reads it too; it contains
        // "<ProbeMatch>", not "<Probe>", and so is not answered again.
        QObject::connect(&socket, &QUdpSocket::readyRead, [this, sadpPort, answer] {
            while (socket.hasPendingDatagrams())
                if (socket.receiveDatagram().data().contains("<Probe>") && answering)
                    socket.writeDatagram(answer, Sadp::group, sadpPort);
        });
    }
};

// finished is counted rather than flagged so a second emission shows up; progress starts at {-1,
// -1} so a missing progress signal fails the check.
struct Outcome {
    std::vector<DiscoveredDevice> found;
    std::vector<DiscoveredDevice> identified;
    int finished = 0;
    std::pair<int, int> progress{-1, -1};
};

// The lambdas capture outcome by reference with no context object, so outcome must outlive every
// emission from search.
void watch(DiscoveryService& search, Outcome& outcome)
{
    QObject::connect(&search, &DiscoveryService::found,
                     [&](const DiscoveredDevice& d) { outcome.found.push_back(d); });
    QObject::connect(&search, &DiscoveryService::identified,
                     [&](const DiscoveredDevice& d) { outcome.identified.push_back(d); });
    QObject::connect(&search, &DiscoveryService::finished, [&] { ++outcome.finished; });
    QObject::connect(&search, &DiscoveryService::progress,
                     [&](int probed, int total) { outcome.progress = {probed, total}; });
}

} // namespace

using DiscoverySearch = LoopbackNetwork;

// Terminals 2 and 3 serve on unscannedPort, so only their answers can find them. Terminal 4's
// encrypted answer names no address. Terminal 5 is set up to look like a router and must not be
// reported. Terminal 6 serves only HTTPS. Host 9 has no server and is known only from its answer.
TEST_F(DiscoverySearch, FindsEachTerminalOnceByItsAnswerOrItsWebServer)
{
    terminal(2, SadpAnswer::plain, QStringLiteral("SERIAL-TWO-0002"), {}, unscannedPort);
    terminal(3, SadpAnswer::padded, QStringLiteral("SERIAL-THREE-0003"), {}, unscannedPort);
    terminal(7, SadpAnswer::plain, QStringLiteral("SERIAL-SEVEN-0007")); // found both ways
    terminal(4, SadpAnswer::encrypted, QStringLiteral("SERIAL-FOUR-0004"));
    SimSettings router;
    router.realm = QStringLiteral("Router");
    router.serverHeader = "lighttpd";
    terminal(5, SadpAnswer::off, {}, router);
    SimSettings secure;
    secure.https = true;
    terminal(6, SadpAnswer::off, {}, secure);
    const quint16 deadPort = freeTcpPort();
    SadpOnlyAnswerer down(sadpPort, "<ProbeMatch><IPv4Address>127.0.0.9</IPv4Address><HttpPort>" +
                                        QByteArray::number(deadPort) +
                                        "</HttpPort><DeviceSN>DOWN-0009</DeviceSN></ProbeMatch>");

    DiscoveryService search(options());
    Outcome outcome;
    watch(search, outcome);
    search.discover();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished > 0; }, std::chrono::seconds(20)));
    // A second finished or a duplicate found arriving after the first finished would still be
    // counted here.
    runEventsFor(std::chrono::milliseconds(300)); // nothing comes late
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_FALSE(search.running());
    EXPECT_EQ(outcome.progress, std::make_pair(254, 254));

    std::map<QString, DiscoveredDevice> byHost;
    for (const DiscoveredDevice& d : outcome.found)
        EXPECT_TRUE(byHost.emplace(d.host, d).second) << "reported twice: " << d.host.toStdString();
    struct Expected {
        int n;
        int port;
        bool https;
        const char* serial;
    };
    // An empty serial means the terminal was found without one; nullptr skips the serial check for
    // terminal 7, which either path may report first.
    const Expected expected[] = {
        {2, unscannedPort, false, "SERIAL-TWO-0002"},
        {3, unscannedPort, false, "SERIAL-THREE-0003"},
        {4, httpPort, false, ""}, // its answer names no address: found by its web server
        {6, httpsPort, true, ""},
        {9, deadPort, false, "DOWN-0009"}, // as the answer said
        {7, httpPort, false, nullptr},
    };
    // Six entries and six reports mean the router-like terminal 5 was left out.
    EXPECT_EQ(byHost.size(), std::size(expected));
    for (const Expected& e : expected) {
        const auto it = byHost.find(address(e.n));
        ASSERT_NE(it, byHost.end()) << e.n;
        EXPECT_EQ(it->second.port, e.port) << e.n;
        EXPECT_EQ(it->second.https, e.https) << e.n;
        if (e.serial) { // else whichever way found it first
            EXPECT_EQ(it->second.serial, QString::fromLatin1(e.serial)) << e.n;
        }
    }
    EXPECT_EQ(byHost.at(address(2)).model, QStringLiteral("VT-K1A341"));
    // Its realm looks like a model but is none: only a multicast answer names the model.
    EXPECT_TRUE(byHost.at(address(4)).model.isEmpty());
}

// The answerer is silent until the first found, so the web scan reports the terminal before any
// answer arrives. Ten probe sends keep probing after the flag flips, and the later answer must
// come out as identified for the same host and port, carrying serial, model and MAC.
TEST_F(DiscoverySearch, TerminalFoundByItsWebServerFirstGainsTheIdentityOfItsLaterAnswer)
{
    terminal(8, SadpAnswer::off, {});
    SadpOnlyAnswerer late(sadpPort, "<ProbeMatch><IPv4Address>127.0.0.8</IPv4Address><HttpPort>" +
                                        QByteArray::number(httpPort) +
                                        "</HttpPort><DeviceSN>LATE-0008</DeviceSN>"
                                        "<DeviceDescription>VT-K1A341</DeviceDescription>"
                                        "<MAC>44-19-b6-aa-bb-08</MAC></ProbeMatch>");
    late.answering = false; // until the address scan has reported the terminal
    DiscoveryService::Options slowProbes = options();
    slowProbes.sadpSends = 10;
    DiscoveryService search(slowProbes);
    Outcome outcome;
    watch(search, outcome);
    QObject::connect(&search, &DiscoveryService::found, [&] { late.answering = true; });
    search.discover();
    ASSERT_TRUE(waitUntil([&] { return !outcome.identified.empty(); }, std::chrono::seconds(20)));
    // Only the identified signal is waited for, so the search is ended here rather than left
    // running.
    search.cancel();
    ASSERT_EQ(outcome.found.size(), 1u);
    EXPECT_TRUE(outcome.found.front().serial.isEmpty());
    EXPECT_TRUE(outcome.found.front().model.isEmpty()) << "a realm names no model";
    ASSERT_EQ(outcome.identified.size(), 1u);
    const DiscoveredDevice& known = outcome.identified.front();
    EXPECT_EQ(known.host, address(8));
    EXPECT_EQ(known.port, httpPort);
    EXPECT_EQ(known.model, QStringLiteral("VT-K1A341"));
    EXPECT_EQ(known.serial, QStringLiteral("LATE-0008"));
    EXPECT_EQ(known.mac, QStringLiteral("44-19-b6-aa-bb-08"));
}

TEST_F(DiscoverySearch, CancelledSearchReportsNothingMoreAndStillEnds)
{
    for (int n = 2; n <= 6; ++n)
        terminal(n, SadpAnswer::plain, QStringLiteral("SERIAL-000") + QString::number(n));
    DiscoveryService search(options());
    Outcome outcome;
    watch(search, outcome);
    // Cancel runs inside the first found emission, so the other four terminals must produce no
    // further found signal, while finished must still be emitted once.
    QObject::connect(&search, &DiscoveryService::found, &search, &DiscoveryService::cancel);
    search.discover();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished > 0; }, std::chrono::seconds(20)));
    EXPECT_EQ(outcome.found.size(), 1u);
    EXPECT_EQ(outcome.finished, 1);
}

TEST_F(DiscoverySearch, NewSearchReplacesTheRunningOne)
{
    terminal(2, SadpAnswer::plain, QStringLiteral("SERIAL-0002"));
    DiscoveryService search(options());
    Outcome outcome;
    watch(search, outcome);
    search.discover();
    // The second call comes before any event is processed; one finished and one found show that
    // the first run emits nothing more.
    search.discover();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished > 0; }, std::chrono::seconds(20)));
    runEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(outcome.found.size(), 1u);
}
