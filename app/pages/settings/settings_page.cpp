/*
 * Backs the Settings page with the process-wide AppSettings and the controller's answer about the
 * password store. The static text builders take the platform and the store flag as arguments. The
 * instance getters feed them currentPlatform() and the controller, so each property is rebuilt on
 * read whenever changed fires.
 */
#include "app/pages/settings/settings_page.h"

#include "app/session/app_settings.h"
#include "app/session/device_session.h"

SettingsPageModel::SettingsPageModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerUpdated, this, &SettingsPageModel::changed);
    // Both a controller update and any change in the shared settings re-notify every property,
    // since the texts depend on both.
    connect(&AppSettings::instance(), &AppSettings::changed, this, &SettingsPageModel::changed);
}

int SettingsPageModel::themeMode() const
{
    return AppSettings::instance().themeMode();
}

void SettingsPageModel::setThemeMode(int mode)
{
    // Writing only a different mode avoids an update, and the changed signal it sets off, for a
    // value already held.
    if (mode != themeMode())
        AppSettings::instance().update(mode);
}

QString SettingsPageModel::workHoursText() const
{
    const AppSettings& settings = AppSettings::instance();
    // The start time is shown through clockLabel from its minute count, and the grace period as
    // plain minutes.
    return tr("Work start, grace period and work days moved into Shifts. Your previous values "
              "became the Default shift (%1, %2 min grace) the first time a device was opened, "
              "so today's numbers are unchanged. Give people their own shift to measure them "
              "against different hours, including night shifts.")
        .arg(AppSettings::clockLabel(settings.startMinutes()))
        .arg(settings.graceMinutes());
}

bool SettingsPageModel::canOpenShifts() const
{
    return controller() && controller()->hasConfig();
}

void SettingsPageModel::openShifts()
{
    if (canOpenShifts())
        emit openPage(Shifts);
}

SettingsPageModel::Platform SettingsPageModel::currentPlatform()
{
#if defined(Q_OS_WIN)
    // Chosen at compile time from the target system; anything that is neither Windows nor macOS
    // counts as Linux.
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

QString SettingsPageModel::appearanceHint(Platform platform)
{
    return platform == Platform::Windows ? tr("Follows Windows unless you choose")
                                         : tr("Follows the system unless you choose");
}

QString SettingsPageModel::passwordStoreText(Platform platform, bool persistent)
{
    if (!persistent)
        return tr("This computer has no secure password store, so passwords are kept only "
                  "while Vantiro Manager runs.");
    switch (platform) {
    case Platform::Windows:
        return tr("Passwords stay in Windows secure storage.");
    case Platform::MacOS:
        return tr("Passwords stay in the macOS Keychain.");
    case Platform::Linux:
        // Linux leaves the switch and gets the keyring text, which is also the answer for any
        // value not listed.
        break;
    }
    return tr("Passwords stay in your desktop's keyring (the Secret Service).");
}

QString SettingsPageModel::aboutText(Platform platform, bool persistent)
{
    QString system;
    switch (platform) {
    case Platform::Windows:
        system = QStringLiteral("Windows");
        break;
    case Platform::MacOS:
        system = QStringLiteral("macOS");
        break;
    case Platform::Linux:
        system = QStringLiteral("Linux");
        break;
    }
    // The two-argument arg fills both placeholders in one pass, so a % sign inside the password
    // text is never taken as a placeholder.
    return tr("Vantiro Manager for %1. Talks to your Hikvision terminals directly over the local "
              "network using ISAPI. %2")
        .arg(system, passwordStoreText(platform, persistent));
}

QString SettingsPageModel::aboutText() const
{
    // Until a controller is set, nothing is known about the store; claim nothing either way.
    const bool persistent = !controller() || controller()->secretsPersistent();
    return aboutText(currentPlatform(), persistent);
}

QString SettingsPageModel::passwordStoreText() const
{
    // Same default as aboutText: with no controller, the store counts as persistent.
    const bool persistent = !controller() || controller()->secretsPersistent();
    return passwordStoreText(currentPlatform(), persistent);
}
