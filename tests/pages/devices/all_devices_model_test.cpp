/*
 * Tests the model behind the saved-devices list and the network search. The fixture swaps in a
 * factory that hands out fake searches which report nothing by themselves, so each test emits
 * found, identified or finished from the search it started. The destructor puts back a factory
 * that makes real searches. Devices are saved through an in-memory store and the session reloads
 * its list after each save. Some tests start a simulated terminal so that connecting, or checking
 * a saved address, gets an answer.
 */
#include "app/session/device_session.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/discovery_service.h"
#include "app/isapi/rejected_logins.h"
#include "app/pages/devices/all_devices_model.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

const QString kPassword = QStringLiteral("Door-Pass1");

// A search that reports only what the test tells it to.
class FakeDiscovery : public DiscoveryService {
public:
    // discover does nothing, since the tests emit the search's signals by hand.
    void discover() override {}
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

class AllDevicesTest : public ::testing::Test {
protected:
    AllDevicesTest()
    {
        // Every search the model starts is recorded, so back() is the current one and front() the
        // first.
        AllDevicesModel::setDiscoveryFactory([this] {
            auto search = std::make_unique<FakeDiscovery>();
            searches.push_back(search.get());
            return search;
        });
        model.setController(&controller);
    }
    ~AllDevicesTest() override
    {
        // The factory is static, so it is set back to real searches when each test ends.
        AllDevicesModel::setDiscoveryFactory(
            [] { return std::make_unique<DiscoveryService>(); });
    }

    DeviceConfig save(const QString& id, const QString& host, int port, const QString& serial = {},
                      const QString& mac = {})
    {
        DeviceConfig d;
        d.id = id;
        d.name = QStringLiteral("Door ") + id;
        d.host = host;
        d.port = port;
        d.password = kPassword;
        d.serial = serial;
        d.mac = mac;
        // Reloading the session's list after each save lets the model see the new entry at once.
        runTask(store.upsert(d));
        runTask(controller.reloadDevices());
        return d;
    }

    static DiscoveredDevice found(const QString& host, const QString& serial = {},
                                  const QString& mac = {})
    {
        return DiscoveredDevice{.host = host, .port = 80, .model = QStringLiteral("DS-K1T"),
                                .serial = serial, .mac = mac};
    }

