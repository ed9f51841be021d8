/*
 * Tests the device form model on top of a DeviceSession backed by in-memory preferences and
 * secrets, with a TerminalSimulator started on demand. A device reaches the form in one of three
 * ways: add() picks it as if found by a search, save() stores it and opens it for editing, or
 * setHost and setPort enter it by hand. connect() then runs the check and waits until the form
 * finishes or falls back to idle. Searches for a moved device go through a relocator lambda that
 * counts calls and reports the relocated address, if set.
 */
#include "app/session/device_session.h"
#include "app/errors.h"
#include "app/isapi/certificate_trust.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"
#include "app/screens/device_form/device_form_model.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

// Both the simulator and every saved config use this password, so a login succeeds unless a test
// changes one side.
const QString kPassword = QStringLiteral("Door-Pass1");

class DeviceFormTest : public ::testing::Test {
protected:
    DeviceFormTest()
    {
        // The relocator gets the saved config and returns a copy moved to relocated's host and
        // port. nullopt means the device was not found. searches counts every call so tests can
        // check when a search happened.
        controller.setRelocator([this](DeviceConfig config, std::vector<DeviceConfig>)
                                    -> QCoro::Task<std::optional<DeviceConfig>> {
            ++searches;
            co_return relocated ? std::optional(config.copyWith({.host = relocated->host,
                                                                 .port = relocated->port}))
                                : std::nullopt;
        });
        form.setController(&controller);
        form.setProperty("closeDelay", 0);
    }

    // Replaces any earlier simulator. The password is forced to kPassword whatever settings are
    // passed in, and the returned reference is owned by sim.
    TerminalSimulator& terminal(SimSettings settings = {})
    {
        settings.password = kPassword;
        sim = std::make_unique<TerminalSimulator>(settings);
        sim->start();
        return *sim;
    }

    // A loopback port where nothing listens.
    static int closedPort()
    {
        // The server listens on a port chosen by the system and closes when it goes out of scope,
        // so the returned port is free and nothing answers on it.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    // Stores device id 42 on loopback, then reloads the controller so it knows the device.
    // setDeviceId then opens the form in edit mode for it.
    DeviceConfig save(int port, bool https = false)
    {
        DeviceConfig d;
        d.id = QStringLiteral("42");
        d.name = QStringLiteral("Front door");
        d.host = QStringLiteral("127.0.0.1");
        d.port = port;
        d.https = https;
        d.password = kPassword;
        runTask(store.upsert(d));
        runTask(controller.reloadDevices());
        form.setDeviceId(d.id);
        return d;
    }

    void add(int port)
    {
        // Acts as picking a device found by a search. The form takes host, port and model from
        // this map, and the model becomes the title shown.
        form.setFoundDevice({{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), port},
                             {QStringLiteral("model"), QStringLiteral("DS-K1T")}});
    }

    // Connects and waits until the form is idle again or has finished.
    QVariantMap connect()
    {
        // The spy is made before connectDevice so an immediate finished signal is not missed.
        QSignalSpy finished(&form, &DeviceFormModel::finished);
        form.connectDevice();
        // The waitUntil result is ignored; callers tell success from failure by whether the
        // returned map is empty.
        waitUntil([&] { return finished.count() > 0 || form.phase() == DeviceFormModel::Idle; },
                  std::chrono::seconds(20));
        // The map is the first argument of the first finished emission. It is empty on a timeout
        // or when the form went idle without finishing.
        return finished.isEmpty() ? QVariantMap() : finished.front().front().toMap();
    }

    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    // Members are built in declaration order, so prefs and secrets must come before store, and
    // store before controller.
    DeviceStore store{prefs, secrets};
    DeviceSession controller{store};
    std::unique_ptr<TerminalSimulator> sim;
    // When set, the relocator reports the device as found at this address.
    std::optional<DeviceConfig> relocated;
    int searches = 0;
    DeviceFormModel form;
};

