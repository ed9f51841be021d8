/*
 * Tests the desktop shell's view-models against the fixture's simulated terminal. Each
 * ShellModelTest resets the fixture's stores, saves devices and sets faults as it needs, then
 * calls start. start builds a DeviceSession over the current stores, attaches the shell model to
 * it and runs init to completion. The test then reads back the shell's page, body, status and page
 * keys. SettingsPageTest reuses that setup for SettingsPageModel, and AboutTextTest checks the
 * static About and password-store texts for each platform, with and without a persistent store.
 */
#include "app/session/app_settings.h"
#include "app/session/device_session.h"
#include "app/desktop/desktop_shell.h"
#include "app/pages/settings/settings_page.h"
#include "app/platform/app_services.h"
#include "tests/support/run_task.h"
#include "tests/ui/shell_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

// A controller over the fixture's stores and terminal, with the shell's model on top.
class ShellModelTest : public ::testing::Test {
protected:
    ShellModelTest()
    {
        // Gives each test fresh stores and settings before it saves any device.
        fixture.reset();
    }

    void start()
    {
        // The controller is built only here, after the test has saved its devices, so it reads
        // them from the reset stores. The shell is attached before init runs, so it follows the
        // connection from the first change.
        controller = std::make_unique<DeviceSession>(
            DeviceStore(AppServices::instance().prefs, AppServices::instance().secrets));
        shell.setController(controller.get());
        runTask(controller->init());
    }

    // Declared in this order so that destruction runs shell, then controller, then fixture. The
    // shell never outlives the controller it points at, and the controller never outlives the
    // simulator.
    ShellFixture fixture;
    std::unique_ptr<DeviceSession> controller;
    DesktopShellModel shell;
};

TEST_F(ShellModelTest, NothingSavedShowsAllDevicesWithNoDevice)
{
    start();
    EXPECT_EQ(shell.effectivePage(), DesktopShellModel::AllDevices);
    EXPECT_EQ(shell.body(), DesktopShellModel::Pages);
    EXPECT_FALSE(shell.deviceItemsEnabled());
    EXPECT_EQ(shell.deviceName(), QStringLiteral("No device"));
    EXPECT_EQ(shell.status(), DesktopShellModel::NoDevice);
    EXPECT_EQ(shell.statusText(), QStringLiteral("Not connected"));
    // Five page slots, all empty: no device page is built while nothing is selected.
    EXPECT_EQ(shell.pageKeys(), QStringList(5, QString()));

    // With no device, navigating to a device page leaves the page on AllDevices, while Settings is
    // still reachable.
    shell.navigate(DesktopShellModel::Users);
    EXPECT_EQ(shell.page(), DesktopShellModel::AllDevices);
    shell.navigate(DesktopShellModel::Settings);
    EXPECT_EQ(shell.effectivePage(), DesktopShellModel::Settings);
}

TEST_F(ShellModelTest, DevicePagesAreBuiltWhenFirstOpenedAndKeyedOnTheGeneration)
{
    fixture.saveDevice(QStringLiteral("Lobby"), ShellFixture::defaultPassword());
    start(); // one saved terminal: connects to it
    ASSERT_TRUE(controller->connected());
    const QString g = QString::number(controller->generation());
    // Each key is the page's letter followed by the controller's generation: with generation 3,
    // the dashboard is "d3". Only the dashboard, in slot 0, is built on connecting.
    EXPECT_EQ(shell.pageKeys(), (QStringList{u'd' + g, {}, {}, {}, {}}));
    EXPECT_EQ(shell.status(), DesktopShellModel::Online);

    QSignalSpy rebuilt(&shell, &DesktopShellModel::pageKeysChanged);
    shell.navigate(DesktopShellModel::Users);
    shell.navigate(DesktopShellModel::Dashboard);
    shell.navigate(DesktopShellModel::Shifts);
    EXPECT_EQ(shell.pageKeys(), (QStringList{u'd' + g, u'u' + g, {}, {}, u's' + g}));
    // Three navigations but only two key changes: the dashboard already had its key, so only Users
    // (slot 1) and Shifts (slot 4) announce new keys.
    EXPECT_EQ(rebuilt.count(), 2);

    // A notification that changes nothing must not announce new keys: pages would be rebuilt.
    rebuilt.clear();
    // Reloads devices without changing any, which must keep the same keys.
    runTask(controller->reloadDevices());
    shell.navigate(DesktopShellModel::Users);
    EXPECT_EQ(rebuilt.count(), 0);

    // Reconnecting empties every page while connecting, then builds the one on show and the
    // dashboard afresh under the new generation.
    controller->selectDevice(controller->config()->id);
    EXPECT_EQ(shell.body(), DesktopShellModel::Connecting);
    EXPECT_EQ(shell.pageKeys(), QStringList(5, QString()));
    ASSERT_TRUE(waitUntil([&] { return controller->connected(); }));
    const QString g2 = QString::number(controller->generation());
    EXPECT_NE(g, g2);
    // Users was the page on show, so it is rebuilt next to the dashboard, while Shifts stays empty
    // until it is opened again.
    EXPECT_EQ(shell.pageKeys(), (QStringList{u'd' + g2, u'u' + g2, {}, {}, {}}));
}

