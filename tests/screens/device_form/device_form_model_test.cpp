#include "app/desktop/controller.h"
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

const QString kPassword = QStringLiteral("Door-Pass1");

class DeviceFormTest : public ::testing::Test {
protected:
    DeviceFormTest()
    {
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
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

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
        form.setFoundDevice({{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), port},
                             {QStringLiteral("model"), QStringLiteral("DS-K1T")}});
    }

    // Connects and waits until the form is idle again or has finished.
    QVariantMap connect()
    {
        QSignalSpy finished(&form, &DeviceFormModel::finished);
        form.connectDevice();
        waitUntil([&] { return finished.count() > 0 || form.phase() == DeviceFormModel::Idle; },
                  std::chrono::seconds(20));
        return finished.isEmpty() ? QVariantMap() : finished.front().front().toMap();
    }

    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    DeviceStore store{prefs, secrets};
    DesktopController controller{store};
    std::unique_ptr<TerminalSimulator> sim;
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
    t.settings().password = QStringLiteral(" Door-Pass1 ");
    add(t.port());
    EXPECT_TRUE(form.isNew());
    EXPECT_EQ(form.heroTitle(), QStringLiteral("DS-K1T"));
    EXPECT_EQ(form.username(), QStringLiteral("admin"));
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
    EXPECT_FALSE(saved.front().serial.isEmpty());
    EXPECT_FALSE(saved.front().mac.isEmpty());
}

TEST_F(DeviceFormTest, RejectedLoginAsksForThePasswordAndOffersNoSaveAnyway)
{
    auto& t = terminal();
    save(t.port());
    EXPECT_EQ(form.password(), kPassword);
    form.setPassword(QStringLiteral("wrong"));
    QSignalSpy focus(&form, &DeviceFormModel::passwordFocusRequested);
    EXPECT_TRUE(connect().isEmpty());
    // The terminal's word on the account's lock follows the rejection.
    EXPECT_TRUE(form.errorText().startsWith(AuthFailedException::text()))
        << form.errorText().toStdString();
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(form.canSaveAnyway());
    EXPECT_EQ(searches, 0) << "a wrong password is never searched for";

    // The operator's next attempt goes to the terminal even though this login was refused.
    form.setPassword(kPassword);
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
    const Case cases[] = {
        {false, 0, false, QStringLiteral("Can't reach 127.0.0.1. Check the IP address, port and Wi-Fi.")},
        {true, 1, true,
         QStringLiteral("Couldn't find this device on your network. Check that it is powered on "
                        "and on the same network as this device, then try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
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
    form.saveAnyway();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(runTask(store.load()).front().name, QStringLiteral("Back door"));
}

TEST_F(DeviceFormTest, SavedTerminalThatMovedIsFoundAndSavedAtItsNewAddress)
{
    auto& t = terminal();
    const DeviceConfig before = save(closedPort());
    relocated = DeviceConfig{.host = QStringLiteral("127.0.0.1"), .port = t.port()};
    QStringList details;
    QObject::connect(&form, &DeviceFormModel::changed, [&] {
        if (!details.contains(form.overlayDetail()))
            details << form.overlayDetail();
    });
    ASSERT_FALSE(connect().isEmpty()) << form.errorText().toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Its IP address may have changed")));
    EXPECT_TRUE(details.contains(QStringLiteral("127.0.0.1:") + QString::number(t.port())));
    const DeviceConfig after = runTask(store.load()).front();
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
    prefs->setValue(PinnedCertificateTrust::key(saved.id), QStringLiteral("00ff"));
    QSignalSpy asked(&form, &DeviceFormModel::certificateConfirmationRequested);

    EXPECT_TRUE(connect().isEmpty());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(form.certificateQuestion().contains(
        DeviceFormModel::fingerprintText(t.certificateSha256())))
        << form.certificateQuestion().toStdString();
    EXPECT_TRUE(t.requests().empty());
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(saved.id)), QStringLiteral("00ff"));

    QSignalSpy finished(&form, &DeviceFormModel::finished);
    form.trustCertificate();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, std::chrono::seconds(20)))
        << form.errorText().toStdString();
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(saved.id)), t.certificateSha256());
}

} // namespace
