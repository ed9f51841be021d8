/*
 * Tests DeviceLocator::relocate, which finds a saved terminal again after its address changed, on
 * a LoopbackNetwork of simulated terminals. relocate uses the discovery and service factories in
 * RelocationTools. With a saved serial, the terminal is matched by it, and a short form such as
 * J12345678 matches the full serial. Without one, the saved login is tried. The result keeps the
 * saved entry's id, name, credentials and serial, with the new host and port. An address that
 * belongs to another saved entry is not taken.
 */
#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/isapi/relocation.h"
#include "tests/isapi/loopback_network.h"

using testing_support::runTask;

namespace {

// Every test starts from an entry named Gate, saved with the fixture's password at a port where
// nothing listens.
struct Relocation : LoopbackNetwork {
    DeviceConfig saved;

    void SetUp() override
    {
        LoopbackNetwork::SetUp();
        saved.id = QStringLiteral("gate-1");
        saved.name = QStringLiteral("Gate");
        saved.host = QStringLiteral("127.0.0.1");
        saved.port = 1; // nothing answers there any more
        saved.username = QStringLiteral("admin");
        saved.password = password;
    }

    // The discovery factory searches with the loopback network's options; the service factory
    // builds an IsapiService for each candidate to be asked.
    DeviceLocator::RelocationTools tools() const
    {
        DeviceLocator::RelocationTools tools;
        tools.discovery = [o = options()] { return std::make_unique<DiscoveryService>(o); };
        tools.service = [](const DeviceConfig& candidate, const QString&) {
            return std::make_shared<IsapiService>(
                candidate, AppServices::instance(), std::make_shared<ExpectedCertificateTrust>(QString()));
        };
        return tools;
    }

    std::optional<DeviceConfig> relocate(std::vector<DeviceConfig> others = {})
    {
        return relocate(std::move(others), tools());
    }
    std::optional<DeviceConfig> relocate(std::vector<DeviceConfig> others,
                                         DeviceLocator::RelocationTools with)
    {
        // Runs relocate to its end, allowing up to 30 seconds.
        return runTask(DeviceLocator::relocate(saved, std::move(others), std::move(with)),
                       std::chrono::seconds(30));
    }

    // Counts authorized deviceInfo requests, that is, logins that asked a terminal for its
    // identity; unauthenticated challenges are not counted.
    static int identityReads(const TerminalSimulator& terminal)
    {
        int reads = 0;
        for (const RecordedRequest& r : terminal.requests())
            reads += r.authorization && r.path == QLatin1String("/ISAPI/System/deviceInfo");
        return reads;
    }
};

// Reports one terminal by its web server, then its multicast answer with the serial.
struct LateIdentity : DiscoveryService {
    DiscoveredDevice device;
    // singleShot 0 defers both signals to the event loop, after relocate has connected to them.
    // found comes first without the serial, then identified brings it.
    void discover() override
    {
        QTimer::singleShot(0, this, [this] {
            DiscoveredDevice byWebServer = device;
            byWebServer.serial.clear();
            emit found(byWebServer);
            emit identified(device);
        });
    }
};

} // namespace

TEST_F(Relocation, FollowsASerialThatArrivesAfterTheFindWithoutAskingForALogin)
{
    saved.serial = QStringLiteral("GATE-SERIAL-1");
    DeviceLocator::RelocationTools late = tools();
    // The only terminal found is at address 9, and its serial arrives late.
    late.discovery = [this] {
        auto search = std::make_unique<LateIdentity>();
        search->device = {.host = address(9), .port = httpPort, .serial = saved.serial};
        return search;
    };
    // Any identity request fails the test, so the late serial alone must decide.
    late.service = [base = late.service](const DeviceConfig& candidate, const QString& id) {
        ADD_FAILURE() << "asked " << candidate.host.toStdString() << " for its identity";
        return base(candidate, id);
    };
    const std::optional<DeviceConfig> moved = relocate({}, late);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->host, address(9));
    EXPECT_EQ(moved->port, httpPort);
    EXPECT_EQ(moved->id, saved.id);
}

TEST_F(Relocation, FollowsTheSerialToTheNewAddressAndKeepsTheEntry)
{
    // Both answer on a port the scan does not cover, so only the multicast answer can supply it.
    terminal(2, SadpAnswer::plain, QStringLiteral("OTHER-TERMINAL-1"), {}, unscannedPort);
    terminal(3, SadpAnswer::plain, QStringLiteral("VT-K1A3412024011599WRJ12345678"), {},
             unscannedPort);
    saved.serial = QStringLiteral("J12345678"); // the label's short form
    const std::optional<DeviceConfig> moved = relocate();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->host, address(3));
    EXPECT_EQ(moved->port, unscannedPort);
    EXPECT_EQ(moved->id, saved.id);
    EXPECT_EQ(moved->name, saved.name);
    EXPECT_EQ(moved->username, saved.username);
    EXPECT_EQ(moved->password, saved.password);
    EXPECT_EQ(moved->serial, saved.serial);
}

TEST_F(Relocation, NeverTakesAnotherTerminalNorAnotherEntrysAddress)
{
    TerminalSimulator& stranger = terminal(2, SadpAnswer::plain, QStringLiteral("STRANGER-0002"));
    TerminalSimulator& neighbour = terminal(3, SadpAnswer::plain, QStringLiteral("GATE-SERIAL-1"));
    saved.serial = QStringLiteral("GATE-SERIAL-1");
    DeviceConfig other = saved;
    other.id = QStringLiteral("gate-2");
    other.host = address(3);
    // The neighbour's serial matches, but its address belongs to entry gate-2, so the result is
    // none.
    EXPECT_FALSE(relocate({other}));
    // The stranger was asked once and its serial did not match; the neighbour was never asked.
    EXPECT_EQ(identityReads(stranger), 1); // asked, and its serial did not match
    EXPECT_EQ(identityReads(neighbour), 0);
}

TEST_F(Relocation, WithoutASerialTakesTheFirstThatAcceptsTheLogin)
{
    SimSettings otherLogin;
    otherLogin.password = QStringLiteral("Not-Ours-9");
    // The stranger accepts another password, so the saved login is refused there.
    terminal(2, SadpAnswer::plain, QStringLiteral("STRANGER-0002"), otherLogin);
    // Answers later, so that the stranger is asked first.
    TerminalSimulator& gate = terminal(250, SadpAnswer::off, QStringLiteral("GATE-SERIAL-1"));
    // SadpAnswer::off hides the gate from multicast; it is found by the scan, and its 600 ms
    // latency makes it answer last.
    gate.setFault(QString(), SimFault{.latency = std::chrono::milliseconds(600)});
    const std::optional<DeviceConfig> moved = relocate();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->host, address(250));
    EXPECT_EQ(moved->serial, QStringLiteral("GATE-SERIAL-1"));
    EXPECT_EQ(moved->id, saved.id);
    // The stranger's refusal is its own: the saved entry's terminal is still asked.
    IsapiService service(*moved, AppServices::instance(), std::make_shared<ExpectedCertificateTrust>(QString()));
    EXPECT_EQ(runTask(service.deviceInfo()).serial, QStringLiteral("GATE-SERIAL-1"));
    service.close();
}