    // Listening on port 0 lets the system pick a free port; the server closes when it leaves
    // scope, leaving a port nothing answers on.
    static int unusedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    QStringList foundHosts() const
    {
        QStringList hosts;
        for (const QVariant& f : model.found())
            hosts << f.toMap().value(QStringLiteral("host")).toString();
        return hosts;
    }

    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    DeviceStore store{prefs, secrets};
    DeviceSession controller{store};
    std::vector<FakeDiscovery*> searches;
    AllDevicesModel model;
};

TEST_F(AllDevicesTest, TextsFollowTheSavedListAndTheSearch)
{
    EXPECT_EQ(model.subtitle(), QStringLiteral("Find your first terminal on the network to get started"));
    EXPECT_EQ(model.foundEmptyText(), QString()) << "no text before any search";

    model.startScan();
    EXPECT_TRUE(model.scanning());
    EXPECT_EQ(model.searchButtonText(), QStringLiteral("Scanning…"));
    EXPECT_EQ(model.foundEmptyText(), QStringLiteral("Looking for terminals…"));

    // Finishing the search ends scanning and turns the empty text into advice.
    emit searches.back()->finished();
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(model.searchButtonText(), QStringLiteral("Search again"));
    EXPECT_EQ(model.foundEmptyText(),
              QStringLiteral("No new terminals found. Check that this computer is on the same "
                             "network as the terminal, then search again."));

    save(QStringLiteral("a"), QStringLiteral("10.0.0.1"), 80);
    save(QStringLiteral("b"), QStringLiteral("10.0.0.2"), 443);
    // The subtitle counts the saved devices.
    EXPECT_EQ(model.subtitle(), QStringLiteral("2 saved on this computer"));
}

TEST_F(AllDevicesTest, FoundTerminalsAlreadySavedStayHidden)
{
    // The saved terminal answers at its address, so healing leaves the entry alone.
    SimSettings settings;
    settings.password = kPassword;
    TerminalSimulator sim(settings);
    sim.start();
    const QString serial = QStringLiteral("VT-K1A3412024011599WRJ12345678"); // the simulator's
    save(QStringLiteral("a"), QStringLiteral("127.0.0.1"), sim.port(), serial,
         QStringLiteral("02:5a:10:3c:7e:01"));
    struct Case {
        const char* what;
        DiscoveredDevice device;
        bool shown;
    };
    // A found terminal stays hidden when it matches a saved one by host, or by serial with the
    // same MAC written in another form; the same serial with another MAC, or another serial, stays
    // listed.
    const Case cases[] = {
        {"same host", found(QStringLiteral("127.0.0.1")), false},
        {"same serial and MAC", found(QStringLiteral("127.0.0.7"), serial,
                                      QStringLiteral("02-5A-10-3C-7E-01")),
         false},
        {"a clone: same serial, another MAC",
         found(QStringLiteral("127.0.0.8"), serial, QStringLiteral("02-5A-10-3C-7E-99")), true},
        {"another terminal", found(QStringLiteral("127.0.0.9"), QStringLiteral("DS-K1T0002")),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new search, which clears what the last one found, so the list holds
        // at most this case's terminal.
        model.startScan();
        emit searches.back()->found(c.device);
        EXPECT_EQ(foundHosts().contains(c.device.host), c.shown);
    }
    // After the loop only the last case's terminal is listed; its card title is the model, and its
    // address adds the serial.
    const QVariantMap card = model.found().front().toMap();
    EXPECT_EQ(card.value(QStringLiteral("title")), QStringLiteral("DS-K1T"));
    EXPECT_EQ(card.value(QStringLiteral("address")), QStringLiteral("127.0.0.9:80 · S/N DS-K1T0002"));
}

TEST_F(AllDevicesTest, NewSearchForgetsWhatTheLastOneFound)
{
    model.startScan();
    emit searches.back()->found(found(QStringLiteral("10.0.0.5")));
    EXPECT_EQ(foundHosts(), QStringList{QStringLiteral("10.0.0.5")});
    // Starting again cancels the running search and empties the list.
    model.startScan();
    EXPECT_TRUE(searches.front()->cancelled);
    EXPECT_TRUE(model.found().isEmpty());
    // A late report of the cancelled search does not come back.
    emit searches.front()->found(found(QStringLiteral("10.0.0.6")));
    EXPECT_TRUE(model.found().isEmpty());
}

// The search tells the serial either with the find, or later when the web server was quicker
// than the terminal's multicast answer.
class MovedTerminalTest : public AllDevicesTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MovedTerminalTest, SavedTerminalFoundAtNewAddressIsUpdatedWithAToast)
{
    // True when the first report lacks the serial and identified supplies it afterwards.
    const bool serialComesLater = GetParam();
    // Nothing answers at the saved address any more.
    save(QStringLiteral("a"), QStringLiteral("127.0.0.1"), unusedPort(), QStringLiteral("DS-K1T0001"));
    QSignalSpy toasts(&model, &AllDevicesModel::toast);
    model.startScan();
    const DiscoveredDevice moved = found(QStringLiteral("127.0.0.44"), QStringLiteral("DS-K1T0001"));
    if (serialComesLater) {
        emit searches.back()->found(found(moved.host));
        EXPECT_EQ(foundHosts(), QStringList{moved.host}) << "not known as a saved one yet";
        emit searches.back()->identified(moved);
    } else {
        emit searches.back()->found(moved);
    }
    // The address update finishes asynchronously, so the test waits for its single toast before
    // reading the store.
    ASSERT_TRUE(waitUntil([&] { return toasts.count() == 1; }));
    EXPECT_EQ(toasts.front().front().toString(),
              QStringLiteral("A saved device has a new address (127.0.0.44). Updated."));
    EXPECT_EQ(runTask(store.load()).front().host, QStringLiteral("127.0.0.44"));
    EXPECT_TRUE(model.found().isEmpty()) << "the moved terminal is a saved one";
}

INSTANTIATE_TEST_SUITE_P(SerialWithTheFindOrLater, MovedTerminalTest, ::testing::Bool());

TEST_F(AllDevicesTest, RemovingTheConnectedTerminalDisconnectsAndForgetsItsSecrets)
{
    SimSettings settings;
    settings.password = kPassword;
    TerminalSimulator sim(settings);
    sim.start();
    const DeviceConfig a = save(QStringLiteral("a"), QStringLiteral("127.0.0.1"), sim.port());
    save(QStringLiteral("b"), QStringLiteral("10.0.0.2"), 80);
    runTask(controller.select(a));
    ASSERT_TRUE(controller.connected());
    EXPECT_EQ(model.saved().front().toMap().value(QStringLiteral("primary")),
              QStringLiteral("Open dashboard"));
    EXPECT_EQ(model.saved().back().toMap().value(QStringLiteral("primary")), QStringLiteral("Connect"));
    // A pinned certificate and a rejected login are stored for a, so the test can check that
    // removal drops them too.
    prefs->setValue(PinnedCertificateTrust::key(a.id), QStringLiteral("ab12"));
    RejectedLogins(prefs).add({a.id, a.username, QStringLiteral("old")});

    EXPECT_EQ(model.removeQuestion(a.id),
              QStringLiteral("\"Door a\" will be removed from this computer. The terminal itself "
                             "is not changed."));
    // Removing the connected terminal disconnects the session, deletes its stored password and
    // clears these per-device entries, while the other saved device remains.
    model.remove(a.id);
    ASSERT_TRUE(waitUntil([&] { return controller.devices().size() == 1; }));
    EXPECT_FALSE(controller.config().has_value());
    EXPECT_FALSE(secrets->secrets.contains(QStringLiteral("pw_a")));
    EXPECT_FALSE(prefs->text(PinnedCertificateTrust::key(a.id)).has_value());
    EXPECT_FALSE(RejectedLogins(prefs).contains({a.id, a.username, QStringLiteral("old")}));
}

TEST_F(AllDevicesTest, OpenGoesToTheDashboardOfTheConnectedTerminalElseConnects)
{
    SimSettings settings;
    settings.password = kPassword;
    TerminalSimulator sim(settings);
    sim.start();
    const DeviceConfig a = save(QStringLiteral("a"), QStringLiteral("127.0.0.1"), sim.port());
    // Opening a saved terminal that is not connected connects to it.
    model.open(a.id);
    ASSERT_TRUE(waitUntil([&] { return controller.connected(); }));
    const int generation = controller.generation();
    EXPECT_EQ(model.saved().front().toMap().value(QStringLiteral("status")), QStringLiteral("Connected"));
    // Opening the connected terminal again emits openPage for the dashboard once; the generation
    // stays the same, so no reconnection happened.
    QSignalSpy opened(&model, &ViewModel::openPage);
    model.open(a.id);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), ViewModel::Dashboard);
    EXPECT_EQ(controller.generation(), generation) << "no reconnection";
}

} // namespace