TEST_F(DeviceFormTest, InvalidFieldsStopConnectWithTheirTexts)
{
    auto& t = terminal();
    add(t.port());
    struct Case {
        const char* name;
        const char* username;
        const char* password;
        const char* nameError;
        const char* usernameError;
        const char* passwordError;
    };
    // Whitespace-only names and usernames count as empty. Any control character in the username is
    // refused, whether CRLF as in a header injection or a tab. The second row shows that all three
    // errors are reported in one pass.
    const Case cases[] = {
        {"", "admin", "pw", "Give this device a name", "", ""},
        {"   ", " ", "", "Give this device a name", "Enter the username", "Enter device password"},
        {"Gate", "admin", "", "", "", "Enter device password"},
        {"Gate", "admin\r\nX-Injected: 1", "pw", "",
         "The username cannot hold line breaks or other control characters", ""},
        {"Gate", "ad\tmin", "pw", "",
         "The username cannot hold line breaks or other control characters", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.setName(QString::fromLatin1(c.name));
        form.setUsername(QString::fromLatin1(c.username));
        form.setPassword(QString::fromLatin1(c.password));
        form.connectDevice();
        // Validation is synchronous: right after connectDevice the form is still idle and its
        // errors are already set.
        EXPECT_EQ(form.phase(), DeviceFormModel::Idle);
        EXPECT_EQ(form.nameError(), QString::fromLatin1(c.nameError));
        EXPECT_EQ(form.usernameError(), QString::fromLatin1(c.usernameError));
        EXPECT_EQ(form.passwordError(), QString::fromLatin1(c.passwordError));
    }
    EXPECT_TRUE(t.requests().empty()) << "an invalid form never reaches the terminal";
}

TEST_F(DeviceFormTest, AddingKeepsThePasswordAsTypedAndLearnsTheIdentity)
{
    SimSettings settings;
    auto& t = terminal(settings);
    // The simulator expects the password with its spaces, so the login passes only if the form
    // sends it unchanged.
    t.settings().password = QStringLiteral(" Door-Pass1 ");
    add(t.port());
    EXPECT_TRUE(form.isNew());
    EXPECT_EQ(form.heroTitle(), QStringLiteral("DS-K1T"));
    EXPECT_EQ(form.username(), QStringLiteral("admin"));
    // Name and username get padding that the saved values must not keep, while the password keeps
    // its own.
    form.setName(QStringLiteral("  Gate  "));
    form.setUsername(QStringLiteral(" admin "));
    form.setPassword(QStringLiteral(" Door-Pass1 "));

    const QVariantMap result = connect();
    ASSERT_FALSE(result.isEmpty()) << form.errorText().toStdString();
    EXPECT_EQ(form.phase(), DeviceFormModel::Success);
    const std::vector<DeviceConfig> saved = runTask(store.load());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().id, result.value(QStringLiteral("id")).toString());
    EXPECT_EQ(saved.front().name, QStringLiteral("Gate"));
    EXPECT_EQ(saved.front().username, QStringLiteral("admin"));
    EXPECT_EQ(saved.front().password, QStringLiteral(" Door-Pass1 "));
    // Serial and MAC come from the terminal during the check, not from the form.
    EXPECT_FALSE(saved.front().serial.isEmpty());
    EXPECT_FALSE(saved.front().mac.isEmpty());
}