TEST_F(ShellModelTest, SettingsAndAllDevicesStayReachableWhileConnecting)
{
    fixture.saveDevice(QStringLiteral("Lobby"), ShellFixture::defaultPassword());
    // The 300 ms latency keeps the session in its connecting state long enough to observe. start()
    // is called instead of runTask(init) so the test does not wait for the connection to finish.
    fixture.setLatency(300);
    controller = std::make_unique<DeviceSession>(
        DeviceStore(AppServices::instance().prefs, AppServices::instance().secrets));
    shell.setController(controller.get());
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return controller->connecting(); }));
    EXPECT_EQ(shell.body(), DesktopShellModel::Connecting);
    EXPECT_EQ(shell.status(), DesktopShellModel::Pending);
    EXPECT_EQ(shell.connectingTitle(), QStringLiteral("Connecting to Lobby…"));
    EXPECT_EQ(shell.connectingDetail(), QStringLiteral("127.0.0.1:%1").arg(fixture.port()));
    // Settings shows its page body even while connecting, but Attendance, a device page, shows the
    // connecting body.
    shell.navigate(DesktopShellModel::Settings);
    EXPECT_EQ(shell.body(), DesktopShellModel::Pages);
    shell.navigate(DesktopShellModel::Attendance);
    EXPECT_EQ(shell.body(), DesktopShellModel::Connecting);
    ASSERT_TRUE(waitUntil([&] { return controller->connected(); }));
}

TEST_F(ShellModelTest, PagesFollowTheConnection)
{
    fixture.saveDevice(QStringLiteral("Lobby"), ShellFixture::defaultPassword());
    start();
    ASSERT_TRUE(controller->connected());
    const DeviceConfig lobby = *controller->config();
    // Selecting the device again from Settings lands on the dashboard, while the same selection
    // from Users stays on Users.
    shell.go(DesktopShellModel::Settings);
    runTask(controller->select(lobby));
    EXPECT_EQ(shell.page(), DesktopShellModel::Dashboard);
    shell.go(DesktopShellModel::Users);
    runTask(controller->select(lobby));
    EXPECT_EQ(shell.page(), DesktopShellModel::Users);
    EXPECT_EQ(shell.config().value(QStringLiteral("name")), QStringLiteral("Lobby"));

    // After disconnecting, the shell falls back to AllDevices with no config, and the saved device
    // is still listed.
    runTask(controller->disconnect());
    EXPECT_EQ(shell.page(), DesktopShellModel::AllDevices);
    EXPECT_TRUE(shell.config().isEmpty());
    EXPECT_EQ(shell.devices().size(), 1);
}

TEST_F(ShellModelTest, RejectedLoginShowsTheFailedBodyAndOffline)
{
    // The terminal rejects this password, so init ends with an authentication error and no pages
    // built.
    fixture.saveDevice(QStringLiteral("Lobby"), QStringLiteral("wrong"));
    start();
    EXPECT_EQ(shell.body(), DesktopShellModel::Failed);
    EXPECT_TRUE(shell.failed());
    EXPECT_EQ(shell.errorKind(), ControlRules::ErrorAuth);
    EXPECT_EQ(shell.status(), DesktopShellModel::Offline);
    EXPECT_EQ(shell.statusText(), QStringLiteral("Offline"));
    EXPECT_EQ(shell.pageKeys(), QStringList(5, QString()));
    // The failed view belongs to the device pages only.
    shell.navigate(DesktopShellModel::AllDevices);
    EXPECT_EQ(shell.body(), DesktopShellModel::Pages);
}

class SettingsPageTest : public ShellModelTest {};

TEST_F(SettingsPageTest, QuotesTheLegacyWorkRuleAndStoresTheTheme)
{
    start();
    SettingsPageModel page;
    page.setController(controller.get());
    // With nothing saved, no terminal is selected, so canOpenShifts is false and openShifts emits
    // no openPage.
    EXPECT_TRUE(page.workHoursText().contains(
        QStringLiteral("Default shift (8:00 AM, 15 min grace) the first time")));
    EXPECT_FALSE(page.canOpenShifts());
    QSignalSpy opened(&page, &ViewModel::openPage);
    page.openShifts();
    EXPECT_EQ(opened.count(), 0);

    QSignalSpy changed(&page, &SettingsPageModel::changed);
    page.setThemeMode(AppSettings::dark);
    EXPECT_EQ(page.themeMode(), AppSettings::dark);
    EXPECT_GE(changed.count(), 1);
    // The theme is written to prefs under theme_mode as its integer value.
    EXPECT_EQ(AppServices::instance().prefs->value(QStringLiteral("theme_mode"))->toInt(),
              AppSettings::dark);
}

TEST_F(SettingsPageTest, OpenShiftsNeedsASelectedTerminal)
{
    fixture.saveDevice(QStringLiteral("Lobby"), QStringLiteral("wrong"));
    // The device is selected even though its login failed, and that is enough for opening Shifts.
    start(); // selected, even though its login failed
    SettingsPageModel page;
    page.setController(controller.get());
    EXPECT_TRUE(page.canOpenShifts());
    QSignalSpy opened(&page, &ViewModel::openPage);
    page.openShifts();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), DesktopShellModel::Shifts);
}

// persistent says whether the secret store keeps passwords across runs. system is the platform
// name in the text, and store is the sentence expected about passwords.
struct AboutCase {
    SettingsPageModel::Platform platform;
    bool persistent;
    const char* system;
    const char* store;
};

class AboutTextTest : public ::testing::TestWithParam<AboutCase> {};

// The About text names the store that really keeps the passwords, and never promises one that
// is not there.
TEST_P(AboutTextTest, NamesThePlatformsStoreOrSaysPasswordsLastThisRunOnly)
{
    const AboutCase c = GetParam();
    EXPECT_EQ(SettingsPageModel::aboutText(c.platform, c.persistent),
              QStringLiteral("Vantiro Manager for %1. Talks to your Hikvision terminals directly "
                             "over the local network using ISAPI. %2")
                  .arg(QString::fromUtf8(c.system), QString::fromUtf8(c.store)));
    // The setup guide repeats the store's sentence on its own.
    EXPECT_EQ(SettingsPageModel::passwordStoreText(c.platform, c.persistent),
              QString::fromUtf8(c.store));
}

const char* const sessionOnly = "This computer has no secure password store, so passwords are "
                                "kept only while Vantiro Manager runs.";

INSTANTIATE_TEST_SUITE_P(
    Platforms, AboutTextTest,
    ::testing::Values(
        AboutCase{SettingsPageModel::Platform::Windows, true, "Windows",
                  "Passwords stay in Windows secure storage."},
        AboutCase{SettingsPageModel::Platform::MacOS, true, "macOS",
                  "Passwords stay in the macOS Keychain."},
        AboutCase{SettingsPageModel::Platform::Linux, true, "Linux",
                  "Passwords stay in your desktop's keyring (the Secret Service)."},
        AboutCase{SettingsPageModel::Platform::Windows, false, "Windows", sessionOnly},
        AboutCase{SettingsPageModel::Platform::Linux, false, "Linux", sessionOnly}));

TEST_F(SettingsPageTest, AboutFollowsTheStoreTheControllerHas)
{
    // The secrets are replaced before start, so the controller's DeviceStore is built over a
    // non-persistent store, and the page must give the static text for persistent = false.
    AppServices::instance().secrets = std::make_shared<MemorySecretStore>(false);
    start();
    SettingsPageModel page;
    page.setController(controller.get());
    EXPECT_EQ(page.aboutText(),
              SettingsPageModel::aboutText(SettingsPageModel::currentPlatform(), false));
}

} // namespace