// A terminal the network search cannot see (here: a random loopback port, which no search
// probes) is added by its address, checked as the command-line tool checks it.
TEST_F(DeviceFormTest, TerminalAddedByItsAddressIsCheckedSavedAndConnectedTo)
{
    auto& t = terminal();
    EXPECT_TRUE(form.isNew());
    EXPECT_TRUE(form.addressEditable());
    form.setName(QStringLiteral("Gate"));
    form.setPassword(kPassword);
    struct Case {
        const char* host;
        QString port;
        const char* hostError;
        const char* portError;
    };
    // Rows cover an empty host, a URL scheme, a host that carries a port, port 0 and port 65536.
    // The third row shows that host and port errors are set together.
    const Case cases[] = {
        {"", QStringLiteral("80"), "Enter the terminal's IP address", ""},
        {"http://127.0.0.1", QString::number(t.port()),
         "Enter an IP address or a host name, such as 192.168.1.64", ""},
        {"127.0.0.1:8080", QStringLiteral("0"),
         "Enter an IP address or a host name, such as 192.168.1.64", "Enter a port from 1 to 65535"},
        {"127.0.0.1", QStringLiteral("65536"), "", "Enter a port from 1 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        form.setHost(QString::fromUtf8(c.host));
        form.setPort(c.port);
        form.connectDevice();
        EXPECT_EQ(form.phase(), DeviceFormModel::Idle);
        EXPECT_EQ(form.hostError(), QString::fromUtf8(c.hostError));
        EXPECT_EQ(form.portError(), QString::fromUtf8(c.portError));
    }
    EXPECT_TRUE(t.requests().empty()) << "an invalid address never reaches the terminal";

    // Surrounding spaces in the host are trimmed before the address is saved.
    form.setHost(QStringLiteral(" 127.0.0.1 "));
    form.setPort(QString::number(t.port()));
    const QVariantMap result = connect();
    ASSERT_FALSE(result.isEmpty()) << form.errorText().toStdString();
    const DeviceConfig saved = runTask(store.load()).front();
    EXPECT_EQ(saved.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(saved.port, t.port());
    EXPECT_FALSE(saved.https);
    EXPECT_FALSE(saved.serial.isEmpty()) << "the identity is learnt from the terminal";

    // Adopting the saved id makes the controller connect with the stored config, which proves the
    // saved port works.
    controller.adoptSavedDevice(result.value(QStringLiteral("id")).toString());
    EXPECT_TRUE(waitUntil([&] { return controller.connected(); }, std::chrono::seconds(20)));
    EXPECT_EQ(controller.config()->port, t.port());
}

TEST_F(DeviceFormTest, HttpsMovesADefaultPortAndKeepsAChosenOne)
{
    // The port starts at 80. Turning HTTPS on moves it to 443 only while it still holds the
    // default; the chosen 8443 survives switching back.
    EXPECT_EQ(form.port(), QStringLiteral("80"));
    form.setHttps(true);
    EXPECT_EQ(form.port(), QStringLiteral("443"));
    form.setPort(QStringLiteral("8443"));
    form.setHttps(false);
    EXPECT_EQ(form.port(), QStringLiteral("8443"));
    // With no host typed, the address line shows only the scheme.
    EXPECT_EQ(form.heroAddress(), QStringLiteral("HTTP"));
    form.setHost(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(form.heroAddress(), QStringLiteral("10.0.0.5 · HTTP"));
}

// Edit changes the address and port; the saved password never reaches the form, and an empty
// password field keeps it.
TEST_F(DeviceFormTest, EditMovesTheAddressAndKeepsTheSavedPasswordUnseen)
{
    auto& t = terminal();
    // The device is saved at a port where nothing listens, then edited to the simulator's port.
    save(closedPort());
    EXPECT_TRUE(form.addressEditable());
    // The saved password never reaches the form. An empty field keeps it, as the final check on
    // after.password shows.
    EXPECT_TRUE(form.password().isEmpty());
    EXPECT_EQ(form.passwordHint(), QStringLiteral("Leave empty to keep the saved password"));
    form.setPort(QString::number(t.port()));
    ASSERT_FALSE(connect().isEmpty()) << form.errorText().toStdString();
    EXPECT_EQ(searches, 0) << "the new address answered";
    const DeviceConfig after = runTask(store.load()).front();
    EXPECT_EQ(after.port, t.port());
    EXPECT_EQ(after.password, kPassword);
}

TEST_F(DeviceFormTest, FoundTerminalKeepsTheAddressItWasFoundAt)
{
    // A found device's host and port are fixed, so both setters below are ignored.
    add(8080);
    EXPECT_FALSE(form.addressEditable());
    form.setPort(QStringLiteral("81"));
    form.setHost(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(form.port(), QStringLiteral("8080"));
    EXPECT_EQ(form.heroAddress(), QStringLiteral("127.0.0.1 · HTTP"));
}

TEST_F(DeviceFormTest, RejectedLoginAsksForThePasswordAndOffersNoSaveAnyway)
{
    auto& t = terminal();
    save(t.port());
    EXPECT_TRUE(form.password().isEmpty()) << "the saved password stays out of the form";
    form.setPassword(QStringLiteral("wrong"));
    QSignalSpy focus(&form, &DeviceFormModel::passwordFocusRequested);
    // A refused login ends with no finished signal, so connect() returns an empty map.
    EXPECT_TRUE(connect().isEmpty());
    // The terminal's word on the account's lock follows the rejection.
    EXPECT_TRUE(form.errorText().startsWith(AuthFailedException::text()))
        << form.errorText().toStdString();
    // Exactly one focus request moves the operator to the password field.
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(form.canSaveAnyway());
    EXPECT_EQ(searches, 0) << "a wrong password is never searched for";

    // The operator's next attempt goes to the terminal even though this login was refused.
    form.setPassword(kPassword);
    // The correct password succeeds, so the earlier refusal does not block the next request.
    EXPECT_FALSE(connect().isEmpty()) << form.errorText().toStdString();
}

TEST_F(DeviceFormTest, UnreachableTerminalIsSearchedForOnlyWhenSaved)
{
    const int port = closedPort();
    struct Case {
        bool saved;
        int searches;
        bool saveAnyway;
        QString text;
    };
    // An unsaved device that cannot be reached gets an address hint and no search. A saved one is
    // searched for once; the relocator finds nothing because relocated is unset, and saving anyway
    // is offered. The saved case runs last, so the form ends in the state saveAnyway needs.
    const Case cases[] = {
        {false, 0, false, QStringLiteral("Can't reach 127.0.0.1. Check the IP address, port and Wi-Fi.")},
        {true, 1, true,
         QStringLiteral("Couldn't find this device on your network. Check that it is powered on "
                        "and on the same network as this computer, then try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Reset per case so each row counts only its own searches.
        searches = 0;
        if (c.saved)
            save(port);
        else
            add(port);
        form.setName(QStringLiteral("Gate"));
        form.setPassword(kPassword);
        EXPECT_TRUE(connect().isEmpty());
        EXPECT_EQ(searches, c.searches);
        EXPECT_EQ(form.errorText(), c.text);
        EXPECT_EQ(form.canSaveAnyway(), c.saveAnyway);
    }

    // Save anyway stores the edited values without a check.
    form.setName(QStringLiteral("Back door"));
    QSignalSpy finished(&form, &DeviceFormModel::finished);
    // saveAnyway stores the edited values without contacting the terminal.
    form.saveAnyway();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(runTask(store.load()).front().name, QStringLiteral("Back door"));
}

TEST_F(DeviceFormTest, SavedTerminalThatMovedIsFoundAndSavedAtItsNewAddress)
{
    auto& t = terminal();
    const DeviceConfig before = save(closedPort());
    // Only the port differs from the saved config, so the search finds the simulator.
    relocated = DeviceConfig{.host = QStringLiteral("127.0.0.1"), .port = t.port()};
    QStringList details;
    // Every change signal records the overlay's detail once, so the test can see the steps the
    // overlay went through.
    QObject::connect(&form, &DeviceFormModel::changed, [&] {
        if (!details.contains(form.overlayDetail()))
            details << form.overlayDetail();
    });
    ASSERT_FALSE(connect().isEmpty()) << form.errorText().toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Its IP address may have changed")));
    EXPECT_TRUE(details.contains(QStringLiteral("127.0.0.1:") + QString::number(t.port())));
    const DeviceConfig after = runTask(store.load()).front();
    // The record is updated in place: the id stays the same while the port moves and the password
    // is kept.
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.port, t.port());
    EXPECT_EQ(after.password, kPassword);
}

TEST_F(DeviceFormTest, ChangedCertificateIsTrustedOnlyAfterTheOperatorAgrees)
{
    SimSettings settings;
    settings.https = true;
    auto& t = terminal(settings);
    const DeviceConfig saved = save(t.port(), true);
    // A pin that cannot match the simulator's certificate is stored under this device's key before
    // connecting.
    prefs->setValue(PinnedCertificateTrust::key(saved.id), QStringLiteral("00ff"));
    QSignalSpy asked(&form, &DeviceFormModel::certificateConfirmationRequested);

    EXPECT_TRUE(connect().isEmpty());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(form.certificateQuestion().contains(
        DeviceFormModel::fingerprintText(t.certificateSha256())))
        << form.certificateQuestion().toStdString();
    // Until the operator agrees, no request is sent and the old pin stays as it was.
    EXPECT_TRUE(t.requests().empty());
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(saved.id)), QStringLiteral("00ff"));

    QSignalSpy finished(&form, &DeviceFormModel::finished);
    // Trusting the certificate stores the simulator's SHA-256 as the new pin and lets the
    // connection finish.
    form.trustCertificate();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, std::chrono::seconds(20)))
        << form.errorText().toStdString();
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(saved.id)), t.certificateSha256());
}

} // namespace
